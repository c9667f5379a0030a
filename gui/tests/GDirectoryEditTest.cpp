// The directory edit, the folder browser and the comment memo, offscreen: where the browser
// starts, what the chosen or dropped folder does to the text, and the memo's Enter and caret.
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/dialogs/TGJvBrowseFolder.h"
#include "gui/fields/TGDBMemo.h"
#include "gui/fields/TGDirectoryEdit.h"
#include "gui/fields/TGEdit.h"
#include "gui/tests/FakeUiServices.h"
#include "testsupport/ActiveWindow.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QVBoxLayout>

#include <fstream>

namespace sg {
namespace {

// ui answers folder dialogs through OnFileDialog and keeps each request in FileDialogs; scratch
// supplies real directories on disk.
class DirectoryEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    FakeUiServices ui;
    test::ScratchFolder scratch;
};

TEST_F(DirectoryEditTest, BrowserKeepsTheRootAndDropsATrailingSlash) {
    TGJvBrowseFolder browser;
    // A trailing slash is dropped, "/" stays, "//" becomes "/", and empty stays empty.
    for (auto [in, out] : {std::pair{"/srv/tisk/", "/srv/tisk"}, {"/", "/"}, {"//", "/"}, {"", ""}}) {
        browser.SetDirectory(in);
        EXPECT_EQ(browser.Directory(), out) << in;
    }
    // With DirectoryWithBacklash set, a trailing slash is added instead.
    browser.DirectoryWithBacklash = true;
    browser.SetDirectory("/srv/tisk");
    EXPECT_EQ(browser.Directory(), "/srv/tisk/");
}

TEST_F(DirectoryEditTest, ButtonOpensTheBrowserWhereTheTextSaysAndTakesTheChoice) {
    const std::string existing = scratch.Root().string();
    const std::string chosen = existing + "/prodej";
    std::filesystem::create_directory(chosen);
    // Every folder dialog answers with the chosen folder, which exists.
    ui.OnFileDialog = [&](const TFileDialogRequest&) { return QStringList{QString::fromStdString(chosen)}; };

    QWidget window;
    // window owns the edit and must be the dialog's Owner.
    auto* edit_ = new TGDirectoryEdit(&window);
    TGDirectoryEdit& edit = *edit_;
    int changes = 0;
    edit.OnChange = [&](TGCustomEdit&) { ++changes; };
    // Non-empty text starts the browser at its nearest existing folder, even over an existing
    // InitialDir: "/does/not/exist" gives "/", and existing/nova/sklad gives existing. Empty text
    // uses InitialDir, or "/" if that is empty too.
    struct Case {
        std::string text, initialDir, expectedStart;
    } cases[] = {
        {"", "", "/"},
        {"", existing, existing},
        {"/does/not/exist", existing, "/"},
        {existing, "", existing},
        {existing + "/nova/sklad", "", existing},  // still to be made: where it is to go
    };
    for (const Case& c : cases) {
        edit.SetText(c.text);
        edit.InitialDir = c.initialDir;
        edit.ClickButton();
        ASSERT_FALSE(ui.FileDialogs.empty());
        EXPECT_EQ(ui.FileDialogs.back().Kind, TFileDialogRequest::TKind::Folder);
        EXPECT_EQ(ui.FileDialogs.back().InitialDir, c.expectedStart) << c.text;
        EXPECT_EQ(ui.FileDialogs.back().Owner, &window);  // over the edit's window
        EXPECT_EQ(edit.Text(), chosen);
        EXPECT_EQ(edit.InitialDir, chosen);
    }
    EXPECT_EQ(changes, 5);

    // Without an owner, the browser opens in the middle of the screen.
    std::string folder = existing;
    // A null owner is passed through to the request unchanged.
    EXPECT_TRUE(GetDirectory(folder, "", fpFormCenter, nullptr));
    EXPECT_EQ(ui.FileDialogs.back().Owner, nullptr);

    // With MultipleDirs the choice is appended after a semicolon instead of replacing the text.
    edit.MultipleDirs = true;
    edit.SetText(existing);
    edit.ClickButton();
    EXPECT_EQ(edit.Text(), existing + ";" + chosen);

    // With no handler there is no choice, which is treated as a cancel.
    ui.OnFileDialog = nullptr;  // cancelled: the text stays
    edit.ClickButton();
    EXPECT_EQ(edit.Text(), existing + ";" + chosen);
}

TEST_F(DirectoryEditTest, DroppedFileGivesItsFolderAndShortNamesConvertEveryPart) {
    const std::filesystem::path file = scratch.Root() / "faktura.txt";
    std::ofstream(file) << "x";
    TGDirectoryEdit edit;
    // A dropped file gives the folder that contains it.
    edit.DropFiles({file.string()});
    EXPECT_EQ(edit.Text(), scratch.Root().string());

    edit.MultipleDirs = true;
    edit.SetText("/srv/Dlouhy nazev;/srv/ucetnictvi2024");
    // Each part between semicolons is converted on its own, and the separator is kept.
    EXPECT_EQ(edit.GetShortName(), "/srv/Dlouhyna/;/srv/ucetnict/");
}

TEST_F(DirectoryEditTest, MemoTakesEnterAsTabAndStartsAtTheCaretStart) {
    QDialog dialog;
    auto* edit = new TGEdit(&dialog);
    auto* memo = new TGDBMemo(&dialog);
    auto* after = new TGEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(memo), static_cast<QWidget*>(after)})
        layout->addWidget(w);
    // ANSI text with a CRLF between its two lines.
    memo->SetText(Utf8ToAnsi("Účtárna\r\npřízemí"));
    ASSERT_TRUE(test::ShowActive(dialog));
    edit->setFocus();
    // Entering the memo by Tab must put the caret at 0 with nothing selected.
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->textCursor().position(), 0);
    EXPECT_FALSE(memo->textCursor().hasSelection());
    int exits = 0;
    memo->OnTabExit = [&](TGDBMemo&, Qt::KeyboardModifiers) { ++exits; };
    // Return moves the focus on instead of inserting a line: the text stays the same, and
    // OnTabExit runs once.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(memo->Text(), Utf8ToAnsi("Účtárna\r\npřízemí"));
    // The memo's DataField is "comment" without being set here.
    EXPECT_EQ(memo->DataField, "comment");
}

}  // namespace
}  // namespace sg
