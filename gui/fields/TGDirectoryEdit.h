#pragma once

#include "gui/fields/TGFileDirEdit.h"

#include <string>

namespace sg {

// Which dialog the button of a directory edit opens. Both are the desktop's folder browser here.
enum TDirDialogKind { dkVCL, dkWin32 };

// An edit for a folder, or for several separated by ";" (MultipleDirs), with a button (and F3 or
// ClickKey) that opens the folder browser over the edit's window: at the folder of the text, or the
// nearest folder above it where that does not exist yet, at InitialDir when the text is empty, else
// at the root. The chosen folder replaces the text, or
// is appended after ";" with MultipleDirs. A file dropped on the edit gives its folder.
class TGDirectoryEdit : public TGFileDirEdit {
    Q_OBJECT
public:
    explicit TGDirectoryEdit(QWidget* parent = nullptr);

    TDirDialogKind DialogKind = dkWin32;
    std::string DialogText;
    unsigned DialogOptions = 0;
    std::string InitialDir;
    bool MultipleDirs = false;

    std::string GetLongName() const override;
    std::string GetShortName() const override;
    void AcceptFileDir(const std::string& name) override;

protected:
    void ButtonClick() override;
    QIcon GetDefaultBitmap() const override;

private:
    // The text with the folder put in: appended after ";" with MultipleDirs, else in its place.
    void PutFolder(const std::string& folder);
};

}  // namespace sg
