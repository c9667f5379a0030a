#pragma once

#include "gui/dialogs/TBaseDialog.h"

#include <QRect>

#include <exception>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace sg {

class TControlPDFViewer;
class TGCheckBox;
class TGComboBox;
class TGCustomComboEdit;
class TGEdit;
class TGFilenameEdit;
class TSignPositionPicture;

// A signing setting as the save dialog offers it (Windows-1250 texts).
struct TPdfSignChoice {
    std::string Name, Reason, ContactInfo, Location;
    int DoSignType = 1;    // 0 invisible
    int SignOnPage = 0;    // 0 first, 1 last, 2 every page
    int SignPosition = 0;  // 0 right top ... 4 by the margins
    double LeftMargin = 0, BottomMargin = 0;
};

// What the save dialog signs with: the setting, the texts and where the signature goes.
struct TPdfSignRequest {
    std::string File;  // signed in place (Windows-1250 name)
    TPdfSignChoice Setting;
    std::string Reason, ContactInfo, Location;
    int X = -1, Y = -1;    // percent of the page; -1 none
    int PageIndex = -1;    // the page chosen in the preview, from 0
    int PageChoice = 0;    // 0 first, 1 last, 2 every, 3 the page chosen
    bool Preview = false;  // for the preview only: no time stamp needed
};

// What the save dialog needs of the job behind it: signing, mail, a new password and the settings
// it writes back. The program provides it over the print engine; tests with a fake.
class IPdfSaveJob {
public:
    virtual ~IPdfSaveJob() = default;
    // Signs the file in place; false when it could not (the reason was reported).
    virtual bool SignPdf(const TPdfSignRequest& request) = 0;
    // The last time-stamp error of the signing, empty when none.
    virtual std::string TimestampError() = 0;
    // Mails the saved PDF; true when it went (a failure was reported).
    virtual bool SendMail(const std::string& file, const std::string& recipient, const std::string& subject,
                          const std::string& body) = 0;
    // The job makes its PDF again with this password and opens the dialog anew.
    virtual void RecreateWithPassword(const std::string& password) = 0;
    // Stores the position as the setting's own (type, and for type 4 the margins x, y).
    virtual void StoreSignPosition(const std::string& settingName, int type, int x, int y) = 0;
    // Stores whether the password is shown as asterisks (PDFPasswordProtected).
    virtual void StorePasswordHidden(bool hidden) = 0;
    // An error of the dialog (the job's error reporting).
    virtual void ReportError(const std::string& message, const std::exception* error) = 0;
};

// The PDF save dialog ("Uložení, odeslání, podpis PDF souboru"): the user names and places the
// PDF, protects it by a password, signs it, mails it, shows it, and sees it in a preview in which
// the signature's place can be picked. In sign-only mode ("Podepsání PDF souboru") it signs an
// existing PDF in place or into a folder.
//
// Names and texts are Windows-1250. The PDF is written by replacement: a reader finds the old
// file or the whole new one, and a failed signing leaves the target as it was.
class TPDFSave : public TBaseDialog {
    Q_OBJECT
public:
    explicit TPDFSave(QWidget* parent = nullptr);
    ~TPDFSave() override;

    // Before the dialog is shown.
    void SetJob(IPdfSaveJob* job, bool passwordHidden);
    // The per-user configuration file (Config.ini, a file-system name) and the folder of the
    // preview copies (a file-system name).
    void SetConfigFile(const std::string& fileName) { configFile_ = fileName; }
    void SetTempFolder(const std::string& folder) { tempFolder_ = folder; }
    void LoadPDFIniSettings();
    void LoadOtherSettings();
    void SetFolder(const std::string& folder) { folder_ = folder; }
    void SetFileName(const std::string& fileName);
    void SetPassword(const std::string& password);
    void SetMail(const std::string& recipient, const std::string& subject, const std::string& body);
    void SetViewer(bool internal, bool toolMode);
    void SetSourceFile(const std::string& fileName);
    void SetSigningList(const std::vector<TPdfSignChoice>& list);
    void SetSignSetting(const std::string& name);
    void SetSignChecked(bool checked);
    void SetPositionGiven(bool given) { positionGiven_ = given; }
    void SetSignPosition(int x, int y);
    void SetShowAfterSave(bool show);
    // Sign-only mode (false); inPlace signs the source itself.
    void SetSaveMode(bool saveMode, bool inPlace = false);
    void SetMailVisible(bool visible);

    // After the dialog.
    bool GetShowAfterSave() const;
    // Whether the dialog opened a viewer or a mail window of another program (the caller then
    // leaves the focus where it is).
    bool OpenedOtherWindow() const { return reactivate_ == 0; }
    const std::string& TargetFile() const { return target_; }
    // The name and place the user chose (trimmed, without quotes).
    std::string CurrentTarget() const;
    const std::string& PreviewFile() const { return previewFile_; }
    int PositionType() const { return positionType_; }
    QPoint Position() const { return {posX_, posY_}; }
    int PageIndex() const { return pageIndex_; }

    // The buttons' work, for the buttons and for tests.
    bool DoSave();
    void Save();
    void SaveAs();
    void SendMail();
    void Show();
    void ProtectByPassword();
    void SetPositionType(int type);
    // Takes a point of the preview (viewport coordinates) as the signature's place.
    bool SignHere(QPoint viewportPoint);
    void StorePositionPermanently();

    TControlPDFViewer& Viewer() { return *viewer_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc that no field takes for its own undo is Storno.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void UpdateLayout();
    void UpdatePasswordControls();
    void NameChanged();
    void FileNameChanged();
    void UpdateFileExists();
    void SettingChosen();
    void SignToggled();
    void PreviewToggled();
    void RefreshPreview();
    bool SignApplies() const;
    const TPdfSignChoice* ChosenSetting() const;
    TPdfSignRequest SignRequest(const std::string& file, bool preview) const;
    void Warn(const std::string& text);
    void Error(const std::string& text, const std::exception* error);
    void SaveOtherSettings();
    void SavePlacement();
    // name: what the viewer calls the PDF; empty, the file's name.
    bool ShowFile(const std::string& file, const std::string& name = {});

    IPdfSaveJob* job_ = nullptr;
    std::string configFile_;
    std::string tempFolder_;
    std::string folder_;
    std::string source_;
    std::string target_;
    std::string password_;
    bool passwordHidden_ = false;
    bool storedPasswordHidden_ = false;
    std::string recipient_, subject_, body_;
    bool internalViewer_ = false;
    bool toolMode_ = false;
    std::vector<TPdfSignChoice> signing_;
    std::string chosenSetting_;
    int positionType_ = 0;
    int posX_ = -1, posY_ = -1;
    bool positionGiven_ = false;
    int pageIndex_ = -1;
    bool saveMode_ = true;
    bool inPlace_ = false;
    std::string nameExt_ = ".PDF";  // in sign-only mode, the extension a name without one gets
    int reactivate_ = -1;
    std::string previewFile_;
    std::string shownPreview_;
    QRect placement_;
    int createdWidth_ = 0;
    std::string saveAsPath_;
    bool mailVisible_ = true;

    QWidget* pnlBase_ = nullptr;
    QWidget* pnlSigning_ = nullptr;
    TGEdit* edtName_ = nullptr;
    TGFilenameEdit* edtFileName_ = nullptr;
    QLabel* lblFileExists_ = nullptr;
    QPushButton* btnProtectByPassword_ = nullptr;
    TGCustomComboEdit* edtProtectedByPassword_ = nullptr;
    QLabel* lblProtectedByPassword_ = nullptr;
    TGComboBox* cbSignSetting_ = nullptr;
    TGComboBox* cbReason_ = nullptr;
    TGEdit* edtContactInfo_ = nullptr;
    TGEdit* edtLocation_ = nullptr;
    TGComboBox* cbSignOnPage_ = nullptr;
    QLabel* lblPosition_ = nullptr;
    TSignPositionPicture* imgPage_ = nullptr;
    QMenu* mnuSignOnPagePosition_ = nullptr;
    QMenu* mnuPDFViewer_ = nullptr;
    TGCheckBox* chkShowPDFAfterSave_ = nullptr;
    TGCheckBox* chkSign_ = nullptr;
    TGCheckBox* chkPreview_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QPushButton* btnSaveAs_ = nullptr;
    QPushButton* btnSendMail_ = nullptr;
    QPushButton* btnShow_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    TControlPDFViewer* viewer_ = nullptr;
    QPoint viewerMenuPoint_;
};

}  // namespace sg
