// The SMTP dialog's test mail end to end: through the composition dialog and the SMTP sender to a
// loopback server with STARTTLS and a login, read back with Python's mail parser.
#include "base/text/Ansi.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGNumEdit.h"
#include "gui/mail/TSMTPSendMail.h"
#include "settings/ProductFolders.h"
#include "settings/TIniPrint.h"
#include "setup/editors/SmtpTestMail.h"
#include "setup/editors/TfrmSMTPSettingsForm.h"
#include "setup/editors/tests/EditorTestKit.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/LoopbackSmtp.h"
#include "testsupport/OffscreenApplication.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SkipRules.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sg {
namespace {

using test::U;

// The composition dialog keeps its place in the user's own settings file, never in the shared one.
TEST(SmtpTestMail, ReachesALoopbackServerWithTheCzechSubjectAndBody) {
    // The test is skipped, not failed, on a machine without the interpreter.
    if (!std::filesystem::exists("/usr/bin/python3")) SG_SKIP_MISSING_TOOL() << "no /usr/bin/python3";
    // The dialogs need a Qt application, and the offscreen one needs no display.
    test::EnsureOffscreenApplication();
    test::ScratchFolder home("home");
    // The user's settings file, which GetAppDataConfigFile locates, is kept under the scratch home
    // for this test. ScopedEnv restores the variable afterwards.
    test::ScopedEnv data("XDG_DATA_HOME", home.Path());
    test::LoopbackSmtp smtp;
    test::ScriptedDialogs ui;
    int compositions = 0;
    // Any modal dialog other than a scripted message is expected to be the composition dialog.
    // dynamic_cast to a reference throws std::bad_cast for any other type. The handler counts the
    // dialog, fills the recipient and accepts it.
    ui.OnOtherModal = [&](QDialog& dialog) {
        auto& mail = dynamic_cast<TSMTPSendMail&>(dialog);
        ++compositions;
        mail.SetRecipient("jana.novakova@firma.cz");
        mail.accept();
    };
    // Records the engine calls made during sending, such as warnings.
    test::ScriptedEngineHost host;

    TIniPrint shared;
    shared.SetDefaults();
    // The shared file is written with only the server line, so the check at the end can prove
    // nothing was added to it.
    shared.IniFileName = home.Write("program/SPOOLGATE.INI", "[System]\r\nSMTPServer=127.0.0.1\r\n");
    TfrmSMTPSettingsForm form;
    form.LoadFromSettings(shared);
    // The loopback server's CA file is passed so that its STARTTLS certificate can be checked
    // against it.
    ConnectTestMail(form, host, smtp.CaFile());
    form.edtSMTPMail->SetText("uctarna@firma.cz");
    form.edtSMTPServer->SetText("127.0.0.1");
    // The loopback server listens on a port of its own, which the form is given here.
    form.edtSMTPPort->SetValue(smtp.Port());
    form.edtSMTPUser->SetText("tiskar");
    form.edtSMTPPassword->SetText("Heslo-123");
    form.btnSendTestMailClick();

    ASSERT_EQ(compositions, 1);
    // On failure, the last message shown tells why nothing arrived.
    ASSERT_EQ(smtp.MessageCount(), 1) << (ui.Shown.empty() ? "" : ui.Shown.back());
    const std::string mail = test::DescribeMail(smtp.Folder() + "1.eml");
    EXPECT_NE(mail.find("subject: Testovací mail odeslaný pomocí SMTP z Spoolgateu\n"), std::string::npos) << mail;
    // The escaped "\\n" is a literal backslash and n, as DescribeMail prints a line break inside
    // the body.
    EXPECT_NE(mail.find("body: Toto je tělo testovacího mailu.\\nVidíte-li správně české znaky s diakritikou "
                        "(s háčky a čárky), je vše v pořádku"),
              std::string::npos)
        << mail;
    EXPECT_NE(mail.find("to: jana.novakova@firma.cz"), std::string::npos) << mail;
    EXPECT_TRUE(ui.WasShown(U("Mail byl odeslán na zadanou adresu.")));

    // The shared file is byte for byte as written, while the composition dialog's section lands in
    // the user's file.
    EXPECT_EQ(test::ReadAll(shared.IniFileName.string()), "[System]\r\nSMTPServer=127.0.0.1\r\n");
    EXPECT_NE(test::ReadAll(GetAppDataConfigFile()).find("[SMTPSendMail]"), std::string::npos);
}

// An office relay that takes mail without a login and without encryption takes the test mail when
// user and password are left empty; with a login the same server is refused, so that the password
// never travels in clear.
TEST(SmtpTestMail, ARelayWithoutLoginTakesItALoginNeedsStartTls) {
    if (!std::filesystem::exists("/usr/bin/python3")) SG_SKIP_MISSING_TOOL() << "no /usr/bin/python3";
    test::EnsureOffscreenApplication();
    test::ScratchFolder home("home");
    test::ScopedEnv data("XDG_DATA_HOME", home.Path());
    test::LoopbackSmtp::TOptions plain;
    // Without TLS and without a user, the relay takes mail from anyone over a plain connection.
    plain.Tls = false;
    plain.User.clear();
    test::LoopbackSmtp relay(plain);
    test::ScriptedDialogs ui;
    ui.OnOtherModal = [](QDialog& dialog) {
        dynamic_cast<TSMTPSendMail&>(dialog).SetRecipient("jana.novakova@firma.cz");
        dialog.accept();
    };
    const struct {
        const char *user, *password;
        int received;
        const char* told;
    } cases[] = {
        {"", "", 1, nullptr},
        {"tiskar", "Heslo-123", 0,
         "Nepodařilo se odeslat mail na [jana.novakova@firma.cz]!\r\nChyba: [server nenabízí šifrované spojení "
         "(STARTTLS), přihlašovací údaje by šly nešifrovaně]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // A fresh host per case keeps the warning counts to that case.
        test::ScriptedEngineHost host;
        TfrmSMTPSettingsForm form;
        // No CA file is passed, since this relay offers no TLS.
        ConnectTestMail(form, host);
        form.edtSMTPMail->SetText("uctarna@firma.cz");
        form.edtSMTPServer->SetText(relay.Server());
        form.edtSMTPUser->SetText(c.user);
        form.edtSMTPPassword->SetText(c.password);
        // The relay's count adds up across cases, so each case checks its own difference.
        const int before = relay.MessageCount();
        // Clearing Shown makes WasShown look only at this case's messages.
        ui.Shown.clear();
        form.btnSendTestMailClick();
        EXPECT_EQ(relay.MessageCount() - before, c.received) << ::testing::PrintToString(ui.Shown);
        if (c.told == nullptr) {
            EXPECT_TRUE(ui.WasShown(U("Mail byl odeslán na zadanou adresu.")));
            EXPECT_EQ(host.Count(test::ScriptedEngineHost::CallKind::Warning), 0);
        } else {
            EXPECT_FALSE(ui.WasShown(U("Mail byl odeslán na zadanou adresu.")));
            EXPECT_EQ(host.Texts(test::ScriptedEngineHost::CallKind::Warning), std::vector<std::string>{U(c.told)});
        }
    }
    // The only delivered message, from the case without a login, is "1.eml".
    const std::string mail = test::DescribeMail(relay.Folder() + "1.eml");
    EXPECT_NE(mail.find("to: jana.novakova@firma.cz"), std::string::npos) << mail;
}

}  // namespace
}  // namespace sg
