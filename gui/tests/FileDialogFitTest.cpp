// Qt's file dialog as the programs open it: the places and every column of the file list whole.
#include "gui/FileDialogFit.h"

#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <string>

namespace sg {
namespace {

TEST(FileDialogFit, OpensWithThePlacesAndEveryColumnWhole) {
    test::EnsureOffscreenApplication();
    // The types in the programs' language, as the programs set it.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    const std::shared_ptr<void> restore(nullptr, [&](void*) { QLocale::setDefault(before); });
    test::ScratchFolder dir("filedialog");
    // Qt keeps the dialog's last state in the user's settings: none here.
    test::ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
    dir.Write("pdf/FAKTURA 2026-0815.PDF", std::string(13'500, 'x'));
    dir.Write("pdf/Vypis.PDF", std::string(2'400'000, 'x'));
    dir.MakeDir("pdf/Archiv");
    // Files of other kinds beside the PDFs, whose types the list names at length once the user
    // asks for all files.
    dir.Write("pdf/logo.bmp", std::string("BM") + std::string(200, '\0'));
    dir.Write("pdf/UCTO.EXE", std::string("MZ") + std::string(200, '\0'));
    QFileDialog dialog(nullptr, QStringLiteral("Přílohy"), QString::fromStdString(dir / "pdf"),
                       QStringLiteral("PDF (*.PDF *.pdf);;Všechny soubory (*)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    const QRect screen(0, 0, 1280, 1024);
    FitFileDialog(dialog, screen);
    dialog.show();

    auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    ASSERT_NE(files, nullptr);
    ASSERT_NE(places, nullptr);
    // The folder is read in the background.
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->model()->rowCount(files->rootIndex()) == 3; }, 5000));
    dialog.selectNameFilter(QStringLiteral("Všechny soubory (*)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->model()->rowCount(files->rootIndex()) == 5; }, 5000));
    QTest::qWait(50);
    for (int column = 0; column < files->header()->count(); ++column) {
        SCOPED_TRACE(files->model()->headerData(column, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(files->columnWidth(column), static_cast<QAbstractItemView*>(files)->sizeHintForColumn(column));
        EXPECT_GE(files->columnWidth(column), files->header()->sectionSizeHint(column));
    }
    EXPECT_GE(places->viewport()->width(), places->sizeHintForColumn(0));
    EXPECT_LE(dialog.width(), screen.width());
    EXPECT_LE(dialog.height(), screen.height());
}

// "FAKTURA.PDF" is a PDF for the dialog as for the user.
TEST(FileDialogFit, MasksMatchNamesWhateverTheirCase) {
    struct Case {
        const char* filter;
        const char* expected;
    } cases[] = {
        {"PDF (*.pdf);;Všechny soubory (*)", "PDF (*.pdf *.PDF);;Všechny soubory (*)"},
        {"PDF (*.PDF)", "PDF (*.PDF *.pdf)"},
        {"Obrázky (*.bmp *.JPG *.Png)", "Obrázky (*.bmp *.BMP *.JPG *.jpg *.Png *.png *.PNG)"},
        {"Bez masky", "Bez masky"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaseBlindFilter(QString::fromUtf8(c.filter)).toStdString(), c.expected) << c.filter;
}

}  // namespace
}  // namespace sg
