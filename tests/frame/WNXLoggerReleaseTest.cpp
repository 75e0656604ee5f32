// A call site built without WNX_DEV and WNX_LOG: the calls and their arguments disappear.
#undef WNX_DEV
#undef WNX_LOG
#include "frame/WNXLogger.h"

#include <gtest/gtest.h>

namespace {

int Evaluations = 0;
[[maybe_unused]] std::string Expensive()
{
    ++Evaluations;
    return "expensive";
}

TEST(WNXLoggerTest, AReleaseCallSiteEvaluatesNothing)
{
    static_assert(WNX_LOGGER_ENABLED == 0);
    WNX_LOGGER_LOG(Expensive());
    WNX_LOGGER_WARNING("topic", Expensive());
    WNX_LOGGER_ERROR(Expensive(), nullptr);
    WNX_LOGGER_SUCCESS(Expensive());
    WNX_LOGGER_TO_REMOTE(WNXLogger::Level::Error, "topic", Expensive());
    EXPECT_EQ(Evaluations, 0);
}

} // namespace
