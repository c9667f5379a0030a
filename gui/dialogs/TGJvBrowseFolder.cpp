/*
 * Maps the folder browser's properties onto a folder request of the desktop services and reads the
 * choice back. Execute is the step that runs the dialog; GetDirectory sets up a browser for one
 * call and copies the result out. The folder is kept without a trailing "/" and has one added when
 * read, if DirectoryWithBacklash is set.
 */
#include "gui/dialogs/TGJvBrowseFolder.h"

#include "base/text/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/controls/TAnsiValidator.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

namespace sg {

namespace {

// The folder a root of the tree stands for; empty for the whole file system.
std::string RootFolder(TGFromDirectory root) {
    QStandardPaths::StandardLocation location;
    // Only the desktop directory, personal, fonts, programs and start menu roots map to a
    // location. Every other root gives an empty string, as does a location with no known folder.
    switch (root) {
    case fdDesktopDirectory:
        location = QStandardPaths::DesktopLocation;
        break;
    case fdPersonal:
        location = QStandardPaths::DocumentsLocation;
        break;
    case fdFonts:
        location = QStandardPaths::FontsLocation;
        break;
    case fdPrograms:
    case fdStartMenu:
        location = QStandardPaths::ApplicationsLocation;
        break;
    default:
        return {};
    }
    const QString folder = QStandardPaths::writableLocation(location);
    return folder.isEmpty() ? std::string() : FromQString(folder);
}

}  // namespace

// The owner's top-level window is kept, so a browser opened from a control belongs to its window.
TGJvBrowseFolder::TGJvBrowseFolder(QWidget* owner) : owner_(owner ? owner->window() : nullptr) {}

std::string TGJvBrowseFolder::Directory() const {
    // With DirectoryWithBacklash, "/home/u" reads back as "/home/u/", while "/" and an empty
    // directory stay unchanged.
    if (DirectoryWithBacklash && !directory_.empty() && directory_.back() != '/') return directory_ + "/";
    return directory_;
}

void TGJvBrowseFolder::SetDirectory(const std::string& directory) {
    std::string d = directory;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    directory_ = d;
}

bool TGJvBrowseFolder::Execute() {
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::TKind::Folder;
    request.Title = Title;
    request.InitialDir = directory_.empty() ? RootFolder(RootDirectory) : directory_;
    // Centred on the screen, or over its owner for every other position: the window manager
    // places a dialog over the window it belongs to.
    if (Position != fpScreenCenter) request.Owner = owner_;
    const std::optional<QStringList> chosen = UiServices().RunFileDialog(request);
    // No answer or an empty list counts as cancel: false is returned and Directory and DisplayName
    // stay unchanged.
    if (!chosen || chosen->isEmpty()) return false;
    // cleanPath drops trailing and doubled separators before the name check and the store.
    const QString path = QDir::cleanPath(chosen->front());
    if (!FitsAnsi(path)) {
        UiServices().ShowMessage(Utf8ToAnsi("Název adresáře obsahuje znaky, které program neumí uložit:\r\n") +
                                 FromQString(path));
        return false;
    }
    SetDirectory(FromQString(path));
    // For "/home/u/Docs" this is "Docs"; for "/" it is empty.
    DisplayName = FromQString(QFileInfo(path).fileName());
    return true;
}

bool GetDirectory(std::string& directory, const std::string& title, TGJvFolderPos position, QWidget* owner) {
    TGJvBrowseFolder browser(owner);
    browser.SetDirectory(directory);
    // The whole incoming path serves as the display name until a choice replaces it.
    browser.DisplayName = directory;
    browser.Title = title;
    // Without an owner there is no window to centre on, so the screen centre is forced.
    browser.Position = owner ? position : fpScreenCenter;
    browser.Options =
        OptionBit(odOnlyDirectory) | OptionBit(odSystemAncestorsOnly) | OptionBit(odFileSystemDirectoryOnly);
    browser.RootDirectory = fdRootFolder;
    const bool chosen = browser.Execute();
    // DirectoryWithBacklash is left false, so the returned folder has no trailing "/" except for
    // the root.
    if (chosen) directory = browser.Directory();
    return chosen;
}

}  // namespace sg
