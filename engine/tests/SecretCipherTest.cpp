/*
 * Checks that EncryptString and DecryptString round-trip, and that a stored text can be decrypted
 * by the openssl command-line tool on its own. That requires the key to be the SHA-256 digest of
 * the passphrase bytes, AES-256-CBC with a fixed IV, and one unbroken base64 line. Empty and blank
 * inputs are also covered, as are a wrong passphrase, text that is not base64 and truncated text;
 * each of the last three must raise CipherError.
 */
#include "base/Ansi.h"
#include "engine/SecretCipher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace sg {
namespace {

// Runs a shell command and returns what it printed.
std::string Run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // If popen fails, the empty output makes the openssl comparison fail instead of crashing.
    if (!pipe) return out;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Decrypts a stored password with the openssl command-line tool alone.
std::string OpenSslDecrypt(const std::string& base64, const std::string& passphrase) {
    // The directory name includes the process id, so test processes running at the same time do
    // not share files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("sg-cipher-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Binary mode writes the passphrase bytes unchanged, including its non-ASCII ANSI bytes, which
    // form part of the digest.
    std::ofstream(dir / "phrase", std::ios::binary) << passphrase;
    std::ofstream(dir / "stored", std::ios::binary) << base64;
    const std::string d = dir.string();
    // The hex digest of the passphrase serves as the 256-bit key; sed removes the label in front
    // of the digest and tr removes the newline, so the key can be passed to -K.
    const std::string key = Run("openssl dgst -sha256 -hex < '" + d + "/phrase' | sed 's/.*= *//' | tr -d '\\n'");
    // -a -A makes openssl read the base64 as a single line, which is the form checked at the first
    // EXPECT below.
    const std::string plain = Run("openssl enc -d -aes-256-cbc -K " + key +
                                  " -iv 00000000000000000000000000000000 -a -A -in '" + d + "/stored'");
    std::filesystem::remove_all(dir);
    return plain;
}

TEST(SecretCipher, OpenSslToolReadsWhatWeWrite) {
    const std::string phrase = Utf8ToAnsi("7kd92m418qpw60271/9hrrtfnžůčť=áumc");
    // The conversion must give one byte per character, or the key would be the digest of different
    // bytes.
    ASSERT_EQ(phrase.size(), 34u);
    // The plaintexts cover non-ASCII ANSI bytes, text long enough to produce more than one typical
    // base64 line, and exactly one 16-byte block, which padding extends by a whole block.
    for (const std::string& plain : {std::string("heslo"), Utf8ToAnsi("Příliš žluťoučký kůň"),
                                     std::string(100, 'x'), std::string("exactly 16 bytes")}) {
        const std::string stored = EncryptString(plain, phrase);
        EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);  // one line, however long
        EXPECT_EQ(DecryptString(stored, phrase), plain);
        EXPECT_EQ(OpenSslDecrypt(stored, phrase), plain);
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
    // "QUJD" decodes to three bytes, fewer than one 16-byte cipher block.
    EXPECT_THROW(DecryptString("QUJD", "k"), CipherError);  // three bytes: no whole block
    // Dropping the last four base64 characters removes three bytes, so the remaining length is no
    // longer a multiple of the block size.
    EXPECT_THROW(DecryptString(stored.substr(0, stored.size() - 4), "k"), CipherError);
}

}  // namespace
}  // namespace sg
