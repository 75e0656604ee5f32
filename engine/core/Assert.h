#pragma once
// WNX_ASSERT(condition, message): an invariant of our own code, not a failure of the outside
// world (those are results). In debug and test builds (WNX_ASSERTS, set by CMake for Debug) a
// broken one writes the condition, the message and where it stands to standard error and aborts;
// in release builds neither the condition nor the message is evaluated.

#include <string_view>

namespace engine::detail {

[[noreturn]] void AssertFailed(std::string_view condition, std::string_view message, const char* file, int line,
                               const char* function) noexcept;

} // namespace engine::detail

#if defined(WNX_ASSERTS)
#define WNX_ASSERT(condition, message)                                                                             \
    ((condition) ? static_cast<void>(0)                                                                            \
                 : ::engine::detail::AssertFailed(#condition, (message), __FILE__, __LINE__, __func__))
#else
// Unevaluated, but still compiled: a release build keeps names used only in asserts used.
#define WNX_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
