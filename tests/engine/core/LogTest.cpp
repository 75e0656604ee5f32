// A failure ended on purpose still says what it was and where it was ended.

#include "engine/core/Log.h"
#include "engine/core/Cancellation.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// The sink is handed a string_view, so the line is copied into an owned string and can still be
// read after the logging call has returned.
struct Logged {
    LogLevel level;
    std::string line;
};

// Each test reads back through this sink what the macro logged, with its level.
class SwallowedLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetSink([this](LogLevel level, std::string_view line) { logged.push_back({level, std::string(line)}); });
    }
    // The sink captures the fixture, so it has to be dropped here: a line logged later would
    // otherwise be pushed into a destroyed vector.
    void TearDown() override { Log::SetSink({}); }

    std::vector<Logged> logged;
};

struct SwallowCase {
    const char* name;
    std::function<void()> thrower;
    LogLevel level;
    const char* what;
};

TEST_F(SwallowedLogTest, NamesWhatWasSwallowedAndWhere)
{
    // The thrown int has no what() to quote, so a fixed text is expected for it. Cancellation is
    // the one case reported as Info instead of Error.
    const SwallowCase cases[] = {
        {"std::exception", [] { throw std::runtime_error("socket closed"); }, LogLevel::Error, "socket closed"},
        {"derived from std::exception", [] { throw std::out_of_range("index 7"); }, LogLevel::Error, "index 7"},
        {"not a std::exception", [] { throw 42; }, LogLevel::Error, "not a std::exception"},
        {"cancellation", [] { throw OperationCanceledException(); }, LogLevel::Info, "The operation was canceled."},
    };
    for (const SwallowCase& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        int line = 0;
        try {
            c.thrower();
        } catch (...) {
            // The macro reports its own line, which is the one right below this; nothing may be
            // put between the two.
            line = __LINE__ + 1;
            WNX_LOG_SWALLOWED();
        }
        // An assertion, not an expectation, because the checks below index logged[0].
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].level, c.level);
        EXPECT_NE(logged[0].line.find("LogTest.cpp:" + std::to_string(line) + ": "), std::string::npos)
            << logged[0].line;
        // TestBody is the method GoogleTest makes out of a TEST_F body, so finding it shows that
        // the function name is logged.
        EXPECT_NE(logged[0].line.find("TestBody"), std::string::npos) << logged[0].line;
        EXPECT_NE(logged[0].line.find(c.what), std::string::npos) << logged[0].line;
    }
}

TEST_F(SwallowedLogTest, OutsideACatchHandlerSaysSo)
{
    WNX_LOG_SWALLOWED();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].level, LogLevel::Error);
    EXPECT_NE(logged[0].line.find("outside a catch handler"), std::string::npos) << logged[0].line;
}

TEST_F(SwallowedLogTest, ASinkThatThrowsDoesNotEscape)
{
    // This replaces the recording sink, so logged stays empty and the check is only that nothing
    // leaves the macro.
    Log::SetSink([](LogLevel, std::string_view) { throw std::runtime_error("sink broke"); });
    try {
        throw std::runtime_error("first");
    } catch (...) {
        EXPECT_NO_THROW(WNX_LOG_SWALLOWED());
    }
}

} // namespace
} // namespace engine::test
