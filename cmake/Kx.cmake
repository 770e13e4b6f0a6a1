# Each folder globs its own sources, so that adding a file never means editing
# a shared list. Files named *_test.cpp are tests and go into the folder
# group's test program instead of its library. RECURSE takes subfolders too.
# kx_sources(<out> [RECURSE] <folders>...), kx_tests likewise.
function(kx_sources out)
  cmake_parse_arguments(G "RECURSE" "" "" ${ARGN})
  set(mode GLOB)
  if(G_RECURSE)
    set(mode GLOB_RECURSE)
  endif()
  set(result)
  foreach(dir IN LISTS G_UNPARSED_ARGUMENTS)
    file(${mode} found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
    list(FILTER found EXCLUDE REGEX "_test\\.cpp$")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(kx_tests out)
  cmake_parse_arguments(G "RECURSE" "" "" ${ARGN})
  set(mode GLOB)
  if(G_RECURSE)
    set(mode GLOB_RECURSE)
  endif()
  set(result)
  foreach(dir IN LISTS G_UNPARSED_ARGUMENTS)
    file(${mode} found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*_test.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The headers nearly every source of a library includes, compiled once.
function(kx_library_pch target)
  target_precompile_headers(${target} PRIVATE <json/json.h> <string> <vector> <map> <memory> <mutex>
                            <functional> <atomic>)
endfunction()

# ---- Layers ----
# libKxVideo.so is made of layers (common, session, param, control, ...). A
# layer is an object library of the folders it owns, globbed with their
# subfolders, and may use only the layers below it, platform/ and sdk/:
#  - its sources see only those folders: each layer compiles against a folder
#    of links to them (build/layers/<name>/), so including a header of a
#    higher layer fails to compile;
#  - with KX_LAYER_CHECK, each layer's objects and those below it are linked
#    into a shared library that may leave no symbol undefined, so calling into
#    a higher layer fails to link. The top layer's library is the output
#    library itself, checked the same way.
option(KX_LAYER_CHECK "Link each layer on its own to prove it needs nothing above it" ON)
if(KX_SANITIZE OR KX_FUZZ)
  # The plain build checks; a sanitizer runtime need not be linked into
  # shared libraries (clang), which no-undefined linking would refuse.
  set(KX_LAYER_CHECK OFF)
endif()
set(KX_LAYER_BASE_DIRS platform sdk)
# What a layer's library links against.
set(KX_LAYER_LIBS kxplatform KxNet KxPlay PkgConfig::JSONCPP Threads::Threads ${CMAKE_DL_LIBS})

# kx_layer(<name> DIRS <folders> [BELOW <layers>] [LIBRARY <output library>])
function(kx_layer name)
  cmake_parse_arguments(L "" "LIBRARY" "DIRS;BELOW" ${ARGN})
  set(dirs ${L_DIRS})
  set(stack ${name})
  foreach(below IN LISTS L_BELOW)
    get_property(belowDirs GLOBAL PROPERTY KX_LAYER_DIRS_${below})
    get_property(belowStack GLOBAL PROPERTY KX_LAYER_STACK_${below})
    list(APPEND dirs ${belowDirs})
    list(APPEND stack ${belowStack})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  list(REMOVE_DUPLICATES stack)
  set_property(GLOBAL PROPERTY KX_LAYER_DIRS_${name} ${dirs})
  set_property(GLOBAL PROPERTY KX_LAYER_STACK_${name} ${stack})
  set_property(GLOBAL PROPERTY KX_LAYER_OWN_${name} ${L_DIRS})

  # The include view: links to the folders this layer may see. Only links
  # are ever removed here, never what they point to.
  set(view ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${view})
  file(GLOB links LIST_DIRECTORIES true ${view}/*)
  foreach(link IN LISTS links)
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
  endforeach()
  foreach(dir IN LISTS dirs KX_LAYER_BASE_DIRS)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${view}/${dir} SYMBOLIC)
  endforeach()

  kx_sources(sources RECURSE ${L_DIRS})
  add_library(kx_${name} OBJECT ${sources})
  # Parameter pages keep their names in a namespace named by this macro, unique
  # per file of a batch (param/PageRegistry.h).
  set_target_properties(kx_${name} PROPERTIES UNITY_BUILD_UNIQUE_ID KX_FILE_ID)
  target_include_directories(kx_${name} PRIVATE ${view})
  # Compile requirements only: the libraries below would bring the include
  # folder of the whole tree with them.
  target_link_libraries(kx_${name} PRIVATE PkgConfig::JSONCPP Threads::Threads)
  # One precompiled header for all layers: the bottom layer's.
  list(GET stack -1 bottom)
  if(bottom STREQUAL name)
    kx_library_pch(kx_${name})
  else()
    target_precompile_headers(kx_${name} REUSE_FROM kx_${bottom})
  endif()

  set(objects)
  foreach(layer IN LISTS stack)
    list(APPEND objects $<TARGET_OBJECTS:kx_${layer}>)
  endforeach()
  if(L_LIBRARY)
    add_library(${L_LIBRARY} SHARED ${objects})
    set(checked ${L_LIBRARY})
  elseif(KX_LAYER_CHECK)
    add_library(kx_${name}_check SHARED ${objects})
    set_target_properties(kx_${name}_check PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
    set(checked kx_${name}_check)
  else()
    return()
  endif()
  target_link_libraries(${checked} PRIVATE ${KX_LAYER_LIBS})
  if(KX_LAYER_CHECK)
    target_link_options(${checked} PRIVATE -Wl,-z,defs)
  endif()
endfunction()

# The tests of `layers` (their own folders, with subfolders).
function(kx_layer_tests out)
  set(dirs)
  foreach(layer IN LISTS ARGN)
    get_property(own GLOBAL PROPERTY KX_LAYER_OWN_${layer})
    list(APPEND dirs ${own})
  endforeach()
  kx_tests(result RECURSE ${dirs})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# ---- Tests ----
# One test program per library group; CTest runs each of its test suites as a
# process of its own, many at a time (cmake/GTestSuites.cmake). The program
# lists its suites when CTest runs (not at build time), so cross and
# sanitizer builds never run what they build. Every process gets a home of
# its own (testing/TestMain.cpp).
function(kx_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  if(NOT TARGET kx_test_main)
    add_library(kx_test_main STATIC ${PROJECT_SOURCE_DIR}/testing/TestMain.cpp)
    target_link_libraries(kx_test_main PUBLIC GTest::gtest GTest::gmock)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kx_test_main Threads::Threads)
  # Test code is not what is measured or shipped: optimising it costs more
  # compile time than it ever saves in a run. In the sanitizer builds it is
  # not optimised at all and carries no debug information (the libraries
  # under test keep their line tables for the reports): a third less compile
  # time for the larger half of those builds' work.
  if(KX_SANITIZE)
    target_compile_options(${name} PRIVATE -O0 -g0)
  else()
    target_compile_options(${name} PRIVATE -O1)
  endif()
  # Test files all pull in the test framework and the JSON library: one
  # precompiled header for every test program (they compile with the same
  # flags), the first program's, rather than the same header compiled once
  # per program in each of CI's three builds. -pthread for all of them, as
  # GTK's flags bring it to some and clang refuses a header compiled without.
  target_compile_options(${name} PRIVATE -pthread)
  get_property(pchOwner GLOBAL PROPERTY KX_TEST_PCH_OWNER)
  if(pchOwner)
    target_precompile_headers(${name} REUSE_FROM ${pchOwner})
  else()
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <json/json.h> <string> <vector> <functional>
                              <thread> <chrono> <memory> <map>)
    set_property(GLOBAL PROPERTY KX_TEST_PCH_OWNER ${name})
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(KX_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(KX_SUITES [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(KX_LABEL ${name})
set(KX_ENV [==[KX_HOME=${CMAKE_BINARY_DIR}/home;KX_CRASH_DUMPS=off]==])
set(KX_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(KX_TIMEOUT 900)
include([==[${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
