#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {

void DefaultSink(LogLevel level, std::string_view message)
{
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

Log::Sink& CurrentSink()
{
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

} // namespace engine
