#pragma once

#include "gui/dialogs/TGJvCommonDialog.h"

#include <string>

class QWidget;

namespace sg {

// What the folder browser may offer; a set of bits (1 << value). On Linux the browser shows the
// file system's folders, so only the folder-only options have a meaning.
enum TGOptionsDirectory {
    odBrowseForComputer,
    odOnlyDirectory,
    odOnlyPrinters,
    odNoBelowDomain,
    odSystemAncestorsOnly,
    odFileSystemDirectoryOnly,
    odStatusAvailable,
    odIncludeFiles,
    odIncludeUrls,
    odEditBox,
    odNewDialogStyle,
    odShareable,
};
using TGOptionsDir = unsigned;
constexpr TGOptionsDir OptionBit(TGOptionsDirectory option) { return 1u << option; }

// Where the browser window goes.
enum TGJvFolderPos { fpDefault, fpScreenCenter, fpFormCenter, fpTopLeft, fpTopRight, fpBottomLeft, fpBottomRight };

// The root of the folder tree. The desktop's special folders map to the XDG folders where they
// have one; the others start at the root of the file system.
enum TGFromDirectory {
    fdRootFolder,
    fdDesktop,
    fdRecycleBin,
    fdControlPanel,
    fdDesktopDirectory,
    fdMyComputer,
    fdFonts,
    fdNetHood,
    fdNetwork,
    fdPersonal,
    fdPrinters,
    fdPrograms,
    fdRecent,
    fdSendTo,
    fdStartMenu,
    fdStartup,
    fdTemplates,
};

// The folder browser: offers Directory (or the root's folder when it is empty), and on a choice
// takes the chosen folder into Directory and its last element into DisplayName. Runs through the
// desktop services (IUiServices), so tests answer it. Texts are Windows-1250; a folder whose name
// Windows-1250 cannot hold is refused with a message.
class TGJvBrowseFolder : public TGJvCommonDialog {
public:
    explicit TGJvBrowseFolder(QWidget* owner = nullptr);

    std::string DisplayName;
    TGOptionsDir Options = OptionBit(odStatusAvailable) | OptionBit(odNewDialogStyle);
    TGJvFolderPos Position = fpDefault;
    TGFromDirectory RootDirectory = fdRootFolder;
    std::string Title;
    bool DirectoryWithBacklash = false;

    // Read back with a trailing "/" when DirectoryWithBacklash.
    std::string Directory() const;
    // A trailing "/" is dropped; the root stays "/".
    void SetDirectory(const std::string& directory);

    QWidget* Owner() const { return owner_; }
    bool Execute() override;

private:
    QWidget* owner_;
    std::string directory_;
};

// Runs a folder browser on directory (in and out) with the title; without an owner the browser
// is centred on the screen. True when a folder was chosen (it is then in directory).
bool GetDirectory(std::string& directory, const std::string& title, TGJvFolderPos position, QWidget* owner);

}  // namespace sg
