#include "engine/core/Log.h"

#include "engine/core/Cancellation.h"

#include <cstdio>
#include <exception>
#include <string>

namespace engine {

namespace {

void DefaultSink(LogLevel level, std::string_view message)
{
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

Log::Sink& CurrentSink()
{
    // Built on first use, so code that logs during static initialisation still finds a sink
    // whatever order the files are initialised in.
    static Log::Sink sink = DefaultSink;
    return sink;
}

} // namespace

void Log::Write(LogLevel level, std::string_view message)
{
    CurrentSink()(level, message);
}

void Log::SetSink(Sink sink)
{
    CurrentSink() = sink ? std::move(sink) : Sink(DefaultSink);
}

void LogSwallowed(const char* file, int line, const char* function) noexcept
{
    LogLevel level = LogLevel::Error;
    std::string what;
    try {
        const std::exception_ptr error = std::current_exception();
        if (!error) {
            what = "nothing: called outside a catch handler";
        } else {
            try {
                std::rethrow_exception(error);
            } catch (const OperationCanceledException& canceled) {
                level = LogLevel::Info;
                what = canceled.what();
            } catch (const std::exception& failure) {
                what = failure.what();
            } catch (...) { // catch-all: this names what was caught
                what = "an exception that is not a std::exception";
            }
        }
        Log::Write(level, std::string(file) + ":" + std::to_string(line) + ": " + function + ": swallowed " + what);
    } catch (...) { // catch-all: logging itself failed
        // Out of memory or a sink that throws: the trace is lost, the caller carries on.
    }
}

} // namespace engine
