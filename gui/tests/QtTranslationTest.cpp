// Qt's own dialogs speak Czech in every program: the file and folder dialogs, their buttons and
// labels.
#include "gui/QtTranslation.h"

#include "gui/app/TGuardedApplication.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

#include <memory>

namespace sg {
namespace {

// The texts a user meets in the folder browser, as the dialog shows them.
std::vector<std::string> FolderDialogTexts() {
    QFileDialog dialog(nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    std::vector<std::string> texts{dialog.windowTitle().toStdString()};
    for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        if (auto* l = dialog.findChild<QLabel*>(QString::fromLatin1(label))) texts.push_back(l->text().toStdString());
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons()) texts.push_back(b->text().toStdString());
    // The type column of the folder list, for a folder.
    if (const QAbstractFileIconProvider* provider = dialog.iconProvider())
        texts.push_back(provider->type(QFileInfo(QDir::tempPath())).toStdString());
    return texts;
}

TEST(QtTranslation, TheFolderBrowserSpeaksCzech) {
    test::EnsureOffscreenApplication();
    const QLocale before;
    QTranslator* translator = InstallQtTranslation(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "Qt's Czech translation is missing (qt6-translations-l10n)";
    const std::vector<std::string> texts = FolderDialogTexts();
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(before);
    for (const char* english : {"Find Directory", "Look in:", "Directory:", "Files of type:", "&Choose", "Choose",
                                "Cancel", "File name", "Folder"})
        for (const std::string& text : texts) EXPECT_NE(text, english);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "Najít adresář");
    EXPECT_EQ(texts.back(), "Složka");
}

// The programs' application object loads it itself. (It needs a process without another
// application object, as ctest runs each test.)
TEST(QtTranslation, EveryProgramsApplicationLoadsIt) {
    if (QCoreApplication::instance()) GTEST_SKIP() << "another application object runs in this process";
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<TGuardedApplication>(argc, argv);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Find Directory").toStdString(), "Najít adresář");
    EXPECT_EQ(QLocale().language(), QLocale::Czech);  // the dialogs' dates
}

}  // namespace
}  // namespace sg
