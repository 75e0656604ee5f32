#pragma once
// The engine's own log (errors and warnings of the engine layer), with a replaceable sink so tests
// can read what was reported. Game code logs through its own logger.

#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // An empty sink restores the default one (standard error).
    static void SetSink(Sink sink);
};

// Called inside a catch handler that ends a failure on purpose: logs what is being handled (the
// what() of a std::exception) and where, so a swallowed failure still leaves a trace. A
// cancellation is an expected end and logs as Info; anything else as Error. Use it through
// WNX_LOG_SWALLOWED().
void LogSwallowed(const char* file, int line, const char* function) noexcept;

} // namespace engine

// catch (...) { WNX_LOG_SWALLOWED(); }
#define WNX_LOG_SWALLOWED() ::engine::LogSwallowed(__FILE__, __LINE__, __func__)
