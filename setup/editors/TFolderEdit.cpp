/*
 * A folder field whose browse button runs the folder dialog through the desktop services. The
 * before and after hooks can change the name or cancel.
 */
#include "setup/editors/TFolderEdit.h"

#include "base/Ansi.h"
#include "gui/IUiServices.h"
#include "gui/QtText.h"

#include <QFileInfo>
#include <QStyle>

namespace sg {

TFolderEdit::TFolderEdit(QWidget* parent) : TGFileDirEdit(parent) { SetGlyphKind(gkDefault); }

QIcon TFolderEdit::GetDefaultBitmap() const { return style()->standardIcon(QStyle::SP_DirOpenIcon); }

void TFolderEdit::ButtonClick() {
    TGFileDirEdit::ButtonClick();
    std::string name = Text();
    bool action = true;
    DoBeforeDialog(name, action);
    if (!action) return;
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::TKind::Folder;
    request.Title = DialogTitle;
    // The dialog starts in the typed folder only when that folder exists. The Windows-1250 text is
    // converted to UTF-8 for this check.
    if (QFileInfo(QString::fromStdString(AnsiToUtf8(name))).isDir()) request.InitialDir = name;
    const std::optional<QStringList> chosen = UiServices().RunFileDialog(request);
    // A cancelled dialog or an empty choice counts as no action. Only the first chosen entry is
    // used.
    action = chosen.has_value() && !chosen->isEmpty();
    if (action) name = FromQString(chosen->front());
    if (isEnabled() && isVisible()) setFocus(Qt::OtherFocusReason);
    DoAfterDialog(name, action);
    if (!action) return;
    AcceptFileDir(name);
    // The field is marked modified only when the after hook leaves the action standing.
    setModified(true);
}

}  // namespace sg
