// A call site built with WNX_LOG: calls reach the engine's log in development builds.
#ifndef WNX_LOG
#define WNX_LOG 1
#endif
#include "frame/WNXLogger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class WNXLoggerDevTest : public wnx::test::EngineTest {};

TEST_F(WNXLoggerDevTest, DevelopmentCallsReachTheEngineLogWithTopicAndContext)
{
    static_assert(WNX_LOGGER_ENABLED == 1);
    // The macro above governs only the calls compiled here. The library has its own build setting,
    // which can be learned only at run time.
    if (!WNXLogger::IsEnabled()) GTEST_SKIP() << "the logger library was built for release";
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    // The message arrives as a view, so it is copied into a string to be kept.
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view m) { lines.emplace_back(level, m); });
    auto* go = engine::GameObject::Create("Ctx");
    WNX_LOGGER_LOG("plain");
    WNX_LOGGER_WARNING("Net", "slow", go);
    WNX_LOGGER_ERROR("broken");
    WNX_LOGGER_SUCCESS("Store", "bought");
    // Initialising a user with false mutes logging, so the next call must not arrive and four
    // lines remain. The call with true switches it on again for whatever runs later.
    WNX_LOGGER_INIT_USER("42", false);
    WNX_LOGGER_LOG("not for this user");
    WNX_LOGGER_INIT_USER("", true);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].second, "plain");
    EXPECT_EQ(lines[1], std::make_pair(engine::LogLevel::Warning, std::string("[Net] slow (Ctx)")));
    EXPECT_EQ(lines[2].first, engine::LogLevel::Error);
    EXPECT_EQ(lines[3].second, "[success] [Store] bought");
}

} // namespace
