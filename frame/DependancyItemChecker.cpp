/*
 * Reports the destruction of an object whose flag is set, giving its full transform path and the
 * current call stack as text for the virtual Log.
 */
#include "frame/DependancyItemChecker.h"

#include "frame/DependancyContainer.h"

#include <execinfo.h>

#include <cstdlib>

namespace MinigameCommons {

namespace {

std::string CurrentStackTrace()
{
    void* frames[32];
    const int count = backtrace(frames, 32);
    std::string trace;
    if (char** symbols = backtrace_symbols(frames, count)) {
        for (int i = 0; i < count; ++i) {
            trace += symbols[i];
            trace += '\n';
        }
        // The strings share the array's single allocation, so one free releases them all.
        std::free(symbols);
    }
    return trace;
}

} // namespace

void DependancyItemChecker::OnDestroy()
{
    // Returning here also spares unmarked objects the stack capture.
    if (!IsInitialized) return;
    Log("DependencyItemChecker triggered! Object is " + DependancyContainer::GetFullTransformName(GetTransform()) +
        ". Stack trace: " + CurrentStackTrace());
}

void DependancyItemChecker::Log(const std::string&) {}

} // namespace MinigameCommons
