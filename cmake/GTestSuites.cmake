# engine_add_test_suites(<target> LABEL <label> TIMEOUT <seconds>)
# Registers one ctest test a GoogleTest suite of <target>, named
# "<target>:<Suite>", which runs the program once with --gtest_filter for
# that suite. The suites are listed when ctest starts (the program must be
# built by then), so a new TEST needs no new configure.
#
# One process a suite rather than one a test: most of the time of a test
# of its own is the start of a large sanitized program, not the test.
function(engine_add_test_suites target)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "" ${ARGN})
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(program \"$<TARGET_FILE:${target}>\")
if(EXISTS \"\${program}\")
  execute_process(COMMAND \"\${program}\" --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 120)
  if(NOT listed EQUAL 0)
    add_test(\"${target}:list\" \"\${program}\" --gtest_list_tests)
    set_tests_properties(\"${target}:list\" PROPERTIES LABELS \"${ARG_LABEL}\")
  else()
    string(REPLACE \"\\n\" \";\" lines \"\${listing}\")
    foreach(line IN LISTS lines)
      if(line MATCHES \"^([^ #][^ ]*)\\\\.\")
        set(suite \"\${CMAKE_MATCH_1}\")
        add_test(\"${target}:\${suite}\" \"\${program}\" \"--gtest_filter=\${suite}.*\")
        set_tests_properties(\"${target}:\${suite}\" PROPERTIES
          LABELS \"${ARG_LABEL}\" TIMEOUT ${ARG_TIMEOUT}
          WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\")
      endif()
    endforeach()
  endif()
else()
  add_test(\"${target}:not-built\" \"\${program}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
