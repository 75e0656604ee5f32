#pragma once
// Screen checks as test expectations, with a table of screens known to fail a check until they are
// mended. A listed screen's check must still fail: once it passes, the expectation fails and says
// to delete the row, so the table stays true. A screen not listed must pass. A known failure is
// printed (screen, check, the first violation) and recorded as a test property, never skipped
// silently.

#include "engine/ui/ScreenChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace wnx::test {

struct KnownBrokenScreen {
    std::string_view screen; // as the test names it, e.g. "lobby/GamePart", "popup/Settings"
    std::string_view check;  // "layout", "dim", "frame", "terms"
    std::string_view what;   // what a player sees wrong, for the reader of the table
    // The screen passes in some runs: a tour against the live server starts play a few frames
    // earlier or later, and the bot's run differs with it. Such a row fails no run by passing.
    bool varies = false;
};

inline const KnownBrokenScreen* FindKnownBroken(std::span<const KnownBrokenScreen> table, std::string_view screen, std::string_view check)
{
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const KnownBrokenScreen& row) { return row.screen == screen && row.check == check; });
    return it == table.end() ? nullptr : &*it;
}

// Fails when `found` disagrees with the table: violations on a screen not listed, or none on a
// listed one.
inline void ExpectScreen(std::span<const KnownBrokenScreen> table, std::string_view screen, std::string_view check,
                         const engine::ScreenChecks::Violations& found)
{
    const KnownBrokenScreen* known = FindKnownBroken(table, screen, check);
    if (!known) {
        EXPECT_TRUE(found.empty()) << screen << ", check " << check << ":\n" << engine::ScreenChecks::Describe(found);
        return;
    }
    if (found.empty()) {
        if (known->varies) return;
        ADD_FAILURE() << screen << " now passes the " << check
                      << " check: delete its row from the table of known-broken screens (" << known->what << ")";
        return;
    }
    std::string key = "known_broken_" + std::string(screen) + "_" + std::string(check);
    std::replace_if(key.begin(), key.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '_'; }, '_');
    ::testing::Test::RecordProperty(key, static_cast<int>(found.size()));
    std::printf("[ KNOWN BROKEN ] %.*s, check %.*s (%.*s): %zu violations, the first: %s\n", int(screen.size()), screen.data(),
                int(check.size()), check.data(), int(known->what.size()), known->what.data(), found.size(), found.front().c_str());
}

} // namespace wnx::test
