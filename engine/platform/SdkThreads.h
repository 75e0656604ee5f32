#pragma once
// The worker threads on which the SDK stand-ins complete their asynchronous calls, as the real
// SDKs do. Every thread is joined at the next engine reset or application quit, so nothing they
// call back outlives a test.

#include <functional>

namespace engine::platform {

// Called on the main thread, or on one of these threads (which is then joined with its starter).
void RunOnSdkThread(std::function<void()> work);
// Waits for the threads started so far.
void JoinSdkThreads();

} // namespace engine::platform
