// The life of the settings window: construction and loading, the first-run prompt, the save flow,
// the messages to the monitor, the test prints and closing.
#include "setup/app/TSetupForm.h"

#include "base/Format.h"
#include "base/process/HelpFile.h"
#include "base/process/ProgramInfo.h"
#include "base/process/WaitCursor.h"
#include "base/text/Ansi.h"
#include "base/text/GStrUtils.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/controls/TGLabel.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/dialogs/HelpPage.h"
#include "gui/dialogs/TGFormPlacement.h"
#include "gui/fields/DialogKeys.h"
#include "gui/fields/TGComboBox.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGFilenameEdit.h"
#include "pdfsign/CertificateIds.h"
#include "pdfsign/TCertificateStore.h"
#include "platform/mail/TSmtpClient.h"
#include "settings/CodeTableLists.h"
#include "settings/FactoryCodes.h"
#include "settings/ProductFolders.h"
#include "settings/SettingsLists.h"
#include "settings/SettingsTrust.h"
#include "setup/Autostart.h"
#include "setup/Elevation.h"
#include "setup/TemporaryPdfs.h"
#include "setup/app/SetupTexts.h"
#include "setup/app/TRecordGrid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

namespace sg {
namespace {

// Any entry that stat can reach counts, a folder included; a stat that fails for any reason counts
// as missing.
bool FileExists(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0;
}

}  // namespace

TSetupForm::TSetupForm(TOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), printers_(options_.Printers), monitor_(options_.MessageFolder) {
    // loadPhase_ is 0 while the window is built, 1 while LoadSettings reads the file, and 2 once
    // the controls hold the loaded values.
    loadPhase_ = 0;
    certificates_ = std::make_unique<TCertificateStore>(
        options_.CertificateFolder.empty() ? TCertificateStore::DefaultFolder() : options_.CertificateFolder);
    // The settings file sits in the program folder unless an override is given. An override also
    // puts its path in the caption and reaches RestartMonitor through defaultIni_.
    doc_.Ini.IniFileName = std::filesystem::path(options_.ProgramFolder) / "SPOOLGATE.INI";
    if (!options_.IniOverride.empty()) {
        doc_.Ini.IniFileName = options_.IniOverride;
        defaultIni_ = false;
    }
    // This ANSI copy is for the caption, which UpdateCaption builds from ANSI texts.
    iniFileAnsi_ = Utf8ToAnsi(doc_.Ini.IniFileName.string());
    // Returns the system's default printer, or the fixed default-printer text when the system
    // names none.
    doc_.Ini.DefaultPrinter = [this] {
        const std::string def = printers_.DefaultPrinter();
        return def.empty() ? U(kDefaultPrinterName) : def;
    };
    // Fills the signing grid's computed column with the matching certificate's friendly name, or
    // its common name when the friendly name is empty.
    tables_.Signing.ComputedField = [this](const TSigningRec& rec, const std::string&) {
        // The store is read once per window; the grid asks for every row it paints.
        if (!certificateList_) certificateList_ = certificates_->Certificates();
        for (const TCertificateInfo& cert : *certificateList_)
            if (IsEqualCertificateIdString(cert.IdString, rec.Certificate))
                return cert.FriendlyName.empty() ? cert.CommonName : cert.FriendlyName;
        // A certificate the store no longer holds: its common name, the first part of the id.
        return rec.Certificate.substr(0, rec.Certificate.find('\x03'));
    };

    // The controls must exist before the geometry, texts and loaded values below touch them.
    BuildWindow();
    // Qt would open the window at two thirds of the screen at most, which cuts the tab bar.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        QRect place(QPoint(), OpeningSize(available));
        // In the middle of the screen, unless the place the user left it in is known (restored
        // when it shows).
        place.moveCenter(available.center());
        setGeometry(place);
    }
    // Only the position is kept, in the application's config file under the section SetupForm.
    auto* placement = new TGFormPlacement(this);
    placement->IniFileName = GetAppDataConfigFile();
    placement->IniSection = "SetupForm";
    placement->Options = fpPosition;
    portCaptureAvailable_ = CanCapturePort();
    SetTextsAndHints();
    // Defaults are set before LoadSettings reads the file, and the controls are filled only after
    // both.
    doc_.Ini.SetDefaults();
    LoadSettings();
    SettingsToControls();
    loadPhase_ = 2;
    ApplyPitchFonts();
    // From here on, closing the window asks whether to save changes.
    askOnClose_ = true;
    pcSettings_->setTabText(0, QString::fromUtf8("Adresáře s účetnictvím Abacor"));
    UpdateControlStates();
    pcMargins_->setCurrentIndex(0);
    firstShowPending_ = true;
    // Looks for a monitor that is already running; SethWind then shows the test-print button only
    // when one is found and the test file exists.
    monitor_.Window = monitor_.FindMonitor();
    SethWind(monitor_.Window);
    UpdateCaption();

    // What the form's create event did.
    pcSettings_->setCurrentIndex(0);
    pcSigning_->setCurrentIndex(0);
    cbShowCodeType_->setCurrentIndex(0);
    grdAutoSignPath_->setToolTip(QString::fromUtf8(
        "Pokud chcete podepisovat PDF dokumenty vytvořené v jiné aplikaci, zadejte adresář, do kterého je aplikace "
        "ukládá. Spoolgate v něm každý nový PDF dokument podepíše a přesune do adresáře pro podepsané soubory."));
    LeaveEnterToDefaultButton(*this);
    // Description and mask entries alternate, separated by '|'.
    edtSignIco_->Filter = U("JPEG 2000 (*.JPEG2000)|*.JP2;*.J2K;*.JPF;*.JPX;*.JPM;*.MJ2|Všechny soubory (*.*)|*.*");
    // PDFs that killed jobs left in the temporary folder; what a job may still use stays.
    try {
        // Uses the default age limit of a day, measured from the current time.
        DeleteStaleTemporaryPdfs(options_.TempFolder.empty() ? GetSpoolgateTempDir() : options_.TempFolder,
                                 std::time(nullptr));
    } catch (const std::exception&) {}  // a folder we cannot make has nothing of ours in it
    testPrintMenu_ = new QMenu(this);
    static const char* const captions[] = {"Základní - rozměry stránky a písmo    [%s]", "Tisk obrázků    [%s]",
                                           "Tisk čárových kódů    [%s]", "Tisk QR kódů    [%s]"};
    // Adds one menu entry per test print found in the program folder. Kind counts from 1 and picks
    // the caption, whose %s takes the file name.
    for (const TMonitorLink::TTestPrint& t : TMonitorLink::AvailableTestPrints(options_.ProgramFolder)) {
        QAction* action = testPrintMenu_->addAction(ToQString(Format(U(captions[t.Kind - 1]).c_str(), t.FileName)));
        const int kind = t.Kind;
        // kind is copied into the lambda, because the loop's t is gone by the time the action
        // fires.
        connect(action, &QAction::triggered, this, [this, kind] { monitor_.PostTestPrint(kind); });
    }

    // Events
    connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { close(); });
    connect(btnDefaultValues_, &QPushButton::clicked, this, [this] { btnDefaultValuesClick(); });
    connect(btnTestPrint_, &QPushButton::clicked, this, [this] { btnTestPrintClick(); });
    connect(btnHelp_, &QPushButton::clicked, this, [this] { ShowHelpPage(options_.ProgramFolder, kMainHelpContext); });
    // The handler runs only once controlsLoaded_ is set, so filling the combo before then does not
    // call it.
    connect(cbPrinter_, &QComboBox::currentIndexChanged, this, [this] {
        if (controlsLoaded_) cbPrinterChange();
    });
    // activated fires only on the user's choice, not when the code sets the index.
    connect(cbAltEscape_, &QComboBox::activated, this, [this] { cbAltEscapeChange(); });
    cbAltEscape_->OnDropDown = [this](TGCustomComboBox&) { cbAltEscapeDropDown(); };
    connect(cbPDFFileDateFormat_, &QComboBox::activated, this, [this] { cbPDFFileDateFormatChange(); });
    connect(chDocT602_, &QCheckBox::clicked, this, [this] { chDocT602Click(); });
    connect(chkPcFand_, &QCheckBox::clicked, this, [this] { chDocT602Click(); });
    connect(chkShowAllFonts_, &QCheckBox::clicked, this, [this] { chkShowAllFontsClick(); });
    connect(chkMailsBySMTP_, &QCheckBox::clicked, this, [this] { chkMailsBySMTPChange(); });
    connect(edtSignIco_, &QLineEdit::editingFinished, this, [this] { RefreshSignIcoPreview(); });
    // Covers each TGCheckBox that exists under the form at this point, including those on every
    // tab page.
    for (TGCheckBox* box : findChildren<TGCheckBox*>())
        connect(box, &QCheckBox::toggled, this, [this] { UpdateControlStates(); });
    for (QComboBox* box :
         {static_cast<QComboBox*>(cbAutomatSettings_), static_cast<QComboBox*>(cbAutoStartType_),
          static_cast<QComboBox*>(cbPDFAutosaveNameType_), static_cast<QComboBox*>(cbMapiClients_),
          static_cast<QComboBox*>(cbPDFExistsFileAction_), static_cast<QComboBox*>(cbPDFProtectionType_),
          static_cast<QComboBox*>(cbDefaultSignSetting_), static_cast<QComboBox*>(edtSignFont_)})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdateControlStates(); });
    connect(pcSettings_, &QTabWidget::currentChanged, this, [this] { UpdateControlStates(); });
    // The port-capture warning appears only after loading, and only where port capture is
    // available.
    const auto captureChange = [this] {
        if (controlsLoaded_) lblCaptureWarning_->setVisible(portCaptureAvailable_);
    };
    connect(chkCapturePort_, &QCheckBox::clicked, this, captureChange);
    connect(chkCapturePortLoadHi_, &QCheckBox::clicked, this, captureChange);
    connect(cbCapturePortNumber_, &QComboBox::activated, this, captureChange);
    UpdateGridButtons();
}

TSetupForm::~TSetupForm() {
    try {
        // A destructor must not throw, so a failed message to the monitor is dropped.
        monitor_.PostSetupClosed();
    } catch (const std::exception&) {}
    // The grids show the tables, which are members and go before QWidget deletes its children.
    for (TRecordGrid* grid : findChildren<TRecordGrid*>()) delete grid;
}

void TSetupForm::SethWind(HWND window) {
    monitor_.Window = window;
    // Test prints need both a monitor window and Test.TXT in the program folder.
    btnTestPrint_->setVisible(window != 0 && FileExists(std::filesystem::path(options_.ProgramFolder) / "Test.TXT"));
}

std::string TSetupForm::Caption() const { return FromQString(windowTitle()); }

void TSetupForm::UpdateCaption() {
    std::string caption = U("Nastavení Spoolgateu");
    // The file path appears only for an override file; the program folder is always shown, in
    // braces.
    if (!defaultIni_) caption += " INI: " + iniFileAnsi_;
    caption += " " + StrBrace(Utf8ToAnsi(options_.ProgramFolder));
    setWindowTitle(ToQString(caption));
}

void TSetupForm::LoadSettings() {
    loadPhase_ = 1;
    TSettingsLoadOptions load;
    load.CaptureEntry = false;
    load.CodeSortOrder = 1;
    load.ForEditing = true;  // the file as it is, with what the programs will not use of it said
    LoadSysSettings(doc_, load);
    // The tables copy the lists that were just read, so this must come after LoadSysSettings.
    tables_.LoadFrom(doc_);
    FillDefaultSignSettings();
}

void TSetupForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // UpdateControlStates runs once, on whichever comes first: the first show or the first
    // activation in changeEvent.
    if (!activated_) {
        activated_ = true;
        UpdateControlStates();
    }
    if (!firstShowPending_) return;
    firstShowPending_ = false;
    if (!doc_.Ini.Warnings.empty()) {
        std::string text = U("Soubor nastavení je poškozený; poškozené údaje mají výchozí hodnoty:");
        for (const std::string& w : doc_.Ini.Warnings) text += "\r\n" + w;
        // The zero timer makes the message open after the window is on screen; text is captured by
        // value because the local is gone by then.
        QTimer::singleShot(0, this, [this, text] { ExclMsgDlg(text, Caption()); });
    }
    if (!doc_.Ini.TrustNotices.empty()) {
        std::string text;
        for (const std::string& notice : doc_.Ini.TrustNotices) text += (text.empty() ? "" : "\r\n") + notice;
        QTimer::singleShot(0, this, [this, text] { ExclMsgDlg(text, Caption()); });
    }
    // This is a first run: no folders in the table and no settings file yet.
    if (tables_.Paths.Empty() && !FileExists(doc_.Ini.IniFileName)) {
        // The delay and the repaint let the window appear fully before the prompt; the add button
        // is clicked only if it exists and is enabled.
        QTimer::singleShot(1000, this, [this] {
            repaint();
            QCoreApplication::processEvents();
            OKMsgDlg(U("V následující obrazovce zadejte adresáře účetnictví Abacor."), Caption());
            if (auto* add = findChild<TGButton*>(QStringLiteral("btnNewPath")); add && add->isEnabled()) add->click();
        });
    }
}

void TSetupForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        UpdateControlStates();
    }
}

void TSetupForm::keyPressEvent(QKeyEvent* event) {
    // A window, not a dialog, so the default and cancel buttons are served here. Enter from a
    // grid stays there: a user moving through records does not mean to save the settings.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        if (event->key() == Qt::Key_Escape) {
            // Cancel closes the window, and closeEvent then asks about unsaved changes.
            btnCancel_->click();
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            !qobject_cast<QAbstractItemView*>(QApplication::focusWidget())) {
            if (btnOK_->isEnabled()) btnOK_->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool TSetupForm::AnythingChanged() { return recordsChanged_ || SettingsModified(); }

void TSetupForm::closeEvent(QCloseEvent* event) {
    // Answering No closes without saving. Answering Yes saves, and a save that fails or stops at a
    // question keeps the window open.
    if (askOnClose_ && AnythingChanged()) {
        if (YesNoMsgDlg(U(kSaveChangesQuestion), Caption())) {
            bool saved = false;
            try {
                saved = SaveSettings();
            } catch (const std::exception& e) {
                UiServices().ShowMessage(U("Nastala chyba při ukládání nastavení!\r\nPravděpodobně není možné do "
                                           "složky s Spoolgateem zapisovat.") +
                                         "\r\n" + e.what());
            }
            if (!saved) {
                event->ignore();
                return;
            }
        }
    }
    // Cleared so that a later close event for this window does not ask again.
    askOnClose_ = false;
    event->accept();
    emit Closed();
}

void TSetupForm::btnOKClick() {
    // Cleared before saving, so the close() after a successful save does not ask again.
    askOnClose_ = false;
    try {
        if (!SaveSettings()) {
            // Stopped at a question: the window stays, and closing it asks again.
            askOnClose_ = true;
            return;
        }
    } catch (const std::exception& e) {
        UiServices().ShowMessage(
            U("Nastala chyba při ukládání nastavení!\r\nPravděpodobně není možné do složky s Spoolgateem zapisovat.") +
            "\r\n" + e.what());
        // Nothing was written: the window stays open with every edit.
        askOnClose_ = true;
        return;
    }
    close();
}

bool TSetupForm::SaveSettings() {
    // Active auto-sign folders need autostart. Cancel stops the save, Yes turns autostart on, and
    // any other answer saves as it is.
    if (!chAutostart_->isChecked() && tables_.CountActiveAutoSignPaths() > 0) {
        const int answer =
            GMessageBox(U("Máte zadány složky pro automatické podepisování PDF souborů,\r\nale Spoolgate nemá být "
                          "spuštěn při startu počítače\r\na proto nebude podepisování zajištěno.\r\nChcete změnit "
                          "nastavení tak, aby se Spoolgate spouštěl automaticky?"),
                        Caption(), 35);
        if (answer == IDCANCEL) return false;
        if (answer == IDYES) chAutostart_->setChecked(true);
    }
    const TIniPrint& s = doc_.Ini;
    // A server without a login (user and password both empty) is complete; a login needs both.
    const bool loginHalf = HasLogin(s.SMTPUser, s.SMTPPassword) && (s.SMTPUser.empty() || s.SMTPPassword.empty());
    // Declining keeps the window and its edits; accepting turns SMTP off and the save goes on.
    if (chkMailsBySMTP_->isChecked() && (s.SMTPMail.empty() || s.SMTPServer.empty() || loginHalf)) {
        if (!YesNoMsgDlg(U("Chcete maily odesílat přímo pomocí SMTP,\r\nale nejsou zadány všechny potřebné "
                           "údaje.\r\nMá být odesílání pomocí SMTP vypnuto?"),
                         Caption()))
            return false;
        chkMailsBySMTP_->setChecked(false);
    }
    // The wait cursor lasts until SaveSettings returns.
    TWaitScope wait;
    // Everything is taken from copies first: a failure below leaves the window as it was.
    TSettingsDocument saved = doc_;
    const bool recordsChanged = recordsChanged_;
    ControlsToSettings();
    tables_.StoreTo(doc_);
    // When DocT602 is on and the list has no code of type 3, the list goes through
    // ChceckT602SpecCodes before it is saved.
    if (doc_.Ini.DocT602 && std::none_of(doc_.CodeList.begin(), doc_.CodeList.end(),
                                         [](const TCodeRec& c) { return c.ControlCodeType == 3; }))
        ChceckT602SpecCodes(doc_.CodeList);
    try {
        TSigningList onDisk;
        // The file as judged, as the load read it (its owner may save one that others may change).
        const TTrustedFile judged = JudgeSettingsFile(doc_.Ini.IniFileName, doc_.Ini.OwnFileName());
        // Reads the signing settings as the file holds them now, through the descriptor that
        // JudgeSettingsFile returned.
        ReadSigningFromIni(onDisk, TGIniFile(doc_.Ini.IniFileName, judged.Fd()));
        tables_.KeepNewerSignPositions(doc_.SigningList, onDisk);
        // Only this write makes the save count as done; errors further on are reported, but the
        // file stays saved.
        SaveSysSettings(doc_);
    } catch (...) {
        // A failure of any type restores the document and the changed flag, then passes the error
        // on to the caller, which shows it.
        doc_ = std::move(saved);
        recordsChanged_ = recordsChanged;
        throw;
    }

    // This is plain concatenation, so ProgramFolder must end in a path separator.
    const std::string program = options_.ProgramFolder + "spoolgate";
    // A true result, or an earlier save marked canceled, runs the settings once more through an
    // elevated instance.
    bool elevate = SetRunOnStartup(true, program, AutostartIniFile(program, doc_.Ini.IniFileName.string()),
                                   doc_.Ini.AutoStart, doc_.Ini.AutoStartType, TAutostartScope::All);
    try {
        // If the flag cannot be read, the decision is left to the result of SetRunOnStartup.
        elevate = ReadLastSettingCanceled(doc_.Ini.IniFileName) || elevate;
    } catch (const std::exception&) {}
    bool elevationFailed = false;
    if (elevate) {
        const std::string text =
            U("Některé změny nastavení se nepodařilo uložit do systému !\r\nVstupte do nastavení "
              "ještě jednou a nechte jej uložit znovu");
        try {
            const std::string iniFile = doc_.Ini.IniFileName.string();
            // When the options set a RunElevated function, it takes the place of the system one.
            const int code =
                options_.RunElevated ? options_.RunElevated(iniFile) : RunElevated(ProgramFileName(), iniFile);
            if (code != 0) {
                // The elevated instance ran but did not finish: the same as not starting it.
                elevationFailed = true;
                UiServices().ShowMessage(text + "\r\n" + Format(U("Chybový kód %d").c_str(), code));
            }
        } catch (const std::exception& e) {
            elevationFailed = true;
            UiServices().ShowMessage(text + "\r\n" + e.what());
        }
    }
    try {
        // Records whether this elevation failed, so that the next save tries it again through
        // ReadLastSettingCanceled.
        WriteLastSettingCanceled(doc_.Ini.IniFileName, elevationFailed);
    } catch (const std::exception& e) {
        UiServices().ShowMessage(
            U("Nastala chyba při ukládání nastavení!\r\nPravděpodobně není možné do složky s Spoolgateem zapisovat.") +
            "\r\n" + e.what());
    }
    TellMonitor();
    // Returns true even after the messages above, because the settings file has been written.
    return true;
}

void TSetupForm::TellMonitor() {
    const std::string restart =
        U("Ukončete program Spoolgate a znovu jej spusťte. Teprve poté se projeví změny "
          "nastavení!");
    try {
        // A running monitor reloads on a posted message; otherwise it is restarted with this
        // settings file.
        if (monitor_.Window != 0) {
            monitor_.PostReloadSettings();
            return;
        }
        const auto result = monitor_.RestartMonitor(options_.ProgramFolder + "spoolgate", doc_.Ini.IniFileName.string(),
                                                    defaultIni_, [] { QCoreApplication::processEvents(); });
        // When the restart cannot end the running program, the user is told to restart it by hand.
        if (result == TMonitorLink::TRestart::StillRunning)
            UiServices().ShowMessage(restart + U("\r\n(Automaticky nelze Spoolgate restartovat)"));
    } catch (const std::exception& e) { UiServices().ShowMessage(restart + "\r\n" + e.what()); }
}

void TSetupForm::btnTestPrintClick() {
    if (monitor_.Window == 0) return;
    if (!printers_.AnyPrinter()) {
        UiServices().ShowMessage(U("Není instalovaná žádná tiskárna!"));
        return;
    }
    // Changes must be saved first. Declining the question, or a save that stops or fails, shows no
    // menu.
    if (AnythingChanged()) {
        if (!YesNoMsgDlg(U(kSaveChangesQuestion), Caption())) return;
        try {
            if (!SaveSettings()) return;
        } catch (const std::exception& e) {
            UiServices().ShowMessage(U("Nastala chyba při ukládání nastavení!\r\nPravděpodobně není možné do složky "
                                       "s Spoolgateem zapisovat.") +
                                     "\r\n" + e.what());
            return;
        }
        // The saved values are the loaded ones from now on.
        askOnClose_ = true;
    }
    // The menu opens just below the button's lower-left corner.
    testPrintMenu_->popup(btnTestPrint_->mapToGlobal(QPoint(0, btnTestPrint_->height())));
}

}  // namespace sg
