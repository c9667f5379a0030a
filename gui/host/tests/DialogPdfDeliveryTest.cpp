// A PDF job with the save dialog, driven as a user would: the dialog's choices end in the right
// file, the password in its protection, the mail in a request to the head of the delivery chain,
// and a cancelled dialog keeps the spool file. Printing from the viewer goes to a private CUPS.
#include "gui/host/TDialogPdfDelivery.h"

#include "base/text/Ansi.h"
#include "engine/PrintSpoolFile.h"
#include "engine/TPrintObject.h"
#include "engine/delivery/TPdfSigning.h"
#include "engine/output/TPrintEngineAssembly.h"
#include "gui/QtText.h"
#include "gui/TQtUiServices.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/dialogs/TMessageForm.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGFilenameEdit.h"
#include "gui/host/PdfViewCopy.h"
#include "gui/host/TMailPdfDelivery.h"
#include "gui/host/TSchedulerPdfPrinting.h"
#include "gui/pdf/PdfRendering.h"
#include "gui/pdf/PdfShow.h"
#include "gui/pdf/TControlPDFViewer.h"
#include "gui/pdf/TPDFSave.h"
#include "gui/pdf/TPDFViewer.h"
#include "gui/pdf/TPdfPageView.h"
#include "pdfsign/TCertificateStore.h"
#include "platform/printing/TCupsPrinterSystem.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/CupsTestServer.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/InternalPdfJob.h"
#include "testsupport/MailDesktop.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SigningTestKit.h"
#include "testsupport/SkipRules.h"
#include "testsupport/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace sg {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Answers the modal windows one after the other, each with the next step of a script, as soon as
// it is open (the window's exec() waits meanwhile).
class ModalScript {
public:
    using TStep = std::function<void(QWidget&)>;
    explicit ModalScript(std::deque<TStep> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal->property("sgAnswered").toBool() || steps_.empty()) return;
            modal->setProperty("sgAnswered", true);
            // Outside the timer's own call: a step may open a window of its own and wait on it.
            QTimer::singleShot(0, modal, [modal, step = std::move(steps_.front())] { step(*modal); });
            steps_.pop_front();
        });
        timer_.start(20);
    }
    bool Done() const { return steps_.empty(); }

private:
    std::deque<TStep> steps_;
    QTimer timer_;
};

template <class T>
T& Child(QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) throw std::runtime_error(std::string("no child ") + name);
    return *child;
}

// The head of the delivery chain as the mail decorator will be: it records the mail and passes
// everything else on.
class RecordingMail final : public IPdfDelivery {
public:
    explicit RecordingMail(IPdfDelivery& inner) : inner_(inner) {}
    bool SaveDialog(TPrintObject& job, const TDialogRequest& r, bool& show, bool& reactivate) override {
        return inner_.SaveDialog(job, r, show, reactivate);
    }
    void SendMail(TPrintObject&, const TMail& mail) override { mails.push_back(mail); }
    bool Sign(TPrintObject& job, const std::string& f, const std::string& s, int x, int y, bool d) override {
        return inner_.Sign(job, f, s, x, y, d);
    }
    void Show(TPrintObject& job, const std::string& f, const std::string& p) override { inner_.Show(job, f, p); }
    std::vector<TMail> mails;

private:
    IPdfDelivery& inner_;
};

class DialogPdfDeliveryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    void SetUp() override {
        previous_ = SetUiServices(&onScreen_);
        test::SetUpInternalPdfJob(job_, codes_, path_, dir_.Root());
        job_.Ini.PDFAutoSave = false;  // every PDF goes to the save dialog
        job_.Ini.ShowPDFAfterSave = false;
        std::ofstream(dir_ / "SPOOLGATE.INI", std::ios::binary) << "[System]\r\nShowPDFAfterSave=0\r\n";
        dialogs_.ConfigFile = dir_ / "Config.ini";
        dialogs_.TempFolder = dir_.MakeDir("tmp");
        dialogs_.SetChainHead(mail_);
        opener_ = SetPdfShellOpener([this](const std::string& name) {
            opened_.push_back(name);
            return true;
        });
    }
    void TearDown() override {
        SetPdfShellOpener(opener_);
        SetUiServices(previous_);
    }
    // What a checking tool says, its output and errors together.
    std::string Tool(const std::string& program, const std::vector<std::string>& arguments) const {
        std::string out, err;
        test::ChildProcess::Run("/usr/bin/" + program, arguments, {}, dir_ / program, &out, &err);
        return out + err;
    }
    // One visible signature, "Firma", at the bottom left, with the kit's certificate.
    static TSigningList VisibleSigning(const test::SigningTestKit& kit) {
        TSigningList signing(1);
        signing[0].Name = "Firma";
        signing[0].DoSignType = 1;
        signing[0].SignPosition = 3;
        signing[0].Reason = Utf8ToAnsi("Schvaluji tento dokument");
        signing[0].Certificate = TCertificateStore(kit.StoreFolder()).Certificates().at(0).IdString;
        return signing;
    }
    std::string Spool(const std::string& name) const {
        return dir_.Write(name, "Faktura 117\r\nKovovyroba Novak, Brno\r\nCelkem 48 275,00 Kc\r\n");
    }

    test::ScratchFolder dir_{"savedlg"};
    TQtUiServices onScreen_{true};
    IUiServices* previous_ = nullptr;
    test::ScriptedEngineHost host_;
    TPrintObject job_{host_};
    TCodeList codes_;
    TPathRec path_;
    test::FakePrinterSystem printers_;
    TDialogPdfDelivery dialogs_{UnavailablePdfDelivery()};
    RecordingMail mail_{dialogs_};
    TPrintEngineAssembly assembly_{job_, printers_, mail_};
    TPdfShellOpener opener_;
    std::vector<std::string> opened_;
};

TEST_F(DialogPdfDeliveryTest, NameFolderPasswordShowAndMailEndInTheRightFile) {
    const std::string target = dir_ / "out/Faktura 117.PDF";
    ModalScript script({
        // The first dialog: a password, which makes the job print its PDF again.
        [](QWidget& save) {
            EXPECT_EQ(save.objectName(), QStringLiteral("PDFSave"));
            Child<QPushButton>(save, "btnProtectByPassword").click();
        },
        [](QWidget& password) {
            Child<QLineEdit>(password, "password").setText(QStringLiteral("tajne heslo"));
            static_cast<QDialog&>(password).accept();
        },
        // The second dialog: the file, show after saving, and mail.
        [&target](QWidget& save) {
            EXPECT_TRUE(Child<QWidget>(save, "lblProtectedByPassword").isVisible());
            Child<TGFilenameEdit>(save, "edtFileName").setText(ToQString(Utf8ToAnsi(target)));
            Child<TGCheckBox>(save, "chkShowPDFAfterSave").click();
            Child<QPushButton>(save, "btnSave").click();
        },
    });
    EXPECT_TRUE(PrintSpoolFile(job_, Spool("FAKTURA.TXT"), &path_, false));
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(fs::exists(target));
    const std::string encryption =
        Tool("qpdf", {"--show-encryption", "--show-encryption-key", "--password=tajne heslo", target});
    EXPECT_THAT(encryption, HasSubstr("R = 3"));
    // Revision 3 is RC4 with a key of up to 128 bits; the key itself shows its length.
    EXPECT_THAT(encryption, ::testing::ContainsRegex("Encryption key = [0-9a-f]{32}\n"));
    EXPECT_THAT(Tool("pdftotext", {"-upw", "tajne heslo", target, "-"}), HasSubstr("Faktura 117"));
    EXPECT_THAT(opened_, ::testing::ElementsAre(target));  // shown after saving
    EXPECT_TRUE(job_.Ini.ShowPDFAfterSave);                // and the choice kept
    EXPECT_TRUE(mail_.mails.empty());

    // Mail from the dialog goes to the head of the chain with the saved file.
    const std::string second = dir_ / "out/Dodaci list.PDF";
    ModalScript mail({[&second](QWidget& save) {
        Child<TGFilenameEdit>(save, "edtFileName").setText(ToQString(second));
        Child<QPushButton>(save, "btnSendMail").click();
    }});
    job_.Ini.OpenAfterSave = false;
    EXPECT_TRUE(PrintSpoolFile(job_, Spool("DODACI.TXT"), &path_, false));
    ASSERT_EQ(mail_.mails.size(), 1u);
    EXPECT_EQ(mail_.mails[0].File, second);
    EXPECT_EQ(mail_.mails[0].Subject, "Dodaci list");
    EXPECT_TRUE(fs::exists(second));
}

// "Odeslat mailem" with the factory settings: the PDF is stored and handed to the desktop's mail
// client through the real xdg-email, its name the subject and no body. Without a client the user
// is told why in Czech and the dialog stays open with the PDF stored; once there is one, the same
// button sends it.
TEST_F(DialogPdfDeliveryTest, OdeslatMailemHandsTheStoredPdfToTheDesktopsMailClient) {
    const std::string runtime = dir_.MakeDir("run");
    fs::permissions(runtime, fs::perms::owner_all);
    const test::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime);
    test::MailDesktop desktop;
    TMailPdfDelivery client(dialogs_);
    dialogs_.SetChainHead(client);
    job_.Ini.MailsBySMTP = false;
    job_.Ini.OpenAfterSave = false;
    ASSERT_EQ(job_.Ini.MapiClient, Utf8ToAnsi("Výchozí klient"));
    const std::string target = dir_ / "out/Faktura 117 – kopie.PDF";
    std::vector<std::string> told;
    ModalScript script({
        [&](QWidget& save) {
            Child<TGFilenameEdit>(save, "edtFileName").setText(QString::fromStdString(target));
            Child<QPushButton>(save, "btnSendMail").click();
            told = host_.Texts(test::ScriptedEngineHost::CallKind::Warning);
            EXPECT_TRUE(save.isVisible());
            EXPECT_TRUE(fs::exists(target));
            desktop.InstallRecordingClient("Pošta", "mailclient", true);
            Child<QPushButton>(save, "btnSendMail").click();
            // Sent, the dialog is closed; else it is given up, so that the job ends.
            if (save.isVisible()) Child<QPushButton>(save, "btnCancel").click();
        },
        // "Přepsat existující soubor?": yes.
        [](QWidget& question) { static_cast<TMessageForm&>(question).DefaultButton()->click(); },
    });
    EXPECT_TRUE(PrintSpoolFile(job_, Spool("FAKTURA.TXT"), &path_, false));
    EXPECT_TRUE(script.Done());
    EXPECT_THAT(told, ::testing::ElementsAre(Utf8ToAnsi("Nelze odeslat mail pomocí SendSimpleMAPI!\r\nNení nastaven "
                                                        "žádný poštovní program: xdg-email nenašel program pro "
                                                        "odkazy mailto:.")));
    const auto start = desktop.NextStart();
    ASSERT_TRUE(start);
    ASSERT_EQ(start->size(), 2u);
    test::MailtoParts mail = test::ParseMailto(start->back());
    EXPECT_TRUE(mail.To.empty());
    const std::string attached = test::AttachedFile(mail.Fields["attach"]);
    mail.Fields.erase("attach");
    EXPECT_EQ(mail.Fields, (std::map<std::string, std::string>{{"subject", "Faktura 117 – kopie"}}));
    EXPECT_EQ(fs::path(attached).filename(), "Faktura 117 – kopie.PDF");
    EXPECT_EQ(test::ReadAll(attached), test::ReadAll(target));
    EXPECT_EQ(attached.rfind(runtime, 0), 0u) << attached;
}

// "Storno" is the user's answer: nothing is stored, nothing is reported, and the job is done, so
// that the dialog does not come back for the same file at the next pass.
TEST_F(DialogPdfDeliveryTest, ACancelledDialogEndsTheJobAndStoresNothing) {
    ModalScript script({[](QWidget& save) { Child<QPushButton>(save, "btnCancel").click(); }});
    const std::string spool = Spool("ZRUSIT.TXT");
    EXPECT_TRUE(PrintSpoolFile(job_, spool, &path_, false));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(fs::is_empty(dir_ / "pdf"));
    EXPECT_EQ(host_.Count(test::ScriptedEngineHost::CallKind::Error) +
                  host_.Count(test::ScriptedEngineHost::CallKind::Warning),
              0);
}

// Where nobody can see the dialog, nobody decided: the spool file stays for a later try, and that
// is said once, not at every try.
TEST_F(DialogPdfDeliveryTest, WithoutADisplayTheSpoolFileStaysAndThatIsSaidOnce) {
    TQtUiServices offScreen{false};
    SetUiServices(&offScreen);
    const std::string spool = Spool("BEZOBRAZOVKY.TXT");
    EXPECT_FALSE(PrintSpoolFile(job_, spool, &path_, false));
    EXPECT_FALSE(PrintSpoolFile(job_, spool, &path_, false));
    SetUiServices(&onScreen_);
    EXPECT_TRUE(fs::exists(spool));
    EXPECT_TRUE(fs::is_empty(dir_ / "pdf"));
    std::vector<std::string> told;
    for (const auto& event : host_.Events()) {
        if (event.Call == test::ScriptedEngineHost::CallKind::Error ||
            event.Call == test::ScriptedEngineHost::CallKind::Warning) {
            told.push_back(event.Text + " " + event.ErrorText);
        }
    }
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_THAT(told[0], HasSubstr(Utf8ToAnsi("nelze zobrazit: není k dispozici obrazovka")));
}

TEST_F(DialogPdfDeliveryTest, SignOnlyDialogSignsAnExistingPdfIntoItsFolder) {
    const test::SigningTestKit& kit = test::SharedSigningBench().Kit;
    TSigningList signing = VisibleSigning(kit);
    job_.Request.SigningList = &signing;
    dialogs_.StoreFolder = kit.StoreFolder();
    dialogs_.InstallSignDialog(job_);
    job_.Ini.PDFAutoSave = true;
    ASSERT_TRUE(PrintSpoolFile(job_, Spool("SMLOUVA.TXT"), &path_, false));
    const std::string pdf = dir_ / "pdf/SMLOUVA.PDF";

    // As an auto-sign folder with SignMode 1 asks for it: the dialog in sign-only mode.
    ModalScript script({[](QWidget& save) {
        EXPECT_EQ(save.windowTitle(), QStringLiteral("Podepsání PDF souboru"));
        EXPECT_EQ(Child<QPushButton>(save, "btnSave").text(), QStringLiteral("Podepiš a ulož"));
        Child<QPushButton>(save, "btnSave").click();
    }});
    TPdfSigning(job_).ShowSignSaveDialog(Utf8ToAnsi(pdf), "podepsane", false, "firma");
    EXPECT_TRUE(script.Done());
    const std::string moved = dir_ / "pdf/podepsane/SMLOUVA.PDF";
    ASSERT_TRUE(fs::exists(moved)) << ::testing::PrintToString(host_.Texts(test::ScriptedEngineHost::CallKind::Error));
    EXPECT_FALSE(fs::exists(pdf));  // signed into the folder: moved there
    EXPECT_THAT(kit.Pdfsig(moved), HasSubstr("Signature is Valid"));
}

// The pixels of a visible signature's widget (its light blue field) in a picture of a page.
int SignatureFieldPixels(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - 237) <= 3 && std::abs(c.green() - 242) <= 3 && c.blue() >= 250) ++count;
        }
    }
    return count;
}

// The program's viewer keeps its window's place for the user who moved it, in the user's own
// configuration file: the settings file that the users share is not rewritten for it.
TEST_F(DialogPdfDeliveryTest, TheViewerKeepsItsPlaceInTheUsersOwnFile) {
    job_.Ini.PDFAutoSave = true;
    job_.Ini.UseInternalPDFViewer = true;
    ASSERT_TRUE(PrintSpoolFile(job_, Spool("NAHLED.TXT"), &path_, false));
    const auto read = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string shared = read(dir_ / "SPOOLGATE.INI");
    job_.Request.ToolMode = false;
    dialogs_.Show(job_, dir_ / "pdf/NAHLED.PDF", "");
    ASSERT_NE(CurrentPDFViewer(), nullptr);
    CurrentPDFViewer()->close();
    QApplication::processEvents();
    EXPECT_EQ(read(dir_ / "SPOOLGATE.INI"), shared);
    ASSERT_TRUE(fs::exists(dialogs_.ConfigFile));
    EXPECT_THAT(read(dialogs_.ConfigFile), HasSubstr("[PDFViewer]"));
}

// The widget of a visible signature is an annotation: the preview, where the user picks its place,
// and printing from the viewer both draw it, as any PDF viewer does.
TEST_F(DialogPdfDeliveryTest, TheViewerAndItsPrintShowAVisibleSignature) {
    const test::SigningTestKit& kit = test::SharedSigningBench().Kit;
    TSigningList signing = VisibleSigning(kit);
    job_.Request.SigningList = &signing;
    job_.Ini.PDFAutoSave = true;
    ASSERT_TRUE(PrintSpoolFile(job_, Spool("PODPIS.TXT"), &path_, false));
    const std::string pdf = dir_ / "pdf/PODPIS.PDF";
    TPdfSigning signer(job_);
    signer.StoreFolder = kit.StoreFolder();
    ASSERT_TRUE(signer.SignPdfBySetting(Utf8ToAnsi(pdf), "Firma", -1, -1, false, false, true)) << signer.LastSignError;
    ASSERT_THAT(kit.Pdfsig(pdf), HasSubstr("Signature is Valid"));

    // As the programs' delivery installs it.
    const TPdfViewCopier previous = SetPdfViewCopier(&PdfViewCopy);
    TControlPDFViewer viewer;
    viewer.resize(600, 900);
    ASSERT_TRUE(viewer.LoadFile(Utf8ToAnsi(pdf), ""));
    viewer.View().SetFit(TPdfPageView::TFit::Page);
    viewer.show();
    QApplication::processEvents();
    // 180 x 54 points at the whole page's scale: well over a thousand pixels.
    EXPECT_GT(SignatureFieldPixels(viewer.View().viewport()->grab().toImage()), 1000);

    // What the viewer's print sends to the printer.
    QBuffer printed;
    printed.setData(QByteArray::fromStdString(RenderPdfForPrinting(viewer.Document(), 72)));
    printed.open(QIODevice::ReadOnly);
    QPdfDocument sheet;
    sheet.load(&printed);
    ASSERT_EQ(sheet.pageCount(), 1);
    EXPECT_GT(SignatureFieldPixels(sheet.render(0, sheet.pagePointSize(0).toSize())), 1000);
    SetPdfViewCopier(previous);
}

TEST_F(DialogPdfDeliveryTest, ViewerPrintsThroughTheScheduler) {
    if (const std::string why = test::CupsTestServer::UnavailableReason(); !why.empty()) SG_SKIP_MISSING_TOOL() << why;
    test::CupsTestServer cups;
    cups.AddRawQueue("Kancelar");
    TCupsPrinterSystem system;
    TSchedulerPdfPrinting printing(system);
    EXPECT_THAT(printing.Printers(), ::testing::ElementsAre("Kancelar"));

    // A PDF of the job, then the viewer's print.
    job_.Ini.PDFAutoSave = true;
    EXPECT_TRUE(PrintSpoolFile(job_, Spool("TISK.TXT"), &path_, false));
    const std::string pdf = dir_ / "pdf/TISK.PDF";
    ASSERT_TRUE(fs::exists(pdf));
    IPdfPrinting* before = SetPdfPrinting(&printing);
    TControlPDFViewer viewer;
    ASSERT_TRUE(viewer.LoadFile(Utf8ToAnsi(pdf), ""));
    ModalScript script({[](QWidget& choice) { static_cast<QDialog&>(choice).accept(); }});
    EXPECT_TRUE(viewer.Print());
    SetPdfPrinting(before);
    ASSERT_TRUE(test::WaitUntil([&] { return !cups.CapturedJobIds("Kancelar").empty(); }, std::chrono::seconds(30)));
    const test::CapturedJob job = cups.WaitForJob("Kancelar", cups.CapturedJobIds("Kancelar").front());
    EXPECT_EQ(job.title, "TISK.PDF");
    const std::string printed = dir_.Write("printed.pdf", job.data);
    EXPECT_THAT(Tool("pdfinfo", {printed}), ::testing::ContainsRegex("Pages: +1"));
}

}  // namespace
}  // namespace sg
