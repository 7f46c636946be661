/*
 * Turns non-empty text into one Base64 string and back. Encrypt draws an IV, encrypts the text and
 * appends the ciphertext to the IV before encoding; Decrypt decodes, checks the length, splits the
 * IV off and decrypts the rest. Both directions go through runCipher, which takes the key from
 * KEY_BYTES. Failures leave as exceptions: ArgumentNullError for empty input, DecryptionError for
 * text that cannot be opened, and runtime_error when the random generator or the encryption fails.
 */
#include "persistence/EncryptionUtil.h"

#include <mbedtls/base64.h>
#include <mbedtls/cipher.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>

#include <cstring>
#include <vector>

#ifndef TOLVANIS_RECORD_PASSPHRASE
#error "TOLVANIS_RECORD_PASSPHRASE must be set by the build"
#endif

namespace ZUserData {
namespace {

constexpr char KEY[] = TOLVANIS_RECORD_PASSPHRASE;
// The array also holds the literal's terminating zero, which is not part of the key, hence the
// minus one.
static_assert(sizeof(KEY) - 1 == EncryptionUtil::KeySize,
              "the record pass phrase must be 32 ASCII characters");

using Bytes = std::vector<unsigned char>;

// One random generator for the IVs, seeded from the system's entropy at first use.
class IvSource {
public:
    IvSource() {
        mbedtls_entropy_init(&_entropy);
        mbedtls_ctr_drbg_init(&_drbg);
        // Mixed into the seed beside the system's entropy; its length is passed without the
        // terminating zero.
        static const char personal[] = "tolvanis record iv";
        if (mbedtls_ctr_drbg_seed(&_drbg, mbedtls_entropy_func, &_entropy,
                                  reinterpret_cast<const unsigned char*>(personal),
                                  sizeof personal - 1) != 0) {
            throw std::runtime_error("cannot seed the random generator for the record IV");
        }
    }
    ~IvSource() {
        // The generator keeps a pointer to the entropy context it was seeded with, so it is
        // released first.
        mbedtls_ctr_drbg_free(&_drbg);
        mbedtls_entropy_free(&_entropy);
    }
    void Fill(unsigned char* out, size_t size) {
        if (mbedtls_ctr_drbg_random(&_drbg, out, size) != 0) {
            throw std::runtime_error("cannot draw a random record IV");
        }
    }

private:
    mbedtls_entropy_context _entropy;
    mbedtls_ctr_drbg_context _drbg;
};

// Built on the first call. If seeding throws, the static stays unbuilt and the next call tries
// again.
IvSource& ivSource() {
    static IvSource source;
    return source;
}

// Runs AES-256-CBC with PKCS#7 padding in one direction. Returns false on a padding error.
bool runCipher(mbedtls_operation_t operation, const unsigned char* iv, const unsigned char* input,
               size_t length, Bytes& output) {
    mbedtls_cipher_context_t context;
    mbedtls_cipher_init(&context);
    // Padding adds 1 to 16 bytes, so one extra block is always enough: 20 bytes of text become 32
    // of ciphertext in a buffer of 36.
    output.resize(length + EncryptionUtil::IvSize);
    size_t produced = 0;
    const auto& key = EncryptionUtil::KEY_BYTES();
    // The chain stops at the first step that fails, and the context is freed either way. The key
    // length is given in bits: 32 bytes are 256.
    const bool ok = mbedtls_cipher_setup(
                        &context, mbedtls_cipher_info_from_type(MBEDTLS_CIPHER_AES_256_CBC)) == 0 &&
                    mbedtls_cipher_set_padding_mode(&context, MBEDTLS_PADDING_PKCS7) == 0 &&
                    mbedtls_cipher_setkey(&context, key.data(), static_cast<int>(key.size() * 8),
                                          operation) == 0 &&
                    mbedtls_cipher_crypt(&context, iv, EncryptionUtil::IvSize, input, length,
                                         output.data(), &produced) == 0;
    mbedtls_cipher_free(&context);
    // A failed run leaves the output empty, so half-finished bytes never reach the caller.
    output.resize(ok ? produced : 0);
    return ok;
}

std::string toBase64(const Bytes& bytes) {
    size_t length = 0;
    // With no buffer the call only reports the size needed, including a terminating zero: 48 bytes
    // need 65, of which 64 are text.
    mbedtls_base64_encode(nullptr, 0, &length, bytes.data(), bytes.size());
    std::string text(length, '\0');
    mbedtls_base64_encode(reinterpret_cast<unsigned char*>(text.data()), text.size(), &length,
                          bytes.data(), bytes.size());
    text.resize(length);  // the encoder counts the terminating zero it writes
    return text;
}

Bytes fromBase64(const std::string& text) {
    const auto* input = reinterpret_cast<const unsigned char*>(text.data());
    size_t length = 0;
    // For well-formed text this sizing call reports a too small buffer, which is expected, so only
    // an invalid character counts as an error here.
    const int sizing = mbedtls_base64_decode(nullptr, 0, &length, input, text.size());
    if (sizing == MBEDTLS_ERR_BASE64_INVALID_CHARACTER) {
        throw DecryptionError("not Base64 text");
    }
    Bytes bytes(length);
    if (mbedtls_base64_decode(bytes.data(), bytes.size(), &length, input, text.size()) != 0) {
        throw DecryptionError("not Base64 text");
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

const std::array<uint8_t, EncryptionUtil::KeySize>& EncryptionUtil::KEY_BYTES() {
    static const std::array<uint8_t, KeySize> bytes = [] {
        std::array<uint8_t, KeySize> b{};
        std::memcpy(b.data(), KEY, KeySize);
        return b;
    }();
    return bytes;
}

std::string EncryptionUtil::Encrypt(const std::string& plainText) {
    if (plainText.empty()) {
        throw ArgumentNullError("plainText");
    }
    Bytes buffer(IvSize);
    ivSource().Fill(buffer.data(), IvSize);
    Bytes cipher;
    // The ciphertext goes into its own buffer, as the IV must stay intact at the front of the
    // result.
    if (!runCipher(MBEDTLS_ENCRYPT, buffer.data(),
                   reinterpret_cast<const unsigned char*>(plainText.data()), plainText.size(),
                   cipher)) {
        throw std::runtime_error("AES encryption failed");
    }
    buffer.insert(buffer.end(), cipher.begin(), cipher.end());
    return toBase64(buffer);
}

std::string EncryptionUtil::Decrypt(const std::string& cipherText) {
    if (cipherText.empty()) {
        throw ArgumentNullError("cipherText");
    }
    const Bytes bytes = fromBase64(cipherText);
    // The padding makes even the shortest text fill a block, so the minimum is 16 bytes of IV plus
    // 16 of ciphertext. A length of 40 is refused because it is not made of whole blocks.
    if (bytes.size() < 2 * IvSize || bytes.size() % IvSize != 0) {
        throw DecryptionError(
            "wrong length for IV and ciphertext: " + std::to_string(bytes.size()) + " bytes");
    }
    Bytes plain;
    if (!runCipher(MBEDTLS_DECRYPT, bytes.data(), bytes.data() + IvSize, bytes.size() - IvSize,
                   plain)) {
        throw DecryptionError("does not decrypt with this build's key");
    }
    size_t start = 0;
    if (plain.size() >= 3 && plain[0] == 0xEF && plain[1] == 0xBB && plain[2] == 0xBF) {
        start = 3;  // a byte order mark left by another writer
    }
    return std::string(plain.begin() + static_cast<std::ptrdiff_t>(start), plain.end());
}

}  // namespace ZUserData
