// The record tables of the settings window: their pages, the copies, the delete button, the
// default-signing list and the factory control codes.
#include "setup/app/TSetupForm.h"

#include "base/Format.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/UiBasics.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGMemo.h"
#include "gui/host/TQtEngineHost.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "platform/printing/TPrinter.h"
#include "settings/FactoryCodes.h"
#include "setup/app/RecordOperations.h"
#include "setup/app/SetupTexts.h"
#include "setup/app/TRecordGrid.h"
#include "setup/editors/SmtpTestMail.h"
#include "setup/editors/TPrnCodeEdit.h"
#include "setup/editors/TfrmPathEdit.h"
#include "setup/editors/TfrmPictureEdit.h"
#include "setup/editors/TfrmSMTPSettingsForm.h"
#include "setup/editors/TfrmSignPathEdit.h"
#include "setup/editors/TfrmSigningSettingEdit.h"
#include "setup/editors/TfrmTextEdit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace sg {
namespace {

// Builds the settings window's record table pages and routes their buttons to editing, copying and
// deleting records, keeping the grids, button states and the default-signing choice in step with
// the tables. Each page's buttons carry a table index from TableIndexOf. Their clicks reach
// EditTable or DeleteCurrent, and each table's OnChanged refreshes its grid and calls
// UpdateGridButtons. Signing settings are referenced by name from auto-sign folders, so deleting
// or renaming one checks or updates those references and refills the default-signing combo. Any
// accepted change sets recordsChanged_. The SMTP settings dialog and the reset to factory control
// codes also live here.
enum TTableIndex { tiPaths, tiCodes, tiPictures, tiTexts, tiSigning, tiAutoSignPaths };

// Maps a page prefix to its table index. Any prefix not listed, such as "AutoSignPath", falls
// through to tiAutoSignPaths.
int TableIndexOf(const char* prefix) {
    const std::string p = prefix;
    if (p == "Path") return tiPaths;
    if (p == "PrintCode") return tiCodes;
    if (p == "Picture") return tiPictures;
    if (p == "Text") return tiTexts;
    if (p == "Signing") return tiSigning;
    return tiAutoSignPaths;
}

}  // namespace

// The grid takes all spare height (stretch 1), then come the optional comment memo, the button row
// and the optional extra widget. Buttons are named "btn" + action + prefix, for example
// "btnEditPath". UpdateGridButtons finds them by those names, so the prefixes used there must
// match the ones passed here.
QWidget* TSetupForm::BuildTablePage(TRecordGrid* grid, TGMemo* memo, const char* prefix, const char* newCaption,
                                    QWidget* extra) {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grid, 1);
    if (memo) {
        memo->setReadOnly(true);
        memo->setMaximumHeight(60);
        memo->setObjectName(QStringLiteral("mem") + QLatin1String(prefix));
        layout->addWidget(memo);
        // Shows the comment of the current row, or nothing when the grid has no current row (row
        // -1).
        connect(grid, &TRecordGrid::CurrentRowChanged, this, [grid, memo] {
            const int row = grid->Table().CurrentRow();
            memo->SetText(row >= 0 ? grid->Table().Comment(row) : std::string());
        });
    }
    auto* buttons = new QHBoxLayout();
    const std::string p = prefix;
    const auto add = [&](const char* name, const char* caption) {
        auto* b = new TGButton(page);
        b->setObjectName(QString::fromStdString(std::string("btn") + name + p));
        b->setText(QString::fromUtf8(caption));
        buttons->addWidget(b);
        return b;
    };
    // The record editors open from these buttons; until an editor is at hand its buttons stay off.
    const int table = TableIndexOf(prefix);
    const bool editor = table == tiPaths || table == tiCodes || table == tiPictures || table == tiTexts ||
                        table == tiSigning || table == tiAutoSignPaths;
    // The counter follows the order the buttons are made: New gets mode 0, Edit gets 1 and Copy
    // gets 2. EditTable receives this mode.
    int mode = 0;
    for (TGButton* b : {add("New", newCaption), add("Edit", "Oprava"), add("Copy", "Kopie")}) {
        const int m = mode++;
        if (editor) {
            connect(b, &QPushButton::clicked, this, [this, table, m] { EditTable(table, m); });
        } else {
            b->setEnabled(false);
            b->setProperty("editorMissing", true);
        }
    }
    // A double click opens the same editor as the Edit button (mode 1).
    if (editor) connect(grid, &TRecordGrid::RowDoubleClicked, this, [this, table] { EditTable(table, 1); });
    TGButton* del = add("Delete", "Vymazat");
    connect(del, &QPushButton::clicked, this, [this, table] { DeleteCurrent(table); });
    buttons->addStretch();
    layout->addLayout(buttons);
    if (extra) layout->addWidget(extra);
    // The grid follows its table.
    IRecordTableView* view = &grid->Table();
    const auto refresh = [this, grid] {
        grid->Refresh();
        UpdateGridButtons();
    };
    if (view == &tables_.Paths) tables_.Paths.OnChanged = refresh;
    if (view == &tables_.Codes) tables_.Codes.OnChanged = refresh;
    if (view == &tables_.Pictures) tables_.Pictures.OnChanged = refresh;
    if (view == &tables_.Texts) tables_.Texts.OnChanged = refresh;
    if (view == &tables_.Signing) tables_.Signing.OnChanged = refresh;
    if (view == &tables_.AutoSignPaths) tables_.AutoSignPaths.OnChanged = refresh;
    return page;
}

namespace {

// Returns false on an empty table, so the caller flags no change.
template <class TTable>
bool DeleteRow(TTable& table) {
    if (table.Empty()) return false;
    table.DeleteCurrent();
    return true;
}

}  // namespace

// Every table except Signing is deleted directly. Signing goes through the default branch, which
// first counts the auto-sign folders that use the setting.
void TSetupForm::DeleteCurrent(int table) {
    bool deleted = false;
    switch (table) {
    case tiPaths:
        deleted = DeleteRow(tables_.Paths);
        break;
    case tiCodes:
        deleted = DeleteRow(tables_.Codes);
        break;
    case tiPictures:
        deleted = DeleteRow(tables_.Pictures);
        break;
    case tiTexts:
        deleted = DeleteRow(tables_.Texts);
        break;
    case tiAutoSignPaths:
        deleted = DeleteRow(tables_.AutoSignPaths);
        break;
    default: {
        const int row = tables_.Signing.CurrentRow();
        if (row < 0) return;
        // Auto-sign folders that name the setting would fail in the monitor: say so first.
        const std::string name = tables_.Signing.Record(row).Name;
        int users = 0;
        // Counts the folders whose setting name matches. Each match adds one.
        for (const TAutoSignPathRec& rec : tables_.AutoSignPaths.Records()) users += rec.SignSettingName == name;
        // MB_DEFBUTTON2 makes the second button the default. Declining leaves the table and
        // recordsChanged_ untouched.
        if (users > 0 &&
            !YesNoMsgDlg(Format(U("Nastavení \"%s\" používá %d adresářů pro automatický podpis PDF,\r\nkteré "
                                  "pak nebudou podepisovány. Přesto jej vymazat?")
                                    .c_str(),
                                name, users),
                         Caption(), MB_DEFBUTTON2))
            return;
        deleted = DeleteRow(tables_.Signing);
        // Refills the default-signing combo so the deleted setting is no longer offered.
        FillDefaultSignSettings();
    }
    }
    if (deleted) recordsChanged_ = true;
}

// Opens the editor for the given table and mode (0 new, 1 edit, 2 copy) and sets recordsChanged_
// only when EditRecord reports a change. An unknown table index does nothing.
void TSetupForm::EditTable(int table, int mode) {
    bool changed = false;
    switch (table) {
    case tiPaths: {
        // The editor lists the printers, papers and bins of the same scheduler as the window.
        TCupsPrinterSystem cups;
        // A printer system supplied in options_ takes precedence. Otherwise the local CUPS system
        // is used, which lives only inside this case block together with the editor.
        TPrinter printer(options_.Printers ? *options_.Printers : static_cast<IPrinterSystem&>(cups));
        TfrmPathEdit editor(this, printer);
        changed = EditRecord(tables_.Paths, editor, mode, tables_.Paths.NextFreeId());
        break;
    }
    case tiCodes: {
        TPrnCodeEdit editor(this);
        changed = EditRecord(tables_.Codes, editor, mode, tables_.Codes.NextFreeId());
        break;
    }
    case tiPictures: {
        TfrmPictureEdit editor(this);
        // For pictures and texts, the next free number goes to the editor's own field and
        // EditRecord gets 0 instead.
        editor.NextFreeNumber = tables_.Pictures.NextFreeId();
        changed = EditRecord(tables_.Pictures, editor, mode, 0);
        break;
    }
    case tiTexts: {
        TfrmTextEdit editor(this);
        editor.NextFreeNumber = tables_.Texts.NextFreeId();
        changed = EditRecord(tables_.Texts, editor, mode, 0);
        break;
    }
    case tiSigning: {
        // The certificate list is fetched once, on first use, and kept in certificateList_.
        if (!certificateList_) certificateList_ = certificates_->Certificates();
        TfrmSigningSettingEdit editor(this, *certificates_);
        const int row = tables_.Signing.CurrentRow();
        // The old name is taken only when editing (mode 1) an existing row. New records and copies
        // leave it empty, so no rename follows.
        const std::string oldName = mode == 1 && row >= 0 ? tables_.Signing.Record(row).Name : std::string();
        changed = EditRecord(tables_.Signing, editor, mode, tables_.Signing.NextFreeId());
        if (changed && !oldName.empty()) {
            const std::string newName = tables_.Signing.Record(tables_.Signing.CurrentRow()).Name;
            // A changed name is passed with the old one to RenameSignSetting, so the records
            // referring to the setting by name follow the rename.
            if (newName != oldName) tables_.RenameSignSetting(oldName, newName);
        }
        if (changed) FillDefaultSignSettings();
        break;
    }
    case tiAutoSignPaths: {
        // An auto-sign folder needs a signing setting to refer to, so its editor is refused while
        // the Signing table is empty.
        if (tables_.Signing.Empty()) {
            UiServices().ShowMessage(U("Nejprve zadejte \"nastavení\" pro podepisování PDF!\r\n(v předchozí záložce)"));
            return;
        }
        TfrmSignPathEdit editor(this);
        // The extra step hands the editor both the folder table and the signing table.
        changed = EditRecord(tables_.AutoSignPaths, editor, mode, tables_.AutoSignPaths.NextFreeId(),
                             [&] { editor.LoadFromDataSet(&tables_.AutoSignPaths, &tables_.Signing); });
        break;
    }
    default:
        return;
    }
    if (changed) recordsChanged_ = true;
}

// Also shows the capture group only when port capture is available.
void TSetupForm::UpdateGridButtons() {
    // What works on the current row (edit, copy, delete) is off while the table has none.
    const auto enable = [this](const char* prefix, bool on) {
        for (const char* what : {"Edit", "Copy", "Delete"}) {
            auto* b = findChild<TGButton*>(QString::fromStdString(std::string("btn") + what + prefix));
            // Buttons marked editorMissing stay disabled whatever the table holds. A name with no
            // matching button is skipped.
            if (b && !b->property("editorMissing").toBool()) b->setEnabled(on);
        }
    };
    enable("PrintCode", !tables_.Codes.Empty());
    enable("Path", !tables_.Paths.Empty());
    enable("Picture", !tables_.Pictures.Empty());
    enable("Text", !tables_.Texts.Empty());
    enable("Signing", !tables_.Signing.Empty());
    enable("AutoSignPath", !tables_.AutoSignPaths.Empty());
    if (grpCapture_) grpCapture_->setVisible(portCaptureAvailable_);
}

void TSetupForm::FillDefaultSignSettings() {
    if (!cbDefaultSignSetting_) return;
    // -2 stands for "nothing selected". Otherwise keep is the id stored as the current item's
    // data. DefaultSignChoice combines it with the saved default to give the entries and the index
    // to select.
    int keep = -2;
    if (cbDefaultSignSetting_->currentIndex() >= 0) keep = cbDefaultSignSetting_->currentData().toInt();
    const TDefaultSignChoice choice = tables_.DefaultSignChoice(keep, doc_.Ini.DefaultSignSetting);
    // Blocks the combo's signals while it is cleared and refilled, so the refill is not taken as a
    // user choice. The block ends with this scope.
    const QSignalBlocker block(cbDefaultSignSetting_);
    cbDefaultSignSetting_->clear();
    for (const auto& [name, id] : choice.Entries) cbDefaultSignSetting_->addItem(ToQString(name), id);
    cbDefaultSignSetting_->setCurrentIndex(choice.Selected);
}

// The dialog loads from and saves to doc_.Ini and can send a test mail through the engine host.
// Anything but Accepted discards the edits, and recordsChanged_ is set only if the form reports a
// modification.
void TSetupForm::btnMailsBySMTPClick() {
    TfrmSMTPSettingsForm form(this);
    form.LoadFromSettings(doc_.Ini);
    TQtEngineHost host;
    ConnectTestMail(form, host);
    if (UiServices().ExecModal(form, {}, QDialog::Rejected) != QDialog::Accepted) return;
    form.SaveToSettings(doc_.Ini);
    if (form.Modified()) recordsChanged_ = true;
}

void TSetupForm::chkMailsBySMTPChange() {
    UpdateControlStates();
    // The dialog opens automatically only once loading is finished (phase 2), the box has just
    // been checked and no server is set yet.
    if (loadPhase_ != 2 || !chkMailsBySMTP_->isChecked() || !STrim(doc_.Ini.SMTPServer).empty()) return;
    btnMailsBySMTPClick();
    // Closed without a server: mail cannot go by SMTP, so the choice is taken back.
    if (STrim(doc_.Ini.SMTPServer).empty()) chkMailsBySMTP_->setChecked(false);
}

// After confirmation, the code table is replaced by the default control codes. The sort is reset
// before loading them.
void TSetupForm::btnDefaultControlCodesClick() {
    if (!YesNoMsgDlg(U("Nastavit výchozí řídící kódy?"), Caption())) return;
    TCodeList codes;
    DefaultPrintCodes(codes, true);
    tables_.Codes.ResetSort();
    tables_.Codes.Load(codes);
    UpdateControlStates();
}

}  // namespace sg
