# Each folder globs its own sources, so that adding a file never means editing
# a shared list. Files named *_test.cpp are tests and go into the folder
# group's test program instead of its library.
function(kx_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
    list(FILTER found EXCLUDE REGEX "_test\\.cpp$")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(kx_tests out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*_test.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# One test program per library keeps the build lean; CTest runs each whole.
function(kx_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # Test files all pull in the test framework and the JSON library.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <json/json.h> <string> <vector> <functional>
                            <thread> <chrono> <memory> <map>)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900
    ENVIRONMENT "KX_HOME=${CMAKE_BINARY_DIR}/home;KX_CRASH_DUMPS=off")
endfunction()

# The headers nearly every source of a library includes, compiled once.
function(kx_library_pch target)
  target_precompile_headers(${target} PRIVATE <json/json.h> <string> <vector> <map> <memory> <mutex>
                            <functional> <atomic>)
endfunction()
