#include "frame/Base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace {

// OpenSSL's block functions count in int: large inputs go through in pieces of whole groups.
constexpr std::size_t kEncodeChunk = std::size_t(3) << 20; // bytes, a multiple of 3
constexpr std::size_t kDecodeChunk = std::size_t(4) << 20; // characters, a multiple of 4

bool IsAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes)
{
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0'); // EVP_EncodeBlock writes a final NUL
    std::size_t written = 0;
    for (std::size_t at = 0; at < bytes.size(); at += kEncodeChunk) {
        const std::size_t size = std::min(kEncodeChunk, bytes.size() - at);
        written += std::size_t(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                               bytes.data() + at, int(size)));
    }
    out.resize(written);
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text)
{
    // EVP_DecodeBlock skips white space at both ends and reads '=' anywhere as zero bits, so
    // the strict form is checked here: groups of four, padding only at the very end.
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    if (!std::all_of(text.begin(), text.end() - std::ptrdiff_t(padding), IsAlphabet)) return std::nullopt;

    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size(); at += kDecodeChunk) {
        const std::size_t size = std::min(kDecodeChunk, text.size() - at);
        const int n = EVP_DecodeBlock(out.data() + written, reinterpret_cast<const unsigned char*>(text.data() + at),
                                      int(size));
        if (n < 0) return std::nullopt;
        written += std::size_t(n);
    }
    // The block decoder counts the padding characters as zero bytes.
    out.resize(written - padding);
    return out;
}
