#pragma once
// A component's stored fields read from a settings text through the settings reader: the read
// value of one member, or the reader's failure with the member's path. Lets each game's tests
// check a table of its components' data records in a line a case.

#include "minigames/framework/SettingsFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace wnx::test {

// The value `member` holds after reading `text` into a D (defaults elsewhere), written as a
// stream writes it (a glm vector as its components, space-separated, an enumeration as its
// number); the failure's message when the text does not read.
template <class D, class M>
std::string ReadDataMember(std::string_view text, M D::*member)
{
    const auto read = Minigames::Framework::ReadSettings<D>(text);
    if (!read) return read.Error().Message();
    std::ostringstream out;
    const M& value = (*read).*member;
    if constexpr (requires { M::length(); }) {
        for (decltype(M::length()) i = 0; i < M::length(); ++i) out << (i ? " " : "") << value[i];
    } else if constexpr (std::is_enum_v<M>) {
        out << static_cast<std::underlying_type_t<M>>(value);
    } else {
        out << value;
    }
    return out.str();
}

// One case of a table: what `read` makes of `text` (a ReadDataMember, mostly) and what it should.
struct DataReadCase {
    const char* text;
    std::function<std::string(std::string_view)> read;
    std::string expected;
};

inline void ExpectDataReads(std::span<const DataReadCase> cases)
{
    for (const DataReadCase& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << c.text;
}

} // namespace wnx::test
