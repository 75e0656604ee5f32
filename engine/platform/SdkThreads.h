#pragma once
// The worker threads on which the SDK stand-ins complete their asynchronous calls, as the real
// SDKs do. Every thread is joined at the next engine reset or application quit, so nothing they
// call back outlives a test.

#include <functional>

namespace engine::platform {

void RunOnSdkThread(std::function<void()> work);
// Waits for the threads started so far.
void JoinSdkThreads();

} // namespace engine::platform
