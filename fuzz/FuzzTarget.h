#pragma once
// The one entry every fuzz target defines: libFuzzer calls it (scripts/fuzz.sh builds it with
// clang), and the corpus replay (ReplayMain.cpp) calls it with each stored input under the
// ordinary build. A target checks its own invariants and aborts when one breaks.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace wnx::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// An invariant every input must keep; a broken one is a finding.
inline void Check(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

} // namespace wnx::fuzz
