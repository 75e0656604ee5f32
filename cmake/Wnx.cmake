# Helpers that keep each folder's CMakeLists.txt to one line.

# wnx_library(<target> [DEPS <targets or imported libs>...])
# Builds every .cpp of the calling folder into one static library; a folder with
# headers only becomes an interface library. Includes are rooted at the project
# root, so code includes "engine/core/GameObject.h".
function(wnx_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# wnx_test(<target> [DEPS ...])
# One GoogleTest executable from every .cpp of the calling folder, registered
# with CTest test by test.
function(wnx_test target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} wnx_test_support GTest::gmock GTest::gtest)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "WNX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  # The root list checks that each test binary is also run in any order.
  set_property(GLOBAL APPEND PROPERTY WNX_TEST_BINARIES ${target})
endfunction()

# wnx_bench(<target> [DEPS ...])
# Every benchmark counts heap allocations (bench/support/AllocationCounter.h).
function(wnx_bench target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} wnx_bench_support benchmark::benchmark benchmark::benchmark_main)
  add_dependencies(benchmarks ${target})
endfunction()
