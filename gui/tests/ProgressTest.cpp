// The progress window with a hand-set clock, and the wait window.
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/TQtUiServices.h"
#include "gui/dialogs/TGFormProg.h"
#include "gui/dialogs/TGJvProgressDlg.h"
#include "gui/dialogs/TWaitForm.h"
#include "gui/tests/FakeUiServices.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace sg {
namespace {

std::string Utf8(const std::string& ansi) { return AnsiToUtf8(ansi); }

TEST(TimeLeftText, Formats) {
    struct Case {
        std::int64_t ms;
        const char* expected;
    } cases[] = {
        {30000, "zbývá: 00:00:30 s"},
        {29999, "zbývá: 00:00:29 s"},
        {125000, "zbývá: 00:02:05 s"},
        {36L * 3600 * 1000, "zbývá: 1 dnů12:00:00"},
        {(2L * 24 + 3) * 3600 * 1000, "zbývá: 2 dnů03:00:00"},
        {-5, "zbývá: 00:00:00 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8(TimeLeftText(c.ms)), c.expected) << c.ms;
}

class ProgressTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    FakeUiServices ui;
};

TEST_F(ProgressTest, EstimatesTimeLeftAndPumpsEvery500Ms) {
    TGJvProgressDlg progress;
    progress.SetCaption(Utf8ToAnsi("Odesílání mailu"));
    progress.StartProgression();
    progress.Show();
    QLabel* left = progress.Form()->lblTimeLeft;
    EXPECT_FALSE(left->isVisible());

    progress.SetValue(0);  // nothing changes at the start
    EXPECT_EQ(ui.Pumps, 0);
    ui.Now = 10000;
    progress.SetValue(25);
    EXPECT_TRUE(left->isVisible());
    EXPECT_EQ(Utf8(FromQString(left->text())), "zbývá: 00:00:30 s");
    EXPECT_EQ(ui.Pumps, 1);
    EXPECT_EQ(progress.Form()->ProgressBar1->value(), 25);

    ui.Now = 10200;  // 200 ms after the pump: no pump; the estimate moved by less than a second
    progress.SetValue(26);
    EXPECT_EQ(ui.Pumps, 1);
    EXPECT_EQ(Utf8(FromQString(left->text())), "zbývá: 00:00:30 s");
    ui.Now = 10400;
    progress.SetValue(26);  // the same value does nothing
    progress.SetValue(27);
    EXPECT_EQ(ui.Pumps, 1);
    ui.Now = 10600;  // 600 ms after the last pump
    progress.SetValue(28);
    EXPECT_EQ(ui.Pumps, 2);

    ui.Now = 20000;
    progress.SetValue(40);  // 20 s for 40 %: 30 s left
    ui.Now = 60000;
    progress.SetValue(50);  // 60 s for 50 %: 60 s left
    EXPECT_EQ(Utf8(FromQString(left->text())), "zbývá: 00:01:00 s");

    progress.SetValue(500);  // beyond the maximum: the bar stays at its end
    EXPECT_EQ(progress.Form()->ProgressBar1->value(), 100);
}

TEST_F(ProgressTest, StopAskedAndConfirmed) {
    TGJvProgressDlg progress;
    progress.SetCaption(Utf8ToAnsi("Stahování"));
    int breaks = 0;
    progress.OnBreak = [&breaks] { ++breaks; };
    progress.StartProgression();
    progress.Show();
    QPushButton* stop = progress.Form()->btnStop;
    EXPECT_EQ(Utf8(FromQString(stop->text())), "Přerušit");

    ui.OkCancelAnswer = false;  // Cancel: everything as it was
    stop->click();
    EXPECT_FALSE(progress.Breaked);
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_TRUE(progress.Form()->isEnabled());
    ASSERT_EQ(ui.Questions.size(), 1u);
    EXPECT_EQ(Utf8(ui.Questions[0]), "Stahování|Opravdu přerušit?");

    ui.OkCancelAnswer = true;
    ui.Now = 1000;
    progress.SetValue(10);
    stop->click();
    EXPECT_TRUE(progress.Breaked);
    EXPECT_EQ(breaks, 1);
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_EQ(Utf8(FromQString(progress.Form()->windowTitle())), "Stahování [Přerušeno]");
    stop->click();  // disabled, and broken already
    EXPECT_EQ(breaks, 1);

    // The close box asks the same question instead of hiding the stop button.
    progress.StartProgression();
    EXPECT_FALSE(progress.Breaked);
    EXPECT_TRUE(stop->isEnabled());
    ui.OkCancelAnswer = false;
    EXPECT_FALSE(progress.Form()->close());
    EXPECT_TRUE(progress.Form()->isVisible());
    EXPECT_EQ(ui.Questions.size(), 3u);

    progress.Close();  // the program's own close hides it
    EXPECT_FALSE(progress.Form()->isVisible());
    progress.QuestionOnBreak = false;
    progress.Show();
    stop->click();  // without the question
    EXPECT_TRUE(progress.Breaked);
    EXPECT_EQ(ui.Questions.size(), 3u);
}

// Started from a modal dialog's button (the SMTP dialog's test mail), the progress window takes the
// user's click on "Přerušit" and Esc, which go in through the window system as a user's do; that
// dialog does not keep them. Without a modal dialog it stays modeless.
TEST_F(ProgressTest, TheStopTakesClicksAndEscAboveAModalDialog) {
    const auto stopBy = [](TGJvProgressDlg& progress, bool click) {
        TGFormProg* form = progress.Form();
        if (click) {
            QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              form->btnStop->mapTo(form, form->btnStop->rect().center()));
        } else {
            QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        }
    };
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "click" : "Esc");
        QDialog dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        TGJvProgressDlg progress;
        progress.QuestionOnBreak = false;
        progress.StartProgression();
        progress.Show();
        EXPECT_TRUE(progress.Form()->isModal());
        stopBy(progress, click);
        EXPECT_TRUE(progress.Breaked);
        progress.Close();
        dialog.hide();
    }
    TGJvProgressDlg modeless;
    modeless.Show();
    EXPECT_FALSE(modeless.Form()->isModal());
}

// A progress window ends with its component, also where no event loop runs to delete it later
// (the monitor sends mail after mail in one pass; a window kept for each was 150 KB of picture);
// one ended by its own stop handler goes once that handler is done.
TEST_F(ProgressTest, TheWindowEndsWithItsComponent) {
    auto progress = std::make_unique<TGJvProgressDlg>();
    progress->Show();
    progress->SetValue(50);
    const QPointer<TGFormProg> form = progress->Form();
    progress.reset();
    EXPECT_TRUE(form.isNull());

    progress = std::make_unique<TGJvProgressDlg>();
    progress->QuestionOnBreak = false;
    progress->OnBreak = [&progress] { progress.reset(); };
    progress->Show();
    const QPointer<TGFormProg> stopped = progress->Form();
    stopped->btnStop->click();
    EXPECT_FALSE(progress);
    ASSERT_FALSE(stopped.isNull());  // its handler was still running
    QCoreApplication::sendPostedEvents(stopped, QEvent::DeferredDelete);
    EXPECT_TRUE(stopped.isNull());
}

// The stop question belongs to the progress window and stays on top as it does, instead of
// opening behind it.
TEST_F(ProgressTest, TheStopQuestionOpensAboveTheProgressWindow) {
    TQtUiServices onScreen(true);
    IUiServices* previous = SetUiServices(&onScreen);
    TGJvProgressDlg progress;
    progress.StartProgression();
    progress.Show();
    QWidget* owner = nullptr;
    bool onTop = false;
    test::WhenDialogShown<QMessageBox>([&](QMessageBox& box) {
        owner = box.parentWidget();
        onTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
    progress.Form()->btnStop->click();
    SetUiServices(previous);
    EXPECT_EQ(owner, progress.Form());
    EXPECT_TRUE(onTop);
    EXPECT_FALSE(progress.Breaked);  // closed with Esc: Storno
}

TEST_F(ProgressTest, ShowAppliesTextButtonAndStayOnTop) {
    TGJvProgressDlg progress;
    progress.SetText(Utf8ToAnsi("Odesílání sestavy"));
    progress.SetBreakBtnVisible(false);
    progress.SetStayOnTop(false);
    progress.Show();
    EXPECT_EQ(Utf8(FromQString(progress.Form()->Label1->text())), "Odesílání sestavy");
    EXPECT_FALSE(progress.Form()->btnStop->isVisible());
    EXPECT_FALSE(progress.Form()->windowFlags() & Qt::WindowStaysOnTopHint);
    progress.SetStayOnTop(true);
    EXPECT_TRUE(progress.Form()->isVisible());
    EXPECT_TRUE(progress.Form()->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(ProgressTest, WaitFormIsOneUnclosableWindow) {
    TWaitForm::HideWaitForm();  // no window: nothing happens
    EXPECT_EQ(TWaitForm::Instance(), nullptr);
    TWaitForm::ShowWaitForm("   ");
    TWaitForm* form = TWaitForm::Instance();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Utf8(form->Text()), "Čekejte prosím...");
    TWaitForm::ShowWaitForm("X");
    EXPECT_EQ(TWaitForm::Instance(), form);
    EXPECT_EQ(form->Text(), "X");
    TWaitForm::ShowWaitForm("");
    EXPECT_EQ(form->Text(), "X");
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_NEAR(form->windowOpacity(), 230.0 / 255.0, 0.01);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    TWaitForm::HideWaitForm();
    EXPECT_EQ(TWaitForm::Instance(), nullptr);
}

// Without a display the platform stacks and sizes no windows, and says so for each one shown:
// the progress and wait windows, step by step, leave standard error as it was ("This plugin does
// not support raise()"); anything else Qt says still gets through.
TEST_F(ProgressTest, WithoutADisplayTheWindowsAddNothingToStandardError) {
    static std::vector<QString> messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages.push_back(text); });
    PrepareQtPlatform();
    {
        TGJvProgressDlg progress;
        progress.SetCaption(Utf8ToAnsi("Odesílání mailu"));
        progress.StartProgression();
        for (int step = 0; step <= 100; step += 25) {
            progress.Show();
            ui.Now += 1000;
            progress.SetValue(step);
        }
        for (const char* text : {"Čekejte prosím", "PDF soubor se vytváří"}) TWaitForm::ShowWaitForm(Utf8ToAnsi(text));
        TWaitForm::HideWaitForm();
        QDialog laidOut;
        auto* layout = new QVBoxLayout(&laidOut);
        layout->addWidget(new QLabel(QStringLiteral("Chyby"), &laidOut));
        laidOut.show();
    }
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
    qWarning("Jiná zpráva");
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("Jiná zpráva")});
    qInstallMessageHandler(previous);
}

}  // namespace
}  // namespace sg
