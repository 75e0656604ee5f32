/*
 * On waking, installs a log sink that writes errors to stderr and drops everything else.
 */
#include "frame/LogDisabler.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <string>

void LogDisabler::Awake()
{
    engine::Log::SetSink([](engine::LogLevel level, std::string_view message) {
        if (level != engine::LogLevel::Error) return;
        // Copied because a string_view need not end in the null that fputs looks for.
        std::string line(message);
        line.push_back('\n');
        std::fputs(line.c_str(), stderr);
    });
}
