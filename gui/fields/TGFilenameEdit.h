#pragma once

#include "gui/fields/TGFileDirEdit.h"

#include <QStringList>

#include <string>
#include <vector>

namespace sg {

enum TFileDialogKind { dkOpen, dkSave, dkOpenPicture, dkSavePicture };

// The file dialog's options the edit passes on.
enum TOpenOption : unsigned {
    ofOverwritePrompt = 0x1,
    ofHideReadOnly = 0x2,
    ofAllowMultiSelect = 0x4,
    ofFileMustExist = 0x8,
    ofEnableSizing = 0x10,
    ofNoNetworkButton = 0x20,
};
using TOpenOptions = unsigned;

// An edit for one file name with a button that opens the file dialog (through the desktop
// services). A name with a blank is shown in double quotes; FileName gives it without them.
class TGFilenameEdit : public TGFileDirEdit {
    Q_OBJECT
public:
    explicit TGFilenameEdit(QWidget* parent = nullptr);

    TFileDialogKind DialogKind = dkOpen;
    std::string DefaultExt;
    // The forms' filter syntax, "Text|*.pdf|Všechny soubory (*.*)|*.*".
    std::string Filter;
    int FilterIndex = 1;
    std::string InitialDir;
    std::vector<std::string> HistoryList;
    std::string DialogTitle;

    TOpenOptions DialogOptions() const { return options_; }
    void SetDialogOptions(TOpenOptions options);

    // The file name the text holds (Windows-1250).
    std::string FileName() const;
    // Sets the text to the name, quoted when it holds a blank; no change of the user's. Throws
    // std::invalid_argument "Invalid file name" for a name no file can have; the text stays.
    void SetFileName(const std::string& name);
    // The names of a multi-select drop.
    const std::vector<std::string>& Files() const { return files_; }

    std::string GetLongName() const override { return FileName(); }
    std::string GetShortName() const override { return FileName(); }
    void AcceptFileDir(const std::string& name) override;
    void ClearFileList() override { files_.clear(); }

protected:
    void ButtonClick() override;
    QIcon GetDefaultBitmap() const override;

private:
    TOpenOptions options_ = ofHideReadOnly;
    std::vector<std::string> files_;
};

}  // namespace sg
