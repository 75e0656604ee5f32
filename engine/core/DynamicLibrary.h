#pragma once
// Entry points of a shared library opened at run time (dlopen), for back ends that only some runs
// use: a run that never needs one never maps it nor the libraries it brings.

#include <dlfcn.h>

namespace engine::DynamicLibrary {

// The library, or null (Error() says why).
inline void* Open(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

// Why the last Open failed.
inline const char* Error()
{
    const char* why = dlerror();
    return why ? why : "unknown error";
}

// Points `slot` at `library`'s `name`; false when the library lacks it.
template <class F>
bool Bind(void* library, F& slot, const char* name)
{
    slot = reinterpret_cast<F>(dlsym(library, name));
    return slot != nullptr;
}

} // namespace engine::DynamicLibrary
