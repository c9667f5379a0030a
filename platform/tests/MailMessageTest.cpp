// The MIME message of a mail, read back by Python's email package.
#include "base/text/Ansi.h"
#include "platform/mail/MailError.h"
#include "platform/mail/MailHeaders.h"
#include "platform/mail/TMimeMessage.h"
#include "testsupport/AnsiLiterals.h"
#include "testsupport/LoopbackSmtp.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace sg {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using test::U;

// Binary mode, so no byte is translated on the way to the file.
void Write(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Deterministic bytes across the whole 0–255 range: byte i is the low byte of i*7919 + i/253, so
// byte 1 is 0xEF and byte 2 is 0xDE.
std::string Binary(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 253) & 0xFF);
    return bytes;
}

TEST(MailMessage, PythonReadsSubjectBodyAndEachAttachment) {
    test::ScratchFolder dir("mime");
    // The path is built in ANSI with U() and handed to the file system and the message in UTF-8.
    const std::string pdf = dir.Path() + U("Faktura č. 7.PDF");
    const std::string other = dir.Path() + "data.bin";
    Write(AnsiToUtf8(pdf), Binary(300001));  // not a multiple of 3 or 57: the last line is short
    Write(other, Binary(2));
    TMailContent content;
    content.From = U("Účtárna <uctarna@firma.cz>");
    content.To = "a@x.test;b@y.test";
    // The leading and trailing blanks, and a subject longer than one header line, must come back
    // trimmed and unfolded.
    content.Subject = U("  Faktura č. 7 – žluťoučký kůň úpěl ďábelské ódy, a to ještě dlouho a dlouze  ");
    // A lone LF, a line holding only "." and a trailing "=" with blanks are the edge cases of line
    // endings, dot lines and quoted-printable.
    content.Body = U("Dobrý den,\r\nv příloze posíláme fakturu.\n.\nS pozdravem =  \r\n");
    content.Attachments = {AnsiToUtf8(pdf), other};
    TMimeMessage message(content);
    const std::string text = message.Text();
    EXPECT_EQ(text.size(), message.Size());
    // Every line between CRLFs may hold at most 78 characters; the loop stops after the last CRLF.
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        ASSERT_LE(end - at, 78u) << text.substr(at, end - at);
    const std::string eml = dir.Path() + "m.eml";
    Write(eml, text);

    const std::string described = test::DescribeMail(eml);
    EXPECT_THAT(described, HasSubstr("subject: Faktura č. 7 – žluťoučký kůň úpěl ďábelské ódy, a to ještě dlouho a "
                                     "dlouze\n"));
    EXPECT_THAT(described, HasSubstr("to: a@x.test, b@y.test\n"));
    EXPECT_THAT(described, HasSubstr("from: Účtárna <uctarna@firma.cz>\n"));
    EXPECT_THAT(described, HasSubstr("structure: multipart/mixed[text/plain multipart/mixed[application/pdf] "
                                     "multipart/mixed[application/octet-stream]]"));
    EXPECT_THAT(described, HasSubstr("body: Dobrý den,\\nv příloze posíláme fakturu.\\n.\\nS pozdravem =  \\n"));
    // The checksums show each attachment's bytes survive the encoding unchanged.
    EXPECT_THAT(described, HasSubstr("attachment: Faktura č. 7.PDF " + test::Sha256Of(AnsiToUtf8(pdf))));
    EXPECT_THAT(described, HasSubstr("attachment: data.bin " + test::Sha256Of(other)));
    EXPECT_THAT(described, Not(HasSubstr("defects")));
}

// Print data choose recipients and subjects: a line break in them never opens a header line.
TEST(MailMessage, LineBreaksInTextsNeverMakeHeaders) {
    TMailContent content;
    content.From = "a@x.test";
    content.To = "b@y.test\r\nBcc: victim@z.test";
    content.Subject = "Hello\r\nBcc: victim@z.test\nX-Evil: 1";
    content.Body = "";
    const std::string text = TMimeMessage(content).Text();
    // The header is everything before the first blank line.
    const std::string header = text.substr(0, text.find("\r\n\r\n"));
    EXPECT_THAT(header, Not(HasSubstr("\r\nBcc:")));
    EXPECT_THAT(header, Not(HasSubstr("\r\nX-Evil:")));
    EXPECT_THAT(text, Not(HasSubstr("text/plain")));  // a blank body gives no text part
}

TEST(MailMessage, MissingAttachmentStopsWithItsMessage) {
    TMailContent content;
    content.Attachments = {"/nonexistent/x.PDF"};
    try {
        // The constructor itself reads the attachments, so a missing file throws before any text
        // exists.
        TMimeMessage message(content);
        FAIL() << "no error";
    } catch (const MailError& error) {
        EXPECT_EQ(error.Message(), U("Neexistuje soubor přílohy [/nonexistent/x.PDF]!\r\nOdesílání mailu je zrušeno."));
    }
}

TEST(MailHeaders, AddressListsSplitOutsideQuotes) {
    // Commas inside quotes do not split, blanks are trimmed and the empty item between commas is
    // dropped.
    EXPECT_EQ(SplitAddressList(" \"Novák, Jan\" <jan@x.cz>, ,b@y.cz "),
              (std::vector<std::string>{"\"Novák, Jan\" <jan@x.cz>", "b@y.cz"}));
    EXPECT_EQ(AddressPart(" Jan <jan@x.cz> "), "jan@x.cz");
    EXPECT_EQ(AddressPart(" jan@x.cz "), "jan@x.cz");
    // The blank before CRLF becomes =20, "=" becomes =3D, byte 0xE8 becomes =E8, and a final CRLF
    // is added.
    EXPECT_EQ(QuotedPrintable("a \r\n=\xE8"), "a=20\r\n=3D=E8\r\n");
}

}  // namespace
}  // namespace sg
