// Qt's file dialog as the programs open it: the places and every column of the file list whole.
#include "gui/FileDialogFit.h"

#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QTest>
#include <QTreeView>

#include <string>

namespace sg {
namespace {

TEST(FileDialogFit, OpensWithThePlacesAndEveryColumnWhole) {
    test::EnsureOffscreenApplication();
    test::ScratchFolder dir("filedialog");
    // Qt keeps the dialog's last state in the user's settings: none here.
    test::ScopedEnv config("XDG_CONFIG_HOME", dir / "config");
    dir.Write("pdf/FAKTURA 2026-0815.PDF", std::string(13'500, 'x'));
    dir.Write("pdf/Vypis.PDF", std::string(2'400'000, 'x'));
    dir.MakeDir("pdf/Archiv");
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

}  // namespace
}  // namespace sg
