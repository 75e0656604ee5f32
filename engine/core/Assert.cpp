#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine::detail {

void AssertFailed(std::string_view condition, std::string_view message, const char* file, int line,
                  const char* function) noexcept
{
    // Straight to standard error, not through the replaceable log sink: a test's sink may be
    // gone or be the very code that broke.
    std::fprintf(stderr, "%s:%d: %s: assertion failed: %.*s: %.*s\n", file, line, function,
                 static_cast<int>(condition.size()), condition.data(), static_cast<int>(message.size()),
                 message.data());
    std::fflush(stderr);
    std::abort();
}

void WiringFault(std::string_view condition, const char* file, int line, const char* function) noexcept
{
    try {
        Log::Error(std::string(file) + ":" + std::to_string(line) + ": " + function +
                   ": wiring fault: " + std::string(condition) + " is false");
    } catch (...) { // catch-all: logging itself failed
        // Out of memory or a sink that throws: the trace is lost, the caller still returns.
    }
}

} // namespace engine::detail
