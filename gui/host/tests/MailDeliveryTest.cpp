// A PDF job whose data ask for mail, through the whole engine to a loopback SMTP server with
// STARTTLS and AUTH, and the mail half of the PDF delivery on its own.
#include "gui/host/TMailPdfDelivery.h"

#include "gui/host/SmtpMail.h"
#include "gui/mail/TSMTPSendMail.h"

#include "base/ini/TGIniFile.h"
#include "base/text/Ansi.h"
#include "base/text/CodePage.h"
#include "engine/PrintSpoolFile.h"
#include "engine/TPrintObject.h"
#include "engine/delivery/TSigningPdfDelivery.h"
#include "engine/output/TPrintEngineAssembly.h"
#include "settings/ProductFolders.h"
#include "settings/SecretCipher.h"
#include "testsupport/AnotherUser.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/FakePrinterSystem.h"
#include "testsupport/FakeUiServices.h"
#include "testsupport/InternalPdfJob.h"
#include "testsupport/LoopbackSmtp.h"
#include "testsupport/MailDesktop.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SkipRules.h"
#include "testsupport/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace sg {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Call = test::ScriptedEngineHost::CallKind;

const char* const kLiberation = "/usr/share/fonts/truetype/liberation2";
using test::U;

// The delivery between the job and its mail: what happens in the PDF folder after the PDF was
// stored and before the mail reads it, made to happen there (beforeMail).
class TBeforeMail final : public IPdfDelivery {
public:
    TBeforeMail(IPdfDelivery& next, const std::function<void()>& beforeMail) : next_(next), before_(beforeMail) {}
    bool SaveDialog(TPrintObject& job, const TDialogRequest& request, bool& showAfterSave, bool& reactivate) override {
        return next_.SaveDialog(job, request, showAfterSave, reactivate);
    }
    void SendMail(TPrintObject& job, const TMail& mail) override {
        if (before_) before_();
        next_.SendMail(job, mail);
    }
    bool Sign(TPrintObject& job, const std::string& file, const std::string& setting, int posX, int posY,
              bool showDialogIfMissing) override {
        return next_.Sign(job, file, setting, posX, posY, showDialogIfMissing);
    }
    void Show(TPrintObject& job, const std::string& file, const std::string& password) override {
        next_.Show(job, file, password);
    }

private:
    IPdfDelivery& next_;
    const std::function<void()>& before_;
};

class MailDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kLiberation)) SG_SKIP_MISSING_TOOL() << "no Liberation fonts";
        test::EnsureOffscreenApplication();
        test::SetUpInternalPdfJob(job, codes, path, (dir.Root() / "").parent_path());
    }

    // The job's settings for the server, and the engine with the mail delivery trusting its
    // certificate. The composition dialog counts its openings and is cancelled, unless the real
    // one is asked for (realComposer).
    void MailThrough(const test::LoopbackSmtp& smtp, bool realComposer = false,
                     TMailPdfDelivery::TOptions options = {}) {
        UseServer(job.Ini, smtp);
        options.CaFile = smtp.CaFile();
        if (!realComposer) {
            options.Compose = [this](TMailDraft&) {
                ++composed;
                return false;
            };
        }
        mail = std::make_unique<TMailPdfDelivery>(UnavailablePdfDelivery(), options);
        race = std::make_unique<TBeforeMail>(*mail, beforeMail);
        signing = std::make_unique<TSigningPdfDelivery>(*race);
        engine = Assemble(job);
    }
    static void UseServer(TIniPrint& ini, const test::LoopbackSmtp& smtp) {
        ini.MailsBySMTP = true;
        ini.SMTPServer = smtp.Server();
        ini.SMTPUser = "tiskar";
        ini.SMTPPassword = "Heslo-123";
        ini.SMTPMail = U("Účtárna <uctarna@firma.test>");
        ini.SMTPSSL = false;
        ini.SMTPPort = 0;
    }
    // The output side of a job, delivering through the mail delivery made by MailThrough.
    std::unique_ptr<TPrintEngineAssembly> Assemble(TPrintObject& target) {
        return std::make_unique<TPrintEngineAssembly>(
            target, printers, *signing,
            TSystemFontServiceOptions{.defaultCharset = 238, .systemFonts = false, .fontDirs = {kLiberation}});
    }

    // A spool file in code page 852 that asks for the PDF by mail.
    std::string Spool(const std::string& recipients) {
        const std::string file = dir.Root() / "FAKTURA.TXT";
        std::ofstream(file, std::ios::binary)
            << ConvertWinToDosCodePage(U("\x1b{PDFOUTMAIL:") + recipients +
                                           U(";Faktura č. 7 žluťoučký kůň;Dobrý den, posíláme fakturu.}"
                                             "FAKTURA č. 7\r\nCelkem 1 250,00 Kč\r\n"),
                                       852);
        return file;
    }

    test::ScratchFolder dir{"maildelivery"};
    test::ScriptedEngineHost host;
    TPrintObject job{host};
    TCodeList codes;
    TPathRec path;
    test::FakePrinterSystem printers;
    std::unique_ptr<TMailPdfDelivery> mail;
    std::function<void()> beforeMail;
    std::unique_ptr<TBeforeMail> race;
    std::unique_ptr<TSigningPdfDelivery> signing;
    std::unique_ptr<TPrintEngineAssembly> engine;
    int composed = 0;
};

TEST_F(MailDeliveryTest, DataCommandMailsThePdfToBothRecipients) {
    test::LoopbackSmtp smtp;
    MailThrough(smtp);
    ASSERT_TRUE(PrintSpoolFile(job, Spool("a@x.test,b@y.test"), &path, false))
        << ::testing::PrintToString(host.Texts(Call::Warning)) << ::testing::PrintToString(host.Texts(Call::Error));
    EXPECT_EQ(composed, 0);
    const std::string pdf = (dir.Root() / "pdf" / "FAKTURA.PDF").string();
    ASSERT_TRUE(test::Exists(pdf));

    ASSERT_EQ(smtp.MessageCount(), 1);
    const std::string envelope = test::ReadAll(smtp.Folder() + "1.json");
    EXPECT_THAT(envelope, HasSubstr("\"from\": \"uctarna@firma.test\""));
    EXPECT_THAT(envelope, HasSubstr("\"rcpt\": [\"a@x.test\", \"b@y.test\"]"));
    EXPECT_THAT(envelope, HasSubstr("\"tls\": true"));
    const std::string described = test::DescribeMail(smtp.Folder() + "1.eml");
    EXPECT_THAT(described, HasSubstr("subject: Faktura č. 7 žluťoučký kůň\n"));
    EXPECT_THAT(described, HasSubstr("to: a@x.test, b@y.test\n"));
    EXPECT_THAT(described, HasSubstr("body: Dobrý den, posíláme fakturu.\\n"));
    EXPECT_THAT(described, HasSubstr("attachment: FAKTURA.PDF " + test::Sha256Of(pdf) + "\n"));
    EXPECT_EQ(host.Count(Call::Warning) + host.Count(Call::Error), 0);
}

// The server refuses the second recipient: the message names it with the server's answer, the
// PDF stays stored, and the job is not done, so that its spool file is tried again.
TEST_F(MailDeliveryTest, RefusedRecipientIsNamedAndTheJobStays) {
    test::LoopbackSmtp::TOptions options;
    options.Refuse = {"b@y.test"};
    test::LoopbackSmtp smtp(options);
    MailThrough(smtp);
    EXPECT_FALSE(PrintSpoolFile(job, Spool("a@x.test,b@y.test"), &path, false));
    EXPECT_TRUE(test::Exists((dir.Root() / "pdf" / "FAKTURA.PDF").string()));
    EXPECT_EQ(smtp.MessageCount(), 0);
    const std::vector<std::string> warnings = host.Texts(Call::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.front(), U("Nepodařilo se odeslat mail na [a@x.test,b@y.test]!\r\nChyba: [550 5.1.1 <b@y.test>: "
                                  "Recipient address rejected: User unknown]\r\nChybná adresa je: [b@y.test]"));
    // Then once what stays, and the mail's failure is not told twice.
    ASSERT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
    EXPECT_THAT(warnings.back(), HasSubstr(U("zůstává k tisku")));
}

// The mail the data ask for did not go: the stored PDF is kept and remembered, and later tries of
// the same spool file mail that PDF, also from a program started anew, instead of making and
// storing another one under the next number. Each failure is told once.
TEST_F(MailDeliveryTest, AMailThatDidNotGoIsSentLaterWithTheOnePdfItStored) {
    test::LoopbackSmtp::TOptions plain;
    plain.Tls = false;
    plain.User.clear();
    plain.Refuse = {"b@y.test"};
    test::LoopbackSmtp refusing(plain);
    plain.Refuse.clear();
    test::LoopbackSmtp accepting(plain);
    MailThrough(refusing);
    const auto prepare = [this](TPrintObject& target) {
        target.Ini.SMTPUser.clear();
        target.Ini.SMTPPassword.clear();
        target.Ini.PDFAutosaveNameType = 2;
        target.Ini.PDFConstFileName = "Dok";
        target.Request.UnsentMailFolder = dir / "unsent";
    };
    prepare(job);
    std::ofstream(dir / "SPOOLGATE.INI", std::ios::binary) << "[System]\r\nPDFFileOrder=1\r\n";
    const std::string spool = Spool("a@x.test,b@y.test");
    const std::string pdf = (dir.Root() / "pdf" / "Dok1.PDF").string();
    const auto pdfs = [this] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Root() / "pdf")) names.push_back(entry.path().filename());
        return names;
    };

    EXPECT_FALSE(PrintSpoolFile(job, spool, &path, false));
    ASSERT_THAT(pdfs(), ElementsAre("Dok1.PDF"));
    const std::string stored = test::Sha256Of(pdf);
    const std::size_t told = host.Texts(Call::Warning).size();
    EXPECT_EQ(told, 2u);
    for (int pass = 0; pass < 2; ++pass) EXPECT_FALSE(PrintSpoolFile(job, spool, &path, false));
    EXPECT_THAT(pdfs(), ElementsAre("Dok1.PDF"));
    EXPECT_EQ(host.Texts(Call::Warning).size(), told) << ::testing::PrintToString(host.Texts(Call::Warning));
    EXPECT_EQ(refusing.MessageCount(), 0);

    // The server mended, a program started anew on the same spool file.
    TPrintObject again(host);
    test::SetUpInternalPdfJob(again, codes, path, dir.Root());
    UseServer(again.Ini, accepting);
    prepare(again);
    const auto output = Assemble(again);
    ASSERT_TRUE(PrintSpoolFile(again, spool, &path, false)) << ::testing::PrintToString(host.Texts(Call::Warning));
    EXPECT_THAT(pdfs(), ElementsAre("Dok1.PDF"));
    EXPECT_EQ(test::Sha256Of(pdf), stored);
    ASSERT_EQ(accepting.MessageCount(), 1);
    const std::string described = test::DescribeMail(accepting.Folder() + "1.eml");
    EXPECT_THAT(described, HasSubstr("to: a@x.test, b@y.test\n"));
    EXPECT_THAT(described, HasSubstr("subject: Faktura č. 7 žluťoučký kůň\n"));
    EXPECT_THAT(described, HasSubstr("attachment: Dok1.PDF " + stored + "\n"));
    EXPECT_TRUE(fs::is_empty(dir / "unsent"));  // nothing is left to send
}

// The settings file's login cannot be read (stored under another key): the mail does not go
// without it, not even to a server that takes mail from anyone. The job says why, naming the key,
// and the stored PDF waits as a mail that did not go; a later try says nothing new.
TEST_F(MailDeliveryTest, AMailWhoseLoginCannotBeReadIsNotSent) {
    test::LoopbackSmtp::TOptions anyone;
    anyone.User.clear();
    test::LoopbackSmtp smtp(anyone);
    const fs::path settings = dir.Root() / "SPOOLGATE.INI";
    std::ofstream(settings, std::ios::binary)
        << "[System]\r\nSMTPUser=" << EncryptString("tiskar", "jiny klic")
        << "\r\nSMTPPassword=" << EncryptString("Heslo-123", "jiny klic") << "\r\n";
    ASSERT_EQ(::chmod(settings.c_str(), 0600), 0);
    job.Ini.ReadFromIni(TGIniFile(settings));
    test::SetUpInternalPdfJob(job, codes, path, dir.Root());
    MailThrough(smtp);
    job.Ini.SMTPUser.clear();  // as the file gave them
    job.Ini.SMTPPassword.clear();
    job.Request.UnsentMailFolder = dir / "unsent";
    const std::string spool = Spool("a@x.test");

    for (int pass = 0; pass < 2; ++pass) EXPECT_FALSE(PrintSpoolFile(job, spool, &path, false));
    EXPECT_EQ(smtp.MessageCount(), 0);
    EXPECT_TRUE(test::Exists((dir.Root() / "pdf" / "FAKTURA.PDF").string()));
    EXPECT_FALSE(fs::is_empty(dir / "unsent"));  // the PDF's mail waits for the next try
    const std::vector<std::string> warnings = host.Texts(Call::Warning);
    ASSERT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
    EXPECT_THAT(warnings[0], HasSubstr(U("přihlašovací údaje k SMTP serveru uložené v nastavení nelze přečíst. Klíč "
                                         "[System] SMTPUser souboru nastavení [") +
                                       settings.string() + "]"));
    EXPECT_THAT(warnings[1], HasSubstr(U("zůstává k tisku")));
}

// Without a display nobody can fill in the recipient the data left out: that is a mail that did
// not go, said in words, and the spool file stays.
TEST_F(MailDeliveryTest, WithoutADisplayAMissingRecipientIsAFailedMail) {
    test::LoopbackSmtp smtp;
    MailThrough(smtp, true);
    job.Request.UnsentMailFolder = dir / "unsent";
    test::FakeUiServices headless;  // no script: every window answers as without a display
    const std::string spool = Spool("");
    EXPECT_FALSE(PrintSpoolFile(job, spool, &path, false));
    EXPECT_TRUE(test::Exists(spool));
    EXPECT_EQ(headless.Modals, 1);
    EXPECT_EQ(smtp.MessageCount(), 0);
    const std::vector<std::string> warnings = host.Texts(Call::Warning);
    ASSERT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
    EXPECT_THAT(warnings[0], HasSubstr(U("chybí adresát nebo předmět")));
    EXPECT_THAT(warnings[1], HasSubstr(U("zůstává k tisku")));
}

// An address that is no address never reaches the server, whatever the data hold.
TEST_F(MailDeliveryTest, BadAddressFromTheDataIsRefusedBeforeSending) {
    test::LoopbackSmtp smtp;
    MailThrough(smtp);
    EXPECT_FALSE(PrintSpoolFile(job, Spool("a@x.test,b@@y.test"), &path, false));
    EXPECT_EQ(smtp.MessageCount(), 0);
    ASSERT_FALSE(host.Texts(Call::Warning).empty());
    EXPECT_THAT(host.Texts(Call::Warning).front(), HasSubstr(U("Chybná adresa je: [")));
}

// Without recipient the composition dialog is asked; closing it sends nothing and is no failure.
TEST_F(MailDeliveryTest, MissingRecipientOpensTheCompositionDialog) {
    test::LoopbackSmtp smtp;
    MailThrough(smtp);
    EXPECT_TRUE(PrintSpoolFile(job, Spool(""), &path, false));
    EXPECT_EQ(composed, 1);
    EXPECT_EQ(smtp.MessageCount(), 0);
    EXPECT_EQ(host.Count(Call::Warning), 0);
}

// The composition dialog keeps its place in the user's own settings file: the shared settings file
// is the administrator's, and stays as it was.
TEST_F(MailDeliveryTest, TheCompositionDialogKeepsItsPlaceInTheUsersOwnFile) {
    test::ScopedEnv data("XDG_DATA_HOME", dir / "home");
    test::LoopbackSmtp smtp;
    MailThrough(smtp, true);
    const std::string shared = job.Ini.IniFileName.string();
    std::ofstream(shared, std::ios::binary) << "[System]\r\nPDFAutoSave=1\r\n";
    job.Ini.Modified = false;  // the server above is the test's, not a change to save
    test::FakeUiServices ui;
    int shown = 0;
    ui.OnModal = [&](QDialog& dialog) {
        ASSERT_NE(dynamic_cast<TSMTPSendMail*>(&dialog), nullptr);
        ++shown;
        dialog.reject();
    };
    EXPECT_TRUE(PrintSpoolFile(job, Spool(""), &path, false));
    EXPECT_EQ(shown, 1);
    EXPECT_THAT(test::ReadAll(shared), Not(HasSubstr("SMTPSendMail")));
    EXPECT_THAT(test::ReadAll(GetAppDataConfigFile()), HasSubstr("[SMTPSendMail]"));
}

// A missing subject with a stored default subject: the dialog starts from the default, ticked; what
// the user leaves ticked becomes the next default.
TEST_F(MailDeliveryTest, CompositionStartsFromTheStoredDefaults) {
    job.Ini.SetSMTPSendSubject(U("Výpis účtu"));
    TSmtpRequest request;
    request.Recipient = "a@x.test";
    request.FileName = "/tmp/x.PDF";
    bool confirm = false;
    TMailDraft seen;
    const TMailOutcome outcome = TrySendMailSMTP(host, job.Ini, request, confirm, [&](TMailDraft& draft) {
        seen = draft;
        draft.Subject = U("Faktura");
        draft.SubjectAsDefault = false;
        draft.BodyAsDefault = true;
        draft.Body = "Text";
        return false;  // closed with Storno
    });
    EXPECT_EQ(outcome, TMailOutcome::Cancelled);
    EXPECT_EQ(seen.Subject, U("Výpis účtu"));
    EXPECT_TRUE(seen.SubjectAsDefault);
    EXPECT_FALSE(seen.BodyAsDefault);
    EXPECT_THAT(seen.Attachments, ElementsAre("/tmp/x.PDF"));
    EXPECT_EQ(job.Ini.SMTPSendSubject(), U("Výpis účtu"));  // Storno changes nothing
    EXPECT_EQ(host.Count(Call::Warning), 0);
}

// A PDF folder that other users may write to, without the sticky bit, and a secret of the user's
// that another user cannot read: his link to it, renamed over the stored PDF's name, is what a
// mail reading the name would send.
class SharedPdfFolderTest : public MailDeliveryTest {
protected:
    void SetUp() override {
        if (const std::string why = test::WhyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
        MailDeliveryTest::SetUp();
        if (IsSkipped()) return;
        fs::permissions(dir.Root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::permissions(dir.Root() / "pdf", fs::perms::all);
        fs::create_directories(dir.Root() / "home" / ".ssh");
        fs::permissions(dir.Root() / "home", fs::perms::owner_all);
        std::ofstream(key) << kSecret;
        fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write);
    }

    // The other user puts a link to the key in place of the PDF, in one rename.
    void PlantKeyLink() const {
        const std::string pdf = Pdf();
        ASSERT_EQ(test::RunAsUser(test::kOtherUser,
                                  [&] {
                                      const std::string link = pdf + ".tmp";
                                      return ::symlink(key.c_str(), link.c_str()) == 0 &&
                                                     std::rename(link.c_str(), pdf.c_str()) == 0
                                                 ? 0
                                                 : 2;
                                  }),
                  0);
    }
    std::string Pdf() const { return (dir.Root() / "pdf" / "FAKTURA.PDF").string(); }

    static constexpr const char* kSecret = "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n";
    const std::string key = (dir.Root() / "home" / ".ssh" / "id_ed25519").string();
};

// Over SMTP the mail carries the PDF the job stored or nothing: the link is found, said, and the
// spool file stays.
TEST_F(SharedPdfFolderTest, ALinkRenamedOverThePdfBeforeItsMailIsNeverSent) {
    test::LoopbackSmtp smtp;
    MailThrough(smtp);
    // Without the link the same job mails its PDF through this server: no mail below is missing
    // for another reason than the link.
    ASSERT_TRUE(PrintSpoolFile(job, Spool("a@x.test"), &path, false))
        << ::testing::PrintToString(host.Texts(Call::Warning));
    ASSERT_EQ(smtp.MessageCount(), 1);
    EXPECT_THAT(test::DescribeMail(smtp.Folder() + "1.eml"),
                HasSubstr("attachment: FAKTURA.PDF " + test::Sha256Of(Pdf())));

    beforeMail = [this] { PlantKeyLink(); };
    EXPECT_FALSE(PrintSpoolFile(job, Spool("a@x.test"), &path, false));
    ASSERT_TRUE(fs::is_symlink(Pdf()));
    EXPECT_EQ(smtp.MessageCount(), 1) << "mailed through the link (the key's SHA-256 is " << test::Sha256Of(key)
                                      << "): " << test::DescribeMail(smtp.Folder() + "2.eml");
    const auto warnings = host.Texts(Call::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_THAT(warnings.front(), HasSubstr(U("nahrazen jiným souborem")));
    EXPECT_THAT(warnings.back(), HasSubstr(U("zůstává k tisku")));
}

// The desktop's mail client takes the attachment by name when the user sends the mail, maybe much
// later: it gets a private copy of the stored PDF, which a link planted in the shared folder
// afterwards does not touch.
TEST_F(SharedPdfFolderTest, TheMailClientGetsAPrivateCopyOfThePdf) {
    const std::string runtime = (dir.Root() / "run").string();
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const test::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime);
    test::MailDesktop desktop;
    desktop.InstallRecordingClient("Pošta", "mailclient", true);
    test::LoopbackSmtp smtp;
    MailThrough(smtp);
    job.Ini.MailsBySMTP = false;

    ASSERT_TRUE(PrintSpoolFile(job, Spool("a@x.test"), &path, false))
        << ::testing::PrintToString(host.Texts(Call::Warning));
    const std::string stored = test::Sha256Of(Pdf());
    PlantKeyLink();
    const auto start = desktop.NextStart();
    ASSERT_TRUE(start);
    ASSERT_EQ(start->size(), 2u);
    test::MailtoParts given = test::ParseMailto(start->back());
    EXPECT_EQ(given.To, std::vector<std::string>{"a@x.test"});
    EXPECT_EQ(given.Fields["subject"], "Faktura č. 7 žluťoučký kůň");
    EXPECT_EQ(given.Fields["body"], "Dobrý den, posíláme fakturu.");
    const std::string attached = test::AttachedFile(given.Fields["attach"]);
    EXPECT_EQ(attached.rfind(runtime + "/", 0), 0u) << attached;
    EXPECT_EQ(fs::path(attached).filename(), "FAKTURA.PDF");
    EXPECT_EQ(test::Sha256Of(attached), stored);
    EXPECT_EQ(smtp.MessageCount(), 0);
}

}  // namespace
}  // namespace sg
