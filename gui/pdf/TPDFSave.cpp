/*
 * Runs the modal dialog that saves, mails, shows or signs a PDF, with a signing panel and a live
 * preview that appear only when ticked. The caller fills it through the Set methods before showing
 * it, and those setters, like the event lambdas wired in BuildForm, all lead into a few shared
 * rules: NameChanged and FileNameChanged keep the name and target fields in step, SettingChosen,
 * SignToggled, SetPositionType and SignHere keep the signature position and its picture in step,
 * and UpdateLayout decides what is visible and how high the window is. The signature's place lives
 * in positionType_ with posX_ and posY_, which SignRequest hands on. The destructor writes back
 * the preview's place and the password display setting.
 */
#include "gui/pdf/TPDFSave.h"

#include "base/files/PathNames.h"
#include "base/files/UserFolders.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "gui/QtText.h"
#include "gui/ScreenFit.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/fields/DialogKeys.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGFilenameEdit.h"
#include "gui/pdf/TControlPDFViewer.h"
#include "gui/pdf/TPdfPageView.h"
#include "gui/pdf/TSignPositionPicture.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace sg {

namespace {

// The window's inner height while the preview is on (and no place was remembered).
constexpr int kPreviewClientHeight = 600;

// Turns a UTF-8 literal into the system's ANSI encoding.
std::string U(const char* utf8) { return Utf8ToAnsi(utf8); }
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The name is converted to UTF-8 for stat; an empty name counts as not existing.
bool Exists(const std::string& ansiName) {
    struct stat st {};
    return !ansiName.empty() && ::stat(AnsiToUtf8(ansiName).c_str(), &st) == 0;
}

QLabel* Caption(const char* utf8, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(Q(utf8), parent);
    // The buddy receives focus when the caption's & letter is pressed.
    label->setBuddy(buddy);
    return label;
}

}  // namespace

TPDFSave::TPDFSave(QWidget* parent) : TBaseDialog(parent) {
    setObjectName(QStringLiteral("PDFSave"));
    setWindowTitle(Q("Uložení, odeslání, podpis PDF souboru"));
    setModal(true);
    BuildForm();
    // Centred on the screen, as high as the edit panel.
    UpdateLayout();
    // Remembered so that turning the preview off brings the window back to this width.
    createdWidth_ = width();
    // The window may have no screen yet; it then stays where it is.
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

TPDFSave::~TPDFSave() {
    // The preview's place and the password's display are remembered for the next dialog.
    try {
        // A destructor must not throw, so any failure to store the place is dropped.
        SavePlacement();
    } catch (...) {}
    // The setting is stored only when it changed since SetJob.
    if (job_ != nullptr && passwordHidden_ != storedPasswordHidden_) {
        try {
            job_->StorePasswordHidden(passwordHidden_);
        } catch (...) {
            // A setting that cannot be stored now is asked again next time.
        }
    }
}

void TPDFSave::BuildForm() {
    // ---- the edit panel
    pnlBase_ = new QWidget(this);
    pnlBase_->setObjectName(QStringLiteral("pnlBase"));
    edtName_ = new TGEdit(pnlBase_);
    edtName_->setObjectName(QStringLiteral("edtName"));
    edtFileName_ = new TGFilenameEdit(pnlBase_);
    edtFileName_->setObjectName(QStringLiteral("edtFileName"));
    // The button opens a save dialog for PDF files.
    edtFileName_->DialogKind = dkSave;
    edtFileName_->DialogTitle = U("Uložení souboru PDF");
    edtFileName_->DefaultExt = "PDF";
    edtFileName_->Filter = "PDF (*.PDF)|*.PDF|" + U("Všechny soubory (*.*)|*.*");
    edtFileName_->setToolTip(Q("Výstup bude uložen do tohoto PDF souboru."));
    lblFileExists_ = new QLabel(Q("(soubor zadaného jména již existuje)"), pnlBase_);
    lblFileExists_->setObjectName(QStringLiteral("lblFileExists"));
    lblFileExists_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    btnProtectByPassword_ = new QPushButton(Q("&Chránit heslem"), pnlBase_);
    btnProtectByPassword_->setObjectName(QStringLiteral("btnProtectByPassword"));
    btnProtectByPassword_->setToolTip(
        Q("PDF soubor můžete chránit heslem,\nkteré zadáte po stisknutí tohoto tlačítka"));
    edtProtectedByPassword_ = new TGCustomComboEdit(pnlBase_);
    edtProtectedByPassword_->setObjectName(QStringLiteral("edtProtectedByPassword"));
    // Nothing is typed into this field: it only shows the password, and its button switches
    // between showing and hiding it.
    edtProtectedByPassword_->SetDirectInput(false);
    edtProtectedByPassword_->AlwaysEnable = true;
    edtProtectedByPassword_->SetGlyphKind(gkEllipsis);
    edtProtectedByPassword_->Button()->setToolTip(
        Q("Tlačítkem skryjete nebo zobrazíte heslo PDF souboru.\nProgram si "
          "bude pamatovat toto nastavení\ni pro příště."));
    edtProtectedByPassword_->OnButtonClick = [this](TGCustomComboEdit&) {
        passwordHidden_ = !passwordHidden_;
        // SetPassword with the same text redraws the label and the field in the new form.
        SetPassword(password_);
    };
    lblProtectedByPassword_ = new QLabel(pnlBase_);
    lblProtectedByPassword_->setObjectName(QStringLiteral("lblProtectedByPassword"));
    lblProtectedByPassword_->setTextFormat(Qt::PlainText);

    auto* base = new QGridLayout(pnlBase_);
    base->addWidget(Caption("&Název sestavy:", edtName_, pnlBase_), 0, 0);
    base->addWidget(edtName_, 0, 1, 1, 3);
    base->addWidget(Caption("Uložit &do:", edtFileName_, pnlBase_), 1, 0);
    base->addWidget(edtFileName_, 1, 1, 1, 3);
    base->addWidget(lblFileExists_, 2, 1, 1, 3);
    base->addWidget(btnProtectByPassword_, 3, 0);
    base->addWidget(edtProtectedByPassword_, 3, 1);
    base->addWidget(lblProtectedByPassword_, 3, 2, 1, 2);
    base->setColumnStretch(1, 1);
    // Column 1 holds the name and file fields and the password, columns 2 and 3 its label, which
    // takes twice the spare width.
    base->setColumnStretch(3, 2);

    // ---- the signing panel
    pnlSigning_ = new QWidget(this);
    pnlSigning_->setObjectName(QStringLiteral("pnlSigning"));
    cbSignSetting_ = new TGComboBox(pnlSigning_);
    cbSignSetting_->setObjectName(QStringLiteral("cbSignSetting"));
    cbSignSetting_->SetStyle(csDropDownList);
    cbReason_ = new TGComboBox(pnlSigning_);
    cbReason_->setObjectName(QStringLiteral("cbReason"));
    // The reason can be typed freely, while the setting must be picked from its list.
    cbReason_->SetStyle(csDropDown);
    for (const char* reason : {"Souhlasím s obsahem tohoto dokumentu", "Přezkoumal jsem tento dokument",
                               "Potvrzuji pravost a úplnost tohoto dokumentu", "Schvaluji tento dokument"}) {
        cbReason_->AddItem(U(reason));
    }
    edtContactInfo_ = new TGEdit(pnlSigning_);
    edtContactInfo_->setObjectName(QStringLiteral("edtContactInfo"));
    edtLocation_ = new TGEdit(pnlSigning_);
    edtLocation_->setObjectName(QStringLiteral("edtLocation"));
    cbSignOnPage_ = new TGComboBox(pnlSigning_);
    cbSignOnPage_->setObjectName(QStringLiteral("cbSignOnPage"));
    cbSignOnPage_->SetStyle(csDropDownList);
    // Index 0 first page, 1 last, 2 all pages, 3 the current page; SignHere relies on indices 2
    // and 3.
    for (const char* page : {"Na první straně", "Na poslední straně", "Na všech stranách", "Na aktuální straně"}) {
        cbSignOnPage_->AddItem(U(page));
    }
    imgPage_ = new TSignPositionPicture(pnlSigning_);
    // A pick on the picture is a place given in numbers, type 4, with the picked x and y.
    imgPage_->OnPick = [this](int x, int y) {
        positionType_ = 4;
        posX_ = x;
        posY_ = y;
        RefreshPreview();
    };
    lblPosition_ = Caption("Pozice podpisu:", imgPage_, pnlSigning_);
    mnuSignOnPagePosition_ = new QMenu(this);
    mnuSignOnPagePosition_->setObjectName(QStringLiteral("mnuSignOnPagePosition"));
    const char* corners[] = {"Vpravo nahoře", "Vpravo dole", "Vlevo nahoře", "Vlevo dole"};
    for (int type = 0; type < 4; ++type) {
        QAction* action = mnuSignOnPagePosition_->addAction(Q(corners[type]));
        // Named mnuPosition0 to mnuPosition3 so the aboutToShow handler can find them again.
        action->setObjectName(QStringLiteral("mnuPosition%1").arg(type));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, type] { SetPositionType(type); });
    }
    mnuSignOnPagePosition_->addSeparator();
    QAction* store = mnuSignOnPagePosition_->addAction(Q("Trvale uložit polohu podpisu"));
    store->setObjectName(QStringLiteral("mnuStorePosition"));
    connect(store, &QAction::triggered, this, [this] { StorePositionPermanently(); });
    // Check marks are set afresh each time the menu opens; with type 4 none is checked.
    connect(mnuSignOnPagePosition_, &QMenu::aboutToShow, this, [this] {
        for (int type = 0; type < 4; ++type) {
            mnuSignOnPagePosition_->findChild<QAction*>(QStringLiteral("mnuPosition%1").arg(type))
                ->setChecked(positionType_ == type);
        }
    });
    imgPage_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imgPage_, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { mnuSignOnPagePosition_->popup(imgPage_->mapToGlobal(at)); });

    auto* signing = new QGridLayout(pnlSigning_);
    signing->addWidget(Caption("&Podepsat dle nastavení:", cbSignSetting_, pnlSigning_), 0, 0);
    signing->addWidget(cbSignSetting_, 0, 1);
    signing->addWidget(Caption("Ú&čel:", cbReason_, pnlSigning_), 1, 0);
    signing->addWidget(cbReason_, 1, 1);
    signing->addWidget(Caption("&Kontakt na autora:", edtContactInfo_, pnlSigning_), 2, 0);
    signing->addWidget(edtContactInfo_, 2, 1);
    signing->addWidget(Caption("V &místě:", edtLocation_, pnlSigning_), 3, 0);
    signing->addWidget(edtLocation_, 3, 1);
    signing->addWidget(Caption("Podpis je na &straně:", cbSignOnPage_, pnlSigning_), 4, 0);
    signing->addWidget(cbSignOnPage_, 4, 1);
    signing->addWidget(lblPosition_, 0, 2, Qt::AlignBottom);
    signing->addWidget(imgPage_, 1, 2, 4, 1, Qt::AlignTop);
    signing->setColumnStretch(1, 1);

    // ---- the preview
    viewer_ = new TControlPDFViewer(this);
    viewer_->setObjectName(QStringLiteral("PDFViewer"));
    viewer_->resize(400, 300);
    viewer_->SetCloseVisible(false);
    viewer_->SetPrintVisible(true);
    viewer_->hide();
    mnuPDFViewer_ = new QMenu(this);
    mnuPDFViewer_->setObjectName(QStringLiteral("mnuPDFViewer"));
    QAction* here = mnuPDFViewer_->addAction(Q("Podepsat na tomto místě"));
    here->setObjectName(QStringLiteral("mnuSignHere"));
    connect(here, &QAction::triggered, this, [this] { SignHere(viewerMenuPoint_); });
    viewer_->View().viewport()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point is kept in viewport coordinates for the menu's action, which may run after the
    // mouse has moved.
    connect(viewer_->View().viewport(), &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        if (!chkSign_->isChecked()) return;  // the menu belongs to signing
        viewerMenuPoint_ = at;
        mnuPDFViewer_->popup(viewer_->View().viewport()->mapToGlobal(at));
    });
    // The filter takes the wheel and the double click, see eventFilter.
    viewer_->View().viewport()->installEventFilter(this);

    // ---- check boxes and buttons
    chkShowPDFAfterSave_ = new TGCheckBox(this);
    chkShowPDFAfterSave_->setObjectName(QStringLiteral("chkShowPDFAfterSave"));
    chkShowPDFAfterSave_->setText(Q("Zobrazit po uložení"));
    chkSign_ = new TGCheckBox(this);
    chkSign_->setObjectName(QStringLiteral("chkSign"));
    chkSign_->setText(Q("Podepsat"));
    chkSign_->setToolTip(
        Q("PDF soubor můžete elektronicky podepsat elektronickým\ncertifikátem zadaným v nastavení "
          "Spoolgateu"));
    chkPreview_ = new TGCheckBox(this);
    chkPreview_->setObjectName(QStringLiteral("chkPreview"));
    chkPreview_->setText(Q("Náhled"));
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(Q(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Not auto-default, so Enter goes only to btnSave_, the one default button.
        b->setAutoDefault(false);
        return b;
    };
    btnSave_ = button("btnSave", "&Uložit");
    btnSave_->setDefault(true);
    btnSaveAs_ = button("btnSaveAs", "Uložit &jako...");
    btnSendMail_ = button("btnSendMail", "&Odeslat mailem");
    btnSendMail_->setToolTip(
        Q("PDF soubor můžete přímo odeslat\npokud máte instalovaného poštovního klienta\nvyužívajícího "
          "rozhraní MAPI - např. MS Outlook, Thunderbird.\nMail takto nelze odeslat přes webové "
          "rozhraní."));
    btnShow_ = button("btnShow", "&Zobrazit");
    btnShow_->setToolTip(Q("Zobrazení PDF souboru v prohlížeči."));
    // No letter of its own, as Storno goes in Czech dialogs: Esc is its key.
    btnCancel_ = button("btnCancel", "Storno");

    // The check boxes on a row of their own above the buttons: side by side they would make the
    // window wider than a small screen.
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkShowPDFAfterSave_);
    checks->addWidget(chkSign_);
    checks->addWidget(chkPreview_);
    checks->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnSave_, btnSaveAs_, btnSendMail_, btnShow_, btnCancel_}) buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlBase_);
    layout->addWidget(pnlSigning_);
    layout->addWidget(viewer_, 1);
    layout->addLayout(checks);
    layout->addLayout(buttons);

    // ---- events
    edtName_->OnChange = [this](TGCustomEdit&) { NameChanged(); };
    edtFileName_->OnChange = [this](TGCustomEdit&) { FileNameChanged(); };
    edtFileName_->OnAfterDialog = [this](TGFileDirEdit&, std::string&, bool& action) {
        // Posted, so the field is read after this callback has returned, and only when action is
        // true.
        if (action) QTimer::singleShot(0, this, [this] { FileNameChanged(); });
    };
    connect(btnProtectByPassword_, &QPushButton::clicked, this, [this] { ProtectByPassword(); });
    cbSignSetting_->OnChange = [this](TGCustomComboBox&) {
        const int index = cbSignSetting_->ItemIndex();
        // An index outside the list gives an empty name, for which ChosenSetting finds nothing.
        chosenSetting_ = index >= 0 && index < static_cast<int>(signing_.size()) ? signing_[index].Name : "";
        SettingChosen();
    };
    chkSign_->OnChange = [this](TGCheckBox&) { SignToggled(); };
    chkPreview_->OnChange = [this](TGCheckBox&) { PreviewToggled(); };
    connect(btnSave_, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnSaveAs_, &QPushButton::clicked, this, [this] { SaveAs(); });
    connect(btnSendMail_, &QPushButton::clicked, this, [this] { SendMail(); });
    connect(btnShow_, &QPushButton::clicked, this, [this] { Show(); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] {
        // reactivate_ is set before reject, and Esc comes through this button too (see
        // keyPressEvent).
        reactivate_ = -1;
        reject();
    });
    // Sets the button's text and hides the password fields, as there is no password yet.
    SetPassword("");
    // Enter in the name and file fields saves.
    LeaveEnterToDefaultButton(*this);
}

// ---------------------------------------------------------------- state from the caller

void TPDFSave::SetJob(IPdfSaveJob* job, bool passwordHidden) {
    job_ = job;
    // Both copies take the same value, so the destructor stores it only when the user toggled it
    // here.
    passwordHidden_ = passwordHidden;
    storedPasswordHidden_ = passwordHidden;
    SetPassword(password_);
}

void TPDFSave::SetFileName(const std::string& fileName) {
    std::string name = STrim(fileName);
    // A file signed into a folder keeps its name: the extension is kept as it was written.
    nameExt_ = ".PDF";
    // "Report.pdf" keeps ".pdf" in nameExt_ and leaves "Report" for the name field; "Report" keeps
    // the default ".PDF".
    if (SUpper(ExtractFileExt(name)) == ".PDF") {
        nameExt_ = name.substr(name.size() - 4);
        name.resize(name.size() - 4);
    }
    edtName_->SetText(name);
    // Builds the target path from the new name.
    NameChanged();
}

void TPDFSave::SetPassword(const std::string& password) {
    password_ = password;
    if (!password_.empty()) {
        btnProtectByPassword_->setText(Q("Heslo"));
        btnProtectByPassword_->setIcon(TControlPDFViewer::CommandIcon(QStringLiteral("Z-PDF")));
    } else {
        btnProtectByPassword_->setText(Q("&Chránit heslem"));
        btnProtectByPassword_->setIcon(QIcon());
    }
    // Hidden, the label names no password and the field shows one asterisk per character, "abc" as
    // "***"; shown, both carry the text itself.
    lblProtectedByPassword_->setText(passwordHidden_ ? Q("PDF chráněno heslem")
                                                     : ToQString(U("PDF chráněno heslem [") + password_ + "]"));
    edtProtectedByPassword_->SetText(passwordHidden_ ? std::string(password_.size(), '*') : password_);
    // The password fields appear only now that there is a password.
    UpdateLayout();
}

void TPDFSave::SetMail(const std::string& recipient, const std::string& subject, const std::string& body) {
    recipient_ = recipient;
    subject_ = subject;
    body_ = body;
}

void TPDFSave::SetViewer(bool internal, bool toolMode) {
    internalViewer_ = internal;
    toolMode_ = toolMode;
}

void TPDFSave::SetSourceFile(const std::string& fileName) {
    source_ = fileName;
    // The preview is rebuilt only while it is on.
    if (chkPreview_->isChecked()) RefreshPreview();
}

void TPDFSave::SetSigningList(const std::vector<TPdfSignChoice>& list) {
    signing_ = list;
    cbSignSetting_->clear();
    for (const TPdfSignChoice& choice : signing_) cbSignSetting_->AddItem(choice.Name);
    // The setting chosen earlier is picked again by its text from the new list.
    cbSignSetting_->SetText(chosenSetting_);
    // Without signing choices the tick for signing is not shown.
    chkSign_->setVisible(!signing_.empty());
    UpdateLayout();
}

void TPDFSave::SetSignSetting(const std::string& name) {
    const std::string wanted = SUpper(STrim(name));
    chosenSetting_.clear();
    // Trimmed and case-blind: " abc " finds "ABC"; an empty name finds nothing.
    for (size_t i = 0; i < signing_.size() && !wanted.empty(); ++i) {
        if (SUpper(STrim(signing_[i].Name)) == wanted) {
            chosenSetting_ = signing_[i].Name;
            cbSignSetting_->SetItemIndex(static_cast<int>(i));
            break;
        }
    }
    // No match clears the selection and the tick. A match ticks signing only without a password,
    // as UpdateLayout keeps the two apart.
    if (chosenSetting_.empty()) {
        cbSignSetting_->SetItemIndex(-1);
        chkSign_->SetValue(0);
    } else if (password_.empty()) {
        chkSign_->SetValue(1);
    }
    SettingChosen();
    UpdateLayout();
}

void TPDFSave::SetSignChecked(bool checked) {
    // Signing is refused while a password is set.
    if (checked && !password_.empty()) return;
    chkSign_->SetValue(checked ? 1 : 0);
    SignToggled();
}

void TPDFSave::SetSignPosition(int x, int y) {
    posX_ = x;
    posY_ = y;
    // A negative x or y means no given place; the values themselves are still kept.
    positionType_ = x >= 0 && y >= 0 ? 4 : 0;
    imgPage_->SetPosition(positionType_, posX_, posY_);
}

void TPDFSave::SetShowAfterSave(bool show) { chkShowPDFAfterSave_->SetValue(show ? 1 : 0); }

void TPDFSave::SetSaveMode(bool saveMode, bool inPlace) {
    saveMode_ = saveMode;
    // In place is only meaningful when signing, never in save mode.
    inPlace_ = !saveMode && inPlace;
    if (!saveMode) {
        setWindowTitle(Q("Podepsání PDF souboru"));
        btnSave_->setText(inPlace_ ? Q("Podepiš") : Q("Podepiš a ulož"));
        // Signing in place writes over the file itself, so there is nothing to save as.
        btnSaveAs_->setEnabled(!inPlace_);
        edtName_->setEnabled(false);
        edtFileName_->setEnabled(false);
        // Disabled, but the file being signed stays readable on the grey ground.
        for (QWidget* edit : {static_cast<QWidget*>(edtName_), static_cast<QWidget*>(edtFileName_)}) {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Disabled, QPalette::Text, QColor(40, 40, 40));
            edit->setPalette(palette);
        }
        // Signing is what this mode is for: the box stays ticked, out of sight.
        if (!chkSign_->isChecked()) {
            chkSign_->SetValue(1);
            SignToggled();
        }
        chkSign_->hide();
        // The target is rebuilt with nameExt_, as saveMode_ is now false.
        NameChanged();
    }
    // The warning is hidden when signing in place.
    UpdateFileExists();
    UpdateLayout();
}

void TPDFSave::SetMailVisible(bool visible) {
    mailVisible_ = visible;
    btnSendMail_->setVisible(visible);
}

bool TPDFSave::GetShowAfterSave() const {
    // The box is hidden while the preview is on, and then does not count even when ticked.
    return chkShowPDFAfterSave_->isChecked() && !chkShowPDFAfterSave_->isHidden();
}

// ---------------------------------------------------------------- the form's rules

void TPDFSave::UpdateLayout() {
    pnlSigning_->setVisible(chkSign_->isChecked());
    // The password button only when saving without signing; the password and signing exclude each
    // other.
    const bool passwordButton = saveMode_ && !chkSign_->isChecked();
    btnProtectByPassword_->setVisible(passwordButton);
    edtProtectedByPassword_->setVisible(passwordButton && !password_.empty());
    lblProtectedByPassword_->setVisible(passwordButton && !password_.empty());
    // The tick can be changed only while it is shown and no password is set.
    chkSign_->setEnabled(!chkSign_->isHidden() && password_.empty());
    chkShowPDFAfterSave_->setVisible(!chkPreview_->isChecked());
    viewer_->setVisible(chkPreview_->isChecked());
    if (!chkPreview_->isChecked()) {
        // Without the preview the window is as high as its panels.
        layout()->activate();
        // The minimum height is dropped so the window can shrink to the panels' height.
        setMinimumHeight(0);
        resize(width(), sizeHint().height());
    }
}

void TPDFSave::NameChanged() {
    const std::string name = STrim(edtName_->Text());
    if (name.empty()) return;
    // The folder comes from the current target, then folder_, then the user's documents folder.
    // Name "Q1" with target "C:\Out\old.pdf" gives "C:\Out\Q1.PDF" in save mode.
    std::string folder = ExtractFilePath(CurrentTarget());
    if (folder.empty()) folder = folder_;
    if (folder.empty()) folder = Utf8ToAnsi(UserDocumentsFolder());
    std::string target = NormalDir(folder) + name;
    // A name that already has an extension is left as typed; otherwise save mode adds ".PDF" and
    // signing adds the file's own extension.
    if (!HasFileExtension(name)) target += saveMode_ ? std::string(".PDF") : nameExt_;
    edtFileName_->SetFileName(target);
    UpdateFileExists();
}

void TPDFSave::FileNameChanged() {
    // The name field gets the file's name without its folder and extension.
    edtName_->SetText(ChangeFileExt(ExtractFileName(CurrentTarget()), ""));
    UpdateFileExists();
}

std::string TPDFSave::CurrentTarget() const {
    std::string name = STrim(edtFileName_->FileName());
    // Every double quote is removed, so "C:\a b.pdf" in quotes becomes the bare path.
    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    return name;
}

void TPDFSave::UpdateFileExists() { lblFileExists_->setVisible(!inPlace_ && Exists(CurrentTarget())); }

const TPdfSignChoice* TPDFSave::ChosenSetting() const {
    for (const TPdfSignChoice& choice : signing_) {
        // The first exact match; an empty name matches nothing. The pointer refers into signing_
        // and goes stale when SetSigningList replaces the list.
        if (!chosenSetting_.empty() && choice.Name == chosenSetting_) return &choice;
    }
    return nullptr;
}

bool TPDFSave::SignApplies() const { return chkSign_->isChecked() && ChosenSetting() != nullptr; }

void TPDFSave::SettingChosen() {
    const TPdfSignChoice* setting = ChosenSetting();
    if (setting != nullptr) {
        cbReason_->SetText(setting->Reason);
        edtContactInfo_->SetText(setting->ContactInfo);
        edtLocation_->SetText(setting->Location);
        // The setting can choose only first, last or all pages; the current page (3) is never
        // taken from it, and pageIndex_ is reset with it.
        cbSignOnPage_->SetItemIndex(std::clamp(setting->SignOnPage, 0, 2));
        pageIndex_ = -1;
        // With DoSignType 0 the position picture and its caption are hidden.
        const bool visible = setting->DoSignType != 0;
        imgPage_->setVisible(visible);
        lblPosition_->setVisible(visible);
        // The setting's place is used only when positionGiven_ is not set.
        if (visible && !positionGiven_) {
            positionType_ = std::clamp(setting->SignPosition, 0, 4);
            if (positionType_ == 4) {
                // Margins are rounded to nearest, ties to even under the default rounding mode:
                // 12.5 gives 12.
                posX_ = static_cast<int>(std::nearbyint(setting->LeftMargin));
                posY_ = static_cast<int>(std::nearbyint(setting->BottomMargin));
            } else {
                // SetPositionType updates the picture and the preview itself, hence the early
                // return.
                SetPositionType(positionType_);
                return;
            }
        }
    }
    imgPage_->SetPosition(positionType_, posX_, posY_);
    RefreshPreview();
}

void TPDFSave::SignToggled() {
    // Ticking with no setting chosen picks the first one in the list.
    if (chkSign_->isChecked() && ChosenSetting() == nullptr && !signing_.empty()) {
        chosenSetting_ = signing_.front().Name;
        cbSignSetting_->SetItemIndex(0);
        SettingChosen();
    }
    UpdateLayout();
    RefreshPreview();
}

void TPDFSave::SetPositionType(int type) {
    positionType_ = type;
    // Places in percent: type 1 gives 95, 95, type 2 gives 5, 5, type 3 gives 5, 95; type 0 gives
    // -1, -1, and type 4 keeps the numbers it has.
    switch (type) {
    case 0:
        posX_ = posY_ = -1;
        break;
    case 1:
        posX_ = posY_ = 95;
        break;
    case 2:
        posX_ = posY_ = 5;
        break;
    case 3:
        posX_ = 5;
        posY_ = 95;
        break;
    default:
        break;
    }
    imgPage_->SetPosition(positionType_, posX_, posY_);
    RefreshPreview();
}

bool TPDFSave::SignHere(QPoint viewportPoint) {
    const auto point = viewer_->View().PointAt(viewportPoint);
    // A point off every page changes nothing.
    if (!point) return false;
    pageIndex_ = point->Page;
    // Rounded and held to 0..100: 37.6 gives 38 and 101.2 gives 100.
    posX_ = std::clamp(static_cast<int>(std::lround(point->Percent.x())), 0, 100);
    posY_ = std::clamp(static_cast<int>(std::lround(point->Percent.y())), 0, 100);
    positionType_ = 4;
    const int choice = cbSignOnPage_->ItemIndex();
    // The current page is forced unless all pages is already chosen, so the page just clicked
    // takes effect.
    if (choice != 2 && choice != 3) cbSignOnPage_->SetItemIndex(3);
    imgPage_->SetPosition(positionType_, posX_, posY_);
    RefreshPreview();
    return true;
}

void TPDFSave::StorePositionPermanently() {
    const TPdfSignChoice* setting = ChosenSetting();
    if (setting == nullptr || job_ == nullptr) return;
    // Only type 4 stores its numbers; the other types store 0, 0 as margins.
    const int x = positionType_ == 4 ? posX_ : 0;
    const int y = positionType_ == 4 ? posY_ : 0;
    try {
        job_->StoreSignPosition(setting->Name, positionType_, x, y);
        // The local list gets the same values, so a later SettingChosen uses the stored place.
        for (TPdfSignChoice& choice : signing_) {
            if (choice.Name != setting->Name) continue;
            choice.SignPosition = positionType_;
            choice.LeftMargin = x;
            choice.BottomMargin = y;
        }
    } catch (const std::exception& error) { Error(error.what(), &error); }
}

TPdfSignRequest TPDFSave::SignRequest(const std::string& file, bool preview) const {
    TPdfSignRequest request;
    request.File = file;
    // ChosenSetting is dereferenced unchecked: callers must make sure a setting is chosen, as
    // SignApplies does.
    request.Setting = *ChosenSetting();
    request.Reason = cbReason_->Text();
    request.ContactInfo = edtContactInfo_->Text();
    request.Location = edtLocation_->Text();
    // Type 0 hands on -1, -1 whatever posX_ and posY_ hold.
    request.X = positionType_ == 0 ? -1 : posX_;
    request.Y = positionType_ == 0 ? -1 : posY_;
    request.PageIndex = pageIndex_;
    request.PageChoice = cbSignOnPage_->ItemIndex();
    request.Preview = preview;
    return request;
}

// ---------------------------------------------------------------- the preview

bool TPDFSave::eventFilter(QObject* watched, QEvent* event) {
    // The wheel scrolls the preview also while another control has the focus.
    if (event->type() == QEvent::Wheel && watched == viewer_->View().viewport() && !viewer_->View().hasFocus()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        QScrollBar* bar = viewer_->View().verticalScrollBar();
        // A wheel turned up gives a positive angle delta, 120 per notch on a usual mouse, and
        // moves the bar up by that much.
        bar->setValue(bar->value() - wheel->angleDelta().y());
        return true;
    }
    // A double click in the preview puts the signature there, as the menu's "Podepsat na tomto
    // místě" does.
    if (event->type() == QEvent::MouseButtonDblClick && watched == viewer_->View().viewport() &&
        chkSign_->isChecked()) {
        // Only a double click that found a page is eaten; others go on to the base class.
        if (SignHere(static_cast<QMouseEvent*>(event)->position().toPoint())) return true;
    }
    return TBaseDialog::eventFilter(watched, event);
}

void TPDFSave::PreviewToggled() {
    if (chkPreview_->isChecked()) {
        viewer_->show();
        // The whole window 600 pixels high inside, the preview taking what the panels leave, or
        // the place it had (its width only when wider than now), wholly on the screen.
        QRect wanted(geometry().topLeft(), QSize(width(), kPreviewClientHeight));
        // Not yet shown, it grows about its centre: it opens in the middle of the screen.
        if (!isVisible()) wanted.moveCenter(geometry().center());
        // A remembered place wins, its width only when wider than the current one: 800 x 700 at
        // (100, 50) with the window 520 wide gives exactly that rectangle.
        if (placement_.width() > 0 && placement_.height() > 0) {
            wanted = QRect(placement_.topLeft(), QSize(std::max(placement_.width(), width()), placement_.height()));
        }
        setGeometry(FitOnScreen(*this, wanted));
        RefreshPreview();
    } else {
        // The place is remembered for the next time, and the window goes back to the width it was
        // created with; UpdateLayout then sets the height.
        placement_ = geometry();
        viewer_->hide();
        resize(createdWidth_, height());
    }
    UpdateLayout();
}

void TPDFSave::showEvent(QShowEvent* event) {
    TBaseDialog::showEvent(event);
    // Shown, the window gets its frame: it must fit, frame and all.
    if (chkPreview_->isChecked()) KeepOnScreen(*this);
}

void TPDFSave::closeEvent(QCloseEvent* event) { TBaseDialog::closeEvent(event); }

void TPDFSave::keyPressEvent(QKeyEvent* event) {
    // A plain Esc goes through the Storno button, so it does exactly what a click on it does; Esc
    // with modifiers goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnCancel_->click();
        return;
    }
    TBaseDialog::keyPressEvent(event);
}

}  // namespace sg
