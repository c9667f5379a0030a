// The SMTP settings dialog offscreen: what counts as a change of the settings, the order of its
// checks, and the test mail sent with the values as typed.
#include "base/text/Ansi.h"
#include "gui/controls/TGButton.h"
#include "gui/controls/TGCheckBox.h"
#include "gui/fields/TGEdit.h"
#include "gui/fields/TGNumEdit.h"
#include "settings/TIniPrint.h"
#include "setup/editors/TfrmSMTPSettingsForm.h"
#include "setup/editors/tests/EditorTestKit.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/OffscreenApplication.h"

#include <gtest/gtest.h>

#include <QTest>

namespace sg {
namespace {

using test::U;

class SMTPSettingsFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApplication(); }
    SMTPSettingsFormTest() {
        // Defaults first, then the SMTP fields; Modified is cleared last so that later checks see
        // only what the form changes.
        ini.SetDefaults();
        ini.IniFileName = "/srv/spoolgate/SPOOLGATE.INI";
        ini.SMTPMail = "uctarna@firma.cz";
        ini.SMTPServer = "smtp.firma.cz";
        ini.SMTPPort = 587;
        ini.SMTPUser = "uctarna";
        ini.SMTPPassword = U("tajné-heslo");
        ini.SMTPCopyTo = "archiv@firma.cz";
        ini.Modified = false;
    }
    TIniPrint ini;
    test::ScriptedDialogs ui;
};

TEST_F(SMTPSettingsFormTest, OnlyARealChangeCountsAndEveryFieldIsStored) {
    TfrmSMTPSettingsForm form;
    form.LoadFromSettings(ini);
    // The password field hides what is typed.
    EXPECT_EQ(form.edtSMTPPassword->echoMode(), QLineEdit::Password);
    // Saving values that were loaded and left unchanged must count as no change on either side.
    form.SaveToSettings(ini);
    EXPECT_FALSE(form.Modified());
    EXPECT_FALSE(ini.Modified);

    form.edtSMTPPort->SetValue(465);
    form.chkSMTPSSL->setChecked(true);
    form.chkSMTPMailShowConfirmDialog->setChecked(!ini.SMTPMailShowConfirmDialog());
    form.SaveToSettings(ini);
    EXPECT_TRUE(form.Modified());
    EXPECT_EQ(ini.SMTPPort, 465);
    EXPECT_TRUE(ini.SMTPSSL);
    EXPECT_TRUE(ini.Modified);  // the mail-dialog defaults changed
    // The password, untouched in the form, is saved back as it was.
    EXPECT_EQ(ini.SMTPPassword, U("tajné-heslo"));
}

// A port is a number of its own, shown without a thousands separator ("2 525").
TEST_F(SMTPSettingsFormTest, ThePortShowsWithoutAThousandsSeparator) {
    ini.SMTPPort = 2525;
    TfrmSMTPSettingsForm form;
    form.LoadFromSettings(ini);
    // GetValueText gives plain digits even at the top port value 65535.
    EXPECT_EQ(form.edtSMTPPort->GetValueText(), "2525");
    form.edtSMTPPort->SetValue(65535);
    EXPECT_EQ(form.edtSMTPPort->GetValueText(), "65535");
}

// Sender and server are needed, in this order. A server that takes mail without a login has user
// and password both empty; a login needs both.
TEST_F(SMTPSettingsFormTest, ChecksRequireSenderServerAndALoginWholeOrNone) {
    // A null message marks valid input, for which Validate returns true and shows nothing.
    const struct {
        const char *mail, *server, *user, *password;
        const char* message;  // nothing: valid
    } cases[] = {
        {"", "", "", "", "Zadejte váš mail pro odesílání!"},
        {"a@x.cz", "", "", "", "Zadejte SMTP server!"},
        {"a@x.cz", "relay", "", "", nullptr},
        {"a@x.cz", "relay", "", "heslo", "Zadejte uživatele (přihlašovací jméno) pro SMTP server!"},
        {"a@x.cz", "relay", "uctarna", "", "Zadejte heslo pro SMTP server!"},
        {"a@x.cz", "relay", "uctarna", "heslo", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mail) + "|" + c.server + "|" + c.user + "|" + c.password);
        TfrmSMTPSettingsForm form;
        form.show();
        form.edtSMTPMail->SetText(c.mail);
        form.edtSMTPServer->SetText(c.server);
        form.edtSMTPUser->SetText(c.user);
        form.edtSMTPPassword->SetText(c.password);
        ui.Shown.clear();
        // Each invalid case shows exactly one message, from the first check that fails.
        EXPECT_EQ(form.Validate(), c.message == nullptr);
        if (c.message == nullptr) {
            EXPECT_TRUE(ui.Shown.empty());
            continue;
        }
        ASSERT_EQ(ui.Shown.size(), 1u);
        EXPECT_NE(ui.Shown[0].find(U(c.message)), std::string::npos) << ui.Shown[0];
    }
}

TEST_F(SMTPSettingsFormTest, TestMailGoesWithTheTypedValuesAndRemembersTheRecipient) {
    TfrmSMTPSettingsForm form;
    form.LoadFromSettings(ini);
    std::vector<TTestMailDraft> drafts;
    std::vector<TTestMailRequest> sent;
    std::string draftCopy;
    // The draft is copied before any change, so drafts record what the form proposed; an empty
    // recipient is filled with a padded address.
    form.ComposeTestMail = [&](TTestMailDraft& draft) {
        drafts.push_back(draft);
        if (draft.Recipient.empty()) draft.Recipient = "  jana@firma.cz ";
        draft.CopyTo = draftCopy;
        return true;
    };
    form.SendTestMail = [&](const TTestMailRequest& request) {
        sent.push_back(request);
        return true;
    };
    form.edtSMTPServer->SetText("localhost");
    draftCopy = " sef@firma.cz ";
    form.btnSendTestMailClick();
    form.edtSMTPCopyTo->SetText("");
    draftCopy = "";
    // The second send clears both the form's copy field and the draft's, so no copy address
    // remains.
    form.btnSendTestMailClick();

    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(drafts[0].Subject, U("Testovací mail odeslaný pomocí SMTP z Spoolgateu"));
    EXPECT_EQ(drafts[0].Body, U("Toto je tělo testovacího mailu.\r\nVidíte-li správně české znaky s diakritikou "
                                "(s háčky a čárky), je vše v pořádku"));
    EXPECT_EQ(drafts[1].Recipient, "  jana@firma.cz ");  // proposed again
    // The recipient is trimmed for sending, while the form keeps and proposes it untrimmed.
    EXPECT_EQ(sent[0].Recipient, "jana@firma.cz");
    // Copies join the form's address and the trimmed draft address with a comma.
    EXPECT_EQ(sent[0].CopyTo, "archiv@firma.cz,sef@firma.cz");
    EXPECT_EQ(sent[1].CopyTo, "");
    EXPECT_EQ(sent[0].Server, "localhost");  // as typed, not as stored
    EXPECT_EQ(sent[0].Port, 587);
    EXPECT_EQ(sent[0].Password, U("tajné-heslo"));
    EXPECT_TRUE(ui.WasShown(U("Mail byl odeslán na zadanou adresu.")));
    EXPECT_EQ(ini.SMTPServer, "smtp.firma.cz");  // nothing saved by a test
}

}  // namespace
}  // namespace sg
