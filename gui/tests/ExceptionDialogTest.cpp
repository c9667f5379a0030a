// The exception report and the error log: the log's entries, the routing of exceptions, what the
// report holds, and that no password reaches the log.
#include "base/SpoolgateError.h"
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/UiBasics.h"
#include "gui/dialogs/GCustomValidateException.h"
#include "gui/dialogs/TExceptionDialog.h"
#include "gui/dialogs/TMessageForm.h"
#include "gui/dialogs/TSimpleExceptionLog.h"
#include "gui/tests/FakeUiServices.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <new>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace sg {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

class ExceptionDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    void SetUp() override {
        SetApplicationTitle("Spoolgate");
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath(QStringLiteral("spoolgate_Err.log")).toStdString();
    }
    FakeUiServices ui;
    QTemporaryDir dir;
    std::string log;
};

TEST(MaskSecrets, HidesPasswordValues) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Password=tajne123 user=jan", "Password=*** user=jan"},
        {"smtp: heslo: \"abc def\"; port 25", "smtp: heslo: ***; port 25"},
        {"PWD = x;y", "PWD = ***;y"},
        {"passwd:", "passwd:***"},
        {"PasswordRequired is off", "PasswordRequired is off"},
        {"no secret here", "no secret here"},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskSecrets(c.in), c.out) << c.in;
}

TEST_F(ExceptionDialogTest, LogEntriesAreStampedAndSeparated) {
    TExceptionDialog::LogExceptionReport("Tisk souboru FAKTURA.TXT", std::logic_error(Utf8ToAnsi("Disk je plný")), log);
    std::string text = ReadFile(log);
    std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], std::string(100, '='));  // a new file: no empty line first
    EXPECT_EQ(lines[1].size(), 100u);
    EXPECT_EQ(lines[1].substr(0, 2), "= ");
    EXPECT_EQ(lines[1].substr(98), " =");
    EXPECT_EQ(lines[2], std::string(100, '='));
    EXPECT_EQ(lines[3], "Tisk souboru FAKTURA.TXT");
    EXPECT_EQ(lines[4], "Disk je plný.");  // a full stop added
    EXPECT_EQ(lines[5], "");
    // The details: class and address, then the stack, the system, each block closed by a line.
    EXPECT_EQ(lines[6], "Exception class: std::logic_error");
    EXPECT_TRUE(std::regex_match(lines[7], std::regex("Exception address: 0x[0-9a-f]+"))) << lines[7];
    EXPECT_EQ(lines[8], std::string(100, '-'));
    EXPECT_TRUE(std::regex_match(lines[9], std::regex("Stack list, generated \\d+\\.\\d+\\.\\d{4} \\d+:\\d\\d:\\d\\d")))
        << lines[9];
    const auto system = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& line) { return line.rfind("System   : ", 0) == 0; });
    ASSERT_NE(system, lines.end());
    ASSERT_LT(system + 3, lines.end());
    EXPECT_EQ(*(system - 1), std::string(100, '-'));  // the stack's block ends before it
    EXPECT_TRUE(
        std::regex_match(*system, std::regex("System   : .+ .+, Version: \\d+\\.\\d+, Build: [0-9A-F]+, \".*\"")))
        << *system;
    EXPECT_TRUE(std::regex_match(*(system + 1), std::regex("Processor: .+, .+, \\d+ MHz (MMX)?"))) << *(system + 1);
    EXPECT_TRUE(std::regex_match(*(system + 2), std::regex("Display  : \\d+x\\d+ pixels, \\d+ bpp"))) << *(system + 2);
    EXPECT_EQ(*(system + 3), std::string(100, '-'));

    // In UTF-8, a name with its letters as a Linux editor shows them.
    TExceptionDialog::LogExceptionReport("", std::runtime_error(Utf8ToAnsi("Druhá chyba: ŘÁDEK.TXT.")), log);
    lines = Lines(ReadFile(log));
    const auto second = std::find(lines.begin() + 3, lines.end(), std::string(100, '='));
    ASSERT_NE(second, lines.end());
    EXPECT_EQ(*(second - 1), "");  // one empty line between entries
    EXPECT_EQ(*(second + 3), "");  // an empty prefix: the message starts on the next line
    EXPECT_EQ(*(second + 4), "Druhá chyba: ŘÁDEK.TXT.");
}

// A name of another user's choosing in an entry keeps its control characters escaped, so that a
// terminal the log is read on obeys none of them.
TEST_F(ExceptionDialogTest, ControlCharactersOfAnEntryAreWrittenEscaped) {
    TExceptionDialog::LogExceptionReport("Tisk souboru [\x1b]0;PREVZATO\x07.TXT]",
                                         std::runtime_error("Soubor [a\x1b[2J] nelze cist"), log);
    const std::string text = ReadFile(log);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find('\x07'), std::string::npos);
    EXPECT_NE(text.find("Tisk souboru [\\x1b]0;PREVZATO\\x07.TXT]"), std::string::npos) << text;
    EXPECT_NE(text.find("Soubor [a\\x1b[2J] nelze cist"), std::string::npos) << text;
}

// The log says each thing once: the exception's text below its message only where it adds to it,
// and the calls that led to the report only for a fault of the program (no memory, a broken
// assumption, an exception of no known kind), not for the everyday failures of our own kinds.
TEST_F(ExceptionDialogTest, TheLogSaysEachThingOnceAndAStackForFaultsOnly) {
    const std::string stopped = "Tiskárna [Kasa] není dostupná: plánovač tisku CUPS neběží";
    const std::string readOnly = "Nelze uložit PDF soubor [/srv/PDF/F.PDF]";
    const std::string failed = "Chyba při tisku souboru [A.TXT]";
    const struct {
        const char* name;
        std::string prefix;  // the texts in UTF-8
        std::exception_ptr error;
        std::vector<std::string> message;  // the entry's lines up to the details
        bool stack;
    } cases[] = {
        {"the same text", stopped, std::make_exception_ptr(SpoolgateError(Utf8ToAnsi(stopped))), {stopped}, false},
        {"a reason added",
         readOnly,
         std::make_exception_ptr(IoError(Utf8ToAnsi(readOnly + ": disk je jen pro čtení"), "/srv/PDF/F.PDF")),
         {readOnly, "disk je jen pro čtení."},
         false},
        {"another text",
         failed,
         std::make_exception_ptr(FormatError(Utf8ToAnsi("Tiskový soubor je poškozený"))),
         {failed, "Tiskový soubor je poškozený."},
         false},
        {"no memory", failed, std::make_exception_ptr(std::bad_alloc()), {failed, "std::bad_alloc."}, true},
        {"a broken assumption",
         "Chyba",
         std::make_exception_ptr(std::out_of_range("vector::_M_range_check")),
         {"Chyba", "vector::_M_range_check."},
         true},
        {"of no known kind",
         "",
         std::make_exception_ptr(std::runtime_error(Utf8ToAnsi("Neznámá chyba"))),
         {"", "Neznámá chyba."},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(log.c_str());
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& error) {
            TExceptionDialog::LogExceptionReport(Utf8ToAnsi(c.prefix), error, log);
        }
        const std::string text = ReadFile(log);
        const std::vector<std::string> lines = Lines(text);
        ASSERT_GT(lines.size(), 4 + c.message.size()) << text;
        // Three lines of the stamp, the message, an empty line, the details.
        const std::vector<std::string> message(lines.begin() + 3, lines.begin() + 3 + c.message.size());
        EXPECT_EQ(message, c.message) << text;
        EXPECT_EQ(lines[3 + c.message.size()], "") << text;
        EXPECT_EQ(lines[4 + c.message.size()].rfind("Exception class: ", 0), 0u) << text;
        EXPECT_EQ(text.find("Stack list") != std::string::npos, c.stack) << text;
    }
}

// A full log is set aside as "<name>.old" and a new one begun; the one set aside before goes.
TEST_F(ExceptionDialogTest, AFullLogTurnsOverIntoTheOldOne) {
    std::ofstream(log + ".old", std::ios::binary) << "oldest";
    std::ofstream(log, std::ios::binary) << std::string(TSimpleExceptionLog::kMaxLogBytes, 'x');
    TExceptionDialog::LogExceptionReport("Tisk", std::runtime_error(Utf8ToAnsi("Chyba po zaplnění")), log);
    EXPECT_EQ(ReadFile(log + ".old").size(), static_cast<size_t>(TSimpleExceptionLog::kMaxLogBytes));
    const std::string fresh = ReadFile(log);
    EXPECT_EQ(fresh.substr(0, 100), std::string(100, '='));
    EXPECT_NE(fresh.find("Chyba po zaplnění"), std::string::npos);
    EXPECT_LT(fresh.size(), 100000u);
}

TEST_F(ExceptionDialogTest, RoutingAndNoPasswordInTheLog) {
    // A refused value: a warning box only, nothing logged.
    std::string caption;
    ui.OnModal = [&caption](QDialog& d) {
        caption = FromQString(d.windowTitle());
        static_cast<TMessageForm&>(d).DefaultButton()->click();
    };
    HandleApplicationException(GCustomValidateException(Utf8ToAnsi("Hodnota musí být 1 až 99")));
    EXPECT_EQ(AnsiToUtf8(caption), "Varování");

    // Anything else: the report, with the message and the class in its details.
    std::string message;
    std::string details;
    ui.OnModal = [&](QDialog& d) {
        auto& report = static_cast<TExceptionDialog&>(d);
        caption = FromQString(report.windowTitle());
        message = FromQString(report.TextLabel->toPlainText());
        details = FromQString(report.DetailsMemo->toPlainText());
        EXPECT_FALSE(report.DetailsShown());
        report.DetailsBtn->click();
        EXPECT_TRUE(report.DetailsShown());
        EXPECT_EQ(report.DetailsBtn->text(), "<< &Detaily");
        report.SendBtn->click();
        // A second exception while the report is open: the plain box, not a second report.
        HandleApplicationException(std::runtime_error("znovu"));
        report.OkBtn->click();
    };
    TExceptionDialog::ShowExceptionReport(std::runtime_error("Chyba SMTP: heslo=Tajne1 odmitnuto"), "", log);
    EXPECT_EQ(AnsiToUtf8(caption), "Spoolgate - chyba v aplikaci");
    EXPECT_EQ(message, "Chyba SMTP: heslo=Tajne1 odmitnuto.");
    EXPECT_NE(details.find("Exception class: std::runtime_error"), std::string::npos);
    const std::string logged = ReadFile(log);
    EXPECT_EQ(logged.find("Tajne1"), std::string::npos);
    EXPECT_NE(logged.find("heslo=***"), std::string::npos);
    ASSERT_EQ(ui.Urls.size(), 1u);  // a mail composed for the user, never sent by us
    EXPECT_EQ(ui.Urls[0].rfind("mailto:", 0), 0u);
    EXPECT_EQ(ui.Urls[0].find("Tajne1"), std::string::npos);
}

// The report opens with the focus on OK, and Ctrl+C copies the whole report wherever the focus
// is, also in the message text, which would copy only its selection.
TEST_F(ExceptionDialogTest, CtrlCCopiesTheReportFromAnyControl) {
    QWidget* focused = nullptr;
    std::vector<std::string> copies;
    std::string report;
    ui.OnModal = [&](QDialog& d) {
        auto& dialog = static_cast<TExceptionDialog&>(d);
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        focused = QApplication::focusWidget();
        report = dialog.ReportText();
        for (QWidget* target : {focused, static_cast<QWidget*>(dialog.TextLabel)}) {
            QGuiApplication::clipboard()->clear();
            target->setFocus();
            QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
            copies.push_back(FromQString(QGuiApplication::clipboard()->text()));
        }
        dialog.OkBtn->click();
    };
    TExceptionDialog::ShowExceptionReport(std::runtime_error("Tiskárna neodpovídá"), "", log);
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("OkBtn"));
    const std::string expected = FromQString(ToQString(report));
    EXPECT_EQ(copies, (std::vector<std::string>{expected, expected}));
    EXPECT_NE(report.find("Exception class: std::runtime_error"), std::string::npos);
}

TEST_F(ExceptionDialogTest, UnwritableLogStillShowsTheReport) {
    ui.OnModal = [](QDialog& d) { static_cast<TExceptionDialog&>(d).OkBtn->click(); };
    TExceptionDialog::ShowExceptionReport(std::runtime_error("x"), "", "/proc/nowhere/x_Err.log");
    EXPECT_EQ(ui.Modals, 1);
}

TEST_F(ExceptionDialogTest, GalleryPicture) {
    TExceptionDialog dialog(log);
    dialog.BuildReport(IoError(Utf8ToAnsi("Soubor /home/uctarna/TISK/KTISKU/F0001.TXT nelze smazat: Přístup odepřen"),
                               "/home/uctarna/TISK/KTISKU/F0001.TXT"),
                       Utf8ToAnsi("Tisk se nepodařilo dokončit."), false);
    dialog.CreateDetails();
    dialog.SetDetailsShown(true);
    dialog.resize(560, 360);
    dialog.show();
    QDir().mkpath(QStringLiteral(SG_GALLERY_DIR));
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(SG_GALLERY_DIR "/ExceptionDialog.png")));
}

}  // namespace
}  // namespace sg
