// The file-name edit: quoting of names with blanks, the button, F3 and Alt+Down opening the file
// dialog through the fake desktop services, drops, and the validation it shares with the edits.
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/fields/FileNameText.h"
#include "gui/fields/TGFilenameEdit.h"
#include "gui/tests/FakeUiServices.h"
#include "gui/tests/WindowClicks.h"
#include "testsupport/ActiveWindow.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace sg {
namespace {

using test::U;

// ExtFilename wraps a name with a blank in double quotes and leaves brackets, accented letters and
// the empty name bare; ClipFilename must undo it, so each case goes back to its original name.
TEST(FileNameText, QuotingRoundTrip) {
    struct Case {
        const char* name;   // the file name
        const char* shown;  // what the edit shows
    } cases[] = {
        {"/home/u/a.pdf", "/home/u/a.pdf"},
        {"/home/u/Moje sestava.pdf", "\"/home/u/Moje sestava.pdf\""},
        {"/home/účetní/Faktura-[2024].pdf", "/home/účetní/Faktura-[2024].pdf"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtFilename(U(c.name)), U(c.shown)) << c.name;
        EXPECT_EQ(ClipFilename(ExtFilename(U(c.name))), U(c.name)) << c.name;
    }
    // Already quoted stays as it is; blanks around are not part of the name.
    EXPECT_EQ(ExtFilename("\"a b\""), "\"a b\"");
    // The blanks outside the quotes are trimmed before the quotes come off, so they never become
    // part of the name.
    EXPECT_EQ(ClipFilename("  \"/tmp/a b.pdf\"  "), "/tmp/a b.pdf");
    EXPECT_EQ(ClipFilename("\"/tmp/a b.pdf"), "/tmp/a b.pdf");  // an unclosed quote
    // A name still to be created keeps its blank: it is not read as a command line.
    EXPECT_EQ(ClipFilename("/tmp/nikde/Moje sestava.pdf"), "/tmp/nikde/Moje sestava.pdf");

    // The empty name, a name ending in a separator, and names made only of dot entries such as
    // "/tmp/.." or "." are refused.
    for (const char* bad : {"", "/tmp/", "/tmp/..", "."}) EXPECT_FALSE(ValidEditFileName(bad)) << bad;
    // Colons, asterisks, question marks and brackets pass, so only the form of the path is checked
    // here, not its characters.
    for (const char* good : {"a", "/tmp/a:b*?.pdf", "x [1].pdf"}) EXPECT_TRUE(ValidEditFileName(good)) << good;
    // The length-taking std::string constructor keeps the embedded NUL, which a plain literal
    // would end at; a name holding it is refused.
    EXPECT_FALSE(ValidEditFileName(std::string("a\0b", 3)));
}

// Each input is a pipe-separated list of description and pattern pairs; the result joins the pairs
// with ";;" and turns "*.*" into "*".
TEST(FileNameText, FiltersInQtForm) {
    // A description that names its patterns names them once, as the dialog matches them.
    EXPECT_EQ(QtFileFilter(U("PDF (*.PDF)|*.PDF|Všechny soubory (*.*)|*.*")), U("PDF (*.PDF);;Všechny soubory (*)"));
    // A stray leading quote is dropped from the description.
    EXPECT_EQ(QtFileFilter("\"All files (*.*)|*.*"), "All files (*)");
    // The description's own parentheses are replaced by the real patterns, with the ";" between
    // them turned into a blank.
    EXPECT_EQ(QtFileFilter("JPEG 2000 (*.JPEG2000)|*.JP2;*.J2K"), "JPEG 2000 (*.JP2 *.J2K)");
    // Parentheses that hold no pattern stay part of the description, and the patterns follow in a
    // pair of their own.
    EXPECT_EQ(QtFileFilter("Sestavy (DOS)|*.PRN"), "Sestavy (DOS) (*.PRN)");
    // The blank after ";" in the pattern list does not survive.
    EXPECT_EQ(QtFileFilter("Obrázky|*.bmp; *.png"), "Obrázky (*.bmp *.png)");
    // Text with no "|" gives an empty filter.
    EXPECT_EQ(QtFileFilter("broken"), "");
}

// The glyph is 4 pixels high; each dot is a 2 by 2 block in rows 1 and 2, spaced 3 to 5 columns
// apart, and may start left of column 0 so that only its visible part is set. For button 16 the
// width is 10 and columns 0-1, 4-5 and 8-9 are set.
TEST(FileNameText, EllipsisGlyphDots) {
    struct Case {
        int button;
        int width;
        std::vector<int> dots;  // left columns of the three dots
    } cases[] = {{16, 10, {0, 4, 8}}, {22, 16, {2, 7, 12}}, {12, 6, {-1, 2, 5}}, {6, 1, {-3, 0, 3}}};
    for (const Case& c : cases) {
        const QImage glyph = CreateEllipsisGlyph(c.button);
        ASSERT_EQ(glyph.width(), c.width) << c.button;
        ASSERT_EQ(glyph.height(), 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < c.width; ++x) {
                bool dot = false;
                for (int d : c.dots) dot = dot || (x >= d && x < d + 2 && y >= 1 && y < 3);
                // Pixel index 1 marks a dot; every other pixel must hold another index.
                EXPECT_EQ(glyph.pixelIndex(x, y) == 1, dot) << c.button << " at " << x << "," << y;
            }
    }
}

// Each test gets a shown dialog with the edit, set up as a PDF save edit, and an OK button, plus a
// fresh temporary folder with a subfolder "Moje PDF" whose blank forces quoting.
class GFilenameEditTest : public ::testing::Test {
protected:
    // The offscreen application is made once for the suite, before any widget is built.
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    void SetUp() override {
        // The edit and the button are children of the dialog, which deletes them, so the raw
        // pointers need no cleanup.
        edit = new TGFilenameEdit(&dialog);
        edit->DialogKind = dkSave;
        edit->DefaultExt = "PDF";
        edit->Filter = U("PDF (*.PDF)|*.PDF|Všechny soubory (*.*)|*.*");
        edit->DialogTitle = U("Uložení souboru PDF");
        edit->SetDialogOptions(ofOverwritePrompt | ofHideReadOnly | ofEnableSizing);
        // changes counts OnChange calls, which tells a change made by the user from a value set in
        // code.
        edit->OnChange = [this](TGCustomEdit&) { ++changes; };
        ok = new QPushButton(QStringLiteral("OK"), &dialog);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(ok);
        dialog.resize(320, 80);
        // ASSERT stops the test if the window cannot be made active, since focus and key checks
        // depend on it.
        ASSERT_TRUE(test::ShowActive(dialog));
        edit->setFocus();
        ASSERT_TRUE(folder.isValid());
        blankDir = folder.path() + QStringLiteral("/Moje PDF");
        ASSERT_TRUE(QDir().mkpath(blankDir));
    }

    // ui is declared before dialog, so it is destroyed after the widgets.
    FakeUiServices ui;
    QDialog dialog;
    TGFilenameEdit* edit = nullptr;
    QPushButton* ok = nullptr;
    int changes = 0;
    QTemporaryDir folder;
    QString blankDir;
};

TEST_F(GFilenameEditTest, DialogStartsAtTheTextAndWritesBackQuoted) {
    const std::string start = FromQString(blankDir) + "/Faktura 1.pdf";
    edit->SetFileName(start);
    EXPECT_EQ(edit->Text(), "\"" + start + "\"");
    EXPECT_EQ(changes, 0);  // set from code: no change, and the accepted value
    // OrigValue equals the text, so a value set from code counts as already accepted.
    EXPECT_EQ(edit->OrigValue(), std::optional<std::string>(edit->Text()));

    const QString chosen = blankDir + QStringLiteral("/Výkaz září.pdf");
    // The fake dialog answers with the chosen name as if the user picked it.
    ui.OnFileDialog = [&](const TFileDialogRequest&) { return std::optional<QStringList>(QStringList{chosen}); };
    edit->Button()->click();
    ASSERT_EQ(ui.FileDialogs.size(), 1u);
    const TFileDialogRequest& r = ui.FileDialogs[0];
    EXPECT_EQ(r.Kind, TFileDialogRequest::TKind::Save);
    // The request carries the unquoted text as FileName and its folder as InitialDir.
    EXPECT_EQ(r.InitialDir, FromQString(blankDir));
    EXPECT_EQ(r.FileName, start);
    EXPECT_EQ(r.Title, U("Uložení souboru PDF"));
    // The filter reaches the dialog in the form checked by FiltersInQtForm.
    EXPECT_EQ(r.Filter, U("PDF (*.PDF);;Všechny soubory (*)"));
    EXPECT_EQ(r.DefaultSuffix, "PDF");
    // ConfirmOverwrite follows the ofOverwritePrompt option set in the fixture.
    EXPECT_TRUE(r.ConfirmOverwrite);

    // The chosen name comes back quoted because of its blanks, and InitialDir moves to its folder.
    EXPECT_EQ(edit->text(), QLatin1Char('"') + chosen + QLatin1Char('"'));
    EXPECT_EQ(edit->FileName(), FromQString(chosen));
    EXPECT_EQ(edit->InitialDir, FromQString(blankDir));
    EXPECT_EQ(changes, 1);
    // A choice of the user's is checked on leaving like a typed one.
    EXPECT_NE(edit->OrigValue(), std::optional<std::string>(edit->Text()));
    EXPECT_EQ(QApplication::focusWidget(), edit);

    // Cancelled: the text stays, unless OnAfterDialog goes on with a name of its own.
    ui.OnFileDialog = nullptr;
    edit->Button()->click();
    EXPECT_EQ(edit->FileName(), FromQString(chosen));
    EXPECT_EQ(changes, 1);
    // OnAfterDialog gets the name and a flag by reference; setting the flag makes the edit take
    // the name even after a cancel.
    edit->OnAfterDialog = [](TGFileDirEdit&, std::string& name, bool& action) {
        name = "/tmp/jinam.pdf";
        action = true;
    };
    edit->Button()->click();
    // The handler's name has no blank, so it is shown without quotes and counts as one more
    // change.
    EXPECT_EQ(edit->Text(), "/tmp/jinam.pdf");
    EXPECT_EQ(changes, 2);
}

TEST_F(GFilenameEditTest, OnlyNamesWindows1250CanHoldAreTaken) {
    edit->SetFileName("/tmp/a.pdf");
    ui.OnFileDialog = [](const TFileDialogRequest&) {
        return std::optional<QStringList>(QStringList{QString::fromUtf8("/tmp/\xE2\x98\x83.pdf")});
    };
    edit->Button()->click();
    // The name from the dialog is refused: the old text stays, one message is shown and no change
    // is counted.
    EXPECT_EQ(edit->Text(), "/tmp/a.pdf");
    EXPECT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(changes, 0);
}

TEST_F(GFilenameEditTest, KeysReadOnlyAndDirectInput) {
    int dialogs = 0;
    ui.OnFileDialog = [&](const TFileDialogRequest&) {
        ++dialogs;
        // Returning nullopt acts as a cancel, so only the number of dialogs is counted here.
        return std::nullopt;
    };
    QTest::keyClick(edit, Qt::Key_F3);
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    // F3 and Alt+Down each open the dialog once.
    EXPECT_EQ(dialogs, 2);

    // A button width of 0 hides the button and also stops F3 from opening the dialog.
    edit->SetButtonWidth(0);
    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(edit->Button()->isVisible());
    edit->SetButtonWidth(20);

    // While read-only, the button opens nothing until AlwaysEnable is set.
    edit->SetReadOnly(true);
    edit->Button()->click();
    EXPECT_EQ(dialogs, 2);
    edit->AlwaysEnable = true;
    edit->Button()->click();
    EXPECT_EQ(dialogs, 3);
    edit->SetReadOnly(false);

    // Without direct input nothing can be typed or pasted, but the button works.
    edit->SetDirectInput(false);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(edit->Text(), "");
    edit->Button()->click();
    EXPECT_EQ(dialogs, 4);
    edit->SetDirectInput(true);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(edit->Text(), "abc");
}

TEST_F(GFilenameEditTest, FileNameWriterAndDrops) {
    edit->SetFileName("/tmp/a.pdf");
    // A name ending in a separator throws std::invalid_argument, and the previous text stays.
    EXPECT_THROW(edit->SetFileName("/tmp/"), std::invalid_argument);
    EXPECT_EQ(edit->Text(), "/tmp/a.pdf");
    edit->SetFileName(U("/tmp/Faktura [2024].pdf"));  // legal on Linux
    EXPECT_EQ(edit->FileName(), U("/tmp/Faktura [2024].pdf"));
    // An empty name is taken by the writer, unlike ValidEditFileName, and clears the text.
    edit->SetFileName("");
    EXPECT_EQ(edit->Text(), "");

    int drops = 0;
    edit->OnDropFiles = [&](TGFileDirEdit&) { ++drops; };
    // Without multi-select, only the first dropped file is taken, quoted because of its blank, and
    // OnDropFiles fires once for the drop.
    edit->DropFiles({"/tmp/x y.pdf", "/tmp/z.pdf"});
    EXPECT_EQ(edit->Text(), "\"/tmp/x y.pdf\"");
    EXPECT_EQ(drops, 1);
    edit->SetDialogOptions(ofAllowMultiSelect);
    edit->DropFiles({"/tmp/b.pdf", "/tmp/c.pdf"});
    EXPECT_EQ(edit->FileName(), "/tmp/b.pdf");
    // With multi-select, FileName gives the first dropped file and Files gives all of them in
    // order.
    EXPECT_EQ(edit->Files(), (std::vector<std::string>{"/tmp/b.pdf", "/tmp/c.pdf"}));
    EXPECT_EQ(drops, 2);
}

TEST_F(GFilenameEditTest, RefusedNameKeepsTheFocusAndEscRestores) {
    edit->SetFileName("/tmp/a.pdf");
    // The handler refuses any text that fails ValidEditFileName once unquoted, and supplies the
    // message.
    edit->OnValidate = [](TGCustomEdit&, std::string& value, std::string& errorText, bool& error) {
        error = !ValidEditFileName(ClipFilename(value));
        if (error) errorText = U("Zadejte název souboru");
    };
    edit->selectAll();
    // Typing over the selection replaces the name with a folder path, which the handler refuses.
    QTest::keyClicks(edit, QStringLiteral("/tmp/"));
    QSignalSpy clicked(ok, &QPushButton::clicked);
    // The click on OK is swallowed: the button emits no clicked signal, the edit keeps the focus
    // and one message is shown.
    test::ClickThroughWindow(ok);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    ASSERT_EQ(ui.Messages.size(), 1u);
    // Esc brings back the last accepted value.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->Text(), "/tmp/a.pdf");
}

}  // namespace
}  // namespace sg
