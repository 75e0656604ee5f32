#pragma once
// WNX_ASSERT(condition, message): an invariant of our own code, not a failure of the outside
// world (those are results). In debug and test builds (WNX_ASSERTS, set by CMake for Debug) a
// broken one writes the condition, the message and where it stands to standard error and aborts;
// in release builds neither the condition nor the message is evaluated.

#include <string_view>

namespace engine::detail {

[[noreturn]] void AssertFailed(std::string_view condition, std::string_view message, const char* file, int line,
                               const char* function) noexcept;
// Logs a wiring fault (engine::Log, as an error) with where it stands.
void WiringFault(std::string_view condition, const char* file, int line, const char* function) noexcept;

} // namespace engine::detail

#if defined(WNX_ASSERTS)
#define WNX_ASSERT(condition, message)                                                                             \
    ((condition) ? static_cast<void>(0)                                                                            \
                 : ::engine::detail::AssertFailed(#condition, (message), __FILE__, __LINE__, __func__))
#else
// Unevaluated, but still compiled: a release build keeps names used only in asserts used.
#define WNX_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif

// WNX_GUARD(condition[, value]): a wiring fault the program can live through (a service or a
// part that was never handed over, a call before the set-up that it needs): when the condition
// is false it logs the condition with file, line and function as an error, in every build, and
// returns (`value`, when given). The tier between WNX_ASSERT (a broken invariant stops the
// program) and a bare `if (!x) return;` (the fault vanishes). WNX_CO_GUARD is the same in a
// coroutine (co_return).
#define WNX_GUARD(condition, ...)                                                                                      \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            ::engine::detail::WiringFault(#condition, __FILE__, __LINE__, __func__);                                   \
            return __VA_ARGS__;                                                                                        \
        }                                                                                                              \
    } while (false)
#define WNX_CO_GUARD(condition, ...)                                                                                   \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            ::engine::detail::WiringFault(#condition, __FILE__, __LINE__, __func__);                                   \
            co_return __VA_ARGS__;                                                                                     \
        }                                                                                                              \
    } while (false)
