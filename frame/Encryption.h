#pragma once
// The score encryption that the game server decrypts: AES-256 in CBC mode with PKCS#7 padding,
// under the score key shared with the server and a fresh random 16-byte initialisation vector
// for every call. The key is a build setting (Base64 text of 32 bytes), never part of the code.

#include "engine/core/Assert.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace WNX::Encryption {

enum class EncryptionError {
    None,
    NoScoreKey,    // the build sets no score key
    BadScoreKey,   // the score key is not the Base64 text of 32 bytes
    NoRandomBytes, // no initialisation vector could be drawn
    CipherFailed,
};

// "NoScoreKey", ...
std::string_view EncryptionErrorName(EncryptionError error);

// The cipher text, or why there is none: a failed encryption never reads as an empty score.
class [[nodiscard]] EncryptionResult {
public:
    explicit EncryptionResult(std::vector<std::uint8_t> cipher) : _cipher(std::move(cipher)) {}
    explicit EncryptionResult(EncryptionError error) : _error(error)
    {
        WNX_ASSERT(error != EncryptionError::None, "a failure names its error");
    }

    bool Ok() const { return _error == EncryptionError::None; }
    explicit operator bool() const { return Ok(); }
    // Only on success.
    const std::vector<std::uint8_t>& Value() const&
    {
        WNX_ASSERT(Ok(), "the cipher text of a failed encryption");
        return _cipher;
    }
    std::vector<std::uint8_t>&& Value() &&
    {
        WNX_ASSERT(Ok(), "the cipher text of a failed encryption");
        return std::move(_cipher);
    }
    EncryptionError Error() const { return _error; }

private:
    std::vector<std::uint8_t> _cipher;
    EncryptionError _error = EncryptionError::None;
};

class Encryption {
public:
    static constexpr int KEY_SIZE = 256;
    static constexpr int BLOCK_SIZE = 128;
    // The build setting that holds the score key.
    static constexpr std::string_view ScoreKeySetting = "WNX_SCORE_KEY";

    // The score key as Base64 text; empty when the build sets none.
    static std::string AES_TOKEN();

    // Encrypts the UTF-8 text and hands out the vector used; the result is the raw cipher text
    // (Base64 is the caller's business). Without a usable key, or when no random bytes can be
    // had, the result is the error and the vector is empty (and the reason is logged).
    static EncryptionResult Encrypt(std::string_view text, std::vector<std::uint8_t>& initializationVector);
    // A value is encrypted in its text form: integers in decimal.
    template <std::integral T>
    static EncryptionResult Encrypt(T data, std::vector<std::uint8_t>& initializationVector)
    {
        return Encrypt(std::string_view(std::to_string(data)), initializationVector);
    }
    // A null value encrypts the empty text.
    template <class T>
    static EncryptionResult Encrypt(const std::optional<T>& data, std::vector<std::uint8_t>& initializationVector)
    {
        if (!data) return Encrypt(std::string_view(), initializationVector);
        return Encrypt(*data, initializationVector);
    }
};

} // namespace WNX::Encryption
