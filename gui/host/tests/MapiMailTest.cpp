// Mail through the user's mail client: the bitness decisions, the mail as the client gets it from
// the real xdg-email or from us, and the bridge's request file with a fake bridge program.
#include "gui/host/MapiMail.h"

#include "base/text/Ansi.h"
#include "gui/host/BridgeXml.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/MailDesktop.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/ScriptedEngineHost.h"
#include "testsupport/SettingsFiles.h"
#include "testsupport/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <map>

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

// The desktop's default client through the real xdg-email: it gets the recipients, the texts and
// the attachment as they were, whatever letters, blanks, backslashes or signs they hold, and what
// is empty is left out (xdg-email refuses an empty text). Only real addresses go, so that nothing
// in the recipients can pass for an option.
TEST(MapiMail, TheDesktopsClientGetsTheMailThroughXdgEmail) {
    test::MailDesktop desktop;
    desktop.InstallRecordingClient("Pošta", "mailclient", true);
    test::ScratchFolder dir("xdgemail");
    const std::string pdf = dir.Write("Faktura č. 7 – žluťoučký kůň (kopie) & 100%.PDF", "%PDF-1.4 faktura");
    struct Case {
        const char* recipients;
        const char* subject;
        const char* body;
        std::vector<std::string> to;
        std::map<std::string, std::string> fields;  // besides the attachment
    } cases[] = {
        {"a@x.test; -b@y.test ;--evil@y ,c+d@z.test",
         "Faktura č. 7\r\nBcc: x@y.z",
         "Dobrý den,\r\nfaktura je v C:\\new\\temp\\c a stojí 100 % & víc.",
         {"a@x.test", "-b@y.test", "c+d@z.test"},
         {{"subject", "Faktura č. 7Bcc: x@y.z"},
          {"body", "Dobrý den,\r\nfaktura je v C:\\new\\temp\\c a stojí 100 % & víc."}}},
        {"a@x.test", "Faktura", "", {"a@x.test"}, {{"subject", "Faktura"}}},
        {"", "", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        test::ScriptedEngineHost host;
        TMapiMail mail;
        mail.Recipient = c.recipients;
        mail.Subject = U(c.subject);
        mail.Body = U(c.body);
        mail.FileName = U(pdf.c_str());
        mail.MapiClient = U("Výchozí klient");
        ASSERT_EQ(SendSimpleMAPI(host, mail, true), 0) << ::testing::PrintToString(host.Texts(Call::Warning));
        const auto start = desktop.NextStart();
        ASSERT_TRUE(start);
        ASSERT_EQ(start->size(), 2u);
        test::MailtoParts parts = test::ParseMailto(start->back());
        EXPECT_EQ(parts.To, c.to);
        ASSERT_EQ(parts.Fields.count("attach"), 1u) << start->front();
        EXPECT_EQ(test::AttachedFile(parts.Fields["attach"]), pdf);
        parts.Fields.erase("attach");
        EXPECT_EQ(parts.Fields, c.fields) << start->front();
    }
}

// Without a mail client, with an attachment that is gone, and without xdg-email, the user is
// told why in Czech; a program that is not there may be mended by the other bitness on a first
// attempt.
TEST(MapiMail, AMissingClientOrAttachmentIsSaidInCzech) {
    test::MailDesktop desktop;
    test::ScratchFolder dir("noclient");
    test::ScriptedEngineHost host;
    TMapiMail mail;
    mail.Recipient = "a@x.test";
    mail.Subject = U("Faktura");
    mail.FileName = dir.Write("F.PDF", "%PDF");
    EXPECT_EQ(SendSimpleMAPI(host, mail, true), 1);
    mail.FileName = dir.Path() + "zmizela.PDF";
    EXPECT_EQ(SendSimpleMAPI(host, mail, true), 1);
    EXPECT_THAT(host.Texts(Call::Warning),
                ElementsAre(U("Nelze odeslat mail pomocí SendSimpleMAPI!\r\nNení nastaven žádný poštovní program: "
                              "xdg-email nenašel program pro odkazy mailto:."),
                            U(("Nelze odeslat mail pomocí SendSimpleMAPI!\r\nSoubor přílohy [" + dir.Path() +
                               "zmizela.PDF] neexistuje.")
                                  .c_str())));
    mail.FileName.clear();
    EXPECT_EQ(SendSimpleMAPI(host, mail, false, dir.Path() + "none"), 2);
    EXPECT_EQ(host.Count(Call::Warning), 2);
}

// A client picked by name gets the mail itself, through its desktop entry; a client that is no
// longer installed leaves the mail to the desktop's default one.
TEST(MapiMail, TheClientPickedByNameGetsTheMail) {
    test::MailDesktop desktop;
    desktop.InstallRecordingClient("Pošta", "picked", false);
    desktop.InstallRecordingClient("Výchozí pošta", "default", true);
    test::ScratchFolder dir("picked");
    test::ScriptedEngineHost host;
    TMapiMail mail;
    mail.Recipient = "a@x.test";
    mail.Subject = U("Faktura");
    mail.Body = U("Dobrý den");
    mail.FileName = dir.Write("F.PDF", "%PDF");
    const std::map<std::string, std::string> fields{
        {"subject", "Faktura"}, {"body", "Dobrý den"}, {"attach", "file://" + mail.FileName}};
    for (const char* picked : {"Pošta", "Odinstalovaná pošta"}) {
        mail.MapiClient = U(picked);
        EXPECT_EQ(SendSimpleMAPI(host, mail, true), 0);
        const auto start = desktop.NextStart();
        ASSERT_TRUE(start);
        ASSERT_EQ(start->size(), 2u);
        EXPECT_EQ(start->front(), std::string(picked) == "Pošta" ? "picked" : "default");
        const test::MailtoParts parts = test::ParseMailto(start->back());
        EXPECT_EQ(parts.To, std::vector<std::string>{"a@x.test"});
        EXPECT_EQ(parts.Fields, fields);
    }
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

// A client of the Thunderbird family takes the mail as one "-compose" form whose values are in
// quotes, from us when it is the client picked by name and from xdg-email when it is the desktop's
// default one. A PDF name, subject or body from the print data that holds a quote or a comma must
// not end its value early and add fields of its own (a Bcc recipient, another attachment).
TEST(MapiMail, NoValueOfTheComposeFormCanCloseItsQuotes) {
    test::MailDesktop desktop;
    desktop.InstallRecordingClient("Pošta", "thunderbird", true);
    test::ScratchFolder dir("compose");
    struct Case {
        const char* file;
        const char* subject;
        const char* body;
    } cases[] = {
        {"x',bcc='someone@example.org',y='.PDF", "Faktura", "Dobrý den"},
        {"F.PDF", "Faktura',bcc='someone@example.org", "Dobrý den"},
        {"F.PDF", "Faktura", "Dobrý den',attachment='file:///etc/shadow"},
        {"a,b'  *.PDF", "'Faktura'", "x=\"y\",bcc=\"someone@example.org\"'"},
    };
    for (const bool picked : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(picked ? "picked: " : "default: ") + c.file + " | " + c.subject + " | " + c.body);
            test::ScriptedEngineHost host;
            TMapiMail mail;
            mail.Recipient = "a@x.test";
            mail.Subject = U(c.subject);
            mail.Body = U(c.body);
            mail.FileName = U(dir.Write(c.file, "%PDF").c_str());
            mail.MapiClient = U(picked ? "Pošta" : "Výchozí klient");
            ASSERT_EQ(SendSimpleMAPI(host, mail, true), 0) << ::testing::PrintToString(host.Texts(Call::Warning));
            const auto start = desktop.NextStart();
            ASSERT_TRUE(start);
            ASSERT_EQ(start->size(), 3u);
            EXPECT_EQ(start->at(1), "-compose");
            const auto fields = ComposeFields(start->at(2));
            std::vector<std::string> keys;
            for (const auto& field : fields) keys.push_back(field.first);
            ASSERT_THAT(keys, ElementsAre("to", "subject", "body", "attachment")) << start->at(2);
            EXPECT_THAT(fields[0].second, ::testing::StartsWith("a@x.test"));
            if (picked) {
                // Our form: a quote of the texts becomes the typographic apostrophe.
                const auto apostrophes = [](std::string text) {
                    for (std::size_t at; (at = text.find('\'')) != std::string::npos;) text.replace(at, 1, "\u2019");
                    return text;
                };
                EXPECT_EQ(fields[1].second, apostrophes(c.subject));
                EXPECT_EQ(fields[2].second, apostrophes(c.body));
            } else {
                // xdg-email's form: the texts stay encoded.
                EXPECT_EQ(test::PercentDecoded(fields[1].second), c.subject);
                EXPECT_EQ(test::PercentDecoded(fields[2].second), c.body);
            }
            EXPECT_EQ(test::AttachedFile(fields[3].second), dir.Path() + c.file);
        }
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
