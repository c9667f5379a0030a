// Sending over SMTP against a loopback aiosmtpd with STARTTLS and AUTH.
#include "base/text/Ansi.h"
#include "platform/mail/TMimeMessage.h"
#include "platform/mail/TSmtpClient.h"
#include "testsupport/LoopbackSmtp.h"
#include "testsupport/SilentScheduler.h"
#include "testsupport/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sg {
namespace {

using ::testing::HasSubstr;
using Stage = TSmtpResult::TStage;

// The port comes from the argument when it is non-zero, otherwise from a number after the colon,
// otherwise 25, or 465 with ssl. For example, "smtp.x.cz:465" with 25 gives 25, "smtp.x.cz:" with
// 587 gives 587, and "smtp.x.cz:abc" with 0 falls back to 25. Blanks around the host are trimmed.
TEST(SmtpClient, HostAndPortRules) {
    struct Case {
        const char* server;
        int port;
        bool ssl;
        const char* host;
        int expected;
    } cases[] = {
        {"smtp.x.cz", 0, false, "smtp.x.cz", 25},        {"smtp.x.cz", 0, true, "smtp.x.cz", 465},
        {" smtp.x.cz :465", 0, false, "smtp.x.cz", 465}, {"smtp.x.cz:465", 25, false, "smtp.x.cz", 25},
        {"smtp.x.cz:", 587, false, "smtp.x.cz", 587},    {"smtp.x.cz:abc", 0, false, "smtp.x.cz", 25},
    };
    for (const Case& c : cases) {
        const TSmtpEndpoint endpoint = SmtpEndpoint(c.server, c.port, c.ssl);
        EXPECT_EQ(endpoint.Host, c.host) << c.server;
        EXPECT_EQ(endpoint.Port, c.expected) << c.server << " " << c.port;
    }
}

class SmtpClientTest : public ::testing::Test {
protected:
    TSmtpResult Send(const test::LoopbackSmtp& smtp, TSmtpServer server, std::vector<std::string> recipients,
                     const TSmtpProgressCallback& progress = {}) {
        TMailContent content;
        content.From = "tiskar@firma.test";
        content.To = "a@x.test";
        content.Subject = "Test";
        content.Body = "Body";
        TMimeMessage message(content);
        // An empty server address is filled with the loopback's, so a default-constructed
        // TSmtpServer still reaches the test server.
        if (server.Server.empty()) server.Server = smtp.Server();
        return TSmtpClient(server).Send("tiskar@firma.test", recipients, message, progress);
    }
    // Holds the account the loopback server accepts and its CA file, so that login and certificate
    // checks pass. Tests that need a failure change one of these fields.
    TSmtpServer Trusting(const test::LoopbackSmtp& smtp) {
        TSmtpServer server;
        server.Server = smtp.Server();
        server.User = "tiskar";
        server.Password = "Heslo-123";
        server.CaFile = smtp.CaFile();
        server.ResponseTimeout = std::chrono::seconds(10);
        return server;
    }
};

TEST_F(SmtpClientTest, SendsOverStartTlsWithLogin) {
    test::LoopbackSmtp smtp;
    int calls = 0;
    // Returning false lets sending go on; ProgressCanStopTheSending shows that true stops it.
    const TSmtpResult result = Send(smtp, Trusting(smtp), {"a@x.test", "b@y.test"}, [&](const TSmtpProgress& p) {
        ++calls;
        EXPECT_LE(p.Sent, p.Total);
        return false;
    });
    ASSERT_TRUE(result.Sent) << result.Answer;
    EXPECT_GT(calls, 0);
    ASSERT_EQ(smtp.MessageCount(), 1);
    // The loopback stores the envelope of each accepted message as a numbered JSON file, so 1.json
    // belongs to the first message.
    const std::string envelope = test::ReadAll(smtp.Folder() + "1.json");
    EXPECT_THAT(envelope, HasSubstr("\"rcpt\": [\"a@x.test\", \"b@y.test\"]"));
    EXPECT_THAT(envelope, HasSubstr("\"login\": \"tiskar\""));
    EXPECT_THAT(envelope, HasSubstr("\"tls\": true"));
}

TEST_F(SmtpClientTest, ImplicitTls) {
    test::LoopbackSmtp::TOptions options;
    options.ImplicitTls = true;
    test::LoopbackSmtp smtp(options);
    TSmtpServer server = Trusting(smtp);
    // With SSL set, TLS starts on connect, matching the loopback's ImplicitTls option.
    server.SSL = true;
    const TSmtpResult result = Send(smtp, server, {"a@x.test"});
    ASSERT_TRUE(result.Sent) << result.Answer;
    EXPECT_EQ(smtp.MessageCount(), 1);
}

// Every refusal comes back with the server's answer and the stage it came at.
TEST_F(SmtpClientTest, RefusalsCarryTheServersAnswer) {
    test::LoopbackSmtp::TOptions refusing;
    refusing.Refuse = {"b@y.test"};
    test::LoopbackSmtp smtp(refusing);
    TSmtpResult result = Send(smtp, Trusting(smtp), {"a@x.test", "b@y.test", "c@z.test"});
    EXPECT_FALSE(result.Sent);
    EXPECT_EQ(result.FailedAt, Stage::Recipient);
    EXPECT_EQ(result.RefusedRecipient, "b@y.test");
    EXPECT_THAT(result.Answer, HasSubstr("550 5.1.1 <b@y.test>: Recipient address rejected"));

    TSmtpServer wrong = Trusting(smtp);
    // A wrong password fails at the Login stage, and the server's 535 reply is passed on.
    wrong.Password = "spatne";
    result = Send(smtp, wrong, {"a@x.test"});
    EXPECT_EQ(result.FailedAt, Stage::Login);
    EXPECT_THAT(result.Answer, HasSubstr("535"));

    test::LoopbackSmtp::TOptions senderRefused;
    // A server that refuses the sender fails at the Sender stage, before any recipient is sent.
    senderRefused.RefuseSender = true;
    test::LoopbackSmtp other(senderRefused);
    result = Send(other, Trusting(other), {"a@x.test"});
    EXPECT_EQ(result.FailedAt, Stage::Sender);
    EXPECT_THAT(result.Answer, HasSubstr("553 5.7.1"));
    EXPECT_EQ(smtp.MessageCount() + other.MessageCount(), 0);
}

// The password never travels in clear, and the server's certificate is checked.
TEST_F(SmtpClientTest, LoginNeedsTlsAndAVerifiedServer) {
    test::LoopbackSmtp::TOptions plain;
    plain.Tls = false;
    plain.User.clear();
    test::LoopbackSmtp clear(plain);
    // The server offers no STARTTLS and the client holds credentials, so sending stops at the Tls
    // stage with the client's own message; the password is not sent.
    TSmtpResult result = Send(clear, Trusting(clear), {"a@x.test"});
    EXPECT_FALSE(result.Sent);
    EXPECT_EQ(result.FailedAt, Stage::Tls);
    EXPECT_EQ(AnsiToUtf8(result.Answer),
              "server nenabízí šifrované spojení (STARTTLS), přihlašovací údaje by šly nešifrovaně");
    EXPECT_EQ(clear.MessageCount(), 0);

    // Without credentials a server without TLS is used as it is.
    TSmtpServer anonymous;
    // Without credentials, TLS is not required and the plain server accepts the message.
    result = Send(clear, anonymous, {"a@x.test"});
    EXPECT_TRUE(result.Sent) << result.Answer;

    test::LoopbackSmtp smtp;
    TSmtpServer untrusted = Trusting(smtp);
    untrusted.CaFile.clear();  // the system's store knows nothing of the test's certificate
    // The certificate cannot be verified without the test CA, so sending stops at the Tls stage
    // and no message arrives.
    result = Send(smtp, untrusted, {"a@x.test"});
    EXPECT_FALSE(result.Sent);
    EXPECT_EQ(result.FailedAt, Stage::Tls);
    EXPECT_THAT(AnsiToUtf8(result.Answer), HasSubstr("certifikát serveru nelze ověřit"));
    EXPECT_EQ(smtp.MessageCount(), 0);
}

// No server there, or one that never answers: the reason comes back in the user's words.
TEST_F(SmtpClientTest, UnreachableServerSaysWhy) {
    test::LoopbackSmtp smtp;
    test::SilentScheduler silent;  // takes the connection and never greets
    struct Case {
        std::string server;
        const char* answer;
    };
    // Port 1 on loopback has nothing listening, which gives a refused connection. The silent
    // server accepts the connection and never greets, which runs into the timeout. Both fail at
    // the Connect stage, are not reported as cancelled, and come back with the client's own text.
    for (const Case& c : {Case{"127.0.0.1:1",
                               "k serveru se nelze připojit: neběží nebo nepřijímá spojení na zadaném "
                               "portu"},
                          Case{silent.Address(), "server neodpověděl v časovém limitu"}}) {
        TSmtpServer server = Trusting(smtp);
        server.Server = c.server;
        // The 1-second timeout keeps the silent case short.
        server.ResponseTimeout = std::chrono::seconds(1);
        const TSmtpResult result = Send(smtp, server, {"a@x.test"});
        EXPECT_FALSE(result.Sent);
        EXPECT_FALSE(result.Cancelled);
        EXPECT_EQ(result.FailedAt, Stage::Connect);
        EXPECT_EQ(AnsiToUtf8(result.Answer), c.answer) << c.server;
    }
}

TEST_F(SmtpClientTest, ProgressCanStopTheSending) {
    test::LoopbackSmtp smtp;
    // The callback returns true, so sending stops: Sent is false, Cancelled is true and the server
    // stores nothing.
    const TSmtpResult result = Send(smtp, Trusting(smtp), {"a@x.test"}, [](const TSmtpProgress&) { return true; });
    EXPECT_FALSE(result.Sent);
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(smtp.MessageCount(), 0);
}

}  // namespace
}  // namespace sg
