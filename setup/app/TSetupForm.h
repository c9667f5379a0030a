#pragma once

#include "pdfsign/TCertificateStore.h"
#include "settings/TSettingsDocument.h"
#include "setup/TMonitorLink.h"
#include "setup/TPrinterChoices.h"
#include "setup/TSetupTables.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QRadioButton;
class QTabWidget;

namespace sg {

class IPrinterSystem;
class TGButton;
class TGCheckBox;
class TGComboBox;
class TGEdit;
class TGFilenameEdit;
class TGLabel;
class TGMemo;
class TRecordGrid;

// The settings window of Jobtuner: every scalar setting on its tabs, the six record tables in
// their grids, and the save flow that writes the settings file, sets up autostart and tells the
// monitor.
class TSetupForm : public QWidget {
    Q_OBJECT
public:
    struct TOptions {
        // The program folder, ending in "/" (the monitor's program and the test files lie there).
        std::string ProgramFolder;
        // The settings file from -I (a file-system name); empty: SPOOLGATE.INI in the program folder.
        std::string IniOverride;
        // The message layer's folder ("" the user's runtime folder).
        std::string MessageFolder;
        // The scheduler the printer lists come from; null: no printers.
        IPrinterSystem* Printers = nullptr;
        // The certificate store's folder; empty: the user's store.
        std::string CertificateFolder;
        // The product's temporary folder, ending in "/"; empty: the user's (GetSpoolgateTempDir).
        std::string TempFolder;
        // Starts the elevated instance for the settings file and answers its exit code; raises
        // when it cannot be started. Empty: pkexec.
        std::function<int(const std::string& iniFile)> RunElevated;
    };

    // The smallest the window may be made: small enough for a screen of 640 x 512 (a 1280 x 1024
    // screen at twice the scale) with a window frame around it; its pages scroll there.
    static constexpr int kMinimumWidth = 600;
    static constexpr int kMinimumHeight = 411;

    explicit TSetupForm(TOptions options, QWidget* parent = nullptr);
    ~TSetupForm() override;

    // The size the window opens at on a screen with the available area: large enough for every
    // tab, within the area, never below the minimum size.
    QSize OpeningSize(const QRect& available) const;

    // The monitor's main window; the test-print button shows only with one and "Test.TXT".
    HWND hWind() const { return monitor_.Window; }
    void SethWind(HWND window);

    // Parts the tests and the program reach.
    TSettingsDocument& Document() { return doc_; }
    TSetupTables& Tables() { return tables_; }
    const std::string& IniFileName() const { return iniFileAnsi_; }

    void SettingsToControls();
    void ControlsToSettings();
    bool SettingsModified();
    void UpdateControlStates();
    // The save flow; false when the user stopped it at one of its questions. Raises what saving
    // the file raises.
    bool SaveSettings();
    void btnOKClick();
    void FillDefaultSignSettings();
    // A record was added, edited, copied or deleted outside the editors (tests, the SMTP dialog).
    void MarkRecordsChanged() { recordsChanged_ = true; }

signals:
    // The window has closed (OK, Storno or the close box): the program's work is done.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Esc is Storno; Enter that no field took (a plain or file-name edit leaves it) is OK.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct TPitchRow {
        TGButton* Button = nullptr;
        QLabel* Sample = nullptr;
        QRadioButton* Default = nullptr;
        QWidget* Pitch = nullptr;
    };

    void BuildWindow();
    QWidget* BuildPathsTab();
    QWidget* BuildPrinterTab();
    QWidget* BuildLinesTab();
    QWidget* BuildFontsTab();
    QWidget* BuildPdfTab();
    QWidget* BuildSigningTab();
    QWidget* BuildCodesTab();
    QWidget* BuildPicturesTab();
    QWidget* BuildTextsTab();
    // A grid with its comment memo and the buttons "Nový", "Oprava", "Kopie", "Vymazat".
    QWidget* BuildTablePage(TRecordGrid* grid, TGMemo* memo, const char* prefix, const char* newCaption,
                            QWidget* extra = nullptr);

    void SetTextsAndHints();
    void LoadSettings();
    void LoadPrinterFormatsAndBins();
    void cbPrinterChange();
    void ApplyPitchFonts();
    void AlignPitchLabels();
    void RefreshSignIcoPreview();
    void UpdateGridButtons();
    void UpdateCaption();
    void btnDefaultValuesClick();
    void btnDefaultControlCodesClick();
    // The SMTP dialog on the mail settings; its test mail goes out with the values as typed.
    void btnMailsBySMTPClick();
    // Ticking direct SMTP sending while no server is set opens the SMTP dialog at once.
    void chkMailsBySMTPChange();
    void btnTestPrintClick();
    void chDocT602Click();
    void chkShowAllFontsClick();
    void cbAltEscapeChange();
    void cbAltEscapeDropDown();
    void cbPDFFileDateFormatChange();
    void ChoosePitchFont(int pitch);
    void DeleteCurrent(int table);
    // New (0), edit (1) or copy (2) of a record in its editor.
    void EditTable(int table, int mode);
    void TellMonitor();
    bool AnythingChanged();
    std::string Caption() const;

    TOptions options_;
    std::string iniFileAnsi_;
    bool defaultIni_ = true;
    TSettingsDocument doc_;
    TSetupTables tables_;
    TPrinterChoices printers_;
    TMonitorLink monitor_;
    std::unique_ptr<TCertificateStore> certificates_;
    std::optional<std::vector<TCertificateInfo>> certificateList_;

    int loadPhase_ = 0;
    bool askOnClose_ = false;
    bool recordsChanged_ = false;
    bool controlsLoaded_ = false;
    bool activated_ = false;
    bool firstShowPending_ = false;
    bool portCaptureAvailable_ = false;
    std::array<TFont, 5> pitchFonts_{};
    // The PDF counter as the field showed it at loading: the engine's newer value stays unless the
    // user types another.
    int loadedPdfFileOrder_ = 0;

    QTabWidget* pcSettings_ = nullptr;
    QTabWidget* pcMargins_ = nullptr;
    QTabWidget* pcSigning_ = nullptr;
    QMenu* testPrintMenu_ = nullptr;

    // Grids and their memos
    TRecordGrid* grdPaths_ = nullptr;
    TRecordGrid* grdPrintCodes_ = nullptr;
    TRecordGrid* grdPictures_ = nullptr;
    TRecordGrid* grdTexts_ = nullptr;
    TRecordGrid* grdSigning_ = nullptr;
    TRecordGrid* grdAutoSignPath_ = nullptr;
    TGMemo* memPaths_ = nullptr;
    TGMemo* memPrintCodes_ = nullptr;
    TGMemo* memPictures_ = nullptr;
    TGMemo* memTexts_ = nullptr;
    TGComboBox* cbShowCodeType_ = nullptr;

    // Printer
    TGComboBox* cbPrinter_ = nullptr;
    TGComboBox* cbPageOrient_ = nullptr;
    TGComboBox* cbPrinterPageFormat_ = nullptr;
    TGComboBox* cbPrinterBin_ = nullptr;
    TGComboBox* cbDuplexMode_ = nullptr;
    TGComboBox* cbPDFPrinter_ = nullptr;
    TGCheckBox* chkCapturePort_ = nullptr;
    TGComboBox* cbCapturePortNumber_ = nullptr;
    TGComboBox* cbCaptureCodePage_ = nullptr;
    TGComboBox* cbControlCodeType_ = nullptr;
    QWidget* cbCaptureBuffer_ = nullptr;
    QWidget* edtCaptureCopies_ = nullptr;
    QWidget* edtCaptureTimeout_ = nullptr;
    TGCheckBox* chkCapturePortLoadHi_ = nullptr;
    QWidget* grpCapture_ = nullptr;
    TGLabel* lblCaptureWarning_ = nullptr;

    // Lines and other options
    TGCheckBox* chAutostart_ = nullptr;
    TGComboBox* cbAutoStartType_ = nullptr;
    QWidget* edtDelay_ = nullptr;
    QWidget* edtSpyTimeout_ = nullptr;
    QWidget* edtLinesPerInch_ = nullptr;
    QWidget* edtDeltaX_ = nullptr;
    QWidget* edtDeltaY_ = nullptr;
    QWidget* edtDeltaXLandscape_ = nullptr;
    QWidget* edtDeltaYLandscape_ = nullptr;
    TGComboBox* cbAutomatSettings_ = nullptr;
    QWidget* edtLineWidth_ = nullptr;
    QWidget* edtLineDistanc_ = nullptr;
    TGComboBox* cbAppPriority_ = nullptr;
    QWidget* txtAltEscape_ = nullptr;
    TGComboBox* cbAltEscape_ = nullptr;
    TGCheckBox* chkRenameFiles_ = nullptr;
    TGCheckBox* chkCheckWebUpdates_ = nullptr;
    TGCheckBox* chkExternalPrint_ = nullptr;
    TGCheckBox* chDocT602_ = nullptr;
    TGCheckBox* chkPcFand_ = nullptr;
    TGCheckBox* chkNotPrintFillChars_ = nullptr;
    TGCheckBox* chkTruncateEmptyLinesAtDocumentEnd_ = nullptr;
    TGCheckBox* chkReactiveActiveWindows_ = nullptr;

    // Fonts
    std::array<TPitchRow, 5> pitch_{};
    TGCheckBox* chkStaticHeight_ = nullptr;
    TGCheckBox* chkRowSizeByFont_ = nullptr;
    TGCheckBox* chkIniFontByDoc_ = nullptr;
    TGCheckBox* cbRespectFontAttribOnFontChange_ = nullptr;
    TGCheckBox* chkShowAllFonts_ = nullptr;

    // PDF
    TGEdit* edtPDFFilePath_ = nullptr;
    TGCheckBox* chkMailsBySMTP_ = nullptr;
    TGButton* btnMailsBySMTP_ = nullptr;
    TGComboBox* cbMapiClients_ = nullptr;
    TGCheckBox* chkMapi32bite_ = nullptr;
    TGCheckBox* chkUseInternalPDFViewer_ = nullptr;
    QWidget* edtPDFLeftSpace_ = nullptr;
    QWidget* edtPDFTopSpace_ = nullptr;
    TGComboBox* cbPDFProtectionType_ = nullptr;
    TGEdit* edtPassword_ = nullptr;
    TGCheckBox* chkShowPassword_ = nullptr;
    TGCheckBox* chkPDFAutoSave_ = nullptr;
    TGCheckBox* chkPDFOpenAfterSave_ = nullptr;
    TGCheckBox* chkPDFSendMailAfterSave_ = nullptr;
    TGCheckBox* chkPDFSignAfterSave_ = nullptr;
    TGComboBox* cbPDFAutosaveNameType_ = nullptr;
    TGLabel* lblPDFConstFileName_ = nullptr;
    TGEdit* edtPDFConstFileName_ = nullptr;
    QWidget* edtPDFFileOrder_ = nullptr;
    TGCheckBox* chkPDFFileOrderFillZero_ = nullptr;
    TGEdit* txtPDFFileDateFormat_ = nullptr;
    TGComboBox* cbPDFFileDateFormat_ = nullptr;
    TGComboBox* cbPDFExistsFileAction_ = nullptr;

    // Signing
    TGComboBox* cbDefaultSignSetting_ = nullptr;
    TGFilenameEdit* edtSignIco_ = nullptr;
    QLabel* imgSignIco_ = nullptr;
    TGComboBox* edtSignFont_ = nullptr;

    // Buttons below the tabs
    TGButton* btnHelp_ = nullptr;
    TGButton* btnDefaultValues_ = nullptr;
    TGButton* btnTestPrint_ = nullptr;
    TGButton* btnOK_ = nullptr;
    TGButton* btnCancel_ = nullptr;
};

}  // namespace sg
