#pragma once
// Render tests that need the OpenGL path: without a context (no Mesa drivers) they skip, except
// under CI (CI=true), whose machine has the drivers, where they fail.

#include "engine/render/RenderBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

// In a test or its SetUp, after making `backend` (a std::unique_ptr<engine::RenderBackend>).
#define WNX_REQUIRE_OPENGL(backend)                                                                   \
    do {                                                                                              \
        if (!(backend) || !(backend)->UsesOpenGl()) {                                                 \
            if (::wnx::test::OpenGlRequired())                                                        \
                GTEST_FAIL() << "an OpenGL context is required under CI and none could be made";      \
            else                                                                                      \
                GTEST_SKIP() << "no OpenGL context on this machine";                                  \
        }                                                                                             \
    } while (0)

namespace wnx::test {

inline bool OpenGlRequired()
{
    const char* ci = std::getenv("CI");
    return ci && (std::string_view(ci) == "true" || std::string_view(ci) == "1");
}

} // namespace wnx::test
