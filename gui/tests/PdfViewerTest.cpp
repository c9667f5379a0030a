// The PDF viewer: pages, zoom and fit, protected PDFs, the desktop's viewer and printing.
#include "base/text/Ansi.h"
#include "gui/QtText.h"
#include "gui/pdf/IPdfPrinting.h"
#include "gui/pdf/PdfShow.h"
#include "gui/pdf/TControlPDFViewer.h"
#include "gui/pdf/TPDFViewer.h"
#include "gui/pdf/TPdfPageView.h"
#include "gui/tests/FakeUiServices.h"
#include "gui/tests/PdfFixtures.h"
#include "testsupport/ActiveWindow.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/SkipRules.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QPdfDocument>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>

namespace sg {
namespace {

class PdfViewerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        threePages_ = dir_.filePath(QStringLiteral("tri strany.pdf"));
        test::WritePdf(threePages_, 3);
    }
    std::string Ansi(const QString& path) const { return FromQString(path); }
    QString Position(TControlPDFViewer& viewer) const {
        return viewer.findChild<QToolButton*>(QStringLiteral("ToolButtonPagePosition"))->text();
    }

    FakeUiServices ui_;
    QTemporaryDir dir_;
    QString threePages_;
};

TEST_F(PdfViewerTest, PageButtonsFollowThePageAndTwoPagesStepByTwo) {
    TControlPDFViewer viewer;
    viewer.resize(600, 500);
    viewer.show();
    ASSERT_TRUE(viewer.LoadFile(Ansi(threePages_), ""));
    EXPECT_EQ(Position(viewer), QStringLiteral("1 / 3"));
    EXPECT_FALSE(viewer.Action("btnPreviousPage")->isEnabled());
    EXPECT_TRUE(viewer.Action("btnNextPage")->isEnabled());
    viewer.Action("btnNextPage")->trigger();
    EXPECT_EQ(Position(viewer), QStringLiteral("2 / 3"));
    viewer.LastPage();
    EXPECT_EQ(Position(viewer), QStringLiteral("3 / 3"));
    EXPECT_FALSE(viewer.Action("btnNextPage")->isEnabled());

    viewer.FirstPage();
    viewer.Action("btnTwoPages")->trigger();
    EXPECT_TRUE(viewer.View().TwoPages());
    viewer.NextPage();
    EXPECT_EQ(viewer.View().CurrentPage(), 2);

    // A one-page PDF: both page buttons off.
    const QString one = dir_.filePath(QStringLiteral("one.pdf"));
    test::WritePdf(one, 1);
    ASSERT_TRUE(viewer.LoadFile(Ansi(one), ""));
    EXPECT_EQ(Position(viewer), QStringLiteral("1 / 1"));
    EXPECT_FALSE(viewer.Action("btnPreviousPage")->isEnabled());
    EXPECT_FALSE(viewer.Action("btnNextPage")->isEnabled());
}

TEST_F(PdfViewerTest, ZoomAndFitChangeThePageSizeAndPointsMapToPercent) {
    TControlPDFViewer viewer;
    viewer.resize(600, 500);
    viewer.show();
    ASSERT_TRUE(viewer.LoadFile(Ansi(threePages_), ""));
    TPdfPageView& view = viewer.View();
    viewer.FitWidth();
    const double width = view.Zoom();
    viewer.FullPage();
    const double page = view.Zoom();
    EXPECT_LT(page, width);  // a whole A4 page in a wide window is smaller than one across it
    viewer.ZoomIn();
    EXPECT_GT(view.Zoom(), page);
    EXPECT_EQ(view.Fit(), TPdfPageView::TFit::None);
    viewer.ZoomOut();
    EXPECT_NEAR(view.Zoom(), page, 1e-9);

    // The middle of the first page is 50 % / 50 %.
    viewer.FitWidth();
    view.FirstPage();
    const double pageWidth = 595 * TPdfPageView::kBaseScale * view.Zoom();
    const double pageHeight = 842 * TPdfPageView::kBaseScale * view.Zoom();
    const QPoint middle(view.viewport()->width() / 2, static_cast<int>(8 + pageHeight / 2) - view.ScrollPosition().y());
    const auto point = view.PointAt(middle);
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(point->Page, 0);
    EXPECT_NEAR(point->Percent.x(), 50, 100.0 / pageWidth + 1);
    EXPECT_NEAR(point->Percent.y(), 50, 100.0 / pageHeight + 1);
    EXPECT_FALSE(view.PointAt(QPoint(1, 1)).has_value());  // the grey margin is no page
}

// The system's passwords are Windows-1250; the file holds the password as typed, Czech letters
// and all. A PDF that cannot be shown says why in place of its pages.
TEST_F(PdfViewerTest, AProtectedPdfOpensWithItsPasswordOnly) {
    for (const char* password : {"tajne", "Řeřicha7"}) {
        const QString locked = dir_.filePath(QStringLiteral("locked.pdf"));
        QFile::remove(locked);
        if (!test::EncryptPdf(threePages_, locked, QString::fromUtf8(password)))
            SG_SKIP_MISSING_TOOL() << "qpdf is missing";
        TControlPDFViewer viewer;
        EXPECT_FALSE(viewer.LoadFile(Ansi(locked), "")) << password;
        EXPECT_EQ(viewer.View().PageCount(), 0);
        EXPECT_TRUE(viewer.View().Notice().contains(QStringLiteral("nelze zobrazit: je chráněn heslem")))
            << viewer.View().Notice().toStdString();
        EXPECT_FALSE(viewer.LoadFile(Ansi(locked), "jine")) << password;
        EXPECT_FALSE(viewer.LoadFile(Ansi(locked), "Rericha7")) << password;
        EXPECT_TRUE(viewer.LoadFile(Ansi(locked), Utf8ToAnsi(password))) << password;
        EXPECT_EQ(viewer.View().PageCount(), 3);
        EXPECT_TRUE(viewer.View().Notice().isEmpty());
    }
    const QString damaged = dir_.filePath(QStringLiteral("poskozeny.pdf"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 nothing more");
    file.close();
    TControlPDFViewer viewer;
    EXPECT_FALSE(viewer.LoadFile(Ansi(damaged), ""));
    EXPECT_EQ(viewer.View().Notice(), QStringLiteral("PDF soubor [") + damaged +
                                          QStringLiteral("] nelze zobrazit: soubor není PDF nebo je poškozený."));
}

TEST_F(PdfViewerTest, WindowOfAMissingFileIsEmptyAndTheDesktopViewerClosesIt) {
    {
        TPDFViewer window(nullptr, Ansi(dir_.filePath(QStringLiteral("chybi.pdf"))), "", "");
        EXPECT_EQ(window.Viewer().View().PageCount(), 0);
        EXPECT_TRUE(window.Status().currentMessage().isEmpty());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("PDF soubor"));
    }
    std::vector<std::string> opened;
    const TPdfShellOpener previous = SetPdfShellOpener([&opened](const std::string& name) {
        opened.push_back(name);
        return true;
    });
    auto* window = new TPDFViewer(nullptr, Ansi(threePages_), "", "");
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TPDFViewer> guard(window);
    window->show();
    EXPECT_EQ(window->Status().currentMessage(), threePages_);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("[") + threePages_ + QStringLiteral("]")));
    EXPECT_TRUE(window->Viewer().Action("btnClose")->isVisible());
    window->Viewer().Action("btnDefaultViewer")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], threePages_.toStdString());
    QApplication::processEvents();  // the posted close
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    SetPdfShellOpener(previous);
}

// Esc and Ctrl+W close the viewer window, whichever of its controls has the focus; the window then
// goes.
TEST_F(PdfViewerTest, EscAndCtrlWCloseTheWindowWhereverTheFocusIs) {
    const struct {
        const char* name;
        QKeyCombination key;
        bool onMenuBar;
    } cases[] = {
        {"Esc in the pages", Qt::Key_Escape, false},
        {"Ctrl+W in the pages", Qt::ControlModifier | Qt::Key_W, false},
        {"Ctrl+W on the menu bar", Qt::ControlModifier | Qt::Key_W, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* window = new TPDFViewer(nullptr, Ansi(threePages_), "", "");
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowState(Qt::WindowNoState);
        QPointer<TPDFViewer> guard(window);
        ASSERT_TRUE(test::ShowActive(*window));
        QWidget* target = c.onMenuBar ? static_cast<QWidget*>(&window->Menu()) : &window->Viewer().View();
        target->setFocus();
        QTest::keyClick(target, c.key.key(), c.key.keyboardModifiers());
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
        delete guard.data();
    }
}

// A temporary copy (the save dialog's PDF before it is saved) is called by the report's name in the
// title and the status bar, never by its temporary path.
TEST_F(PdfViewerTest, ATemporaryCopyIsCalledByTheReportsName) {
    TPDFViewer window(nullptr, Ansi(threePages_), "", "", test::U("Faktura č. 117"));
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("PDF soubor  [Faktura č. 117]"));
    EXPECT_EQ(window.Status().currentMessage(), QString::fromUtf8("Faktura č. 117"));
    EXPECT_EQ(window.Viewer().View().PageCount(), 3);
}

// The desktop's opener says in English on its standard error which browsers it tried in vain
// ("www-browser: not found"); none of it reaches the program's, the exit code tells. The real
// xdg-open, with no program for PDF files and a browser that is not there.
TEST_F(PdfViewerTest, TheDesktopsOpenerSaysNothingOnOurStandardError) {
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/xdg-open"))) SG_SKIP_MISSING_TOOL() << "xdg-open is missing";
    const std::string empty = dir_.filePath(QStringLiteral("nic")).toStdString();
    std::filesystem::create_directory(empty);
    test::ScopedEnv display("DISPLAY", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt),
        data("XDG_DATA_HOME", empty), dataDirs("XDG_DATA_DIRS", empty), browser("BROWSER", empty + "/prohlizec");
    ::testing::internal::CaptureStderr();
    const bool taken = RunDesktopOpener("xdg-open", threePages_.toStdString());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(taken);
    EXPECT_EQ(said, "");
}

// The desktop's PDF viewer is no Windows facility here: no command is named after Windows.
TEST_F(PdfViewerTest, CommandsNameWhatTheyDoOnThisDesktop) {
    TPDFViewer window(nullptr, Ansi(threePages_), "", "");
    const QList<QAction*> actions = window.findChildren<QAction*>();
    ASSERT_FALSE(actions.isEmpty());
    for (const QAction* action : actions)
        EXPECT_FALSE(action->text().contains(QStringLiteral("Windows"))) << action->text().toStdString();
}

TEST_F(PdfViewerTest, PdfShowTakesTheDesktopViewerElseItsOwnWindow) {
    int asked = 0;
    bool answer = true;
    const TPdfShellOpener previous = SetPdfShellOpener([&](const std::string&) {
        ++asked;
        return answer;
    });
    EXPECT_TRUE(PDFShow(Ansi(threePages_), "", "", false, false));
    EXPECT_EQ(CurrentPDFViewer(), nullptr);
    answer = false;
    EXPECT_FALSE(PDFShow(Ansi(threePages_), "", "", false, false));  // the desktop failed: our own
    ASSERT_NE(CurrentPDFViewer(), nullptr);
    EXPECT_EQ(CurrentPDFViewer()->Viewer().View().PageCount(), 3);
    EXPECT_FALSE(PDFShow(Ansi(threePages_), "", "", true, true));  // internal, modal: never the desktop
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ui_.Modals, 1);
    FreePDFViewer();
    EXPECT_EQ(CurrentPDFViewer(), nullptr);
    SetPdfShellOpener(previous);
}

// xdg-open's answer decides: a viewer that took the file (0), or an opener still running the
// viewer itself when the wait is over; "no program for PDF files" (3), another failure or no
// opener at all leave the PDF to the program's own viewer.
TEST_F(PdfViewerTest, TheDesktopsOpenerCountsOnlyWhenItTookTheFile) {
    const QString stop = dir_.filePath(QStringLiteral("stop"));
    const auto opener = [this](const char* name, const std::string& body) {
        const std::string path = dir_.filePath(QString::fromLatin1(name)).toStdString();
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    };
    const std::string pdf = threePages_.toStdString();
    EXPECT_TRUE(RunDesktopOpener(opener("took", "[ -f \"$1\" ] && exit 0; exit 2"), pdf));
    EXPECT_FALSE(RunDesktopOpener(opener("none", "exit 3"), pdf));
    EXPECT_FALSE(RunDesktopOpener(opener("failed", "exit 4"), pdf));
    EXPECT_FALSE(RunDesktopOpener(dir_.filePath(QStringLiteral("missing")).toStdString(), pdf));
    // Runs the viewer itself: still running when the (short) wait is over; collected once it ends.
    const QString pidFile = dir_.filePath(QStringLiteral("pid"));
    const std::string runs = opener("runs", "echo $$ > '" + pidFile.toStdString() + "'; while [ ! -e '" +
                                                stop.toStdString() + "' ]; do sleep 0.05; done");
    EXPECT_TRUE(RunDesktopOpener(runs, pdf, std::chrono::milliseconds(100)));
    ASSERT_TRUE(test::PumpUntil([&] { return QFileInfo(pidFile).size() > 0; }, 20000));
    QFile pidText(pidFile);
    ASSERT_TRUE(pidText.open(QIODevice::ReadOnly));
    const QString process = QStringLiteral("/proc/") + QString::fromLatin1(pidText.readAll()).trimmed();
    QFile(stop).open(QIODevice::WriteOnly);
    EXPECT_TRUE(test::PumpUntil([&] { return !QFileInfo::exists(process); }, 20000)) << "left as a zombie";

    // The viewer's button: nothing took the file, so the window stays and says so.
    const std::string none = opener("none", "exit 3");
    const TPdfShellOpener previous =
        SetPdfShellOpener([&none](const std::string& name) { return RunDesktopOpener(none, name); });
    auto* window = new TPDFViewer(nullptr, Ansi(threePages_), "", "");
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TPDFViewer> guard(window);
    window->show();
    window->Viewer().Action("btnDefaultViewer")->trigger();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(ui_.Modals, 1);
    EXPECT_NE(ui_.HeadlessTexts.back().find(Ansi(threePages_)), std::string::npos);
    delete window;
    // PDFShow then shows it in the program's own viewer.
    EXPECT_FALSE(PDFShow(Ansi(threePages_), "", "", false, false));
    ASSERT_NE(CurrentPDFViewer(), nullptr);
    FreePDFViewer();
    SetPdfShellOpener(previous);
}

// Printers that keep what they were given.
struct RecordingPrinting : IPdfPrinting {
    std::vector<std::string> Printers() override { return {"Kancelar", "Sklad"}; }
    std::string DefaultPrinter() override { return "Sklad"; }
    void PrintPdf(const std::string& printer, const std::string& title, std::string_view pdf, int copies) override {
        jobs.push_back({printer, title, std::string(pdf), copies});
    }
    struct Job {
        std::string printer, title, pdf;
        int copies;
    };
    std::vector<Job> jobs;
};

TEST_F(PdfViewerTest, PrintRendersEveryPageOfAProtectedPdfForTheChosenPrinter) {
    const QString locked = dir_.filePath(QStringLiteral("locked.pdf"));
    if (!test::EncryptPdf(threePages_, locked, QStringLiteral("tajne"))) SG_SKIP_MISSING_TOOL() << "qpdf is missing";
    RecordingPrinting printing;
    IPdfPrinting* previous = SetPdfPrinting(&printing);
    TControlPDFViewer viewer;
    ASSERT_TRUE(viewer.LoadFile(Ansi(locked), "tajne"));
    ui_.OnModal = [](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("printer"))->currentText(), QStringLiteral("Sklad"));
        dialog.accept();
    };
    EXPECT_TRUE(viewer.Print());
    ASSERT_EQ(printing.jobs.size(), 1u);
    EXPECT_EQ(printing.jobs[0].printer, "Sklad");
    EXPECT_EQ(printing.jobs[0].title, "locked.pdf");
    // What the printer gets opens without a password and has the three pages.
    QFile out(dir_.filePath(QStringLiteral("printed.pdf")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(printing.jobs[0].pdf.data(), static_cast<qint64>(printing.jobs[0].pdf.size()));
    out.close();
    QPdfDocument printed;
    ASSERT_EQ(printed.load(out.fileName()), QPdfDocument::Error::None);
    EXPECT_EQ(printed.pageCount(), 3);

    ui_.OnModal = [](QDialog& dialog) { dialog.reject(); };
    EXPECT_FALSE(viewer.Print());
    EXPECT_EQ(printing.jobs.size(), 1u);
    SetPdfPrinting(previous);
}

}  // namespace
}  // namespace sg
