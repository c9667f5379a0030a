/*
 * Base for the file and folder edits. Each dialog hook calls its optional handler. Drag and drop
 * gathers local paths and passes them to DropFiles, which clears the file list and hands each name
 * to the subclass's AcceptFileDir. Drops stay off until SetAcceptFiles turns them on.
 */
#include "gui/fields/TGFileDirEdit.h"

#include "gui/IUiServices.h"
#include "gui/QtText.h"
#include "gui/controls/TAnsiValidator.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace sg {

TGFileDirEdit::TGFileDirEdit(QWidget* parent) : TGCustomComboEdit(parent) {
    setAcceptDrops(false);
    SetGlyphKind(gkDefault);
}

void TGFileDirEdit::DoBeforeDialog(std::string& name, bool& action) {
    if (OnBeforeDialog) OnBeforeDialog(*this, name, action);
}

void TGFileDirEdit::DoAfterDialog(std::string& name, bool& action) {
    if (OnAfterDialog) OnAfterDialog(*this, name, action);
}

void TGFileDirEdit::DropFiles(const std::vector<std::string>& names) {
    // An empty drop keeps the text and the file list and raises no OnDropFiles.
    if (names.empty()) return;
    ClearFileList();
    for (const std::string& name : names) {
        AcceptFileDir(name);
        // With three files dropped and no multi-select, only the first is taken.
        if (!multiSelect_) break;
    }
    if (OnDropFiles) OnDropFiles(*this);
}

void TGFileDirEdit::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted, so no other drag can end in a drop.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TGFileDirEdit::dropEvent(QDropEvent* event) {
    std::vector<std::string> names;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Whole paths, however long; a name Windows-1250 cannot hold is not taken.
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && FitsAnsi(path)) names.push_back(FromQString(path));
    }
    // The drop is accepted even when no name passed the filter; DropFiles then does nothing.
    event->acceptProposedAction();
    try {
        // An error from AcceptFileDir, such as SetFileName's std::invalid_argument, is shown as a
        // message instead of leaving the Qt event handler.
        DropFiles(names);
    } catch (const std::exception& e) { UiServices().ShowMessage(e.what()); }
}

}  // namespace sg
