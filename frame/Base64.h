#pragma once
// Standard Base64 (RFC 4648, with padding) for keys and cipher texts that travel as text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    // Nothing for text that is not padded Base64 (white space is not allowed either).
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};
