// Mail through the user's mail client: the bitness decisions, xdg-email's arguments, and the
// bridge's request file with a fake bridge program.
#include "gui/host/MapiMail.h"

#include "base/text/Ansi.h"
#include "gui/host/BridgeXml.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QStringList>

#include <cctype>
#include <filesystem>
#include <fstream>

namespace sg {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Call = test::ScriptedEngineHost::CallKind;

using test::U;

void Script(const std::string& file, const std::string& body) {
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

// The only mail client of the desktop: "Pošta", whose entry runs the program (a test's script)
// with the mailto: link.
void InstallMailClient(const test::ScratchFolder& dir, const std::string& program) {
    ::setenv("XDG_DATA_HOME", (dir.Path() + "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (dir.Path() + "none").c_str(), 1);
    std::filesystem::create_directories(dir.Path() + "data/applications");
    std::ofstream(dir.Path() + "data/applications/fake.desktop")
        << "[Desktop Entry]\nType=Application\nName=Pošta\nExec=" << program
        << " %u\nMimeType=x-scheme-handler/mailto;\n";
}

TEST(MapiMail, BitnessDecisions) {
    struct Case {
        bool windows64, mapi32;
        int first, second;
        bool yes;
        bool sent;
        int answer;
        const char* calls;
    } cases[] = {
        {false, false, 0, -1, false, true, 0, "mapi1"},           // this system: the client alone
        {false, false, 2, -1, false, false, 0, "mapi1"},          // never the bridge here
        {true, false, 2, 0, true, true, 2, "bridge0 mapi1 ask"},  // the 32-bit client worked
        {true, false, 1, -1, true, false, 0, "bridge0"},          // shown, nothing more
        {true, true, 2, 0, true, true, 1, "mapi0 bridge1 ask"},   // the 64-bit client worked
        {true, true, 2, 0, false, true, 0, "mapi0 bridge1 ask"},  // and the user keeps the setting
        {true, true, 2, 1, true, false, 0, "mapi0 bridge1"},
    };
    for (const Case& c : cases) {
        std::string calls;
        int results[] = {c.first, c.second};
        int next = 0;
        TMapiSenders senders;
        senders.Windows64 = c.windows64;
        senders.SimpleMapi = [&](const TMapiMail&, bool second) {
            calls += std::string(calls.empty() ? "" : " ") + "mapi" + (second ? "1" : "0");
            return results[next++];
        };
        senders.Bridge = [&](const TMapiMail&, bool second) {
            calls += std::string(calls.empty() ? "" : " ") + "bridge" + (second ? "1" : "0");
            return results[next++];
        };
        senders.Ask = [&](const std::string&) {
            calls += " ask";
            return c.yes;
        };
        TMapiMail mail;
        mail.Mapi32bite = c.mapi32;
        int answer = -1;
        EXPECT_EQ(PDFSendMail(mail, answer, senders), c.sent) << c.calls;
        EXPECT_EQ(answer, c.answer) << c.calls;
        EXPECT_EQ(calls, c.calls);
    }
}

// xdg-email gets the texts as UTF-8 and the recipients as one mailto address of real addresses,
// so that nothing in the data passes for an option.
TEST(MapiMail, DesktopClientGetsSubjectBodyAndAttachment) {
    test::ScratchFolder dir("xdgemail");
    const std::string fake = dir.Path() + "xdg-email";
    Script(fake, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir.Path() + "args'");
    test::ScriptedEngineHost host;
    TMapiMail mail;
    mail.Recipient = "a@x.test; --evil@y ;b@y.test";
    mail.Subject = U("Faktura č. 7\r\nBcc: x@y.z");
    mail.Body = U("Dobrý den");
    mail.FileName = U("/tmp/Faktura č. 7.PDF");
    EXPECT_EQ(SendSimpleMAPI(host, mail, true, fake), 0);
    EXPECT_EQ(test::ReadAll(dir.Path() + "args"),
              "--utf8\n--subject\nFaktura č. 7Bcc: x@y.z\n--body\nDobrý den\n--attach\n/tmp/Faktura č. 7.PDF\n"
              "mailto:a@x.test,b@y.test\n");

    Script(fake, "exit 3");
    EXPECT_EQ(SendSimpleMAPI(host, mail, true, fake), 1);
    EXPECT_THAT(host.Texts(Call::Warning), ElementsAre(U("Nelze odeslat mail pomocí SendSimpleMAPI!\r\n"
                                                         "xdg-email: no mail client found")));
    // A program that is not there: on a first attempt the other way may be tried.
    EXPECT_EQ(SendSimpleMAPI(host, mail, false, dir.Path() + "none"), 2);
    EXPECT_EQ(host.Count(Call::Warning), 1);
}

// A client picked by name gets the mail itself, through its desktop entry; a client that is no
// longer installed leaves the mail to the desktop's default one.
TEST(MapiMail, TheClientPickedByNameGetsTheMail) {
    test::ScratchFolder dir("mailclient");
    const std::string client = dir.Path() + "client";
    Script(client, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir.Path() + "part'; mv '" + dir.Path() +
                       "part' '" + dir.Path() + "client.args'");
    InstallMailClient(dir, client);
    const std::string xdgEmail = dir.Path() + "xdg-email";
    Script(xdgEmail, "printf '%s\\n' \"$@\" > '" + dir.Path() + "xdg.args'");
    test::ScriptedEngineHost host;
    TMapiMail mail;
    mail.Recipient = "a@x.test";
    mail.Subject = U("Faktura");
    mail.Body = U("Dobrý den");
    mail.FileName = "/tmp/F.PDF";
    mail.MapiClient = U("Pošta");
    EXPECT_EQ(SendSimpleMAPI(host, mail, true, xdgEmail), 0);
    test::WaitUntil([&] { return test::Exists(dir.Path() + "client.args"); }, std::chrono::seconds(20));
    EXPECT_EQ(test::ReadAll(dir.Path() + "client.args"),
              "mailto:a%40x.test?subject=Faktura&body=Dobr%C3%BD%20den&attach=file%3A%2F%2F%2Ftmp%2FF.PDF\n");
    EXPECT_FALSE(test::Exists(dir.Path() + "xdg.args"));

    mail.MapiClient = U("Odinstalovaná pošta");
    EXPECT_EQ(SendSimpleMAPI(host, mail, true, xdgEmail), 0);
    EXPECT_THAT(test::ReadAll(dir.Path() + "xdg.args"), HasSubstr("mailto:a@x.test"));
    EXPECT_EQ(host.Count(Call::Warning), 0);
}

// The fields of a "-compose" form as the client reads them: fields part at commas outside quotes;
// a quote (' or ") right after "=" opens a value, and only the same quote before a comma or at the
// end closes it.
std::vector<std::pair<std::string, std::string>> ComposeFields(const std::string& form) {
    std::vector<std::pair<std::string, std::string>> fields;
    const auto add = [&fields](const std::string& field) {
        const std::size_t equals = field.find('=');
        std::string value = equals == std::string::npos ? std::string() : field.substr(equals + 1);
        if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        fields.emplace_back(field.substr(0, equals), value);
    };
    std::string field;
    char quote = 0;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const char c = form[i];
        const bool atEnd = i + 1 == form.size() || form[i + 1] == ',';
        if (quote != 0) {
            if (c == quote && atEnd) quote = 0;
            field += c;
        } else if ((c == '\'' || c == '"') && !field.empty() && field.back() == '=') {
            quote = c;
            field += c;
        } else if (c == ',') {
            add(field);
            field.clear();
        } else {
            field += c;
        }
    }
    add(field);
    return fields;
}

std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A client of the Thunderbird family takes the mail as one "-compose" form whose values are in
// quotes. A PDF name, subject or body from the print data that holds a quote must not end its
// value early and add fields of its own (a Bcc recipient, another attachment).
TEST(MapiMail, NoValueOfTheComposeFormCanCloseItsQuotes) {
    test::ScratchFolder dir("compose");
    const std::string client = dir.Path() + "thunderbird";
    const std::string args = dir.Path() + "client.args";
    Script(client, "printf '%s\\0' \"$@\" > '" + args + ".part'; mv '" + args + ".part' '" + args + "'");
    InstallMailClient(dir, client);
    struct Case {
        const char* file;
        const char* subject;
        const char* body;
    } cases[] = {
        {"x',bcc='someone@example.org',y='.PDF", "Faktura", "Dobrý den"},
        {"F.PDF", "Faktura',bcc='someone@example.org", "Dobrý den"},
        {"F.PDF", "Faktura", "Dobrý den',attachment='file:///etc/shadow"},
        {"a,b'.PDF", "'Faktura'", "x=\"y\",bcc=\"someone@example.org\"'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + std::string(" | ") + c.subject + " | " + c.body);
        test::ScriptedEngineHost host;
        TMapiMail mail;
        mail.Recipient = "a@x.test";
        mail.Subject = U(c.subject);
        mail.Body = U(c.body);
        mail.FileName = U((dir.Path() + c.file).c_str());
        mail.MapiClient = U("Pošta");
        std::filesystem::remove(args);
        ASSERT_EQ(SendSimpleMAPI(host, mail, true, dir.Path() + "xdg-email"), 0);
        ASSERT_TRUE(test::WaitUntil([&] { return test::Exists(args); }, std::chrono::seconds(20)));
        const std::string written = test::ReadAll(args);
        std::vector<std::string> argv;
        for (std::size_t start = 0, end; (end = written.find('\0', start)) != std::string::npos; start = end + 1)
            argv.push_back(written.substr(start, end - start));
        ASSERT_EQ(argv.size(), 2u);
        EXPECT_EQ(argv[0], "-compose");
        const auto fields = ComposeFields(argv[1]);
        std::vector<std::string> keys;
        for (const auto& field : fields) keys.push_back(field.first);
        ASSERT_THAT(keys, ElementsAre("to", "subject", "body", "attachment")) << argv[1];
        EXPECT_EQ(fields[0].second, "a@x.test");
        // A quote of the texts becomes the typographic apostrophe; the file's name is encoded.
        const auto apostrophes = [](std::string text) {
            for (std::size_t at; (at = text.find('\'')) != std::string::npos;) text.replace(at, 1, "\u2019");
            return text;
        };
        EXPECT_EQ(fields[1].second, apostrophes(c.subject));
        EXPECT_EQ(fields[2].second, apostrophes(c.body));
        EXPECT_EQ(PercentDecoded(fields[3].second), "file://" + dir.Path() + c.file);
    }
}

class MailBridgeTest : public ::testing::Test {
protected:
    int Send(const std::string& bridgeBody) {
        if (!bridgeBody.empty()) Script(dir.Path() + "MAILBRIDGE64.EXE", bridgeBody);
        std::filesystem::create_directories(dir.Path() + "tmp");
        TMapiMail mail;
        mail.Recipient = "a@x.test;b@y.test";
        mail.Name = U("Faktura");
        mail.Subject = U("Faktura č. 7");
        mail.Body = U("Dobrý den <&>");
        mail.FileName = "/tmp/f.PDF";
        mail.ParentWindow = 77;
        return MailBridge64SendMail(host, mail, false, dir.Path(), dir.Path() + "tmp/");
    }
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path() + "tmp")) names.push_back(e.path());
        return names;
    }

    test::ScratchFolder dir{"bridge"};
    test::ScriptedEngineHost host;
};

// The bridge reads the request named in brackets and deletes it once it has sent the mail.
TEST_F(MailBridgeTest, RequestFileAndItsAnswers) {
    const std::string copy = dir.Path() + "request.xml";
    ASSERT_EQ(Send("f=${1#[}; f=${f%]}; cp \"$f\" '" + copy + "'; rm \"$f\""), 0);
    EXPECT_EQ(test::RunCommand("xmllint --noout '" + copy + "' 2>&1"), "");
    QFile file(QString::fromStdString(copy));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("mail"));
    QStringList names;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) names << e.tagName();
    EXPECT_EQ(names.join(QLatin1Char(' ')),
              QStringLiteral("ARecipient AName ASubject ABody AAttachment MapiClient AParentWND"));
    EXPECT_EQ(TryGetSingleNodeStrValue(root, QStringLiteral("asubject")), QStringLiteral("Faktura č. 7"));
    EXPECT_EQ(TryGetSingleNodeStrValue(root, QStringLiteral("ABody")), QStringLiteral("Dobrý den <&>"));
    EXPECT_EQ(TryGetSingleNodeStrValue(root, QStringLiteral("MapiClient")), QStringLiteral("Výchozí klient"));
    EXPECT_THROW(GetSingleNode(root, QStringLiteral("x/y"), false), std::runtime_error);
    EXPECT_EQ(GetSingleNode(root, QStringLiteral("x/y"), true).tagName(), QStringLiteral("y"));
    EXPECT_EQ(NodeLocalName(QStringLiteral("a:Result")), QStringLiteral("Result"));

    // "Try the other bitness": 2, shown to nobody; the request file is gone either way.
    const std::string answer =
        "f=${1#[}; f=${f%]}; printf '<mail><m:Result xmlns:m=\"u\">errortrychangebitnes</m:Result></mail>' > \"$f\"";
    EXPECT_EQ(Send(answer), 2);
    EXPECT_EQ(host.Count(Call::Warning), 0);
    EXPECT_EQ(Send("exit 0"), 1);  // the request still there: not sent
    EXPECT_THAT(host.Texts(Call::Warning), ElementsAre(U("Odeslání mailu nebylo provedeno!")));
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(MailBridgeTest, MissingBridgeIsShown) {
    std::filesystem::create_directories(dir.Path() + "tmp");
    EXPECT_EQ(Send(""), 1);
    EXPECT_THAT(host.Texts(Call::Warning).front(), HasSubstr(U("nelze odeslat mail prostřednictvím 64 bite")));
}

}  // namespace
}  // namespace sg
