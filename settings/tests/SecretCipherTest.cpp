#include "base/text/Ansi.h"
#include "settings/SecretCipher.h"
#include "testsupport/SettingsFiles.h"

#include <gtest/gtest.h>

namespace sg {
namespace {

TEST(SecretCipher, OpenSslToolReadsWhatWeWrite) {
    const std::string phrase = Utf8ToAnsi("7kd92m418qpw60271/9hrrtfnžůčť=áumc");
    ASSERT_EQ(phrase.size(), 34u);
    for (const std::string& plain : {std::string("heslo"), Utf8ToAnsi("Příliš žluťoučký kůň"), std::string(100, 'x'),
                                     std::string("exactly 16 bytes")}) {
        const std::string stored = EncryptString(plain, phrase);
        EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);  // one line, however long
        EXPECT_EQ(DecryptString(stored, phrase), plain);
        EXPECT_EQ(test::OpenSslDecrypt(stored, phrase), plain);
    }
}

TEST(SecretCipher, EmptyBlankAndDamagedTexts) {
    EXPECT_EQ(EncryptString("", "k"), "");
    EXPECT_EQ(DecryptString("", "k"), "");
    EXPECT_EQ(DecryptString("   ", "k"), "");
    // A password of blanks is kept, not dropped.
    EXPECT_EQ(DecryptString(EncryptString("  ", "k"), "k"), "  ");

    // Each says why in the user's words (the settings show it after the key that holds it).
    const std::string stored = EncryptString("heslo", "k");
    struct Case {
        std::string stored, passphrase;
        const char* why;
    };
    for (const Case& c : {Case{stored, "another", "uložený text nelze dešifrovat: byl uložen s jiným klíčem"},
                          Case{"not base64!", "k", "uložený text není platný zápis Base64"},
                          Case{"QUJD", "k", "uložený text má nesprávnou délku"},  // three bytes: no whole block
                          Case{stored.substr(0, stored.size() - 4), "k", "uložený text má nesprávnou délku"}}) {
        try {
            DecryptString(c.stored, c.passphrase);
            ADD_FAILURE() << c.stored << " decrypted";
        } catch (const CipherError& error) { EXPECT_EQ(AnsiToUtf8(error.what()).rfind(c.why, 0), 0u) << error.what(); }
    }
}

}  // namespace
}  // namespace sg
