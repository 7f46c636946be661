#pragma once
// Encryption of the record files: AES-256 in CBC mode with PKCS#7 padding and a fresh random
// 16-byte IV per call, the IV written in front of the ciphertext and the whole given as one line
// of standard Base64. The key is the UTF-8 bytes of a 32-character pass phrase fixed by the build
// (TOLVANIS_RECORD_PASSPHRASE); files written with one pass phrase open only with the same one.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace ZUserData {

// An argument that must not be empty was empty; ParamName() names it.
class ArgumentNullError : public std::invalid_argument {
public:
    explicit ArgumentNullError(const std::string& paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
          _paramName(paramName) {}
    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};

// The text is not Base64 of IV + ciphertext, or does not decrypt with this build's key.
class DecryptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EncryptionUtil {
public:
    static constexpr size_t IvSize = 16;
    static constexpr size_t KeySize = 32;

    static std::string Encrypt(const std::string& plainText);
    static std::string Decrypt(const std::string& cipherText);

    // The AES key: the pass phrase's UTF-8 bytes, computed once at first use. For tools and
    // tests that check the file format; never log it.
    static const std::array<uint8_t, KeySize>& KEY_BYTES();
};

}  // namespace ZUserData
