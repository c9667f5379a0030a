#pragma once

class QCoreApplication;
class QTranslator;

namespace sg {

// Qt's own texts in Czech: the file and folder dialogs ("Hledat v:", "Zvolit", "Zrušit"...), the
// context menus of edits and the standard buttons. The programs speak Czech whatever the user's
// locale, so the translation is always the Czech one. It comes with Qt (Debian's
// qt6-translations-l10n, which scripts/install-deps installs); without it Qt's texts stay English.
// Qt's own dialogs also show dates and sizes the Czech way (the default QLocale; our controls
// format by the system's conventions object anyway).
// The translator installed (owned by the application), or null when none was found.
QTranslator* InstallQtTranslation(QCoreApplication& application);

}  // namespace sg
