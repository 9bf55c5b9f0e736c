include(${CMAKE_CURRENT_LIST_DIR}/GTestSuites.cmake)

# engine_subsystem(<name> [DEPS <libraries>...] [LIBS <outside libraries>...])
# Builds every source of the calling folder into the static library <name>
# and every source of its tests/ folder into one GoogleTest program.
#
# The test programs are built to be cheap: their own sources (not the
# libraries they test, which keep the build type's optimisation) are
# compiled with -Og (the sanitizers check as much: their checks sit in the
# code under test too, and -Og removes fewer memory accesses than -O2), and
# they share one precompiled header of GoogleTest and the common standard
# headers. In the sanitizer build their own code is checked less than the
# libraries' (see ENGINE_HARNESS_SANITIZE_OPTIONS in the root CMakeLists.txt).
#
# A library and its test program are compiled as unity builds: their
# sources in batches of sixteen, each batch one translation unit, so that the
# headers are read once a batch. Names local to a file (an anonymous
# namespace, static functions and constants, a test's fixture class) must
# then differ between the files of a folder (a test file names its own
# after its subject, as FCScenarioDrawTest.cpp's kDrawWidth, and takes what
# several share from a header of its tests/ folder); a file that must keep
# its own (surface/'s row kernels, one file an instruction set) says so with
# SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt.
# The sources of one unity batch, for every library and program (see
# above): sixteen compile the objects about a tenth faster than eight.
set(ENGINE_UNITY_BATCH 16)
set(ENGINE_TEST_OPTIONS $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-Og> ${ENGINE_HARNESS_SANITIZE_OPTIONS})
# SDL's flags bring _REENTRANT to the programs that link the layer; every
# test program and the shared header define it alike so that they agree.
set(ENGINE_TEST_DEFINITIONS _REENTRANT)

function(engine_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS;TEST_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ENGINE_UNITY_BATCH})

  if(ENGINE_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(test_sources)
      add_executable(${name}_tests ${test_sources})
      target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_LIBS} GTest::gtest GTest::gmock)
      target_compile_definitions(${name}_tests PRIVATE
        TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
      engine_test_program(${name}_tests)
      engine_add_test_suites(${name}_tests LABEL ${name} TIMEOUT 900)
    endif()
  endif()
endfunction()

# engine_test_program(<target>)
# Compiles a test program's own sources as the comment above says: -Og, the
# shared precompiled header, a unity build. In a unity build the test files
# are included into one translation unit, so GCC takes their fixtures for
# classes of a header and warns of a test class that derives from a fixture
# in an anonymous namespace; in a source file that is the usual form.
function(engine_test_program target)
  target_compile_definitions(${target} PRIVATE ${ENGINE_TEST_DEFINITIONS})
  target_compile_options(${target} PRIVATE ${ENGINE_TEST_OPTIONS} -Wno-subobject-linkage)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ENGINE_UNITY_BATCH})
  engine_test_precompiled_headers(${target})
endfunction()

# The test programs' precompiled header is made once, by a program of their
# own kind (an empty one, so that the header's compile options are exactly
# theirs: -fPIE, -Og, GoogleTest's definitions), and reused by each of them.
# A mismatch is caught: -Winvalid-pch is an error under -Werror.
function(engine_test_precompiled_headers target)
  if(NOT TARGET engine_test_pch)
    set(source ${PROJECT_BINARY_DIR}/engine_test_pch.cpp)
    # Written only when its text changes, so that configuring again leaves
    # the header and every test object alone.
    file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
    add_executable(engine_test_pch ${source})
    target_link_libraries(engine_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_compile_options(engine_test_pch PRIVATE ${ENGINE_TEST_OPTIONS})
    target_compile_definitions(engine_test_pch PRIVATE ${ENGINE_TEST_DEFINITIONS})
    target_precompile_headers(engine_test_pch PRIVATE
      <gtest/gtest.h> <algorithm> <cstdint> <cstring> <string> <vector>)
  endif()
  target_precompile_headers(${target} REUSE_FROM engine_test_pch)
endfunction()
