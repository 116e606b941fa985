# Helpers that keep the per-folder CMake files short.

# eng_collect_sources(<out-var>)
# Every .cpp of the calling folder and of its sub-folders, except sub-folders
# that are projects of their own (they have a CMakeLists.txt).
function(eng_collect_sources out)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB_RECURSE own_lists "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(list_file IN LISTS own_lists)
    get_filename_component(own_dir "${list_file}" DIRECTORY)
    list(FILTER all EXCLUDE REGEX "^${own_dir}/")
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Standard headers that most sources include, precompiled once per target
# where the compiler is clang (ENG_PCH): parsing them again for every source
# was a large part of the sanitizer builds' time. gcc 12 at -O2 reports false
# array bounds warnings in a precompiled build, so its builds go without.
set(ENG_PCH_STANDARD <algorithm> <array> <cmath> <cstdint> <cstdlib> <cstring> <filesystem> <functional>
    <map> <memory> <optional> <set> <string> <utility> <vector>)

# eng_precompile(<target> [headers...])
# Precompiles the standard headers and the given ones for the target.
function(eng_precompile target)
  if(ENG_PCH)
    target_precompile_headers(${target} PRIVATE ${ENG_PCH_STANDARD} ${ARGN})
  endif()
endfunction()

# eng_add_library(<name> [DEPS <targets...>])
# One static library from every .cpp of the calling folder and its
# sub-folders; the project root is the include root, so headers are included
# as "engine/gfx/sprite.h".
function(eng_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  eng_collect_sources(sources)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  eng_precompile(${name})
  # A build of the whole tree (the sanitizer builds) compiles each library's
  # sources in batches: a batch parses the headers the files share once. The
  # batches are small enough that several compile at once; a developer's
  # build, which recompiles one file after an edit, goes without.
  if(ENG_UNITY_LIBS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ENG_UNITY_LIBS_BATCH})
  endif()
endfunction()

# eng_add_test_suite(<name> [SHARDS <n>] [DEPS <targets...>])
# One GoogleTest executable from every .cpp of the calling folder, run
# headless: SDL's offscreen video driver and its dummy audio driver. With
# SHARDS, CTest runs it as n processes <name>_0 ... that share its cases
# out, each with its own output and runtime folders, so they can run at once.
function(eng_add_test_suite name)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS" ${ARGN})
  eng_collect_sources(sources)
  eng_add_test_program(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
  # SDL's drivers are chosen and the sanitizers' suppressions given by the
  # test programs' own main (tests/support/test_main.cpp). One test process per
  # suite: under the sanitizers a process start costs more than most cases.
  if(NOT ARG_SHARDS)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}_${i} COMMAND ${name} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${name}_${i} PROPERTIES ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i};ENG_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output/${name}-${i}")
  endforeach()
endfunction()

# eng_add_test_program(<name> SOURCES <files...> [DEPS <targets...>])
# A GoogleTest executable of the given sources, built as the suites are but
# not registered with CTest (a script runs it).
function(eng_add_test_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} eng_test_support GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE ${ENG_TEST_OPTIONS})
  eng_precompile(${name} <gtest/gtest.h> <gmock/gmock.h>)
  # A suite's files share most of their headers (gtest, the fixtures, the
  # records) and the templates these instantiate: compiled as one file they
  # parse and instantiate them once, a fraction of the separate compiles.
  # Their file-local names must then differ; a file whose names clash with an
  # earlier file's is compiled on its own (eng_compile_alone).
  if(ENG_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
  eng_tested(${name})
  target_compile_definitions(${name} PRIVATE
    ENG_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ENG_DEMO_DIR="${CMAKE_SOURCE_DIR}/demo"
    ENG_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
endfunction()

# eng_tested(<targets...>)
# Targets the tests run or load: scripts/test.sh builds these
# (test_programs) and not the benchmarks or the generators.
function(eng_tested)
  set_property(GLOBAL APPEND PROPERTY ENG_TESTED_TARGETS ${ARGN})
endfunction()

# eng_compile_alone(<files...>)
# Sources of the calling folder's test program or library compiled on their
# own in the unity build (ENG_UNITY, ENG_UNITY_LIBS): their file-local names
# (anonymous namespaces, statics, fixtures, macros) clash with another file's
# of the target.
function(eng_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
