// The validating edit in a dialog, driven offscreen by keys and clicks: a refused value keeps the
// focus, a click elsewhere is swallowed, Esc restores, Enter walks the tab order, and the colours
// show in the rendered pixels.
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/UiBasics.h"
#include "gui/controls/TGLeaveGuard.h"
#include "gui/controls/TextContrast.h"
#include "gui/fields/TGEdit.h"
#include "gui/tests/FakeUiServices.h"
#include "gui/tests/WindowClicks.h"
#include "testsupport/ActiveWindow.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace sg {
namespace {

// The dialog of the flows: a checked edit (refuses "x"), a required edit, a plain edit, OK and
// Storno.
class EditDialog : public QDialog {
public:
    EditDialog() {
        setObjectName(QStringLiteral("GEditDialog"));
        setWindowTitle(QStringLiteral("Tisková složka"));
        checked = new TGEdit(this);
        checked->setObjectName(QStringLiteral("checked"));
        checked->OnValidate = [](TGCustomEdit&, std::string& value, std::string& errorText, bool& error) {
            if (value == "x") {
                errorText = Utf8ToAnsi("Chybná hodnota");
                error = true;
            }
        };
        required = new TGEdit(this);
        required->setObjectName(QStringLiteral("required"));
        required->SetRequired(true);
        plain = new TGEdit(this);
        plain->setObjectName(QStringLiteral("plain"));
        plain->SetText(Utf8ToAnsi("Účetnictví"));
        ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("ok"));
        ok->setDefault(true);
        cancel = new QPushButton(QStringLiteral("Storno"), this);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : {static_cast<QWidget*>(checked), static_cast<QWidget*>(required),
                           static_cast<QWidget*>(plain), static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)})
            layout->addWidget(w);
        resize(300, 200);
    }

    TGEdit* checked;
    TGEdit* required;
    TGEdit* plain;
    QPushButton* ok;
    QPushButton* cancel;
};

using test::ClickThroughWindow;

class GEditTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    void SetUp() override {
        ASSERT_TRUE(test::ShowActive(dialog));
        dialog.checked->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), dialog.checked);
    }

    // The background colour in the middle of the edit's right end, as rendered.
    static QColor Background(QWidget* edit) {
        const QImage image = edit->grab().toImage();
        return image.pixelColor(image.width() - 6, image.height() / 2);
    }

    FakeUiServices ui;
    EditDialog dialog;
};

TEST_F(GEditTest, RefusedValueKeepsTheFocusAndSwallowsTheClick) {
    QTest::keyClicks(dialog.checked, QStringLiteral("x"));
    QTest::keyClick(dialog.checked, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.checked);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(AnsiToUtf8(ui.Messages[0]), "Chybná hodnota");

    QSignalSpy clicked(dialog.ok, &QPushButton::clicked);
    ClickThroughWindow(dialog.ok);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), dialog.checked);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ui.Messages.size(), 2u);

    // Esc brings back the accepted value and selects it; the dialog stays open.
    QTest::keyClick(dialog.checked, Qt::Key_Escape);
    EXPECT_EQ(dialog.checked->text(), "");
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClicks(dialog.checked, QStringLiteral("abc"));
    QTest::keyClick(dialog.checked, Qt::Key_Tab);  // accepted: on to the next control
    EXPECT_EQ(QApplication::focusWidget(), dialog.required);
    EXPECT_EQ(dialog.checked->OrigValue(), std::optional<std::string>("abc"));
    ClickThroughWindow(dialog.ok);  // nothing refused now: OK works
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(GEditTest, EscRestoresThenClosesAndEnterWalksTheTabOrder) {
    dialog.checked->SetText("abc");
    QTest::keyClicks(dialog.checked, QStringLiteral("de"));
    QTest::keyClick(dialog.checked, Qt::Key_Escape);
    EXPECT_EQ(dialog.checked->text(), "abc");
    EXPECT_EQ(dialog.checked->selectedText(), "abc");
    EXPECT_TRUE(dialog.isVisible());

    int tabExits = 0;
    Qt::KeyboardModifiers shift;
    dialog.required->OnTabExit = [&](TGCustomEdit&, Qt::KeyboardModifiers s) {
        ++tabExits;
        shift = s;
    };
    QTest::keyClick(dialog.checked, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.required);
    QTest::keyClick(dialog.required, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.plain);
    EXPECT_EQ(tabExits, 1);
    QTest::keyClick(dialog.plain, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.required);
    QTest::keyClick(dialog.required, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.checked);
    EXPECT_EQ(tabExits, 2);
    EXPECT_EQ(shift, Qt::ShiftModifier);

    // Without Enter as Tab, Enter is the dialog's: its default button.
    dialog.checked->EnterIsTab = false;
    QTest::keyClick(dialog.checked, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(GEditTest, EscOnAnUnchangedValueClosesTheDialog) {
    QTest::keyClick(dialog.checked, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(GEditTest, RequiredAndFocusedColoursInThePixels) {
    TGEdit* edit = dialog.required;
    EXPECT_EQ(Background(edit), QColor(255, 255, 0));  // required and empty
    edit->setFocus();
    EXPECT_EQ(Background(edit), QColor(255, 255, 193));  // the focus shows first
    QTest::keyClicks(edit, QStringLiteral("z"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(Background(edit), QColor(255, 255, 0));  // emptied while focused
    QTest::keyClicks(edit, QStringLiteral("a"));
    EXPECT_EQ(Background(edit), QColor(255, 255, 193));  // focused with a value
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(Background(edit), QColor(255, 255, 0));
    QTest::keyClicks(edit, QStringLiteral("b"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(Background(edit), ToQColor(clWindow));  // left with a value: the normal colour
    EXPECT_EQ(Background(dialog.plain), QColor(255, 255, 193));
    edit->setEnabled(false);
    EXPECT_EQ(Background(edit), QColor(192, 192, 192));
    // Set from code while elsewhere: the normal colour, not the focus colour.
    edit->setEnabled(true);
    edit->SetText("");
    edit->SetText("c");
    EXPECT_EQ(Background(edit), ToQColor(clWindow));
}

// A dialog that opens on an edit tells it of the focus twice, when shown and when active: left,
// the edit takes its own colour back, not the focus colour.
TEST_F(GEditTest, AnEditADialogOpensOnLosesTheFocusColourWhenLeft) {
    EditDialog opening;
    opening.plain->setFocus();  // chosen before the window shows, as the editors do
    ASSERT_TRUE(test::ShowActive(opening));
    ASSERT_EQ(QApplication::focusWidget(), opening.plain);
    EXPECT_EQ(Background(opening.plain), QColor(255, 255, 193));
    QTest::keyClick(opening.plain, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), opening.plain);
    EXPECT_EQ(Background(opening.plain), ToQColor(clWindow));
}

// A disabled edit keeps its disabled background, and its text stays readable on it: on the
// default silver, on the forms' grey and light yellow, and on black.
TEST_F(GEditTest, DisabledTextIsReadableOnTheDisabledColour) {
    TGEdit* edit = dialog.plain;
    edit->SetText("Sklad Brno");
    edit->setEnabled(false);
    for (TColor disabled : {clSilver, clGray, TColor(12713983), clBlack}) {
        edit->SetDisabledColor(disabled);
        EXPECT_EQ(Background(edit), ToQColor(disabled)) << disabled;
        const QColor text = edit->palette().color(QPalette::Disabled, QPalette::Text);
        EXPECT_GE(ContrastRatio(text, ToQColor(disabled)), 4.5) << disabled;
        // The text drawn really is that colour, and no longer the theme's faint grey.
        const QImage image = edit->grab().toImage();
        bool drawn = false;
        for (int x = 0; x < image.width() / 2 && !drawn; ++x)
            for (int y = 0; y < image.height() && !drawn; ++y)
                drawn = ContrastRatio(image.pixelColor(x, y), ToQColor(disabled)) >= 4.5;
        EXPECT_TRUE(drawn) << disabled;
    }
    // On a background of the grey-text colour itself, the text takes the normal text colour.
    edit->SetDisabledColor(clGrayText);
    EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Text),
              edit->palette().color(QPalette::Active, QPalette::Text));
}

TEST_F(GEditTest, GalleryPicture) {
    QDir().mkpath(QStringLiteral(SG_GALLERY_DIR));
    dialog.checked->SetText(Utf8ToAnsi("/home/účetní/TISK"));
    dialog.required->SetText("");
    dialog.plain->setFocus();
    ASSERT_TRUE(dialog.grab().save(QStringLiteral(SG_GALLERY_DIR "/GEditDialog.png")));
}

TEST_F(GEditTest, ProtocolOutcomes) {
    struct Case {
        const char* name;
        TGWhenValid when;
        bool change;                                     // the user typed something
        std::function<void(std::string&, bool&)> check;  // the OnValidate body
        bool exitRefuses;
        bool leaves;
        const char* message;  // what reached the message box ("" nothing)
        bool validateRan;
    } cases[] = {
        {"unchanged on exit", wvOnExit, false, [](std::string&, bool& e) { e = true; }, false, true, "", false},
        {"always checks", wvAlways, false,
         [](std::string& t, bool& e) {
             t = "no";
             e = true;
         },
         false, false, "no", true},
        {"never checks", wvNone, true, [](std::string&, bool& e) { e = true; }, false, true, "", false},
        {"silent refusal is told", wvOnExit, true, [](std::string&, bool& e) { e = true; }, false, false,
         "Neplatná hodnota.", true},
        {"a throw refuses with its text", wvOnExit, true,
         [](std::string&, bool&) { throw std::runtime_error("mimo rozsah"); }, false, false, "mimo rozsah", true},
        {"exit check on every exit", wvOnExit, false, [](std::string&, bool&) {}, true, false, "konec", false},
        {"accepted", wvOnExit, true, [](std::string&, bool&) {}, false, true, "", true},
    };
    for (const Case& c : cases) {
        dialog.checked->setFocus();
        dialog.checked->SetText("a");
        ui.Messages.clear();
        bool ran = false;
        dialog.checked->WhenValid = c.when;
        dialog.checked->OnValidate = [&](TGCustomEdit&, std::string&, std::string& text, bool& error) {
            ran = true;
            c.check(text, error);
        };
        dialog.checked->OnExitValidate = nullptr;
        if (c.exitRefuses)
            dialog.checked->OnExitValidate = [](TGCustomEdit&, std::string& text, bool& error) {
                text = "konec";
                error = true;
            };
        if (c.change) QTest::keyClicks(dialog.checked, QStringLiteral("b"));
        QTest::keyClick(dialog.checked, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget() != dialog.checked, c.leaves) << c.name;
        EXPECT_EQ(ran, c.validateRan) << c.name;
        if (*c.message) {
            ASSERT_EQ(ui.Messages.size(), 1u) << c.name;
            EXPECT_EQ(AnsiToUtf8(ui.Messages[0]), c.message) << c.name;
        } else {
            EXPECT_TRUE(ui.Messages.empty()) << c.name;
        }
        // Back to a value that passes, for the next case.
        dialog.checked->OnValidate = nullptr;
        dialog.checked->OnExitValidate = nullptr;
        dialog.checked->SetText("a");
    }
}

TEST_F(GEditTest, CharactersOutsideWindows1250AreRefusedAndOnErrorReplacesTheBox) {
    QKeyEvent snowman(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xE2\x98\x83"));
    QApplication::sendEvent(dialog.checked, &snowman);
    QKeyEvent u(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xC5\xAF"));
    QApplication::sendEvent(dialog.checked, &u);
    EXPECT_EQ(AnsiToUtf8(dialog.checked->Text()), "ů");

    std::string reported;
    dialog.checked->OnError = [&](TGCustomEdit&, const std::string& value, const std::string& text) {
        reported = value + "|" + text;
    };
    dialog.checked->SetText("x");  // set from code: no check until the user changes it
    QTest::keyClick(dialog.checked, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.required);
    dialog.checked->setFocus();
    dialog.checked->WhenValid = wvAlways;
    QTest::keyClick(dialog.checked, Qt::Key_Tab);
    EXPECT_EQ(AnsiToUtf8(reported), "x|Chybná hodnota");
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_FALSE(TryLeaveFocus());  // moves by the program are refused too
    EXPECT_EQ(QApplication::focusWidget(), dialog.checked);
}

}  // namespace
}  // namespace sg
