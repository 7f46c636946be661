/*
 * Checks AES-256-CBC encryption of saved records, whose text form is the Base64 of a 16-byte IV
 * followed by the padded blocks. Some tests stay within EncryptionUtil, with round trips and
 * damaged input. Others exchange files with the openssl command line, so a mistake made alike in
 * Encrypt and Decrypt would still show. Those tests work in a TempDir and skip themselves when the
 * command can't be run. The helpers give openssl its key and IV as hex and turn Base64 back into
 * bytes for measuring.
 */
#include "persistence/EncryptionUtil.h"

#include <gtest/gtest.h>
#include <mbedtls/base64.h>

#include <cstdlib>
#include <random>

#include "platform/storage/TestFiles.h"

using namespace ZUserData;
using TestFiles::TempDir;

namespace {

// Writes two digits for each byte, high half first, so 0x0A becomes "0a". Dropping a leading zero
// would shift the rest of the key or IV handed to openssl.
std::string hex(const uint8_t* bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string keyHex() {
    const auto& key = EncryptionUtil::KEY_BYTES();
    return hex(key.data(), key.size());
}

std::string decodeBase64(const std::string& text) {
    // Base64 turns four characters into at most three bytes, so a buffer as long as the text is
    // large enough; the resize below cuts it to the decoded length.
    std::string bytes(text.size(), '\0');
    size_t length = 0;
    if (mbedtls_base64_decode(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), &length,
                              reinterpret_cast<const unsigned char*>(text.data()),
                              text.size()) != 0) {
        // A text that doesn't decode gives an empty string, which then fails the size and IV
        // comparisons in the callers.
        return {};
    }
    bytes.resize(length);
    return bytes;
}

bool haveOpenssl() {
    return std::system("openssl version >/dev/null 2>&1") == 0;
}

int run(const std::string& command) {
    // The redirect is appended to the end of the command, so it hides the error output of a single
    // command only. A result of zero means success.
    return std::system((command + " 2>/dev/null").c_str());
}

// A printable JSON-like plain text of the given length (multi-byte UTF-8 mixed in).
std::string plainOfLength(size_t length, std::mt19937& random) {
    static const std::string alphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789{}[]\":,.-+ ";
    std::string text;
    while (text.size() < length) {
        // The accented letter takes two bytes, so it is picked only while two are still free.
        // Otherwise the text could end one byte too long and test another padding length than the
        // caller asked for.
        if (length - text.size() >= 2 && random() % 10 == 0) {
            text += "\xC3\xA9";  // é
        } else {
            text += alphabet[random() % alphabet.size()];
        }
    }
    return text;
}

}  // namespace

TEST(EncryptionTest, KeyIsTheThirtyTwoPassPhraseBytes) {
    EXPECT_EQ(EncryptionUtil::KEY_BYTES().size(), 32u);
    for (uint8_t byte : EncryptionUtil::KEY_BYTES()) {
        // The range is printable ASCII, from the space up to 0x7E.
        EXPECT_TRUE(byte >= 0x20 && byte < 0x7F);
    }
}

TEST(EncryptionTest, OneLineOfBase64OfIvPlusWholeBlocks) {
    // The lengths lie on both sides of block edges: 15 gives 16 + 16 = 32 bytes, 16 gives 16 + 32
    // = 48, and 1000 gives 16 + 63 * 16 = 1024.
    for (size_t length : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 1000u}) {
        const std::string cipher = EncryptionUtil::Encrypt(std::string(length, 'x'));
        EXPECT_EQ(cipher.find_first_of("\r\n \xEF"), std::string::npos);
        const std::string bytes = decodeBase64(cipher);
        // PKCS#7 always adds padding: a whole-block text gets one more block.
        EXPECT_EQ(bytes.size(), 16 + (length / 16 + 1) * 16) << length;
        EXPECT_EQ(EncryptionUtil::Decrypt(cipher), std::string(length, 'x'));
    }
}

TEST(EncryptionTest, FreshIvEveryCall) {
    const std::string a = EncryptionUtil::Encrypt("{\"BestScore\":0}");
    const std::string b = EncryptionUtil::Encrypt("{\"BestScore\":0}");
    EXPECT_NE(a, b);
    // The first 16 decoded bytes are the IV, so this ties the difference between the two texts to
    // the IV itself.
    EXPECT_NE(decodeBase64(a).substr(0, 16), decodeBase64(b).substr(0, 16));
    EXPECT_EQ(EncryptionUtil::Decrypt(a), EncryptionUtil::Decrypt(b));
}

TEST(EncryptionTest, EmptyInputsNameTheirParameter) {
    try {
        EncryptionUtil::Encrypt("");
        // FAIL() returns from the test, so the Decrypt half runs only if Encrypt threw.
        FAIL();
    } catch (const ArgumentNullError& error) {
        EXPECT_EQ(error.ParamName(), "plainText");
    }
    try {
        EncryptionUtil::Decrypt("");
        FAIL();
    } catch (const ArgumentNullError& error) {
        EXPECT_EQ(error.ParamName(), "cipherText");
    }
}

TEST(EncryptionTest, ALeadingByteOrderMarkIsSkipped) {
    // The mark is encrypted as part of the plain text, so it can be dropped only after decryption.
    EXPECT_EQ(EncryptionUtil::Decrypt(EncryptionUtil::Encrypt("\xEF\xBB\xBF{}")), "{}");
}

TEST(EncryptionTest, DamagedCipherTextsThrowDecryptionError) {
    const std::string good = EncryptionUtil::Encrypt("{\"Score\":12}");
    // In order: no Base64 at all; 3 bytes, too short for an IV; 18 bytes, an IV and part of a
    // block; 30 bytes, the last block cut short; characters after the closing "="; and 48 bytes,
    // which have a valid length and must be refused at a later stage.
    for (const std::string& bad :
         {std::string("!!!!"), std::string("AAAA"), good.substr(0, 24),
          good.substr(0, good.size() - 4), good + "AAAA", std::string(64, 'A')}) {
        EXPECT_THROW(EncryptionUtil::Decrypt(bad), DecryptionError) << bad;
    }
}

// Both directions against the openssl command line, for every plain-text length modulo 16 and
// modulo 3 (so every padding length and every Base64 tail).
TEST(EncryptionTest, InteroperatesWithOpensslBothWays) {
    if (!haveOpenssl()) {
        GTEST_SKIP() << "no openssl command";
    }
    TempDir dir;
    // The fixed seed gives the same texts and IVs on each run, so a failing length can be
    // repeated.
    std::mt19937 random(11);
    const std::string plainFile = dir.File("plain"), recordFile = dir.File("record"),
                      binFile = dir.File("bin"), ivFile = dir.File("iv"),
                      cipherFile = dir.File("cipher"), outFile = dir.File("out");
    for (size_t length = 1; length <= 96; ++length) {
        SCOPED_TRACE(length);
        const std::string plain = plainOfLength(length, random);

        // Ours -> openssl.
        TestFiles::WriteFile(recordFile, EncryptionUtil::Encrypt(plain));
        // -A makes openssl take the Base64 as one long line, which is the form Encrypt produces.
        ASSERT_EQ(run("openssl base64 -d -A -in " + recordFile + " -out " + binFile), 0);
        const std::string bytes = TestFiles::ReadFile(binFile);
        // An IV and one block are the least a record can hold. Stopping here keeps the 16-byte
        // reads below within the data.
        ASSERT_GE(bytes.size(), 32u);
        // openssl gets the IV through -iv and expects only the blocks in the file, so the IV is
        // cut off the front.
        TestFiles::WriteFile(cipherFile, bytes.substr(16));
        const std::string iv = hex(reinterpret_cast<const uint8_t*>(bytes.data()), 16);
        ASSERT_EQ(run("openssl enc -d -aes-256-cbc -K " + keyHex() + " -iv " + iv + " -in " +
                      cipherFile + " -out " + outFile),
                  0);
        EXPECT_EQ(TestFiles::ReadFile(outFile), plain);

        // Openssl -> ours.
        std::string ivBytes(16, '\0');
        for (char& c : ivBytes) {
            c = static_cast<char>(random());
        }
        TestFiles::WriteFile(plainFile, plain);
        ASSERT_EQ(run("openssl enc -e -aes-256-cbc -K " + keyHex() + " -iv " +
                      hex(reinterpret_cast<const uint8_t*>(ivBytes.data()), 16) + " -in " +
                      plainFile + " -out " + cipherFile),
                  0);
        // With -K and -iv openssl writes the blocks alone, so the IV has to be put in front to
        // form a record that Decrypt can read.
        TestFiles::WriteFile(binFile, ivBytes + TestFiles::ReadFile(cipherFile));
        ASSERT_EQ(run("openssl base64 -e -A -in " + binFile + " -out " + recordFile), 0);
        EXPECT_EQ(EncryptionUtil::Decrypt(TestFiles::ReadFile(recordFile)), plain);
    }
}

TEST(EncryptionTest, AnotherKeyDoesNotDecrypt) {
    if (!haveOpenssl()) {
        GTEST_SKIP() << "no openssl command";
    }
    TempDir dir;
    TestFiles::WriteFile(dir.File("plain"), "{\"BestScore\":5000,\"TutorialPlayTimes\":1}");
    // 64 hex digits make a 32-byte key and 32 zeros a 16-byte IV, the same zero bytes that are put
    // before the blocks below. The record is well formed and differs only in its key. As nothing
    // here is random, the wrong key yields the same bytes each time, so the outcome can't vary by
    // chance.
    const std::string otherKey(64, 'a');
    const std::string iv(32, '0');
    ASSERT_EQ(run("openssl enc -e -aes-256-cbc -K " + otherKey + " -iv " + iv + " -in " +
                  dir.File("plain") + " -out " + dir.File("cipher")),
              0);
    TestFiles::WriteFile(dir.File("bin"),
                         std::string(16, '\0') + TestFiles::ReadFile(dir.File("cipher")));
    ASSERT_EQ(run("openssl base64 -e -A -in " + dir.File("bin") + " -out " + dir.File("record")),
              0);
    EXPECT_THROW(EncryptionUtil::Decrypt(TestFiles::ReadFile(dir.File("record"))), DecryptionError);
}

TEST(EncryptionTest, ALineBreakAfterTheTextIsTolerated) {
    // Files edited by hand or written by other tools often end with a line break.
    const std::string cipher = EncryptionUtil::Encrypt("{\"Moves\":4}");
    EXPECT_EQ(EncryptionUtil::Decrypt(cipher + "\n"), "{\"Moves\":4}");
    EXPECT_EQ(EncryptionUtil::Decrypt(cipher + "\r\n"), "{\"Moves\":4}");
}
