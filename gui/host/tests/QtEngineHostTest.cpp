// The engine's host with Qt, offscreen: the answers without a screen, the wait window, and the
// boxes and the password dialog as a person would answer them.
#include "gui/host/TQtEngineHost.h"

#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/TQtUiServices.h"
#include "gui/controls/TGLabel.h"
#include "gui/dialogs/TMessageForm.h"
#include "gui/dialogs/TWaitForm.h"
#include "gui/pdf/TPdfPasswordDialog.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sg {
namespace {

// Types text as a keyboard would, also characters that have no key of their own.
void TypeText(QWidget* widget, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

class QtEngineHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    // Modal windows really shown (and answered by the timer below), though the platform is offscreen.
    void SetUp() override { previous_ = SetUiServices(&onScreen_); }
    void TearDown() override { SetUiServices(previous_); }
    TQtUiServices onScreen_{true};
    IUiServices* previous_ = nullptr;

    // Runs answer on the modal window as soon as it is open (the box's exec() waits meanwhile).
    static void WhenModal(std::function<void(QWidget*)> answer) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, answer] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                timer->stop();
                timer->deleteLater();
                answer(modal);
            }
        });
        timer->start(10);
    }

    // Clicks the box's button with the text.
    static void Click(const QString& button) {
        WhenModal([button](QWidget* modal) {
            for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
                if (b->text().remove(QLatin1Char('&')) == button) return b->click();
            }
            ADD_FAILURE() << "no button " << button.toStdString();
        });
    }

    std::vector<std::string> log;
    THeadlessEngineHost::TLogSink Sink() {
        return [this](const std::string& line) { log.push_back(AnsiToUtf8(line)); };
    }
};

TEST_F(QtEngineHostTest, OffScreenAnswersWithoutWaiting) {
    THeadlessEngineHost::TAnswers answers;
    answers.Question = THostAnswer::Cancel;
    TQtEngineHost host(answers, Sink());
    ASSERT_FALSE(host.OnScreen());

    host.ShowWarning(Utf8ToAnsi("Tiskárna nepřipravena"));
    host.ShowMessage("Hotovo");
    EXPECT_EQ(host.AskQuestion("Znovu?", true), THostAnswer::Cancel);
    EXPECT_EQ(host.AskQuestion("Znovu?", false), THostAnswer::No);
    EXPECT_EQ(host.AskPdfPassword("a.pdf", "tajne"), std::nullopt);
    const std::runtime_error failure("disk full");
    host.ShowError("Tisk selhal", &failure);

    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], "Varování: Tiskárna nepřipravena");
    EXPECT_NE(log[5].find("disk full"), std::string::npos);
    for (const std::string& line : log) EXPECT_EQ(line.find("tajne"), std::string::npos) << line;
}

TEST_F(QtEngineHostTest, WaitWindowShowsItsTextAndHides) {
    TQtEngineHost host({}, Sink());
    host.ShowWaitWindow(Utf8ToAnsi("Čekejte prosím,\r\nPDF soubor se znovu\r\nvytváří..."));
    TWaitForm* window = host.WaitWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(AnsiToUtf8(window->Text()), "Čekejte prosím,\nPDF soubor se znovu\nvytváří...");

    host.ShowWaitWindow(Utf8ToAnsi("Tisk"));  // a second show replaces the text, a blank one keeps it
    host.ShowWaitWindow("");
    EXPECT_EQ(host.WaitWindow(), window);
    EXPECT_EQ(AnsiToUtf8(window->Text()), "Tisk");
    host.HideWaitWindow();
    EXPECT_EQ(host.WaitWindow(), nullptr);
    host.HideWaitWindow();  // hiding twice is harmless
}

TEST_F(QtEngineHostTest, BoxesOnScreenCarryTheirCaptionsAndAnswers) {
    TQtEngineHost host({}, Sink(), true);
    ASSERT_TRUE(host.OnScreen());

    QString caption;
    WhenModal([&caption](QWidget* box) {
        caption = box->windowTitle();
        static_cast<TMessageForm*>(box)->DefaultButton()->click();
    });
    host.ShowWarning("Pozor");
    EXPECT_EQ(caption.toStdString(), "Varování");

    Click(QStringLiteral("Ano"));
    EXPECT_EQ(host.AskQuestion("Znovu?", true), THostAnswer::Yes);
    Click(QStringLiteral("Storno"));
    EXPECT_EQ(host.AskQuestion("Znovu?", true), THostAnswer::Cancel);
    // Escape: Cancel where there is one, No otherwise.
    WhenModal([](QWidget* box) { static_cast<TMessageForm*>(box)->reject(); });
    EXPECT_EQ(host.AskQuestion("Znovu?", false), THostAnswer::No);
    WhenModal([](QWidget* box) { box->close(); });  // the close box where there is no Cancel
    EXPECT_EQ(host.AskQuestion("Znovu?", false), THostAnswer::No);

    QString text;
    WhenModal([&](QWidget* box) {
        caption = box->windowTitle();
        text = static_cast<TMessageForm*>(box)->Message()->text();
        static_cast<TMessageForm*>(box)->DefaultButton()->click();
    });
    const std::runtime_error failure("disk full");
    host.ShowError("Tisk selhal", &failure);
    EXPECT_EQ(caption.toStdString(), "Chyba");
    EXPECT_TRUE(text.contains(QStringLiteral("Tisk selhal")) && text.contains(QStringLiteral("disk full")));
    EXPECT_TRUE(log.empty());  // on screen nothing goes to the log
}

TEST_F(QtEngineHostTest, PasswordDialogGivesTheTypedPasswordOnOk) {
    TQtEngineHost host({}, Sink(), true);
    std::string proposedShown;
    WhenModal([&proposedShown](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("password"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        proposedShown = FromQString(edit->text());
        edit->setText(QStringLiteral("Žluťoučký kůň"));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(host.AskPdfPassword("faktura.pdf", "navrh"), Utf8ToAnsi("Žluťoučký kůň"));
    EXPECT_EQ(proposedShown, "navrh");  // offered, masked

    WhenModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(host.AskPdfPassword("faktura.pdf", "navrh"), std::nullopt);
    EXPECT_TRUE(log.empty());
}

TEST_F(QtEngineHostTest, PasswordDialogRefusesCharactersTheSystemCannotHold) {
    TPdfPasswordDialog dialog("a.pdf", "");
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("password"));
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("heslo"));
    TypeText(edit, QString::fromUtf8("\xE2\x98\x83"));  // a snowman: no Windows-1250 code
    EXPECT_EQ(edit->text(), "heslo");                   // refused as it is typed
    TypeText(edit, QString::fromUtf8("\xC5\xAF"));      // "ů" is fine
    EXPECT_EQ(edit->text(), QString::fromUtf8("heslo\xC5\xAF"));
    edit->setText(QString::fromUtf8("heslo\xE2\x98\x83"));  // set from outside: refused on OK
    WhenModal([](QWidget* box) { static_cast<TMessageForm*>(box)->DefaultButton()->click(); });
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);  // still open, nothing silently changed
    edit->setText(QStringLiteral("heslo"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Password(), "heslo");
}

}  // namespace
}  // namespace sg
