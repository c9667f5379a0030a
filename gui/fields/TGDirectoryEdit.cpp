#include "gui/fields/TGDirectoryEdit.h"

#include "base/files/LongShortNames.h"
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/dialogs/TGJvBrowseFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace sg {

namespace {

bool IsFolder(const std::string& name) { return !name.empty() && QFileInfo(ToQString(name)).isDir(); }

// The folder itself when it exists, else the nearest folder above it that does ("/" at the
// latest): a folder still to be made is chosen where it is to go.
std::string NearestFolder(const std::string& name) {
    QString folder = QDir::cleanPath(ToQString(name));
    while (!QFileInfo(folder).isDir() && folder != QLatin1String("/")) {
        const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) return "/";
        folder = slash == 0 ? QStringLiteral("/") : folder.left(slash);
    }
    return FromQString(folder);
}

// Each ";"-separated part converted; the non-empty results joined by ";".
template <class Convert>
std::string EachPart(const std::string& text, bool multiple, Convert convert) {
    if (!multiple) return convert(text);
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = convert(text.substr(start, end - start));
        if (!part.empty()) out += (out.empty() ? "" : ";") + part;
        start = end + 1;
    }
    return out;
}

}  // namespace

TGDirectoryEdit::TGDirectoryEdit(QWidget* parent) : TGFileDirEdit(parent) { SetGlyphKind(gkDefault); }

QIcon TGDirectoryEdit::GetDefaultBitmap() const { return style()->standardIcon(QStyle::SP_DirIcon); }

std::string TGDirectoryEdit::GetLongName() const {
    return EachPart(Text(), MultipleDirs,
                    [](const std::string& part) { return Utf8ToAnsi(ShortToLongPath(AnsiToUtf8(part))); });
}

std::string TGDirectoryEdit::GetShortName() const {
    return EachPart(Text(), MultipleDirs, [](const std::string& part) {
        return part.empty() ? std::string() : Utf8ToAnsi(LongToShortPath(AnsiToUtf8(part)));
    });
}

void TGDirectoryEdit::PutFolder(const std::string& folder) {
    deselect();
    const std::string text = Text();
    // A choice of the user's: not yet the accepted value, so the check on leaving still runs.
    SetTextValue(MultipleDirs && !text.empty() ? text + ";" + folder : folder, false);
    setModified(true);
}

void TGDirectoryEdit::AcceptFileDir(const std::string& name) {
    const QFileInfo info(ToQString(name));
    PutFolder(info.isFile() ? FromQString(info.absolutePath()) : name);
    if (OnChange) OnChange(*this);
}

void TGDirectoryEdit::ButtonClick() {
    TGFileDirEdit::ButtonClick();
    std::string name = Text();
    bool action = true;
    DoBeforeDialog(name, action);
    if (action) {
        if (name.empty()) {
            name = InitialDir.empty() ? std::string("/") : InitialDir;
        } else if (!IsFolder(name)) {
            name = NearestFolder(name);
        }
        // Over the window of the edit, where the user looks.
        action = GetDirectory(name, DialogText, fpFormCenter, this);
    }
    if (isEnabled() && isVisible()) setFocus(Qt::OtherFocusReason);
    DoAfterDialog(name, action);
    if (!action) return;
    PutFolder(name);
    if (IsFolder(name)) InitialDir = name;
    if (OnChange) OnChange(*this);
}

}  // namespace sg
