# Helpers that keep the per-folder CMake files short.

# eng_add_library(<name> [DEPS <targets...>])
# One static library from every .cpp of the calling folder; the project root
# is the include root, so headers are included as "engine/sprite.h".
function(eng_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# eng_add_test_suite(<name> [DEPS <targets...>])
# One GoogleTest executable from every .cpp of the calling folder, run
# headless: SDL's offscreen video driver and its dummy audio driver.
function(eng_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} eng_test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    ENG_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ENG_DEMO_DIR="${CMAKE_SOURCE_DIR}/demo"
    ENG_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
  # SDL's drivers are chosen and the sanitizers' suppressions given by the
  # test programs' own main (tests/support/test_main.cpp).
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
