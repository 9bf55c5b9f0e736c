# engine_add_test_suites(<target> LABEL <label> TIMEOUT <seconds>)
# Registers the GoogleTest suites of <target> with ctest, a few suites to a
# process: consecutive suites (in the program's own order) are put together
# until the next one would take the group past ENGINE_TEST_SHARD_TESTS tests;
# a suite as large or larger runs alone. Each group is a ctest test named
# "<target>:<Suite>[,<Suite>...]" that runs the program once with a
# --gtest_filter of its suites, so `ctest -R <Suite>` reruns the group that
# holds a suite and `ctest -N` lists every suite. The suites are listed when
# ctest starts (the program must be built by then), so a new TEST needs no
# new configure. <seconds> bounds one group's process.
#
# Groups rather than one process a test or a suite: most of the time of a
# small suite of its own is the start and the leak check at the end of a
# large sanitized program (it loads some 170 shared libraries), not the test.
set(ENGINE_TEST_SHARD_TESTS 40 CACHE STRING "Most tests of one ctest process of a GoogleTest program")

# SHARD_TESTS <n> sets a smaller group size for a program whose tests are
# long (whole runs of a game), so that one group stays well inside its
# time-out on a slow machine.
function(engine_add_test_suites target)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT;SHARD_TESTS" "" ${ARGN})
  if(NOT ARG_SHARD_TESTS)
    set(ARG_SHARD_TESTS ${ENGINE_TEST_SHARD_TESTS})
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"include(\"${PROJECT_SOURCE_DIR}/cmake/GTestShards.cmake\")
engine_gtest_shards(\"${target}\" \"$<TARGET_FILE:${target}>\" \"${ARG_LABEL}\" ${ARG_TIMEOUT}
                    \"${CMAKE_CURRENT_BINARY_DIR}\" ${ARG_SHARD_TESTS})
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
