// The tabs and controls of the settings window and the lists it fills itself.
#include "setup/app/TSetupForm.h"

#include "gui/ScreenFit.h"

#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/controls/TGLabel.h"
#include "gui/controls/TScrollPage.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGFilenameEdit.h"
#include "gui/fields/TGMemo.h"
#include "platform/mail/MailClients.h"
#include "settings/CodeTableLists.h"
#include "setup/app/SetupControls.h"
#include "setup/app/SetupTexts.h"
#include "setup/app/TRecordGrid.h"

#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>

namespace sg {
namespace {

// Converts a source literal to a QString, reading its bytes as UTF-8, which is needed because the
// captions and hints in this file hold Czech letters beyond ASCII.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Sets a widget's object name and hands back the same pointer with its own type, so that creating,
// naming and storing a control fit in one expression. SetTextsAndHints finds widgets by these
// names, so renaming a widget here quietly drops its hint.
template <class T>
T* Named(T* widget, const char* name) {
    // Object names here are plain ASCII, so Latin-1 reads them as they are written.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Makes a named check box with its caption. A null hint leaves the tooltip unset, so an entry in
// the hint table of SetTextsAndHints can still supply one later.
TGCheckBox* Check(QWidget* parent, const char* name, const char* caption, const char* hint = nullptr) {
    auto* box = Named(new TGCheckBox(parent), name);
    box->setText(Q(caption));
    if (hint) box->setToolTip(Q(hint));
    return box;
}

// Makes a named, non-editable drop-down list. It starts empty: SetTextsAndHints or the loading
// code fills it after the window is built.
TGComboBox* List(QWidget* parent, const char* name, const char* hint = nullptr) {
    auto* box = Named(new TGComboBox(parent), name);
    box->SetStyle(csDropDownList);
    // Never narrower than its entries, also when they change: a small window scrolls the page
    // rather than cut a choice. (A combo box's own minimum is a few letters.)
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Sets the minimum width again from the current size hint. With AdjustToContents, that hint
    // follows the widest entry, so the minimum can grow and shrink as the entries change.
    const auto fit = [box] { box->setMinimumWidth(box->sizeHint().width()); };
    // The width has to follow the item model rather than the box, because entries are added and
    // removed through the model in many places (addItem, clear, setItemData).
    QAbstractItemModel* entries = box->model();
    // The four signals cover entries added, entries removed, entries whose text changed, and a
    // reset of the whole model. The box is the context object, so these connections end when the
    // box is destroyed.
    QObject::connect(entries, &QAbstractItemModel::rowsInserted, box, fit);
    QObject::connect(entries, &QAbstractItemModel::rowsRemoved, box, fit);
    QObject::connect(entries, &QAbstractItemModel::dataChanged, box, fit);
    QObject::connect(entries, &QAbstractItemModel::modelReset, box, fit);
    // The tooltip is set only when a hint is given, as in Check.
    if (hint) box->setToolTip(Q(hint));
    return box;
}

// Items without numbers.
void Fill(TGComboBox* box, std::initializer_list<const char*> items) {
    // Appends the texts in order without clearing first, so each item's index is its position
    // after any entries already in the box.
    for (const char* item : items) box->addItem(Q(item));
}
// Items with the number each stands for.
void FillNumbered(TGComboBox* box, std::initializer_list<std::pair<const char*, int>> items) {
    // The number goes into the item's user data, apart from its position. For example,
    // "Oboustranný tisk - horizontální vazba" carries 3, wherever it ends up in the list.
    for (const auto& [text, number] : items) box->addItem(Q(text), number);
}

// Labels get no object name, so the hint table cannot reach them. The caption goes through U() and
// SetCaption rather than through Q().
TGLabel* Label(QWidget* parent, const char* caption) {
    auto* label = new TGLabel(parent);
    label->SetCaption(U(caption));
    return label;
}

// A named push button with a caption. Its click handler is connected by the caller, where it has
// one.
TGButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* button = Named(new TGButton(parent), name);
    button->setText(Q(caption));
    return button;
}

}  // namespace

// Builds every tab and the button row, and sets the pointers that all later steps use. It must run
// before SetTextsAndHints and before anything that touches a control, because those pointers start
// out null.
void TSetupForm::BuildWindow() {
    setObjectName(QStringLiteral("SetupForm"));
    // The minimum size comes before the tabs, so their layouts are made for a window that can
    // shrink to 600 x 411.
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    auto* root = new QVBoxLayout(this);
    pcSettings_ = Named(new QTabWidget(this), "pcSettings");
    root->addWidget(pcSettings_);
    // The tab order fixes each page's index in pcSettings_. The "&" marks the letter that selects
    // the tab with Alt.
    pcSettings_->addTab(BuildPathsTab(), Q("&Adresáře souborů pro tisk"));
    // The pages of controls scroll rather than cut their controls in a small window.
    pcSettings_->addTab(new TScrollPage(BuildPrinterTab(), this), Q("&Tiskárna"));
    pcSettings_->addTab(new TScrollPage(BuildLinesTab(), this), Q("Řá&dkování, další volby"));
    pcSettings_->addTab(new TScrollPage(BuildFontsTab(), this), Q("&Fonty"));
    pcSettings_->addTab(new TScrollPage(BuildPdfTab(), this), Q("PDF"));
    // The grid pages (paths, signing, codes, pictures, texts) are added without a scroll page,
    // unlike the four form pages above.
    pcSettings_->addTab(BuildSigningTab(), Q("Podpis PDF"));
    pcSettings_->addTab(BuildCodesTab(), Q("Řídící &sekvence"));
    pcSettings_->addTab(BuildPicturesTab(), Q("Obrázky"));
    pcSettings_->addTab(BuildTextsTab(), Q("Texty"));

    auto* buttons = new QHBoxLayout();
    btnHelp_ = Button(this, "btnHelp", "Návod");
    btnDefaultValues_ = Button(this, "btnDefaultValues", "Výchozí nastavení");
    btnTestPrint_ = Button(this, "btnTestPrint", "Test tisku");
    btnOK_ = Button(this, "btnOK", "&OK");
    btnCancel_ = Button(this, "btnCancel", "&Storno");
    // Makes OK the dialog's default button, drawn as the one Enter triggers. The actual Enter
    // handling is done in keyPressEvent.
    btnOK_->setDefault(true);
    buttons->addWidget(btnHelp_);
    buttons->addWidget(btnDefaultValues_);
    buttons->addWidget(btnTestPrint_);
    // The stretch pushes OK and Storno to the right edge and keeps the other three buttons on the
    // left.
    buttons->addStretch();
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    root->addLayout(buttons);
}

// Gets the result in three steps: the size hint raised to the minimum, then cut to the room left
// after the edge margins, then raised to the minimum once more. For example, with a hint of 900 x
// 700, a minimum of 600 x 411 and a room of 1240 x 680, the result is 900 x 680. With a room of
// only 580 x 360, the last step gives 600 x 411, so the minimum wins over a screen that is too
// small.
QSize TSetupForm::OpeningSize(const QRect& available) const {
    // A strip of the screen stays free on each side, so that the window does not look cut off.
    const QSize room = available.size() - QSize(2 * kEdgeMargin, 2 * kEdgeMargin);
    return sizeHint().expandedTo(minimumSize()).boundedTo(room).expandedTo(minimumSize());
}

// The grid is bound to tables_.Paths when it is created. The memo is made here, so BuildTablePage
// only lays out the parts it is given.
QWidget* TSetupForm::BuildPathsTab() {
    grdPaths_ = Named(new TRecordGrid(tables_.Paths, this), "grdPaths");
    memPaths_ = Named(new TGMemo(this), "memPaths");
    return BuildTablePage(grdPaths_, memPaths_, "Path", "Nový");
}

// The lists on this page are created empty. SetTextsAndHints fills the fixed choices and the
// printer names, and cbPrinterChange and LoadPrinterFormatsAndBins deal with the format and bin
// lists.
QWidget* TSetupForm::BuildPrinterTab() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    cbPrinter_ = List(page, "cbPrinter", "Tiskárna, na kterou se tiskne, pokud adresář nemá zadanou vlastní.");
    cbPageOrient_ = List(page, "cbPageOrient");
    cbPrinterPageFormat_ = List(page, "cbPrinterPageFormat");
    cbPrinterBin_ = List(page, "cbPrinterBin");
    cbDuplexMode_ = List(page, "cbDuplexMode");
    cbPDFPrinter_ = List(page, "cbPDFPrinter", "Tiskárna, na kterou se tisknou dokumenty do PDF.");
    // Each row pairs a caption label with its field. Hints for the lists without one here come
    // from the hint table.
    form->addRow(Label(page, "Tisk na tiskárnu:"), cbPrinter_);
    form->addRow(Label(page, "Orientace papíru:"), cbPageOrient_);
    form->addRow(Label(page, "Formát papíru:"), cbPrinterPageFormat_);
    form->addRow(Label(page, "Zásobník papíru:"), cbPrinterBin_);
    form->addRow(Label(page, "Způsob tisku:"), cbDuplexMode_);
    form->addRow(Label(page, "PDF tiskárna:"), cbPDFPrinter_);

    // Port capture: built and bound, shown only where a capture program exists.
    auto* capture = Named(new QGroupBox(Q("Zachytávání tisku z DOS aplikací"), page), "grpCapture");
    auto* cf = new QFormLayout(capture);
    chkCapturePort_ = Check(capture, "chkCapturePort", "Zachytávat tisk do portu");
    cbCapturePortNumber_ = List(capture, "cbCapturePortNumber");
    cbCaptureCodePage_ = List(capture, "cbCaptureCodePage");
    cbControlCodeType_ = List(capture, "cbControlCodeType");
    // The spin edits come back as plain QWidget pointers, which is why these members are typed
    // QWidget* and not as a spin box class.
    cbCaptureBuffer_ = CreateSpinEdit(capture, "cbCaptureBuffer", 4, 64, 4, 0);
    edtCaptureCopies_ = CreateSpinEdit(capture, "edtCaptureCopies", 0, 64, 1, 0);
    edtCaptureTimeout_ = CreateSpinEdit(capture, "edtCaptureTimeout", 0, 60, 1, 0);
    chkCapturePortLoadHi_ = Check(capture, "chkCapturePortLoadHi", "Ovladač umístit do horní paměti (loadhi)");
    cf->addRow(chkCapturePort_);
    cf->addRow(Label(capture, "Port:"), cbCapturePortNumber_);
    cf->addRow(Label(capture, "Kódová stránka:"), cbCaptureCodePage_);
    cf->addRow(Label(capture, "Použít řídící kódy:"), cbControlCodeType_);
    cf->addRow(Label(capture, "Vyrovnávací paměť (kB):"), cbCaptureBuffer_);
    cf->addRow(Label(capture, "Počet kopií:"), edtCaptureCopies_);
    cf->addRow(Label(capture, "Časový limit (s):"), edtCaptureTimeout_);
    cf->addRow(chkCapturePortLoadHi_);
    // Kept in a member, so the whole group can be shown or hidden in one call.
    grpCapture_ = capture;
    form->addRow(capture);
    lblCaptureWarning_ =
        Named(Label(page,
                    "Aby se změny v zachytávání portu projevily ve vaší DOS aplikaci, je nutné DOS program spustit až "
                    "po uložení tohoto nastavení."),
              "lblCaptureWarning");
    // The warning is red and starts hidden. The form shows it only when the capture settings make
    // it relevant.
    lblCaptureWarning_->setStyleSheet(QStringLiteral("color: red"));
    lblCaptureWarning_->setWordWrap(true);
    lblCaptureWarning_->hide();
    form->addRow(lblCaptureWarning_);
    return page;
}

QWidget* TSetupForm::BuildLinesTab() {
    // Laid out to fit the window at its minimum size: two columns over a band of the margins and
    // the box lines, compact spacing, the widest lists in a form of their own.
    auto* page = Named(new QWidget(this), "tabLines");
    // The tight margins and spacing are part of fitting the page into the minimum window width.
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    // Each call makes a new unparented QFormLayout. It takes an owner only when it is added to a
    // parent layout or set on a widget, as every use below does.
    const auto compactForm = [] {
        auto* form = new QFormLayout();
        form->setVerticalSpacing(4);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        return form;
    };

    auto* left = new QVBoxLayout();
    left->setSpacing(4);
    chAutostart_ =
        Check(page, "chAutostart",
              "Automatické spuštění programu po přihlášení:", "Spoolgate se spustí sám po přihlášení uživatele.");
    left->addWidget(chAutostart_);
    auto* lists = compactForm();
    // Lets a label and its list share a row when there is room, and puts them on two rows when
    // there is not.
    lists->setRowWrapPolicy(QFormLayout::WrapLongRows);  // a narrow window shows a list below its label
    cbAutoStartType_ = List(page, "cbAutoStartType");
    cbAppPriority_ = List(page, "cbAppPriority");
    lists->addRow(Label(page, "Způsob spuštění:"), cbAutoStartType_);
    lists->addRow(Label(page, "Priorita programu:"), cbAppPriority_);
    left->addLayout(lists);
    auto* numbers = compactForm();
    // The seconds between scans allow two decimals. As its hint says, 0 means a scan only after a
    // change.
    edtDelay_ = CreateSpinEdit(page, "edtDelay", 0, 3600, 0.1, 2);
    edtDelay_->setToolTip(Q("Po kolika sekundách se adresáře znovu prohlédnou (0 = jen při změně)."));
    // The quiet time is in milliseconds and cannot go below 200.
    edtSpyTimeout_ = CreateSpinEdit(page, "edtSpyTimeout", 200, 60000, 100, 0);
    edtSpyTimeout_->setToolTip(
        Q("Jak dlouho se tiskový soubor jiného uživatele nesmí měnit, než se vytiskne, "
          "když nelze zjistit, zda ho ještě někdo zapisuje."));
    edtLinesPerInch_ = CreateSpinEdit(page, "edtLinesPerInch", 0, 100, 0.1, 2);
    numbers->addRow(Label(page, "Kontrola adresářů po (s):"), edtDelay_);
    numbers->addRow(Label(page, "Cizí soubor v klidu (ms):"), edtSpyTimeout_);
    numbers->addRow(Label(page, "Počet řádků na palec:"), edtLinesPerInch_);
    auto* alt = new QHBoxLayout();
    alt->setSpacing(4);
    // The alternative escape character is typed as a number from 0 to 255 in the spin edit, or
    // picked from cbAltEscape_. cbAltEscapeChange and cbAltEscapeDropDown keep the two in step.
    txtAltEscape_ = CreateSpinEdit(page, "txtAltEscape", 0, 255, 1, 0);
    cbAltEscape_ = List(page, "cbAltEscape");
    // A picker: it shows its entries when it drops down, so it needs little room of its own.
    cbAltEscape_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbAltEscape_->setMinimumContentsLength(3);
    cbAltEscape_->SetDropWidth(120);
    // Stretch factor 1 gives the spin edit the width the picker leaves over.
    alt->addWidget(txtAltEscape_, 1);
    alt->addWidget(cbAltEscape_);
    numbers->addRow(Label(page, "Alternativní escape znak:"), alt);
    left->addLayout(numbers);
    left->addStretch(1);
    grid->addLayout(left, 0, 0);

    auto* right = new QVBoxLayout();
    right->setSpacing(2);
    chkRenameFiles_ = Check(page, "chkRenameFiles", "Před tiskem soubory přejmenovat");
    chkCheckWebUpdates_ = Check(page, "chkCheckWebUpdates", "Kontrolovat a stahovat aktualizace z webu");
    chkExternalPrint_ = Check(page, "chkExternalPrint", "Externí tisk přes jobfeed",
                              "Každý soubor vytiskne samostatný program jobfeed.");
    chDocT602_ = Check(page, "chDocT602", "Tisk dokumentů formátu T602");
    chkPcFand_ = Check(page, "chkPcFand", "Tisk dokumentů z PC Fandu");
    chkNotPrintFillChars_ = Check(page, "chkNotPrintFillChars", "Netisknout vyplňovací znaky");
    chkTruncateEmptyLinesAtDocumentEnd_ =
        Check(page, "chkTruncateEmptyLinesAtDocumentEnd", "Vynechat prázdné řádky na konci dokumentu");
    chkReactiveActiveWindows_ = Check(page, "chkReactiveActiveWindows", "Po chybě vrátit aktivní okno",
                                      "Po hlášení chyby se aktivuje okno, "
                                      "které bylo aktivní před tiskem.");
    // The order of this list is the order of the check boxes from top to bottom.
    for (QWidget* w : std::initializer_list<QWidget*>{chkRenameFiles_, chkCheckWebUpdates_, chkExternalPrint_,
                                                      chDocT602_, chkPcFand_, chkNotPrintFillChars_,
                                                      chkTruncateEmptyLinesAtDocumentEnd_, chkReactiveActiveWindows_})
        right->addWidget(w);
    right->addStretch(1);
    grid->addLayout(right, 0, 1);

    // Two pages of the same form: offsets for portrait printing and for landscape printing.
    pcMargins_ = Named(new QTabWidget(page), "pcMargins");
    // Writes each new spin edit back through the reference parameters into the member pointers, so
    // the two pages can share this code. It captures by reference to use compactForm and
    // pcMargins_.
    const auto marginPage = [&](const char* caption, QWidget*& x, QWidget*& y, const char* nx, const char* ny) {
        auto* p = new QWidget(pcMargins_);
        auto* f = compactForm();
        // Setting the form on the page gives the unparented layout its owner.
        p->setLayout(f);
        f->setContentsMargins(6, 4, 6, 4);
        x = CreateSpinEdit(p, nx, -1000, 1000, 0.1, 2);
        y = CreateSpinEdit(p, ny, -1000, 1000, 0.1, 2);
        f->addRow(Label(p, "Posun vodorovně (mm):"), x);
        f->addRow(Label(p, "Posun svisle (mm):"), y);
        pcMargins_->addTab(p, Q(caption));
    };
    marginPage("Tisk na výšku", edtDeltaX_, edtDeltaY_, "edtDeltaX", "edtDeltaY");
    marginPage("Tisk na šířku", edtDeltaXLandscape_, edtDeltaYLandscape_, "edtDeltaXLandscape", "edtDeltaYLandscape");
    // The top alignment keeps the tab widget at its own height instead of stretching it to match
    // the group box beside it.
    grid->addWidget(pcMargins_, 1, 0, Qt::AlignTop);

    auto* boxes = Named(new QGroupBox(Q("Čáry rámečků"), page), "grpLines");
    auto* bf = compactForm();
    boxes->setLayout(bf);
    bf->setContentsMargins(6, 4, 6, 4);
    cbAutomatSettings_ = List(boxes, "cbAutomatSettings");
    edtLineWidth_ = CreateSpinEdit(boxes, "edtLineWidth", 0, 100, 1, 0);
    edtLineDistanc_ = CreateSpinEdit(boxes, "edtLineDistanc", 0, 100, 1, 0);
    // The automatic/manual choice takes a whole row, with no label, above the two numbers it
    // governs.
    bf->addRow(cbAutomatSettings_);
    bf->addRow(Label(boxes, "Šířka čáry:"), edtLineWidth_);
    bf->addRow(Label(boxes, "Vzdálenost dvojitých čar:"), edtLineDistanc_);
    grid->addWidget(boxes, 1, 1, Qt::AlignTop);
    // The empty row 2 takes up any extra height, so the two rows of content stay together at the
    // top.
    grid->setRowStretch(2, 1);
    return page;
}

// Builds five rows, one per pitch. Row i (0 to 4) fills pitch_[i], and its button calls
// ChoosePitchFont(i).
QWidget* TSetupForm::BuildFontsTab() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    // captions and names line up by index, so the row for 12 CPI is always at index 1 in both
    // arrays.
    static const char* const captions[] = {"Normal 10 CPI", "Elite 12 CPI", "15 CPI", "Condensed 17 CPI", "20 CPI"};
    static const char* const names[] = {"10CPI", "12CPI", "15CPI", "17CPI", "20CPI"};
    // The button group makes the five "default" radio buttons exclusive across rows that sit in a
    // grid, not in a box of their own.
    auto* defaults = new QButtonGroup(page);
    grid->addWidget(Label(page, "Výchozí"), 0, 2);
    grid->addWidget(Label(page, "Rozteč (znaků na palec)"), 0, 3);
    for (int i = 0; i < 5; ++i) {
        TPitchRow& row = pitch_[i];
        const std::string n = names[i];
        // Names are built from the pitch's short name. For i = 1 they are btn12CPI, lbl12CPI,
        // rbDefaultFont12CPI and edRoztec12CPI.
        row.Button = Button(page, ("btn" + n).c_str(), captions[i]);
        row.Button->setMinimumWidth(140);
        // The sample holds accented capital and small letters plus digits, so a chosen font shows
        // at once whether it has the Czech letters.
        row.Sample = Named(new QLabel(Q("ÁÉŠČŽĎ áéščžď 1234567890"), page), ("lbl" + n).c_str());
        row.Default = Named(new QRadioButton(page), ("rbDefaultFont" + n).c_str());
        // The ids run from 1 to 5, not 0 to 4, so a row's id is its index plus one.
        defaults->addButton(row.Default, i + 1);
        row.Pitch = CreateSpinEdit(page, ("edRoztec" + n).c_str(), 0, 10000, 0.1, 2);
        // Grid row i + 1, because row 0 holds the column headings.
        grid->addWidget(row.Button, i + 1, 0);
        grid->addWidget(row.Sample, i + 1, 1);
        grid->addWidget(row.Default, i + 1, 2, Qt::AlignCenter);
        grid->addWidget(row.Pitch, i + 1, 3);
        // i is captured by value, so each button opens its own row, not the last one.
        connect(row.Button, &QPushButton::clicked, this, [this, i] { ChoosePitchFont(i); });
    }
    // The sample column takes all the extra width.
    grid->setColumnStretch(1, 1);
    chkStaticHeight_ = Check(page, "chkStaticHeight", "Zachovávat stejnou výšku písma podle fontu pro 10 CPI");
    chkRowSizeByFont_ = Check(page, "chkRowSizeByFont", "Upravit výšku řádky dle výšky písma:");
    chkIniFontByDoc_ = Check(page, "chkIniFontByDoc", "Na začátku dokumentu nastavit výchozí font");
    cbRespectFontAttribOnFontChange_ =
        Check(page, "cbRespectFontAttribOnFontChange", "Při změně fontu zachovat tučné písmo a kurzívu");
    chkShowAllFonts_ = Check(page, "chkShowAllFonts", "Nabízet i proporcionální",
                             "Výběr písma nabízí i písma s proměnnou šířkou znaků.");
    // Rows 0 to 5 are the heading and the five pitch rows, so the check boxes start at row 6. Each
    // spans the four columns.
    int r = 6;
    for (QWidget* w : std::initializer_list<QWidget*>{chkStaticHeight_, chkRowSizeByFont_, chkIniFontByDoc_,
                                                      cbRespectFontAttribOnFontChange_, chkShowAllFonts_})
        grid->addWidget(w, r++, 0, 1, 4);
    // r ends one past the last check box (row 11). Stretching that row keeps everything above it
    // at the top.
    grid->setRowStretch(r, 1);
    return page;
}

QWidget* TSetupForm::BuildPdfTab() {
    // Two columns that still fit side by side in the window at its minimum size.
    auto* page = Named(new QWidget(this), "tabPDF");
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(2, 4, 2, 4);
    grid->setHorizontalSpacing(6);
    auto* left = new QFormLayout();
    // As on the lines tab, a field moves under its label when the column is narrow.
    left->setRowWrapPolicy(QFormLayout::WrapLongRows);  // a narrow window shows a field below its label
    edtPDFFilePath_ = Named(new TGEdit(page), "edtPDFFilePath");
    left->addRow(Label(page, "Adresář pro PDF soubory:"), edtPDFFilePath_);
    chkMailsBySMTP_ = Check(page, "chkMailsBySMTP", "Maily odesílat přímo pomocí SMTP");
    btnMailsBySMTP_ = Button(page, "btnMailsBySMTP", "Nastavení SMTP");
    // Set as a dynamic property on the button.
    btnMailsBySMTP_->setProperty("dialogReady", true);
    // The SMTP dialog is opened from here.
    connect(btnMailsBySMTP_, &QPushButton::clicked, this, [this] { btnMailsBySMTPClick(); });
    // The button below its check box, so that the column stays narrow enough for a small window.
    left->addRow(chkMailsBySMTP_);
    // The empty label puts the button in the field column, under the fields and not under the
    // labels.
    left->addRow(QString(), btnMailsBySMTP_);
    left->setAlignment(btnMailsBySMTP_, Qt::AlignLeft);
    // The Maximum horizontal policy keeps the button at its natural width instead of letting it
    // fill the column.
    btnMailsBySMTP_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    cbMapiClients_ = List(page, "cbMapiClients");
    left->addRow(Label(page, "Mailový klient:"), cbMapiClients_);
    chkMapi32bite_ = Check(page, "chkMapi32bite", "Mailový klient je instalovaný v 32 bite verzi");
    chkMapi32bite_->hide();
    chkUseInternalPDFViewer_ = Check(page, "chkUseInternalPDFViewer", "Zobrazovat PDF vestavěným prohlížečem");
    left->addRow(chkUseInternalPDFViewer_);
    edtPDFLeftSpace_ = CreateSpinEdit(page, "edtPDFLeftSpace", -1000, 1000, 0.1, 2);
    edtPDFTopSpace_ = CreateSpinEdit(page, "edtPDFTopSpace", -1000, 1000, 0.1, 2);
    left->addRow(Label(page, "Levý okraj PDF (mm):"), edtPDFLeftSpace_);
    left->addRow(Label(page, "Horní okraj PDF (mm):"), edtPDFTopSpace_);
    cbPDFProtectionType_ = List(page, "cbPDFProtectionType");
    left->addRow(Label(page, "Ochrana PDF souboru heslem:"), cbPDFProtectionType_);
    edtPassword_ = Named(new TGEdit(page), "edtPassword");
    edtPassword_->setEchoMode(QLineEdit::Password);
    // The password field is never narrower than fourteen "x" characters.
    edtPassword_->setMinimumWidth(edtPassword_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 14);
    chkShowPassword_ = Check(page, "chkShowPassword", "Zobrazit");
    auto* pw = new QHBoxLayout();
    pw->addWidget(edtPassword_);
    pw->addWidget(chkShowPassword_);
    left->addRow(Label(page, "Heslo:"), pw);
    // Only the echo mode changes, so the typed text stays the same whether it is shown or hidden.
    connect(chkShowPassword_, &QCheckBox::toggled, this,
            [this](bool on) { edtPassword_->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    grid->addLayout(left, 0, 0);

    // The automatic-saving choices are grouped in the right column of row 0.
    auto* save = Named(new QGroupBox(Q("Ukládání PDF"), page), "grpPDFAutoSave");
    auto* right = new QFormLayout(save);
    right->setContentsMargins(6, 4, 6, 4);
    right->setVerticalSpacing(4);
    right->setRowWrapPolicy(QFormLayout::WrapLongRows);
    chkPDFAutoSave_ = Check(save, "chkPDFAutoSave", "Automatické ukládání souborů");
    chkPDFOpenAfterSave_ = Check(save, "chkPDFOpenAfterSave", "Po uložení soubor otevřít");
    chkPDFSendMailAfterSave_ = Check(save, "chkPDFSendMailAfterSave", "Po uložení soubor odeslat mailem");
    chkPDFSignAfterSave_ = Check(save, "chkPDFSignAfterSave", "Po uložení soubor podepsat");
    right->addRow(chkPDFAutoSave_);
    right->addRow(chkPDFOpenAfterSave_);
    right->addRow(chkPDFSendMailAfterSave_);
    right->addRow(chkPDFSignAfterSave_);
    cbPDFAutosaveNameType_ = List(save, "cbPDFAutosaveNameType");
    right->addRow(Label(save, "Jméno PDF souboru určeno:"), cbPDFAutosaveNameType_);
    // The label and field for the fixed name are kept in members, so the form can switch them with
    // the choice of how the name is made.
    lblPDFConstFileName_ = Named(Label(save, "Prefix:"), "lblPDFConstFileName");
    edtPDFConstFileName_ = Named(new TGEdit(save), "edtPDFConstFileName");
    right->addRow(lblPDFConstFileName_, edtPDFConstFileName_);
    // The counter for the next file number. The value loaded into it is remembered in
    // loadedPdfFileOrder_, so that saving can tell whether the user changed it.
    edtPDFFileOrder_ = CreateSpinEdit(save, "edtPDFFileOrder", 0, 99999999, 1, 0);
    chkPDFFileOrderFillZero_ = Check(save, "chkPDFFileOrderFillZero", "Doplnit nulami zleva");
    auto* order = new QHBoxLayout();
    order->addWidget(edtPDFFileOrder_);
    order->addWidget(chkPDFFileOrderFillZero_);
    right->addRow(Label(save, "Pořadové číslo:"), order);
    txtPDFFileDateFormat_ = Named(new TGEdit(save), "txtPDFFileDateFormat");
    // Wide enough for the longest format the picker offers.
    txtPDFFileDateFormat_->setMinimumWidth(
        txtPDFFileDateFormat_->fontMetrics().horizontalAdvance(QStringLiteral("yyyymmdd-hh_nn_ss_zzz")) + 16);
    cbPDFFileDateFormat_ = List(save, "cbPDFFileDateFormat");
    // A picker: its entries show when it drops down, and it takes what the field leaves.
    cbPDFFileDateFormat_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbPDFFileDateFormat_->setMinimumContentsLength(3);
    cbPDFFileDateFormat_->SetDropWidth(420);
    auto* date = new QHBoxLayout();
    date->addWidget(txtPDFFileDateFormat_);
    // Here the picker takes the spare width (stretch 1), while the text field keeps its measured
    // minimum.
    date->addWidget(cbPDFFileDateFormat_, 1);
    right->addRow(Label(save, "Formát data:"), date);
    cbPDFExistsFileAction_ = List(save, "cbPDFExistsFileAction");
    right->addRow(Label(save, "Když soubor existuje:"), cbPDFExistsFileAction_);
    grid->addWidget(save, 0, 1);
    // The empty row 1 takes up extra height, so both columns stay at the top.
    grid->setRowStretch(1, 1);
    return page;
}

// Returns the inner tab widget itself as the page: one tab for the signing settings and one for
// the folders to sign automatically.
QWidget* TSetupForm::BuildSigningTab() {
    pcSigning_ = Named(new QTabWidget(this), "pcSigning");
    grdSigning_ = Named(new TRecordGrid(tables_.Signing, this), "grdSigning");
    // The extra widget holds the form-wide signing fields. BuildTablePage places it with the grid.
    auto* extra = new QWidget(this);
    // The three fields one under another, each on the line of its label and all as wide; the
    // picture's preview beside them.
    auto* beside = new QHBoxLayout(extra);
    beside->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout();
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // cbDefaultSignSetting_ is left empty here, and FillDefaultSignSettings fills it.
    cbDefaultSignSetting_ = List(extra, "cbDefaultSignSetting");
    form->addRow(Label(extra, "Výchozí nastavení pro podpis PDF:"), cbDefaultSignSetting_);
    edtSignIco_ = Named(new TGFilenameEdit(extra), "edtSignIco");
    edtSignIco_->DialogTitle = U("Obrázek podpisu");
    form->addRow(Label(extra, "Obrázek podpisu:"), edtSignIco_);
    edtSignFont_ = List(extra, "edtSignFont");
    form->addRow(Label(extra, "Font textů podpisu:"), edtSignFont_);
    imgSignIco_ = Named(new QLabel(extra), "imgSignIco");
    // Any picture is scaled into this fixed 96 x 48 box, so a preview that is wider or taller is
    // shown stretched. RefreshSignIcoPreview sets it.
    imgSignIco_->setFixedSize(96, 48);
    imgSignIco_->setScaledContents(true);
    beside->addLayout(form, 1);
    beside->addWidget(imgSignIco_, 0, Qt::AlignTop);
    // A null memo: the signing tables have no comment memo.
    pcSigning_->addTab(BuildTablePage(grdSigning_, nullptr, "Signing", "Nová", extra), Q("Nastavení"));

    // The second grid has no extra widget, only its table and buttons.
    grdAutoSignPath_ = Named(new TRecordGrid(tables_.AutoSignPaths, this), "grdAutoSignPath");
    pcSigning_->addTab(BuildTablePage(grdAutoSignPath_, nullptr, "AutoSignPath", "Nový"),
                       Q("Adresáře s PDF k automatickému podpisu"));
    return pcSigning_;
}

QWidget* TSetupForm::BuildCodesTab() {
    grdPrintCodes_ = Named(new TRecordGrid(tables_.Codes, this, true), "grdPrintCodes");
    memPrintCodes_ = Named(new TGMemo(this), "memPrintCodes");
    auto* extra = new QWidget(this);
    auto* row = new QHBoxLayout(extra);
    row->setContentsMargins(0, 0, 0, 0);
    cbShowCodeType_ = List(extra, "cbShowCodeType");
    // The six entries are in the same order as cbControlCodeType_, and the connection below passes
    // their index on as the filter value, so their order matters.
    Fill(cbShowCodeType_, {"PCL i Epson", "PCL", "Epson", "Uživatelské 1", "Uživatelské 2", "Uživatelské 3"});
    row->addWidget(Label(extra, "Zobrazit kódy:"));
    row->addWidget(cbShowCodeType_);
    row->addStretch();
    // Not stored in a member. Its only link to the form is the click connection below.
    auto* factory = Button(extra, "btnDefaultControlCodes", "Výchozí");
    factory->setToolTip(Q("Nahradí řídící kódy výchozí tabulkou."));
    row->addWidget(factory);
    connect(factory, &QPushButton::clicked, this, [this] { btnDefaultControlCodesClick(); });
    // The filter changes while the user browses the list, without waiting for a save.
    connect(cbShowCodeType_, &QComboBox::currentIndexChanged, this,
            [this](int index) { tables_.SetCodeTypeFilter(index); });
    return BuildTablePage(grdPrintCodes_, memPrintCodes_, "PrintCode", "Nový", extra);
}

// The picture and text tabs follow the paths tab: one grid, one memo and the standard buttons.
QWidget* TSetupForm::BuildPicturesTab() {
    grdPictures_ = Named(new TRecordGrid(tables_.Pictures, this), "grdPictures");
    memPictures_ = Named(new TGMemo(this), "memPictures");
    return BuildTablePage(grdPictures_, memPictures_, "Picture", "Nový");
}

QWidget* TSetupForm::BuildTextsTab() {
    grdTexts_ = Named(new TRecordGrid(tables_.Texts, this), "grdTexts");
    memTexts_ = Named(new TGMemo(this), "memTexts");
    return BuildTablePage(grdTexts_, memTexts_, "Text", "Nový");
}

// Must run after BuildWindow, since it dereferences the list pointers and looks widgets up by
// name. It adds to lists built empty and sets the hints that the builders did not give.
void TSetupForm::SetTextsAndHints() {
    setWindowTitle(Q("Nastavení Spoolgateu"));
    static const std::pair<const char*, const char*> hints[] = {
        {"cbPageOrient", "Orientace stránky, pokud ji adresář nemá zadanou vlastní."},
        {"cbPrinterPageFormat", "Formát papíru, který se nastaví tiskárně před tiskem."},
        {"cbPrinterBin", "Zásobník, ze kterého tiskárna bere papír."},
        {"cbDuplexMode", "Jednostranný nebo oboustranný tisk, pokud jej tiskárna umí."},
        {"cbAutoStartType", "Spuštění jen pro přihlášeného uživatele, nebo pro všechny uživatele počítače."},
        {"edtLinesPerInch", "Výchozí řádkování: počet řádků na jeden palec (2,54 cm)."},
        {"pcMargins", "Posun tisku na stránce v milimetrech; záporná hodnota posouvá doleva nebo nahoru."},
        {"cbAutomatSettings", "Šířku a vzdálenost čar rámečků určí program podle písma, nebo je zadáte sami."},
        {"cbAppPriority", "Priorita, se kterou běží tisk; vyšší priorita zrychlí tisk na úkor ostatních programů."},
        {"chkRenameFiles", "Soubor se před tiskem přejmenuje, aby jej DOS program nepřepsal během tisku."},
        {"chkCheckWebUpdates", "Jednou denně se zjistí, zda je k dispozici nová verze."},
        {"chDocT602", "Dokumenty z textového editoru T602 se tisknou s jeho řídícími znaky."},
        {"chkPcFand", "Dokumenty z PC Fandu se před tiskem převedou."},
        {"chkNotPrintFillChars", "Znaky vyplňující prázdná místa formulářů se netisknou."},
        {"txtAltEscape", "Znak, který se v tiskových datech chápe stejně jako znak Escape (27)."},
        {"cbAltEscape", "Výběr alternativního escape znaku ze seznamu."},
        {"chkStaticHeight", "Všechna písma mají výšku písma pro 10 znaků na palec."},
        {"chkRowSizeByFont", "Výška řádku se přizpůsobí výšce právě použitého písma."},
        {"chkIniFontByDoc", "Každý dokument začíná výchozím písmem."},
        {"edtPDFFilePath", "Adresář, do kterého se ukládají PDF soubory."},
        {"chkMailsBySMTP", "PDF se odesílají přímo na poštovní server, bez mailového klienta."},
        {"cbMapiClients", "Mailový klient, kterým se PDF odesílají."},
        {"chkUseInternalPDFViewer", "PDF se zobrazí v prohlížeči Spoolgateu místo výchozího prohlížeče."},
        {"cbPDFProtectionType", "Zda a jak se PDF soubory chrání heslem."},
        {"edtPassword", "Heslo, kterým se chrání všechny PDF soubory."},
        {"chkPDFAutoSave", "PDF se uloží bez dotazu podle pravidel níže."},
        {"cbPDFAutosaveNameType", "Podle čeho se automaticky ukládaný PDF soubor pojmenuje."},
        {"edtPDFFileOrder", "Pořadové číslo příštího PDF souboru."},
        {"txtPDFFileDateFormat", "Formát data a času v názvu souboru."},
        {"cbPDFExistsFileAction", "Co se stane, když soubor se stejným jménem už existuje."},
        {"cbDefaultSignSetting", "Nastavení, kterým se PDF podepisují, pokud dokument nežádá jiné."},
        {"edtSignIco", "Obrázek zobrazený ve viditelném podpisu."},
        {"edtSignFont", "Písmo textů viditelného podpisu."},
        {"cbShowCodeType", "Které řídící kódy se v tabulce zobrazí."},
        {"btnDefaultValues", "Nastaví výchozí hodnoty všech voleb a výchozí řídící kódy."},
        {"btnTestPrint", "Spoolgate vytiskne zkušební stránku."},
    };
    // findChild searches all descendants by object name. A name with no widget is skipped
    // silently, and a hint here replaces one set while building.
    for (const auto& [name, hint] : hints)
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name))) w->setToolTip(Q(hint));
    // Only this list is cleared first. The other lists are appended to, so a second call would add
    // their entries again.
    cbPageOrient_->clear();
    Fill(cbPageOrient_, {"Podle výchozího nastavení tiskárny", "Na výšku", "Na šířku"});
    // Here each number equals its position, but the number, not the index, is what the data
    // carries.
    FillNumbered(cbDuplexMode_, {{"Podle výchozího nastavení tiskárny", 0},
                                 {"Jednostranný tisk", 1},
                                 {"Oboustranný tisk - vertikální vazba", 2},
                                 {"Oboustranný tisk - horizontální vazba", 3}});
    Fill(cbPDFExistsFileAction_, {"Zobrazit dialog pro změnu názvu souboru",
                                  "Automaticky uprav název na jednoznačné jméno", "Přepiš stávající soubor"});
    Fill(cbCapturePortNumber_, {"LPT1", "LPT2", "LPT3"});
    // The code pages come as strings and go in through TGComboBox's own AddItem, not through Q().
    std::vector<std::string> codePages;
    LoadCodePageToList(codePages);
    for (const std::string& cp : codePages) cbCaptureCodePage_->AddItem(cp);
    Fill(cbControlCodeType_, {"Všechny (PCL i Epson)", "PCL (obvykle pro inkoustové a laserové tiskárny)",
                              "Epson (obvykle pro jehličkové tiskárny a tiskárny Canon)", "Uživatelská sada 1",
                              "Uživatelská sada 2", "Uživatelská sada 3"});
    // Simple MAPI has no counterpart here: mail goes through the desktop's own client.
    Fill(cbMapiClients_, {"Výchozí klient"});
    for (const TMailClient& client : InstalledMailClients()) cbMapiClients_->addItem(ToQString(client.Name));
    // Each entry begins with the character's three-digit code, followed by the character itself.
    Fill(cbAltEscape_, {"036     $", "124     |", "126     ~", "174     «", "175     »", "207     ¤", "241     ˝",
                        "246     ÷", "254     ¦"});
    // No entry is selected, so the picker shows nothing until the user picks one or the loaded
    // value matches an entry.
    cbAltEscape_->setCurrentIndex(-1);
    Fill(edtSignFont_, {"Helvetica", "Helvetica - tučně", "Helvetica - kurzíva", "Helvetica - tučně, kurzíva",
                        "Times Roman", "Times Roman - tučně", "Times Roman - kurzíva", "Times Roman - tučně, kurzíva"});
    // Each font's number is its position, 0 to 7, stored as item data, as FillNumbered does for
    // the other lists.
    for (int i = 0; i < edtSignFont_->count(); ++i) edtSignFont_->setItemData(i, i);
    Fill(cbAppPriority_, {"Normální", "Vyšší", "Nejvyšší (raději nepoužívat)"});
    Fill(cbAutomatSettings_, {"Následující hodnoty nastaví program", "Následující hodnoty zadat ručně"});
    // Entry 1 means starting for every user of the computer, as its hint says.
    FillNumbered(cbAutoStartType_, {{"Jen pro tohoto uživatele", 0}, {"Pro všechny uživatele", 1}});
    FillNumbered(cbPDFAutosaveNameType_, {{"Podle jména souboru k tisku", 0},
                                          {"Datem a časem tisku", 1},
                                          {"Pořadovým číslem", 2},
                                          {"Pořadovým číslem, datem a časem tisku", 3},
                                          {"Pevným jménem (soubor se přepisuje)", 4}});
    FillNumbered(cbPDFProtectionType_,
                 {{"Není chráněno", 0}, {"Zadat před vytvořením souboru", 1}, {"Heslo je vždy stejné", 2}});
    Fill(cbPDFFileDateFormat_,
         {"yyyymmdd-hh_nn_ss_zzz  (datum, čas se setinami)", "yyyymmdd-hh_nn_ss  (datum, čas bez setin)",
          "yyyymmdd-hhnnss  (datum, čas bez setin, vše bez oddělovačů)"});
    // Left without a selection for the same reason as cbAltEscape_.
    cbPDFFileDateFormat_->setCurrentIndex(-1);

    // The printer lists.
    cbPrinter_->addItem(Q(kDefaultPrinterName));
    for (const std::string& name : printers_.Printers()) cbPrinter_->AddItem(name);
    cbPrinter_->addItem(Q(kInternalPdfPrinter));
    // The PDF printer list puts the internal PDF printer first, followed by the same printer
    // names.
    cbPDFPrinter_->addItem(Q(kInternalPdfPrinter));
    for (const std::string& name : printers_.Printers()) cbPDFPrinter_->AddItem(name);
}

}  // namespace sg
