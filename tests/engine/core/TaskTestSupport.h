#pragma once
// Fixture of the task suites: a bound main thread, a clean runtime and clock, a captured log
// and frames driven by hand as the frame loop drives them.

#include "engine/core/MainThread.h"
#include "engine/core/Task.h"
#include "engine/core/TaskRuntime.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine::testing {

class TaskFixture : public ::testing::Test {
public:
    static void Frame(float dt = 0.1f)
    {
        Time::Driver::BeginFrame(dt, dt);
        TaskRuntime::Pump();
    }
    static void Frames(int count, float dt = 0.1f)
    {
        for (int i = 0; i < count; ++i)
            Frame(dt);
    }

protected:
    void SetUp() override
    {
        MainThread::Bind();
        Time::Driver::Reset();
        TaskRuntime::Reset();
        _previousSink = TaskRuntime::SetLogSink([this](std::string_view message) {
            std::lock_guard lock(_logMutex);
            _logged.emplace_back(message);
            _logThreads.push_back(std::this_thread::get_id());
        });
    }

    void TearDown() override
    {
        TaskRuntime::Reset();
        TaskRuntime::SetLogSink(std::move(_previousSink));
        Time::Driver::Reset();
    }

    std::vector<std::string> Logged()
    {
        std::lock_guard lock(_logMutex);
        return _logged;
    }
    std::vector<std::thread::id> LogThreads()
    {
        std::lock_guard lock(_logMutex);
        return _logThreads;
    }
    void ClearLog()
    {
        std::lock_guard lock(_logMutex);
        _logged.clear();
        _logThreads.clear();
    }

private:
    TaskRuntime::LogSink _previousSink;
    std::mutex _logMutex;
    std::vector<std::string> _logged;
    std::vector<std::thread::id> _logThreads;
};

// The message of a task's failure, or "" when it has none.
inline std::string FailureText(const std::exception_ptr& error)
{
    return error ? detail::DescribeException(error) : std::string();
}

} // namespace engine::testing
