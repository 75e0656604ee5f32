/*
 * Turns text into cipher bytes in one pass: read and decode the key, draw a random vector, run the
 * cipher, then hand out both results. Each stage that fails logs its reason and returns its own
 * error, so later stages can rely on the earlier ones. The vector is not part of the returned
 * bytes; the caller must keep it with them, since decryption needs both.
 */
#include "frame/Encryption.h"

#include "frame/Base64.h"
#include "frame/BuildSettings.h"

#include "engine/core/Log.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace WNX::Encryption {

std::string_view EncryptionErrorName(EncryptionError error)
{
    switch (error) {
    case EncryptionError::None: return "None";
    case EncryptionError::NoScoreKey: return "NoScoreKey";
    case EncryptionError::BadScoreKey: return "BadScoreKey";
    case EncryptionError::NoRandomBytes: return "NoRandomBytes";
    case EncryptionError::CipherFailed: return "CipherFailed";
    }
    return "unknown";
}

std::string Encryption::AES_TOKEN()
{
    // An unset setting and an empty one look the same to Encrypt: both end as NoScoreKey.
    return BuildSettings::Get(ScoreKeySetting).value_or(std::string());
}

EncryptionResult Encryption::Encrypt(std::string_view text, std::vector<std::uint8_t>& initializationVector)
{
    // Cleared before the first check, so an early return cannot leave a vector from a previous
    // call.
    initializationVector.clear();
    const std::string token = AES_TOKEN();
    if (token.empty()) {
        engine::Log::Error("Encryption: no score key is set (build setting WNX_SCORE_KEY).");
        return EncryptionResult(EncryptionError::NoScoreKey);
    }
    const auto key = Base64::Decode(token);
    // The sizes are in bits, so 256 / 8 requires exactly 32 decoded bytes.
    if (!key || key->size() != std::size_t(KEY_SIZE / 8)) {
        engine::Log::Error("Encryption: the score key must be the Base64 text of 32 bytes.");
        return EncryptionResult(EncryptionError::BadScoreKey);
    }

    // A cryptographic source: a vector that an observer could predict would weaken the cipher.
    std::vector<std::uint8_t> iv(std::size_t(BLOCK_SIZE / 8));
    if (RAND_bytes(iv.data(), int(iv.size())) != 1) {
        engine::Log::Error("Encryption: no random bytes for the initialisation vector.");
        return EncryptionResult(EncryptionError::NoRandomBytes);
    }

    // Frees the context on every return path; a null context is caught by the first test of ok.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes, so one spare block is enough: 5 bytes become 16, and 16 become
    // 32.
    std::vector<std::uint8_t> out(text.size() + std::size_t(BLOCK_SIZE / 8));
    int written = 0, finalWritten = 0;
    // PKCS#7 padding is the cipher's default.
    const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key->data(), iv.data()) == 1 &&
                    EVP_EncryptUpdate(ctx.get(), out.data(), &written,
                                      reinterpret_cast<const unsigned char*>(text.data()), int(text.size())) == 1 &&
                    EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &finalWritten) == 1;
    if (!ok) {
        engine::Log::Error("Encryption: the cipher failed.");
        return EncryptionResult(EncryptionError::CipherFailed);
    }
    // Drops the unused tail, which would otherwise be taken for cipher text.
    out.resize(std::size_t(written + finalWritten));
    // Handed over only once the cipher has succeeded.
    initializationVector = std::move(iv);
    return EncryptionResult(std::move(out));
}

} // namespace WNX::Encryption
