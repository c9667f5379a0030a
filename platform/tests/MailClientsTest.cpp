// The desktop's mail clients: which entries count, and the command that hands a mail to one.
#include "platform/mail/MailClients.h"

#include "base/text/Ansi.h"
#include "platform/mail/MailError.h"
#include "testsupport/ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace sg {
namespace {

using ::testing::ElementsAre;

// SetUp points both XDG data variables at the scratch folders "home" and "system" (overwriting any
// set value), so only entries written by Entry are found.
class MailClients : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (scratch_.Path() + "home").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (scratch_.Path() + "system").c_str(), 1);
    }
    void Entry(const std::string& file, const std::string& keys) {
        const std::filesystem::path path = scratch_.Path() + file;
        std::filesystem::create_directories(path.parent_path());
        // Each entry also gets a desktop action group whose Name=X must not replace the
        // application's own name; create_directories allows nested folders such as kde/.
        std::ofstream(path) << "[Desktop Entry]\nType=Application\n" << keys << "\n[Desktop Action compose]\nName=X\n";
    }
    test::ScratchFolder scratch_{"mailclients"};
};

// The home entry shares its file name with a system one and replaces it. Hidden=true, a TryExec
// naming a missing program, and a MimeType without the mailto scheme each drop an entry. An entry
// in a subfolder still counts, and the expected names are alphabetical.
TEST_F(MailClients, OnlyVisibleApplicationsTakingMailtoLinksAreListedOnce) {
    const std::string mailto = "MimeType=text/html;x-scheme-handler/mailto;\n";
    Entry("system/applications/thunderbird.desktop", "Name=Thunderbird\nExec=thunderbird %u\n" + mailto);
    Entry("home/applications/thunderbird.desktop", "Name=Thunderbird (můj)\nExec=/opt/tb/thunderbird %u\n" + mailto);
    Entry("system/applications/org.gnome.Evolution.desktop",
          "Name=Evolution\nName[cs]=Pošta Evolution\nExec=evolution %U\n" + mailto);
    Entry("system/applications/kde/kmail.desktop", "Name=KMail\nExec=kmail %u\n" + mailto);
    Entry("system/applications/hidden.desktop", "Name=Hidden\nHidden=true\nExec=hidden %u\n" + mailto);
    Entry("system/applications/gone.desktop", "Name=Gone\nTryExec=/nonexistent/gone\nExec=gone %u\n" + mailto);
    Entry("system/applications/browser.desktop", "Name=Browser\nExec=browser %u\nMimeType=text/html;\n");
    std::vector<std::string> names;
    // Client names come back in ANSI and are converted for comparison with the UTF-8 literals.
    for (const TMailClient& client : InstalledMailClients()) names.push_back(AnsiToUtf8(client.Name));
    EXPECT_THAT(names, ElementsAre("KMail", "Pošta Evolution", "Thunderbird (můj)"));
    const std::optional<TMailClient> found = FindMailClient(Utf8ToAnsi("Thunderbird (můj)"));
    ASSERT_TRUE(found);
    // Exec is kept split into words, with its field code unexpanded.
    EXPECT_THAT(found->Exec, ElementsAre("/opt/tb/thunderbird", "%u"));
    EXPECT_FALSE(FindMailClient("Hidden"));
}

TEST(MailClientCommand, EachClientGetsTheMailInItsOwnForm) {
    TMailClientMail mail;
    mail.Recipients = {"a@x.test", "b@y.test"};
    mail.Subject = "Faktura č. 7 & 'vzor'";
    mail.Body = "Dobrý den,\r\nposíláme fakturu.";
    mail.Attachment = "/tmp/Faktura #7.PDF";
    // In the link every part is percent-encoded. The attachment's file URL is escaped once more,
    // so its %20 becomes %2520.
    const std::string link =
        "mailto:a%40x.test,b%40y.test?subject=Faktura%20%C4%8D.%207%20%26%20%27vzor%27"
        "&body=Dobr%C3%BD%20den%2C%0D%0Apos%C3%ADl%C3%A1me%20fakturu."
        "&attach=file%3A%2F%2F%2Ftmp%2FFaktura%2520%25237.PDF";
    // The -compose form single-quotes each value, turns the subject's quotes into ’ and keeps the
    // body's CRLF as is.
    const std::string compose =
        "to='a@x.test,b@y.test',subject='Faktura č. 7 & ’vzor’',body='Dobrý den,\r\n"
        "posíláme fakturu.',attachment='file:///tmp/Faktura%20%237.PDF'";
    struct Case {
        const char* exec;
        std::vector<std::string> command;
    } cases[] = {
        {"evolution %U", {"evolution", link}},
        {"kmail", {"kmail", link}},
        {"\"/opt/Pošta Plus/mail\" --title=%c %u %f", {"/opt/Pošta Plus/mail", "--title=Pošta", link}},
        {"/usr/lib/thunderbird/thunderbird %u", {"/usr/lib/thunderbird/thunderbird", "-compose", compose}},
        {"flatpak run --command=thunderbird --file-forwarding org.mozilla.Thunderbird @@u %u @@",
         {"flatpak", "run", "--command=thunderbird", "--file-forwarding", "org.mozilla.Thunderbird", "-compose",
          compose}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        // The name is passed in ANSI and Exec is split as a desktop file's would be.
        TMailClient client{Utf8ToAnsi("Pošta"), "/usr/share/applications/x.desktop", SplitDesktopExec(c.exec)};
        const TProcessCommand command = MailClientCommand(client, mail);
        std::vector<std::string> got{command.Program};
        got.insert(got.end(), command.Arguments.begin(), command.Arguments.end());
        EXPECT_EQ(got, c.command);
    }
}

// What is empty is left out: a client may refuse an empty value, as xdg-email does.
TEST(MailClientCommand, EmptyPartsAreLeftOut) {
    TMailClientMail mail;
    mail.Attachment = "/tmp/F.PDF";
    // Without recipients the address part stays empty; without an attachment no query follows.
    EXPECT_EQ(MailtoLink(mail), "mailto:?attach=file%3A%2F%2F%2Ftmp%2FF.PDF");
    mail.Recipients = {"a@x.test"};
    mail.Attachment.clear();
    EXPECT_EQ(MailtoLink(mail), "mailto:a%40x.test");
    const TMailClient thunderbird{"Thunderbird", "", SplitDesktopExec("thunderbird %u")};
    EXPECT_EQ(MailClientCommand(thunderbird, mail).Arguments, (std::vector<std::string>{"-compose", "to='a@x.test'"}));
    mail.Recipients.clear();
    // With nothing to pass, -compose stands alone with no form.
    EXPECT_EQ(MailClientCommand(thunderbird, mail).Arguments, std::vector<std::string>{"-compose"});
}

// An address is no text whose quote could be replaced: the form cannot carry one holding a quote,
// which a checked address never does, so it is refused rather than sent somewhere else.
TEST(MailClientCommand, ARecipientTheComposeFormCannotCarryIsRefused) {
    TMailClientMail mail;
    // The quote and comma would close the to= value and open a bcc one. The -compose form throws
    // MailError, while the mailto link percent-encodes the quote away.
    mail.Recipients = {"a'@x.test,bcc='b@y.test"};
    const TMailClient thunderbird{"Thunderbird", "", SplitDesktopExec("thunderbird %u")};
    EXPECT_THROW(MailClientCommand(thunderbird, mail), MailError);
    const TMailClient evolution{"Evolution", "", SplitDesktopExec("evolution %U")};
    EXPECT_EQ(MailClientCommand(evolution, mail).Arguments.at(0).find('\''), std::string::npos);
}

// The value's own escapes come first (\s is a blank, which then separates), then the quoting.
TEST(MailClientCommand, DesktopExecQuotingAndEscapes) {
    // "\\$e" unescapes to $e and "\"d\"" to a quoted d. The \s in f\sg splits it into two words,
    // two blanks make no extra word, and "" is an empty argument.
    EXPECT_THAT(SplitDesktopExec(R"(sh "a b" "c \"d\" \\$e" f\sg  "")"),
                ElementsAre("sh", "a b", "c \"d\" $e", "f", "g", ""));
}

}  // namespace
}  // namespace sg
