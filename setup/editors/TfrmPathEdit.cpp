/*
 * Edits one accounting-folder record and the printer settings used for it. The constructor fills
 * the fixed lists and the printer list, and LoadFromDataSet puts the table's current row into the
 * controls. Choosing a printer runs cbPrinterChange, which reloads the paper and bin lists for
 * that printer and then enables or disables the page lists. Validate checks the folder, its spool
 * subfolder and its code page, and may create folders on the way. SaveToDataSet copies the current
 * row, overwrites the edited fields and posts it back. Each list entry holds its number or printer
 * name as item data, so entries with marked display text still save their plain value.
 */
#include "setup/editors/TfrmPathEdit.h"

#include "base/ErrnoText.h"
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "engine/input/ReservedPrinterNames.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGDBMemo.h"
#include "gui/fields/TGDirectoryEdit.h"
#include "gui/fields/TGSpinEdit.h"
#include "platform/printing/PrinterError.h"
#include "platform/printing/PrinterNames.h"
#include "platform/printing/TPrinter.h"
#include "settings/CodeTableLists.h"
#include "setup/AccountingFolder.h"
#include "setup/PaperBinLists.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace sg {

namespace {

// Q turns a UTF-8 literal into a QString for Qt captions; A turns it into the ANSI std::string
// that the G controls and message dialogs take.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
std::string A(const char* utf8) { return Utf8ToAnsi(utf8); }

// Code pages, paper formats, bins and duplex modes keep their numbers under kNumberRole. cbPrinter
// keeps the plain printer name under kPrinterRole, which can differ from its display text.
constexpr int kNumberRole = Qt::UserRole;
constexpr int kPrinterRole = Qt::UserRole + 1;

// The label is made on the field's current parent, so a field must be parented where it will be
// shown before it is passed in.
void AddRow(QGridLayout* grid, int row, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
}

TGComboBox* NewList(QWidget* parent, const char* name) {
    auto* list = new TGComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->SetStyle(csDropDownList);
    return list;
}

// True only for an existing directory; a missing path and a plain file both give false.
bool IsFolder(const std::string& folder) { return QFileInfo(ToQString(folder)).isDir(); }

}  // namespace

TfrmPathEdit::TfrmPathEdit(QWidget* owner, TPrinter& printer)
    : TRecordEditorForm(owner, Q("Adresář s účetnictvím Abacor"), 2), printer_(printer) {
    setObjectName(QStringLiteral("frmPathEdit"));
    // An exception raised in Validate, for example from the file-system calls, is shown in an
    // error box and the form stays open.
    CatchValidateErrors = true;
    edDirectory = new TGDirectoryEdit(this);
    edDirectory->setObjectName(QStringLiteral("edDirectory"));
    edDirectory->setToolTip(Q("Hlavní adresář s účetnictvím Abacor."));
    edDirectory->DialogText = A("Hlavní adresář s účetnictvím Abacor");
    edDirectory->DialogKind = dkWin32;
    edDirectory->ClickKey = 32808;  // Alt+Down
    edDirectory->SetDisabledColor(clGray);
    edDirectory->setMinimumWidth(320);
    dbFileSpec = new TGComboBox(this);
    dbFileSpec->setObjectName(QStringLiteral("dbFileSpec"));
    dbFileSpec->SetStyle(csDropDown);
    for (const char* mask : {"*.TXT", "*.DAT", "*.*"}) dbFileSpec->AddItem(mask);
    chkStatus = new TGCheckBox(this);
    chkStatus->setObjectName(QStringLiteral("chkStatus"));
    cbCodePage = NewList(this, "cbCodePage");
    std::vector<std::string> codePages;
    LoadCodePageToList(codePages);
    for (const std::string& text : codePages) {
        cbCodePage->AddItem(text);
        // Each code-page entry carries the number its text stands for, which SelectCodePage and
        // SelectedCodePage match against.
        cbCodePage->setItemData(cbCodePage->count() - 1, TxtCodePageToInt(text), kNumberRole);
    }
    cbControlCodeType = NewList(this, "cbControlCodeType");
    for (const std::string& type : ControlCodeTypeNames()) cbControlCodeType->AddItem(type);
    edtCaptureCopies = new TGSpinEdit(this);
    edtCaptureCopies->setObjectName(QStringLiteral("edtCaptureCopies"));
    edtCaptureCopies->SetMaxValue(64);
    edtCaptureCopies->setFixedWidth(80);
    dbePoznamka = new TGDBMemo(this);
    dbePoznamka->WantReturns = false;
    // Room for two lines of text plus the frame.
    dbePoznamka->setFixedHeight(dbePoznamka->fontMetrics().height() * 2 + 12);

    cbPrinter = NewList(this, "cbPrinter");
    cbPageOrient = NewList(this, "cbPageOrient");
    for (const char* text : {"Podle výchozího nastavení tiskárny", "Na výšku", "Na šířku"})
        cbPageOrient->AddItem(A(text));
    cbPrinterPageFormat = NewList(this, "cbPrinterPageFormat");
    cbPrinterBin = NewList(this, "cbPrinterBin");
    cbDuplexMode = NewList(this, "cbDuplexMode");
    FillNumbered(cbDuplexMode, DuplexModeList());

    auto* folderGrid = new QGridLayout;
    AddRow(folderGrid, 0, Q("Hlavní adresář s účetnictvím Abacor:"), edDirectory);
    AddRow(folderGrid, 1, Q("Typ souborů:"), dbFileSpec);
    AddRow(folderGrid, 2, Q("Aktivní:"), chkStatus);
    AddRow(folderGrid, 3, Q("Kódová stránka:"), cbCodePage);
    AddRow(folderGrid, 4, Q("Použít řídící kódy:"), cbControlCodeType);
    AddRow(folderGrid, 5, Q("Počet kopií:"), edtCaptureCopies);
    // The spin edit has a fixed width; the left alignment keeps it at the start of its cell.
    folderGrid->itemAtPosition(5, 1)->setAlignment(Qt::AlignLeft);
    AddRow(folderGrid, 6, Q("Poznámka:"), dbePoznamka);
    Body()->addLayout(folderGrid);
    auto* printerBox = new QGroupBox(Q("Tiskárna"), this);
    auto* printerGrid = new QGridLayout(printerBox);
    for (auto [row, caption, field] : {std::tuple{0, "Tisk na tiskárnu:", cbPrinter},
                                       {1, "Orientace papíru:", cbPageOrient},
                                       {2, "Formát papíru:", cbPrinterPageFormat},
                                       {3, "Zásobník papíru:", cbPrinterBin},
                                       {4, "Způsob tisku:", cbDuplexMode}}) {
        // The field is reparented before AddRow so that the label is created inside the group box
        // as well.
        field->setParent(printerBox);
        AddRow(printerGrid, row, Q(caption), field);
    }
    Body()->addWidget(printerBox);

    // The printer list: the main settings' printer, every installed one, the internal PDF writer.
    cbPrinter->AddItem(MainSettingsPrinterName());
    // Printers() can throw PrinterError. The list then holds only the main settings' entry and the
    // PDF writer.
    try {
        for (const std::string& name : printer_.Printers()) cbPrinter->AddItem(name);
    } catch (const PrinterError&) {
        // No scheduler to ask: the folder's own printer is kept as a marked entry on loading.
    }
    cbPrinter->AddItem(InternalPdfPrinterName());
    // Every entry gets its own text as the name to match and save; SelectPrinter later adds marked
    // entries whose name differs from their text.
    for (int i = 0; i < cbPrinter->count(); ++i) cbPrinter->setItemData(i, cbPrinter->itemText(i), kPrinterRole);
    cbPrinter->OnChange = [this](TGCustomComboBox&) { cbPrinterChange(); };
}

void TfrmPathEdit::FillNumbered(TGComboBox* list, const PrinterList& items) {
    list->clear();
    for (const TPrinterListItem& item : items) {
        list->AddItem(item.name);
        list->setItemData(list->count() - 1, item.id, kNumberRole);
    }
}

// With keepMissing set, a positive number that no entry holds is added as a marked entry and
// selected. Otherwise entry 0 is selected, so a missing number 0 or -1 falls back to the first
// entry.
void TfrmPathEdit::SelectNumber(TGComboBox* list, int number, bool keepMissing) {
    int index = list->findData(number, kNumberRole);
    if (index < 0 && keepMissing && number > 0) {
        list->AddItem(Utf8ToAnsi("Číslo ") + std::to_string(number) + Utf8ToAnsi(" (tiskárna jej nenabízí)"));
        index = list->count() - 1;
        list->setItemData(index, number, kNumberRole);
    }
    list->SetItemIndex(index < 0 ? 0 : index);
}

int TfrmPathEdit::SelectedNumber(const TGComboBox* list) {
    const int index = list->currentIndex();
    // No selection reads as 0.
    return index < 0 ? 0 : list->itemData(index, kNumberRole).toInt();
}

void TfrmPathEdit::SelectCodePage(int codePage) {
    int index = cbCodePage->findData(codePage, kNumberRole);
    // A code page of zero or below that no entry holds is not added, and index stays -1.
    if (index < 0 && codePage > 0) {
        // A code page the list does not offer (437, 850 ...) stays the folder's code page.
        cbCodePage->AddItem(std::to_string(codePage));
        index = cbCodePage->count() - 1;
        cbCodePage->setItemData(index, codePage, kNumberRole);
    }
    cbCodePage->SetItemIndex(index);
}

int TfrmPathEdit::SelectedCodePage() const { return SelectedNumber(cbCodePage); }

void TfrmPathEdit::SelectPrinter(const std::string& name) {
    int index = 0;
    // The search starts at 1, so the main settings' entry at index 0 is chosen only for an empty
    // name, for a main-settings name or as the fallback.
    for (int i = 1; i < cbPrinter->count(); ++i) {
        if (SamePrinterName(FromQString(cbPrinter->itemData(i, kPrinterRole).toString()), name)) {
            index = i;
            break;
        }
    }
    if (index == 0 && !name.empty() && !IsMainSettingsPrinter(name)) {
        // Not installed now (or the scheduler is away): kept, so that saving does not drop it.
        cbPrinter->insertItem(cbPrinter->count() - 1, ToQString(name + Utf8ToAnsi(" (není nainstalována)")));
        index = cbPrinter->count() - 2;
        cbPrinter->setItemData(index, ToQString(name), kPrinterRole);
    }
    cbPrinter->SetItemIndex(index);
}

void TfrmPathEdit::SetDefaults() {
    edDirectory->SetText({});
    dbFileSpec->SetText("*.TXT");
    chkStatus->setChecked(true);
    SelectCodePage(852);
    dbePoznamka->SetText({});
    cbControlCodeType->SetItemIndex(0);
    edtCaptureCopies->SetValue(1);  // as a stored folder without the number reads
    cbPrinter->SetItemIndex(0);
    cbPageOrient->SetItemIndex(0);
    // Runs last, so the paper and bin lists match printer entry 0 and the page lists are disabled.
    cbPrinterChange();
}

void TfrmPathEdit::LoadFromDataSet(IRecordDataSet<TPathRec>* table) {
    // A new record, a missing table or no current row all start from the defaults.
    if (Mode == mdNew || !table || table->CurrentRow() < 0) {
        SetDefaults();
    } else {
        const TPathRec& rec = table->Record(table->CurrentRow());
        edDirectory->SetText(rec.Path);
        dbFileSpec->SetText(rec.FileSpec);
        chkStatus->setChecked(rec.Status > 0);
        SelectCodePage(rec.CodePage);
        cbControlCodeType->SetItemIndex(NormalizeControlCodeType(rec.ControlCodeType));
        dbePoznamka->SetText(rec.Comment);
        // Orientation has three entries, 0 to 2; any other stored value selects entry 0.
        cbPageOrient->SetItemIndex(rec.PageOrientation >= 0 && rec.PageOrientation <= 2 ? rec.PageOrientation : 0);
        edtCaptureCopies->SetValue(rec.Copies);
        SelectPrinter(rec.Printer);
        // Refills the paper, bin and duplex lists for the selected printer, so the stored numbers
        // must be selected only after this call.
        cbPrinterChange();
        // An unknown paper or bin is kept as a marked entry only when a printer of its own is
        // chosen. With the main settings' printer it falls back to the first entry. Duplex is
        // never kept that way.
        const bool ownPrinter = cbPrinter->currentIndex() > 0;
        SelectNumber(cbPrinterPageFormat, rec.PrinterPageFormat, ownPrinter);
        SelectNumber(cbPrinterBin, rec.PrinterBin, ownPrinter);
        SelectNumber(cbDuplexMode, rec.DuplexMode, false);
    }
    UpdateControls();
}

void TfrmPathEdit::UpdateControls() {
    // Entry 0 is the main settings' printer; the four page lists can be changed only for any other
    // entry.
    const bool own = cbPrinter->currentIndex() > 0;
    for (TGComboBox* list : {cbPageOrient, cbPrinterPageFormat, cbPrinterBin, cbDuplexMode}) list->setEnabled(own);
}

void TfrmPathEdit::cbPrinterChange() {
    LoadPrinterFormatsAndBins();
    UpdateControls();
}

void TfrmPathEdit::LoadPrinterFormatsAndBins() {
    // The current paper and bin are remembered so the same numbers can be picked again from the
    // new printer's lists. Entry 0, or no choice, is passed on as -1, which then selects the new
    // list's first entry.
    const int paper = cbPrinterPageFormat->currentIndex() > 0 ? SelectedNumber(cbPrinterPageFormat) : -1;
    const int bin = cbPrinterBin->currentIndex() > 0 ? SelectedNumber(cbPrinterBin) : -1;
    const int index = std::max(0, cbPrinter->currentIndex());
    const std::string name = FromQString(cbPrinter->itemData(index, kPrinterRole).toString());
    TPaperBinLists lists;
    try {
        // Entry 0 asks for the lists with an empty printer name. The PDF writer is flagged so its
        // lists are not looked up as an installed printer.
        lists = LoadPaperBinLists(printer_, index == 0 ? std::string() : name, IsInternalPdfPrinter(name));
    } catch (const PrinterError&) {
        // If the scheduler cannot be asked, each list gets one entry numbered 0, meaning the
        // printer's own default.
        const std::string byPrinter = Utf8ToAnsi("Podle výchozího nastavení tiskárny");
        lists.papers = {{byPrinter, 0}};
        lists.bins = {{byPrinter, 0}};
    }
    FillNumbered(cbPrinterPageFormat, lists.papers);
    FillNumbered(cbPrinterBin, lists.bins);
    FillNumbered(cbDuplexMode, DuplexModeList());
    SelectNumber(cbPrinterPageFormat, paper, false);
    SelectNumber(cbPrinterBin, bin, false);
    // Duplex is reset to its first entry on every reload; LoadFromDataSet selects the stored mode
    // afterwards.
    cbDuplexMode->SetItemIndex(0);
}

void TfrmPathEdit::showEvent(QShowEvent* event) {
    TRecordEditorForm::showEvent(event);
    if (shownOnce_ || event->spontaneous()) return;
    shownOnce_ = true;
    // Deferred until after the show event, so the folder browser opens over a form that is already
    // placed and sized.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TfrmPathEdit::FormShow() {
    if (Mode != mdNew) return;
    try {
        // A failing browser is reported in a message and the form stays open with an empty folder.
        edDirectory->ClickButton();
    } catch (const std::exception& e) {
        UiServices().ShowMessage(Utf8ToAnsi("Nelze automaticky zobrazit adresáře se soubory pro tisk!\r\n") + e.what());
    }
}

bool TfrmPathEdit::Validate() {
    const std::string caption = FromQString(windowTitle());
    const std::string folder = edDirectory->Text();
    if (folder.empty()) {
        edDirectory->setFocus();
        ExclMsgDlg(A("Zadejte adresář s účetnictvím Abacor."));
        return false;
    }
    const std::string masks = dbFileSpec->Text();
    if (masks.empty()) {
        dbFileSpec->setFocus();
        ExclMsgDlg(A("Zadejte typ souborů pro tisk."));
        return false;
    }
    // Yes goes back to the field. No offers to create the folder together with its KTISKU
    // subfolder. Either way the form then accepts without the spool and code-page checks below.
    if (!IsFolder(folder)) {
        if (YesNoMsgDlg(A("Chybný (neexistující) adresář se soubory s účetnictvím Abacor.\r\nChcete jej opravit?"),
                        caption)) {
            edDirectory->setFocus();
            return false;
        }
        // Kept as typed, or made now: either way there is no accounting file to read yet.
        if (YesNoMsgDlg(A("Adresář [") + folder + A("] neexistuje.\r\nMá se vytvořit?"), caption)) {
            std::error_code ec;
            // create_directories makes every missing level; failure is reported through ec, not
            // thrown.
            std::filesystem::create_directories(AnsiToUtf8(folder) + "/KTISKU", ec);
            if (ec) {
                edDirectory->setFocus();
                StopMsgDlg(A("Adresář [") + folder + A("] nelze vytvořit:\r\n") + ErrnoText(ec.value()), caption);
                return false;
            }
        }
        return true;
    }
    const std::string spool = SpoolFolderOf(folder);
    const std::vector<std::string> waiting = ListSpoolFiles(spool, masks);
    // Files already waiting in the spool folder need the user's consent; No goes back to the
    // folder field.
    if (!waiting.empty() && !YesNoMsgDlg(SpoolFilesQuestion(spool, waiting), caption)) {
        edDirectory->setFocus();
        return false;
    }
    // An accounting folder: its program's CONFIG.FP gives the code page...
    int codePage = 0;
    try {
        codePage = ReadAccountingCodePage(folder);
    } catch (const IoError& error) {
        edDirectory->setFocus();
        // An error number of 0 gives the generic reading-error text instead of a system message.
        const std::string reason = error.ErrorNumber() != 0 ? ErrnoText(error.ErrorNumber()) : A("chyba při čtení");
        StopMsgDlg(UnreadableConfigMessage(folder, reason), caption);
        return false;
    }
    // ...and its files to print arrive in KTISKU/, which the monitor watches.
    if (!IsFolder(spool)) {
        if (!YesNoMsgDlg(MissingSpoolFolderQuestion(folder), caption)) {
            edDirectory->setFocus();
            return false;
        }
        std::error_code ec;
        // Only the last level is created here, since the accounting folder itself exists.
        std::filesystem::create_directory(AnsiToUtf8(spool), ec);
        if (ec) {
            edDirectory->setFocus();
            StopMsgDlg(A("Adresář [") + spool + A("] nelze vytvořit:\r\n") + ErrnoText(ec.value()), caption);
            return false;
        }
    }
    // Printed files are deleted from the spool folder: it must take changes.
    if (::access(AnsiToUtf8(spool).c_str(), W_OK | X_OK) != 0) {
        edDirectory->setFocus();
        ExclMsgDlg(A("Do adresáře [") + spool + A("] nelze zapisovat, vytištěné soubory by z něj nešlo vymazat."),
                   caption);
        return false;
    }
    // A code page of 0 read from the folder stands for no value, so it becomes the selected one
    // and no question follows.
    if (codePage == 0) codePage = SelectedCodePage();
    // Only 852 and 895 are offered for adoption. For example, if the file says 895 and the list
    // shows 852, Yes selects 895, while No keeps 852.
    if ((codePage == 852 || codePage == 895) && codePage != SelectedCodePage()) {
        if (YesNoMsgDlg(A("Kódová stránka Abacoru je ") + std::to_string(codePage) +
                            A(".\r\nMá se tento program podle ní řídit?"),
                        caption))
            SelectCodePage(codePage);
    }
    return true;
}

void TfrmPathEdit::SaveToDataSet(IRecordDataSet<TPathRec>* table) {
    if (!table) return;
    // Starts from a copy of the stored row, so fields this form does not edit keep their values.
    TPathRec rec = table->Record(table->CurrentRow());
    rec.Path = edDirectory->Text();
    rec.FileSpec = dbFileSpec->Text();
    rec.Status = chkStatus->isChecked() ? 1 : 0;
    rec.CodePage = SelectedCodePage();
    rec.ControlCodeType = std::max(0, cbControlCodeType->currentIndex());
    rec.Comment = dbePoznamka->Text();
    // Saves the name kept under kPrinterRole, so a marked "not installed" entry stores the plain
    // printer name.
    rec.Printer = FromQString(cbPrinter->itemData(std::max(0, cbPrinter->currentIndex()), kPrinterRole).toString());
    rec.PageOrientation = std::max(0, cbPageOrient->currentIndex());
    // The spin value is rounded to the nearest whole number of copies.
    rec.Copies = static_cast<int>(std::nearbyint(edtCaptureCopies->Value()));
    rec.PrinterPageFormat = SelectedNumber(cbPrinterPageFormat);
    rec.PrinterBin = SelectedNumber(cbPrinterBin);
    rec.DuplexMode = SelectedNumber(cbDuplexMode);
    table->PostCurrent(rec);
}

}  // namespace sg
