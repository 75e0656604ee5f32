#pragma once
// UTF-8 <-> UTF-16 for the evaluator: its texts are UTF-16 code units, its messages UTF-8.

#include <string>
#include <string_view>

namespace evaluator {

// Malformed UTF-8 sequences become U+FFFD, so any byte string gives a text.
std::u16string FromUtf8(std::string_view text);
// The same into `out`, reusing its storage.
void FromUtf8(std::string_view text, std::u16string& out);
// Unpaired surrogates become U+FFFD, so any code-unit string gives valid UTF-8.
std::string ToUtf8(std::u16string_view text);

// Unicode White_Space for one UTF-16 code unit.
bool IsWhiteSpace(char16_t c);
bool IsWhiteSpaceOnly(std::u16string_view text);

} // namespace evaluator
