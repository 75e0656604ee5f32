/*
 * Encrypts scores with the game's code and decrypts them again with OpenSSL's AES-256-CBC, so the
 * two sides check each other. The key travels as Base64 text through process-wide environment
 * variables or a JSON settings file named by one of them. The fixture clears the key, names a
 * settings file for the lookups and collects error messages. Each test then puts its own key or
 * settings in place before it calls the code under test. Settings lookup and the Base64 codec also
 * get tests of their own.
 */
#include "frame/Base64.h"
#include "frame/BuildSettings.h"
#include "frame/Encryption.h"

#include "engine/core/Log.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

using WNX::Encryption::Encryption;

// A key for tests only: 32 bytes 0x00..0x1f.
std::vector<std::uint8_t> TestKeyBytes()
{
    std::vector<std::uint8_t> key(32);
    for (int i = 0; i < 32; ++i) key[std::size_t(i)] = std::uint8_t(i);
    return key;
}

// Plays the receiving side. OpenSSL reads 32 key bytes and 16 vector bytes without being told
// their lengths, so both vectors must be at least that long.
std::optional<std::string> Decrypt(const WNX::Encryption::EncryptionResult& result,
                                   const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& iv)
{
    // A failed encryption gives nullopt here, so a comparison with the expected text fails and
    // Value() is not asked for.
    if (!result) return std::nullopt;
    const std::vector<std::uint8_t>& cipher = result.Value();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // One spare block, because an update may write up to a block more than it was given.
    std::string out(cipher.size() + 16, '\0');
    int n = 0, last = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    // The short circuit keeps the required order of init, update, final. The final step checks the
    // padding, so a wrong key or vector normally ends in nullopt.
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), dst, &n, cipher.data(), int(cipher.size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), dst + n, &last) != 1)
        return std::nullopt;
    // Update holds back the last block until the padding is checked. For "12345" n is 0 and last
    // is 5; for a 16-character text n is 16 and last is 0.
    out.resize(std::size_t(n + last));
    return out;
}

class EncryptionTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        // A key inherited from the shell would decide the outcome of these tests, so it is removed
        // before each one.
        EngineTest::SetUp();
        ::unsetenv("WNX_SCORE_KEY");
        ::setenv("WNX_BUILD_SETTINGS", (DataDir() / "no-settings.json").c_str(), 1);
        // The message is only a view, so emplace_back stores a copy that can be read after the log
        // call returns.
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view m) {
            if (level == engine::LogLevel::Error) errors.emplace_back(m);
        });
    }
    void TearDown() override
    {
        ::unsetenv("WNX_SCORE_KEY");
        ::unsetenv("WNX_BUILD_SETTINGS");
        EngineTest::TearDown();
    }
    std::vector<std::string> errors;
};

TEST_F(EncryptionTest, TheServerSideDecryptionGivesBackTheValuesTextAndEveryCallDrawsItsOwnVector)
{
    ::setenv("WNX_SCORE_KEY", Base64::Encode(TestKeyBytes()).c_str(), 1);
    std::vector<std::uint8_t> iv1, iv2;
    const auto c1 = Encryption::Encrypt(12345, iv1);
    const auto c2 = Encryption::Encrypt(12345, iv2);
    ASSERT_EQ(iv1.size(), 16u);
    ASSERT_EQ(iv2.size(), 16u);
    EXPECT_NE(iv1, iv2);
    ASSERT_TRUE(c1.Ok());
    ASSERT_TRUE(c2.Ok());
    // Same text and same key: the fresh vector alone makes the cipher texts differ.
    EXPECT_NE(c1.Value(), c2.Value());
    EXPECT_EQ(c1.Value().size(), 16u); // "12345" fills one padded block
    EXPECT_EQ(Decrypt(c1, TestKeyBytes(), iv1), "12345");
    EXPECT_EQ(Decrypt(c2, TestKeyBytes(), iv2), "12345");
    // What the protocol sends: both as Base64 text, which decodes back.
    EXPECT_EQ(Base64::Decode(Base64::Encode(c1.Value())), c1.Value());

    struct Case {
        std::string text;
        std::size_t cipherSize;
    };
    // Padding adds 1 to 16 bytes, so the size is (length / 16 + 1) * 16. An empty text still takes
    // 16, and exactly 16 characters take 32. The umlauts count as six UTF-8 bytes, not three
    // characters.
    const Case cases[] = {{"", 16}, {"-7", 16}, {"0123456789abcdef", 32}, {"2147483647", 16}, {"äöü", 16}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> iv;
        const auto cipher = Encryption::Encrypt(std::string_view(c.text), iv);
        ASSERT_TRUE(cipher.Ok()) << c.text;
        EXPECT_EQ(cipher.Value().size(), c.cipherSize) << c.text;
        EXPECT_EQ(Decrypt(cipher, TestKeyBytes(), iv), c.text) << c.text;
    }
    std::vector<std::uint8_t> iv;
    // Decrypt takes iv by reference, so it sees the vector Encrypt wrote, in whatever order the
    // arguments are evaluated. An empty optional is encrypted as empty text.
    EXPECT_EQ(Decrypt(Encryption::Encrypt(std::optional<int>(), iv), TestKeyBytes(), iv), "");
    EXPECT_EQ(Decrypt(Encryption::Encrypt(std::optional<int>(-3), iv), TestKeyBytes(), iv), "-3");
    EXPECT_TRUE(errors.empty());
}

TEST_F(EncryptionTest, TheKeyCanComeFromTheBuildSettingsFile)
{
    const auto file = DataDir() / "settings.json";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is read.
    std::ofstream(file) << R"({"WNX_SCORE_KEY": ")" << Base64::Encode(TestKeyBytes()) << R"("})";
    ::setenv("WNX_BUILD_SETTINGS", file.c_str(), 1);
    std::vector<std::uint8_t> iv;
    const auto cipher = Encryption::Encrypt(77, iv);
    EXPECT_EQ(Decrypt(cipher, TestKeyBytes(), iv), "77");
    // 32 bytes make 44 Base64 characters: 40 for the first 30 bytes, then 4 with one padding sign
    // for the last 2.
    EXPECT_EQ(Encryption::AES_TOKEN().size(), 44u);
}

TEST_F(EncryptionTest, WithoutAUsableKeyTheFailureIsTheResultNotAnEmptyCipher)
{
    using WNX::Encryption::EncryptionError;
    struct Case {
        const char* key;
        EncryptionError error;
    };
    // An unset and an empty variable both count as no key. "AAAA" is valid Base64 but holds 3
    // bytes, so decoding alone is not enough: the length must be 32.
    const Case cases[] = {
        {nullptr, EncryptionError::NoScoreKey},
        {"", EncryptionError::NoScoreKey},
        {"not base64!", EncryptionError::BadScoreKey},
        {"AAAA", EncryptionError::BadScoreKey},
        {"AAECAwQFBgcICQoLDA0ODw==", EncryptionError::BadScoreKey}, // 16 bytes
    };
    for (const Case& c : cases) {
        const std::string name = c.key ? c.key : "(none)";
        errors.clear();
        if (c.key)
            ::setenv("WNX_SCORE_KEY", c.key, 1);
        else
            ::unsetenv("WNX_SCORE_KEY");
        // Starts filled, so the check below proves that a failure clears the caller's vector.
        std::vector<std::uint8_t> iv{1, 2, 3};
        const auto result = Encryption::Encrypt(5, iv);
        EXPECT_FALSE(result.Ok()) << name;
        EXPECT_EQ(result.Error(), c.error) << name << ": " << WNX::Encryption::EncryptionErrorName(result.Error());
        EXPECT_TRUE(iv.empty()) << name;
        // Counted before the second call below, so it stands for one message per failed call.
        EXPECT_EQ(errors.size(), 1u) << name;
        // A null score fails the same way: no path hands out an empty cipher as a success.
        EXPECT_EQ(Encryption::Encrypt(std::optional<int>(), iv).Error(), c.error) << name;
    }
}

TEST_F(EncryptionTest, BuildSettingsPreferTheEnvironmentAndReportABrokenFile)
{
    const auto file = DataDir() / "settings.json";
    std::ofstream(file) << R"({"WNX_SOMETHING": "from file", "WNX_NUMBER": 3})";
    ::setenv("WNX_BUILD_SETTINGS", file.c_str(), 1);
    EXPECT_EQ(BuildSettings::Get("WNX_SOMETHING"), "from file");
    // A JSON number is not converted to text; it reads as absent.
    EXPECT_EQ(BuildSettings::Get("WNX_NUMBER"), std::nullopt);
    EXPECT_EQ(BuildSettings::Get("WNX_ABSENT"), std::nullopt);
    ::setenv("WNX_SOMETHING", "from env", 1);
    EXPECT_EQ(BuildSettings::Get("WNX_SOMETHING"), "from env");
    ::unsetenv("WNX_SOMETHING");

    // Opening the stream empties the old file. The variable is unset again, so the lookup has to
    // read the broken text. One error in total also means the plain misses above logged none.
    std::ofstream(file) << "{broken";
    EXPECT_EQ(BuildSettings::Get("WNX_SOMETHING"), std::nullopt);
    EXPECT_EQ(errors.size(), 1u);
}

TEST(Base64Test, EncodesAndDecodesTheStandardAlphabetWithPadding)
{
    struct Case {
        std::string plain, encoded;
    };
    // The last pair encodes to a slash, which tells the standard alphabet from the URL one.
    const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                          {"\xff\xfe", "//4="}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes(c.plain.begin(), c.plain.end());
        EXPECT_EQ(Base64::Encode(bytes), c.encoded);
        EXPECT_EQ(Base64::Decode(c.encoded), bytes) << c.encoded;
    }
    // In order: padding too short, padding too long, text after padding, a space, a trailing
    // newline, padding in front. Decoding is strict and skips no whitespace.
    for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm 9", "Zm9v\n", "=Zm9"})
        EXPECT_EQ(Base64::Decode(bad), std::nullopt) << bad;
}

} // namespace
