#pragma once
// The development logger. Call it through the macros below: unless the build defines WNX_DEV or
// WNX_LOG a call and the evaluation of its arguments disappear, so a release build logs nothing.
//
//   WNX_LOGGER_ERROR("Network", "request failed: " + reason, this);

#include <string>
#include <string_view>

namespace engine {
class Object;
}

class WNXLogger {
public:
    enum class Level { Log, Warning, Error, Success };

    static void InitializeWithUser(std::string_view userId, bool logThisUser);
    static void Log(std::string_view message, const engine::Object* context = nullptr);
    static void Log(std::string_view topic, std::string_view message, const engine::Object* context = nullptr);
    static void LogWarning(std::string_view message, const engine::Object* context = nullptr);
    static void LogWarning(std::string_view topic, std::string_view message, const engine::Object* context = nullptr);
    static void LogError(std::string_view message, const engine::Object* context = nullptr);
    static void LogError(std::string_view topic, std::string_view message, const engine::Object* context = nullptr);
    static void LogSuccess(std::string_view message, const engine::Object* context = nullptr);
    static void LogSuccess(std::string_view topic, std::string_view message, const engine::Object* context = nullptr);
    // Lines for a remote log collector; kept with the local log in development builds.
    static void LogToRemote(Level level, std::string_view topic, std::string_view message);

    // Whether calls do anything (development builds of the logger only).
    static bool IsEnabled();
};

#if defined(WNX_DEV) || defined(WNX_LOG)
#define WNX_LOGGER_ENABLED 1
#define WNX_LOGGER_LOG(...) ::WNXLogger::Log(__VA_ARGS__)
#define WNX_LOGGER_WARNING(...) ::WNXLogger::LogWarning(__VA_ARGS__)
#define WNX_LOGGER_ERROR(...) ::WNXLogger::LogError(__VA_ARGS__)
#define WNX_LOGGER_SUCCESS(...) ::WNXLogger::LogSuccess(__VA_ARGS__)
#define WNX_LOGGER_TO_REMOTE(...) ::WNXLogger::LogToRemote(__VA_ARGS__)
#define WNX_LOGGER_INIT_USER(...) ::WNXLogger::InitializeWithUser(__VA_ARGS__)
#else
#define WNX_LOGGER_ENABLED 0
#define WNX_LOGGER_LOG(...) ((void)0)
#define WNX_LOGGER_WARNING(...) ((void)0)
#define WNX_LOGGER_ERROR(...) ((void)0)
#define WNX_LOGGER_SUCCESS(...) ((void)0)
#define WNX_LOGGER_TO_REMOTE(...) ((void)0)
#define WNX_LOGGER_INIT_USER(...) ((void)0)
#endif
