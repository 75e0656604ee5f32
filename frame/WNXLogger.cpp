/*
 * Builds one text line per logging call and hands it to the engine log at Info, Warning or Error
 * level. The public methods differ only in the level, tag, topic and context object they pass to
 * the shared Write, which decides whether the line is written and how it looks. The user id and
 * mute flag live in the engine context, so every call reads the current values. In a build without
 * the logger the same methods exist with empty bodies.
 */
#include "frame/WNXLogger.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <string>

// The library itself is built with or without the logger; call sites decide separately through
// the macros, so a release caller never reaches these functions at all.
#if defined(WNX_DEV) || defined(WNX_LOG)
namespace {

// The player this run logs for; an engine reset forgets them with the engine context.
struct LoggedUser {
    // Empty until a user is set; Write then leaves out the user suffix.
    std::string id;
    // Starts true, so lines logged before InitializeWithUser are written too.
    bool log = true;
};

std::string& UserId()
{
    return engine::EngineContext::Get<LoggedUser>().id;
}
bool& LogThisUser()
{
    return engine::EngineContext::Get<LoggedUser>().log;
}

// Puts the parts in a fixed order and skips the empty ones: topic "Shop", message "bought", a
// context named "Btn" and user "42" under the success tag give "[success] [Shop] bought (Btn)
// {user 42}".
void Write(engine::LogLevel level, std::string_view tag, std::string_view topic, std::string_view message,
           const engine::Object* context)
{
    // A muted user loses every level, errors included.
    if (!LogThisUser()) return;
    std::string line;
    // The 32 spare bytes are only an allowance for brackets, tag, name and user; a longer line
    // still grows as needed.
    line.reserve(message.size() + topic.size() + 32);
    if (!tag.empty()) line.append("[").append(tag).append("] ");
    if (!topic.empty()) line.append("[").append(topic).append("] ");
    line.append(message);
    if (context) line.append(" (").append(context->Name()).append(")");
    if (!UserId().empty()) line.append(" {user ").append(UserId()).append("}");
    engine::Log::Write(level, line);
}

} // namespace

bool WNXLogger::IsEnabled()
{
    return true;
}

// A later call replaces both values, and passing false silences the logger until a call passes
// true or the engine context is reset.
void WNXLogger::InitializeWithUser(std::string_view userId, bool logThisUser)
{
    UserId() = userId;
    LogThisUser() = logThisUser;
}

void WNXLogger::Log(std::string_view message, const engine::Object* context)
{
    Write(engine::LogLevel::Info, {}, {}, message, context);
}
void WNXLogger::Log(std::string_view topic, std::string_view message, const engine::Object* context)
{
    Write(engine::LogLevel::Info, {}, topic, message, context);
}
void WNXLogger::LogWarning(std::string_view message, const engine::Object* context)
{
    Write(engine::LogLevel::Warning, {}, {}, message, context);
}
void WNXLogger::LogWarning(std::string_view topic, std::string_view message, const engine::Object* context)
{
    Write(engine::LogLevel::Warning, {}, topic, message, context);
}
void WNXLogger::LogError(std::string_view message, const engine::Object* context)
{
    Write(engine::LogLevel::Error, {}, {}, message, context);
}
void WNXLogger::LogError(std::string_view topic, std::string_view message, const engine::Object* context)
{
    Write(engine::LogLevel::Error, {}, topic, message, context);
}
// Success has no engine level of its own here: it goes out as Info, and the tag sets it apart.
void WNXLogger::LogSuccess(std::string_view message, const engine::Object* context)
{
    Write(engine::LogLevel::Info, "success", {}, message, context);
}
void WNXLogger::LogSuccess(std::string_view topic, std::string_view message, const engine::Object* context)
{
    Write(engine::LogLevel::Info, "success", topic, message, context);
}
void WNXLogger::LogToRemote(Level level, std::string_view topic, std::string_view message)
{
    // Log and Success both end up as Info.
    const engine::LogLevel engineLevel = level == Level::Error     ? engine::LogLevel::Error
                                         : level == Level::Warning ? engine::LogLevel::Warning
                                                                   : engine::LogLevel::Info;
    Write(engineLevel, "remote", topic, message, nullptr);
}

#else

// The signatures must match the ones above, so callers link against either build of the library.
bool WNXLogger::IsEnabled() { return false; }
void WNXLogger::InitializeWithUser(std::string_view, bool) {}
void WNXLogger::Log(std::string_view, const engine::Object*) {}
void WNXLogger::Log(std::string_view, std::string_view, const engine::Object*) {}
void WNXLogger::LogWarning(std::string_view, const engine::Object*) {}
void WNXLogger::LogWarning(std::string_view, std::string_view, const engine::Object*) {}
void WNXLogger::LogError(std::string_view, const engine::Object*) {}
void WNXLogger::LogError(std::string_view, std::string_view, const engine::Object*) {}
void WNXLogger::LogSuccess(std::string_view, const engine::Object*) {}
void WNXLogger::LogSuccess(std::string_view, std::string_view, const engine::Object*) {}
void WNXLogger::LogToRemote(Level, std::string_view, std::string_view) {}

#endif
