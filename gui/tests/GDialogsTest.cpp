// The message dialogs: flag decoding, captions, layout arithmetic, and the windows themselves
// driven offscreen (buttons, keys, clipboard, check box, the answer without a display).
#include "base/process/ProgramInfo.h"
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/TQtUiServices.h"
#include "gui/UiBasics.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/controls/TGLabel.h"
#include "gui/dialogs/GDialogs.h"
#include "gui/dialogs/TMessageForm.h"
#include "gui/tests/FakeUiServices.h"
#include "testsupport/ActiveWindow.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace sg {
namespace {

using B = TMsgDlgBtn;

using test::U;

// A message window's record: its text, caption and flags, no check box.
TMessageDlgPar Par(std::string msg, std::string caption, int flags) {
    // Msg, Caption and Flags are set in one statement with the comma operator; the other fields
    // keep their defaults.
    TMessageDlgPar par;
    par.Msg = std::move(msg), par.Caption = std::move(caption), par.Flags = flags;
    return par;
}

// The tests drive each modal window through ui.OnModal and read back what ui gathered in Beeps,
// Messages and HeadlessTexts.
class GDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    // Set before each test. A Custom window with no caption of its own shows this title, as the
    // caption table expects "Spoolgate".
    void SetUp() override { SetApplicationTitle("Spoolgate"); }
    FakeUiServices ui;
};

// DecodeMsgPar is tested as a plain function, with no fixture.
TEST(DecodeMsgPar, ButtonsKindAndFocus) {
    // By the rows: the lowest digit picks the button set, and 0x06 and 0x0F give none. 0x10, 0x20,
    // 0x30 and 0x40 pick Error, Confirmation, Warning and Information, while 0x50, 0x70 and 0x80
    // stay Custom. 0x100, 0x200 and 0x300 move the focus to 2, 3 or 4. 0x4000 adds Help unless
    // 0x1000 or 0x2000 is also set. 0x400 gives focus 0.
    struct Case {
        int flags;
        std::vector<B> buttons;
        TMsgDlgKind kind;
        int focus;
    } cases[] = {
        {0x00, {B::OK}, TMsgDlgKind::Custom, 1},
        {0x01, {B::OK, B::Cancel}, TMsgDlgKind::Custom, 1},
        {0x02, {B::Abort, B::Retry, B::Ignore}, TMsgDlgKind::Custom, 1},
        {0x03, {B::Yes, B::No, B::Cancel}, TMsgDlgKind::Custom, 1},
        {0x24 | 0x100, {B::Yes, B::No}, TMsgDlgKind::Confirmation, 2},
        {0x05 | 0x200, {B::Retry, B::Cancel}, TMsgDlgKind::Custom, 3},
        {0x06, {}, TMsgDlgKind::Custom, 1},
        {0x0F | 0x300, {}, TMsgDlgKind::Custom, 4},
        {0x4000, {B::OK, B::Help}, TMsgDlgKind::Custom, 1},
        {0x4000 | 0x2000, {B::OK}, TMsgDlgKind::Custom, 1},  // help with task-modal: no Help button
        {0x4000 | 0x1000, {B::OK}, TMsgDlgKind::Custom, 1},
        {0x10, {B::OK}, TMsgDlgKind::Error, 1},
        {0x30, {B::OK}, TMsgDlgKind::Warning, 1},
        {0x40, {B::OK}, TMsgDlgKind::Information, 1},
        {0x50, {B::OK}, TMsgDlgKind::Custom, 1},
        {0x70, {B::OK}, TMsgDlgKind::Custom, 1},
        {0x80, {B::OK}, TMsgDlgKind::Custom, 1},
        {0x400, {B::OK}, TMsgDlgKind::Custom, 0},
    };
    for (const Case& c : cases) {
        const TDecodedMsgPar d = DecodeMsgPar(c.flags);
        // std::hex prints the flags in the same base as the table.
        EXPECT_EQ(d.Buttons, c.buttons) << std::hex << c.flags;
        EXPECT_EQ(d.Kind, c.kind) << std::hex << c.flags;
        EXPECT_EQ(d.FocusedButton, c.focus) << std::hex << c.flags;
    }
}

// Worked numbers: an average character of 7 by 13, text of 300 by 26, an icon and two buttons
// whose widest caption (40) is below the 88 button width.
TEST(MessageLayout, FollowsTheAverageCharacter) {
    TMessageLayoutInput in;
    in.AveChar = QSize(7, 13);
    in.Text = QSize(300, 26);
    in.Icon = true;
    in.ButtonCount = 2;
    in.WidestCaption = 40;
    TMessageLayout l = CalcMessageLayout(in);
    EXPECT_EQ(l.HorzMargin, 14);
    EXPECT_EQ(l.VertMargin, 13);
    EXPECT_EQ(l.HorzSpacing, 18);
    EXPECT_EQ(l.VertSpacing, 16);
    EXPECT_EQ(l.ButtonWidth, 88);
    EXPECT_EQ(l.ButtonHeight, 23);
    EXPECT_EQ(l.ButtonSpacing, 7);
    // Icon and text side by side: text 300, icon 32 and horizontal spacing 18 give 350.
    EXPECT_EQ(l.IconTextWidth, 300 + 32 + 18);
    EXPECT_EQ(l.IconTextHeight, 32);
    // Two buttons of 88 plus one gap of 7 give 183.
    EXPECT_EQ(l.ButtonGroupWidth, 2 * 88 + 7);
    // Adds the two horizontal margins of 14: 350 + 28 = 378.
    EXPECT_EQ(l.ClientWidth, 350 + 28);
    // Icon/text height 32, button height 23, vertical spacing 16 and two vertical margins of 13.
    EXPECT_EQ(l.ClientHeight, 32 + 23 + 16 + 26);
    EXPECT_EQ(l.MessageLeft, 14 + 32 + 18);
    // Icon/text height 32, plus margin 13, plus spacing 16, gives 61.
    EXPECT_EQ(l.ButtonTop, 32 + 13 + 16);
    // The 183-wide button group centred in 378 starts at 97.
    EXPECT_EQ(l.FirstButtonLeft, (378 - 183) / 2);

    // With a check box, the vertical spacing grows by 26, and a widest caption of 120 (above 88)
    // sets the button width.
    in.CheckBox = true;  // 26 more between text and buttons; the box one button height above them
    in.WidestCaption = 120;
    l = CalcMessageLayout(in);
    EXPECT_EQ(l.VertSpacing, 16 + 26);
    EXPECT_EQ(l.ButtonWidth, 120);
    EXPECT_EQ(l.CheckBoxTop, l.ButtonTop - 23);
    in.CheckBoxWidth = 500;  // a long caption widens the window
    // A check box wider than the text gives 500 + 2 * (14 + 32 + 18) = 628.
    EXPECT_EQ(CalcMessageLayout(in).ClientWidth, 500 + 2 * (14 + 32 + 18));

    in.ButtonCount = 0;  // no buttons: no button row
    l = CalcMessageLayout(in);
    EXPECT_EQ(l.ButtonHeight, 0);
    EXPECT_EQ(l.ButtonGroupWidth, 0);
    // The screen width is passed in; a 1024 screen gives a text limit of 612.
    EXPECT_EQ(MessageTextLimit(1024), 612);
}

TEST_F(GDialogsTest, CaptionsByKindMainFormAndTitle) {
    struct Case {
        int flags;
        const char* caption;
        bool mainForm;
        const char* expected;
    } cases[] = {
        {0x30, "", false, "Varování"},  {0x10, "", false, "Chyba"},     {0x40, "", false, "Informace"},
        {0x24, "", false, "Potvrzení"}, {0x00, "", false, "Spoolgate"}, {0x30, "Tisk", false, "Tisk"},
        {0x00, "Tisk", false, "Tisk"},
    };
    // An empty caption takes the kind's word, or the application title for Custom; a caption that
    // is given is kept in both rows that have one.
    for (const Case& c : cases) {
        const std::unique_ptr<TMessageForm> form = CreateMessageDialog(Par("x", U(c.caption), c.flags));
        // The title goes through FromQString and AnsiToUtf8 so it can be compared with the UTF-8
        // literals.
        EXPECT_EQ(AnsiToUtf8(FromQString(form->windowTitle())), c.expected) << c.flags;
    }
    // The wrappers take the main window's caption for an empty one.
    QWidget main;
    main.setWindowTitle(QStringLiteral("Spoolgate - Tisk sestav z DOSu"));
    // With a main form set, OKMsgDlg and ExclMsgDlg use its title for an empty caption.
    SetMainForm(&main);
    std::string shown;
    // Takes the place of the modal loop: it records the title and clicks the default button so the
    // wrapper can return.
    ui.OnModal = [&](QDialog& d) {
        shown = d.windowTitle().toStdString();
        static_cast<TMessageForm&>(d).DefaultButton()->click();
    };
    OKMsgDlg("Hotovo");
    EXPECT_EQ(shown, "Spoolgate - Tisk sestav z DOSu");
    ExclMsgDlg("Pozor");
    EXPECT_EQ(shown, "Spoolgate - Tisk sestav z DOSu");
    // Without a main form, the wrappers fall back to the kind's word or, for OK, the application
    // title.
    SetMainForm(nullptr);
    ExclMsgDlg("Pozor");
    EXPECT_EQ(shown, "Varování");
    OKMsgDlg("Hotovo");
    EXPECT_EQ(shown, "Spoolgate");
}

// Each row gives a call, the button captions in order, whether an Image label is expected, the
// single expected beep code, the object name of the button to press, and the return value.
TEST_F(GDialogsTest, WrappersShowTheirButtonsAndAnswer) {
    struct Case {
        std::function<int()> call;
        std::vector<std::string> buttons;
        const char* icon;  // the kind's sound
        int beep;
        const char* press;
        int expected;
    } cases[] = {
        {[] {
             // The void wrappers return 0 so they fit the int-returning call.
             ExclMsgDlg("a");
             return 0;
         },
         {"OK"},
         "Image",
         MB_ICONEXCLAMATION,
         "OK",
         0},
        {[] {
             StopMsgDlg("a");
             return 0;
         },
         {"OK"},
         "Image",
         MB_ICONASTERISK,
         "OK",
         0},
        {[] {
             OKMsgDlg("a");
             return 0;
         },
         {"OK"},
         nullptr,
         MB_OK,
         "OK",
         0},
        {[] { return YesNoMsgDlg("a") ? 1 : 0; }, {"&Ano", "&Ne"}, "Image", MB_ICONQUESTION, "Yes", 1},
        {[] { return YesNoMsgDlg("a") ? 1 : 0; }, {"&Ano", "&Ne"}, "Image", MB_ICONQUESTION, "No", 0},
        {[] { return GMessageBox("a", "", MB_ABORTRETRYIGNORE); },
         {"&Přerušit", "&Opakovat", "&Ignorovat"},
         nullptr,
         MB_OK,
         "Ignore",
         IDIGNORE},
        {[] { return GMessageBox("a", "", MB_YESNOCANCEL | MB_ICONINFORMATION); },
         {"&Ano", "&Ne", "Storno"},
         "Image",
         MB_ICONEXCLAMATION,
         "Cancel",
         IDCANCEL},
        {[] { return GMessageBox("a", "", MB_RETRYCANCEL | MB_HELP); },
         {"&Opakovat", "Storno", "Nápověda"},
         nullptr,
         MB_OK,
         "Retry",
         IDRETRY},
    };
    for (const Case& c : cases) {
        std::vector<std::string> buttons;
        bool hasIcon = false;
        ui.Beeps.clear();
        // Gathers every push button's caption and checks for a QLabel named Image, then presses a
        // button found by object name. The object names are Yes, No, Ignore and so on, while the
        // captions are Czech.
        ui.OnModal = [&](QDialog& d) {
            for (QPushButton* b : d.findChildren<QPushButton*>()) buttons.push_back(b->text().toStdString());
            hasIcon = d.findChild<QLabel*>(QStringLiteral("Image")) != nullptr;
            d.findChild<QPushButton*>(QString::fromLatin1(c.press))->click();
        };
        EXPECT_EQ(c.call(), c.expected) << c.press;
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(hasIcon, c.icon != nullptr);
        // Exactly one beep per call, since the list is cleared at the start of each row.
        EXPECT_EQ(ui.Beeps, std::vector<int>{c.beep});
    }
}

TEST_F(GDialogsTest, DefaultCancelAndFocusedButtons) {
    // 0x24|0x100 gives Yes/No with the focus on button 2: Yes is the default button and No the
    // cancel button, while the focus starts on No.
    std::unique_ptr<TMessageForm> form = CreateMessageDialog(Par("Smazat?", "", 0x24 | 0x100));
    EXPECT_EQ(form->DefaultButton()->objectName(), "Yes");
    EXPECT_EQ(form->CancelButton()->objectName(), "No");
    ASSERT_TRUE(test::ShowActive(*form));
    EXPECT_EQ(QApplication::focusWidget(), form->findChild<QPushButton*>("No"));
    // Esc presses the cancel button: No in a Yes/No window, OK in an OK-only one.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    // result() holds an ID value such as IDNO, not QDialog::Accepted or Rejected.
    EXPECT_EQ(form->result(), IDNO);
    EXPECT_FALSE(form->isVisible());

    form = CreateMessageDialog(Par("Hotovo", "", MB_OK));
    ASSERT_TRUE(test::ShowActive(*form));
    // In an OK-only window the cancel button is OK, so Esc gives IDOK.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(form->result(), IDOK);

    // Without buttons only the close box ends the window, with IDCANCEL; Esc does nothing.
    form = CreateMessageDialog(Par("Tiskne se", "", 0x06));
    // Flags 0x06 decode to no buttons at all.
    EXPECT_TRUE(form->Buttons().empty());
    ASSERT_TRUE(test::ShowActive(*form));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    form->close();
    // Closing a window with no buttons gives IDCANCEL.
    EXPECT_EQ(form->result(), IDCANCEL);

    // Enter presses the focused button of our own kind (it does not move on like Tab).
    form = CreateMessageDialog(Par("Smazat?", "", 0x24 | 0x100));
    ASSERT_TRUE(test::ShowActive(*form));
    // The focused button is a TGButton with EnterIsTab off, so Return clicks it instead of moving
    // the focus.
    auto* no = qobject_cast<TGButton*>(QApplication::focusWidget());
    ASSERT_NE(no, nullptr);
    EXPECT_FALSE(no->EnterIsTab);
    QTest::keyClick(no, Qt::Key_Return);
    EXPECT_EQ(form->result(), IDNO);

    // The close box of a Yes/No window also gives IDCANCEL: callers read it as "not yes".
    ui.OnModal = [](QDialog& d) { d.close(); };
    // YesNoMsgDlg reads the IDCANCEL from the close box as false.
    EXPECT_FALSE(YesNoMsgDlg("Znovu?"));
}

// The Help button asks for the program's help page and leaves the window open; where the page
// is missing (as beside the tests), an error box names it.
TEST_F(GDialogsTest, HelpAsksForTheProgramsHelpPage) {
    std::unique_ptr<TMessageForm> form =
        CreateMessageDialog(Par(U("Tiskárna neodpovídá."), "", MB_ICONEXCLAMATION | MB_RETRYCANCEL | MB_HELP));
    ASSERT_TRUE(test::ShowActive(*form));
    // Cleared so that only the text caused by the Help click is counted.
    ui.HeadlessTexts.clear();
    form->findChild<QPushButton*>(QStringLiteral("Help"))->click();
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(ui.HeadlessTexts.size(), 1u);
    // Searched with find, so only the phrase with the program folder and spoolgate.html has to
    // match, not the whole box.
    EXPECT_NE(ui.HeadlessTexts[0].find(U("Nápovědu [") + ProgramFolder() + U("spoolgate.html] nelze otevřít.")),
              std::string::npos)
        << ui.HeadlessTexts[0];
}

TEST_F(GDialogsTest, CtrlCCopiesTheWindowAsText) {
    std::unique_ptr<TMessageForm> form =
        CreateMessageDialog(Par(U("<b>Opravdu</b> odeslat mail na [a@b.cz]?\r\nChyba: <i>[550]</i>"), "Dotaz", 0x24));
    ASSERT_TRUE(test::ShowActive(*form));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());  // Ctrl+Shift+C copies nothing
    ui.Beeps.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);  // focus on a button
    // The copy is a rule of 27 dashes, the caption, a rule, the message, a rule, each button
    // caption with its & removed and followed by three spaces, and a final rule. Each line ends in
    // CRLF.
    const std::string rule(27, '-');
    const std::string expected = rule + "\r\nDotaz\r\n" + rule +
                                 "\r\nOpravdu odeslat mail na [a@b.cz]?\r\nChyba: [550]\r\n" + rule +
                                 "\r\nAno   Ne   \r\n" + rule + "\r\n";
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected);
    // Copying gives one beep with code 0, and the window stays open.
    EXPECT_EQ(ui.Beeps, std::vector<int>{0});
    EXPECT_TRUE(form->isVisible());
}

TEST_F(GDialogsTest, CheckBoxStateGoesBack) {
    // The fields in order: message, caption, flags, whether the check box is shown, its caption,
    // and its checked state.
    TMessageDlgPar par{
        "Mail byl odeslán.", "", MB_ICONINFORMATION, true, U("Tento formulář nadále nezobrazovat"), false};
    // Finds the box by the object name CheckBox1, checks that it starts unchecked, clicks it, then
    // presses OK.
    ui.OnModal = [](QDialog& d) {
        auto* box = d.findChild<TGCheckBox*>(QStringLiteral("CheckBox1"));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked());
        box->click();
        d.findChild<QPushButton*>(QStringLiteral("OK"))->click();
    };
    EXPECT_EQ(GMessageBoxEx(par), IDOK);
    // The box's final state is written back into par.
    EXPECT_TRUE(par.CheckBoxChecked);
    // Without a check box the record keeps its value.
    par.ShowCheckBox = false;
    ui.OnModal = [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("OK"))->click(); };
    EXPECT_EQ(GMessageBoxEx(par), IDOK);
    // With no box shown, the true left by the first call survives.
    EXPECT_TRUE(par.CheckBoxChecked);
}

TEST_F(GDialogsTest, LongTextsStayOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    std::string words;
    // 400 repetitions make a message far wider than the screen; it is tried once as plain text and
    // once wrapped in tags.
    for (int i = 0; i < 400; ++i) words += "slovo ";
    for (const std::string& msg : {words, "<b>" + words + "</b>"}) {
        std::unique_ptr<TMessageForm> form = CreateMessageDialog(Par(msg, "", MB_ICONHAND));
        EXPECT_LE(form->width(), area.width()) << msg.substr(0, 3);
        EXPECT_GE(form->x(), area.left());
        // The message label may be at most the limit for the full screen width, with 2 pixels to
        // spare.
        EXPECT_LE(form->Message()->width(), MessageTextLimit(QGuiApplication::primaryScreen()->geometry().width()) + 2);
    }
    // Plain text wraps, a short tagged text stays on one line, and "&" is shown as it is.
    std::unique_ptr<TMessageForm> form = CreateMessageDialog(Par("Tom & Jerry", "", 0));
    // The ampersand stays as it is, and the label uses plain text.
    EXPECT_EQ(form->Message()->text(), "Tom & Jerry");
    EXPECT_EQ(form->Message()->textFormat(), Qt::PlainText);
}

// The plain message window looks like the program's others: an icon, and a button of text alone
// rather than the desktop's OK with a picture.
TEST_F(GDialogsTest, ThePlainMessageHasAnIconAndAnOkOfText) {
    const std::unique_ptr<QMessageBox> box = PlainMessageBox(U("Ukončete program Spoolgate a znovu jej spusťte."));
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    // A pixmap that is not null shows the icon was really set, not just the enum.
    EXPECT_FALSE(box->iconPixmap().isNull());
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text(), QStringLiteral("OK"));
    // The only button has the caption OK and no icon.
    EXPECT_TRUE(box->buttons()[0]->icon().isNull());
    EXPECT_EQ(box->defaultButton(), box->buttons()[0]);
}

TEST_F(GDialogsTest, WithoutADisplayTheTextGoesToStandardError) {
    // A real TQtUiServices built with false; the test expects its dialogs to answer without a
    // window and to write to standard error.
    TQtUiServices headless(false);
    SetUiServices(&headless);
    testing::internal::CaptureStderr();
    // With MB_DEFBUTTON2 the answer is No, so false and "[Ne]"; the next call, without it, answers
    // Yes.
    EXPECT_FALSE(YesNoMsgDlg(U("Opravdu přerušit probíhající tisk?"), "Spoolgate", MB_DEFBUTTON2));
    EXPECT_TRUE(YesNoMsgDlg("Znovu?", "Spoolgate"));
    // The stop box writes the caption, a colon and the text, with no bracketed answer.
    StopMsgDlg(U("Disk je plný"), "Chyba");
    const std::string err = testing::internal::GetCapturedStderr();
    SetUiServices(&ui);
    EXPECT_EQ(err,
              "Spoolgate: Opravdu přerušit probíhající tisk? [Ne]\nSpoolgate: Znovu? [Ano]\nChyba: Disk je plný\n");
}

}  // namespace
}  // namespace sg
