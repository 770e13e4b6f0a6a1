# Run by CTest (included from a test folder's CTestTestfile.cmake): lists the
# test suites of one test program and adds one CTest test per suite, run as
# `--gtest_filter=Suite.*`. A process per suite rather than per test: most
# of a small test's time is the start of a process that loads the whole media
# stack, while tests of one suite share their fixture and run in order.
#
# Set before including: KX_PROGRAM (the test program), KX_SUITES (the list
# file kept between runs), KX_LABEL, KX_ENV (a list), KX_WORKDIR, KX_TIMEOUT.
# The list is made again whenever the program is newer than it.
if(NOT EXISTS "${KX_PROGRAM}")
  add_test("${KX_LABEL}_NOT_BUILT" "${KX_PROGRAM}")
  return()
endif()
if("${KX_PROGRAM}" IS_NEWER_THAN "${KX_SUITES}")
  execute_process(COMMAND "${KX_PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${KX_WORKDIR}"
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${KX_PROGRAM} --gtest_list_tests failed (${result}):\n${listing}")
  endif()
  set(content "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # A suite's line ends in a dot, perhaps followed by a comment on its
    # type parameter; its tests' lines are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND content
        "add_test([==[${suite}]==] [==[${KX_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==] --gtest_brief=1)\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${KX_LABEL}]==] TIMEOUT ${KX_TIMEOUT}"
        " WORKING_DIRECTORY [==[${KX_WORKDIR}]==] ENVIRONMENT [==[${KX_ENV}]==])\n")
    endif()
  endforeach()
  # Written whole, then moved into place: two CTest runs may read it at once.
  file(WRITE "${KX_SUITES}.part" "${content}")
  file(RENAME "${KX_SUITES}.part" "${KX_SUITES}")
endif()
include("${KX_SUITES}")
