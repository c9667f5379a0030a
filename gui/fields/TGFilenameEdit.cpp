/*
 * An edit for one file name. ButtonClick builds a TFileDialogRequest from the properties and the
 * text, runs it through the UI services, turns the chosen names into Windows-1250 text and writes
 * that text as an unaccepted change. It also keeps the name's folder as InitialDir. Dropped names
 * arrive through AcceptFileDir: the first becomes the text, and with multi-select files_ collects
 * every one. The ofAllowMultiSelect bit in options_ sets multiSelect_.
 */
#include "gui/fields/TGFilenameEdit.h"

#include "base/text/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/controls/TAnsiValidator.h"
#include "gui/fields/FileNameText.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>

#include <stdexcept>

namespace sg {

namespace {

// The folder part of a name, "" when it has none.
std::string FolderOf(const std::string& name) {
    // For example, "/a/b.txt" gives "/a", "/b.txt" gives "/" and "b.txt" gives "".
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : name.substr(0, slash);
}

}  // namespace

TGFilenameEdit::TGFilenameEdit(QWidget* parent) : TGFileDirEdit(parent) {
    Filter = "\"All files (*.*)|*.*";
    DialogTitle = "Browse";
    SetGlyphKind(gkDefault);
}

void TGFilenameEdit::SetDialogOptions(TOpenOptions options) {
    options_ = options;
    multiSelect_ = (options & ofAllowMultiSelect) != 0;
    // Turning multi-select off drops the names already collected.
    if (!multiSelect_) files_.clear();
}

std::string TGFilenameEdit::FileName() const { return ClipFilename(Text()); }

void TGFilenameEdit::SetFileName(const std::string& name) {
    // An empty name skips the check and clears the text; the quotes are clipped before the check.
    if (!name.empty() && !ValidEditFileName(ClipFilename(name))) throw std::invalid_argument("Invalid file name");
    SetText(ExtFilename(name));
    // Clearing happens after the text is set, so AcceptFileDir must push only after calling this.
    ClearFileList();
}

void TGFilenameEdit::AcceptFileDir(const std::string& name) {
    // With multi-select, dropping a, b and c sets the text to a and leaves files_ as {a, b, c}; a
    // alone is pushed after SetFileName has cleared the list.
    if (!multiSelect_ || files_.empty()) SetFileName(name);
    if (multiSelect_) files_.push_back(name);
}

QIcon TGFilenameEdit::GetDefaultBitmap() const { return style()->standardIcon(QStyle::SP_DirOpenIcon); }

void TGFilenameEdit::ButtonClick() {
    TGFileDirEdit::ButtonClick();
    std::string name = ClipFilename(Text());
    bool action = true;
    DoBeforeDialog(name, action);

    TFileDialogRequest request;
    request.Title = DialogTitle;
    request.Filter = QtFileFilter(Filter);
    request.DefaultSuffix = DefaultExt;
    request.ConfirmOverwrite = (options_ & ofOverwritePrompt) != 0;
    request.Owner = this;
    // The save kinds win over multi-select; otherwise the request keeps its default kind.
    if (DialogKind == dkSave || DialogKind == dkSavePicture) {
        request.Kind = TFileDialogRequest::TKind::Save;
    } else if (multiSelect_) {
        request.Kind = TFileDialogRequest::TKind::OpenMany;
    }
    request.InitialDir = InitialDir;
    // The text seeds the dialog's name and folder only when the before-dialog hook kept the action
    // and the name is valid.
    if (action && ValidEditFileName(name)) {
        // The dialog starts in the folder of the name when that folder exists.
        const std::string folder = FolderOf(name);
        if (!folder.empty() && QFileInfo(ToQString(folder)).isDir()) request.InitialDir = folder;
        request.FileName = name;
    }

    const std::optional<QStringList> chosen = UiServices().RunFileDialog(request);
    // A cancelled dialog or an empty choice sets the action to false, and DoAfterDialog still sees
    // it.
    action = chosen.has_value() && !chosen->isEmpty();
    if (action) {
        // With multi-select the chosen names replace the old one (joined by ",").
        QStringList names = multiSelect_ ? *chosen : QStringList{chosen->front()};
        const QString joined = names.join(QLatin1Char(','));
        // A name that cannot be held in Windows-1250 is reported and refused whole, so the text
        // stays.
        if (FitsAnsi(joined)) {
            name = FromQString(joined);
        } else {
            // Shown as "?" it would name another file: refused, the text stays.
            UiServices().ShowMessage(Utf8ToAnsi("Název souboru obsahuje znaky, které program neumí uložit:\r\n") +
                                     FromQString(joined));
            action = false;
        }
    }
    // The focus returns to the edit before the after-dialog hook runs.
    if (isEnabled() && isVisible()) setFocus(Qt::OtherFocusReason);
    DoAfterDialog(name, action);
    if (!action) return;
    // A choice of the user's: not yet the accepted value, so the check on leaving still runs.
    SetTextValue(ExtFilename(name), false);
    setModified(true);
    // A bare name with no folder leaves InitialDir unchanged.
    const std::string folder = FolderOf(ClipFilename(name));
    if (!folder.empty()) InitialDir = folder;
    if (OnChange) OnChange(*this);
}

}  // namespace sg
