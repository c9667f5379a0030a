#include "gui/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>
#include <memory>

namespace sg {

namespace {

// Qt 6 asks for the words of its file icon provider ("Folder" in the type column of the folder
// browser, "Drive") under a context of their own, while the Czech translation still holds them
// under the file dialog's, where Qt 5 asked for them: they are looked up there too.
class TCzechQtTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && context != nullptr && std::strcmp(context, "QAbstractFileIconProvider") == 0)
            text = QTranslator::translate("QFileDialog", sourceText, disambiguation, n);
        return text;
    }
};

}  // namespace

QTranslator* InstallQtTranslation(QCoreApplication& application) {
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    auto translator = std::make_unique<TCzechQtTranslator>(&application);
    if (!translator->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}

}  // namespace sg
