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

    const std::string stored = EncryptString("heslo", "k");
    EXPECT_THROW(DecryptString(stored, "another"), CipherError);
    EXPECT_THROW(DecryptString("not base64!", "k"), CipherError);
    EXPECT_THROW(DecryptString("QUJD", "k"), CipherError);  // three bytes: no whole block
    EXPECT_THROW(DecryptString(stored.substr(0, stored.size() - 4), "k"), CipherError);
}

}  // namespace
}  // namespace sg
