/*
 * Keeps a source's values in arrival order, counts completions and errors, and ends its
 * subscription when destroyed.
 */
#pragma once
// Test helper: subscribes to a stream and records what arrives.

#include "engine/rx/Observable.h"

#include <exception>
#include <vector>

namespace rx::test {

template <class T>
struct Recorder {
    template <class Source>
    explicit Recorder(const Source& source)
    {
        subscription = source.Subscribe([this](const T& value) { values.push_back(value); },
            [this](const std::exception_ptr& e) { ++errors; lastError = e; }, [this] { ++completed; });
    }
    ~Recorder() { subscription.Dispose(); }
    // Copying is off because the callbacks hold the address of this recorder; a copy would share a
    // subscription that fills the original.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    std::vector<T> values;
    int completed = 0;
    int errors = 0;
    std::exception_ptr lastError;
    Disposable subscription;
};

} // namespace rx::test
