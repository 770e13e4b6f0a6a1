# cmake --install: the programs in bin/, the libraries in lib/, the headers
# of sdk/ (and the one platform header they use) in include/kxvideo/, the
# sample pages, examples and reference in share/, man pages, a pkg-config
# file and a CMake package for the device libraries.
include(GNUInstallDirs)
set(KX_PACKAGE_DIR ${CMAKE_INSTALL_DATADIR}/kxvideo)
# Corvane opens the page sets beside itself: it lives with links to them in
# a folder of its own, and bin/ holds a link to it.
set(KX_CORVANE_DIR ${CMAKE_INSTALL_LIBEXECDIR}/kxvideo)

# Libraries find each other beside themselves; programs find them in lib/.
file(RELATIVE_PATH kx_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH kx_corvane_to_lib /${KX_CORVANE_DIR} /${CMAKE_INSTALL_LIBDIR})
set_target_properties(kxhost PROPERTIES INSTALL_RPATH "$ORIGIN/${kx_bin_to_lib}")

install(TARGETS kxplatform KxNet KxPlay KxVideo KxExcel LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS kxhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(GLOB kx_sdk_headers ${PROJECT_SOURCE_DIR}/sdk/*.h)
install(FILES ${kx_sdk_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kxvideo/sdk)
install(FILES ${PROJECT_SOURCE_DIR}/platform/WinTypes.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kxvideo/platform)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${KX_PACKAGE_DIR}/examples FILES_MATCHING
        PATTERN "*.kxs" PATTERN "*.json")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET Corvane)
  set_target_properties(Corvane PROPERTIES INSTALL_RPATH "$ORIGIN/${kx_corvane_to_lib}")
  install(TARGETS Corvane RUNTIME DESTINATION ${KX_CORVANE_DIR})
  # The page sets as the source lists them (shell/CMakeLists.txt), in the
  # form the build made them beside the program.
  foreach(set IN ITEMS www5 www)
    install(FILES ${KX_PAGES_${set}} DESTINATION ${KX_PACKAGE_DIR}/${set})
  endforeach()
  # WebKit loads the web extension from the folder the build puts it in
  # beside the program.
  get_target_property(kx_extension_dir CorvaneBridge LIBRARY_OUTPUT_DIRECTORY)
  get_filename_component(kx_extension_dir ${kx_extension_dir} NAME)
  install(TARGETS CorvaneBridge LIBRARY DESTINATION ${KX_CORVANE_DIR}/${kx_extension_dir})
  # The links are made here and installed as links, so that the install's
  # manifest lists them and a removal by it leaves none behind.
  set(kx_links ${CMAKE_BINARY_DIR}/install-links)
  file(MAKE_DIRECTORY ${kx_links})
  file(RELATIVE_PATH kx_corvane_to_pages /${KX_CORVANE_DIR} /${KX_PACKAGE_DIR})
  file(RELATIVE_PATH kx_bin_to_corvane /${CMAKE_INSTALL_BINDIR} /${KX_CORVANE_DIR})
  foreach(set IN ITEMS www5 www)
    file(CREATE_LINK ${kx_corvane_to_pages}/${set} ${kx_links}/${set} SYMBOLIC)
    install(FILES ${kx_links}/${set} DESTINATION ${KX_CORVANE_DIR})
  endforeach()
  file(CREATE_LINK ${kx_bin_to_corvane}/Corvane ${kx_links}/Corvane SYMBOLIC)
  install(FILES ${kx_links}/Corvane DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Man pages, made from the programs' own --help texts once they are built.
set(kx_man_programs kxhost)
if(TARGET Corvane)
  list(APPEND kx_man_programs Corvane)
endif()
set(kx_man_pages)
foreach(program IN LISTS kx_man_programs)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program} -DOUT=${page}
            -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake VERBATIM)
  list(APPEND kx_man_pages ${page})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${kx_man_pages})
install(FILES ${kx_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# pkg-config and the CMake package, for programs built against the device
# libraries and their headers.
# The pkg-config file finds the prefix from where it lies, so that the
# tree works wherever it is installed (cmake --install --prefix).
file(RELATIVE_PATH KX_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(${PROJECT_SOURCE_DIR}/cmake/kxvideo.pc.in ${CMAKE_BINARY_DIR}/kxvideo.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/kxvideo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
include(CMakePackageConfigHelpers)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KxVideoConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/KxVideoConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KxVideo
                              PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/KxVideoConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/KxVideoConfig.cmake ${CMAKE_BINARY_DIR}/KxVideoConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KxVideo)

# The install into a temporary prefix, and a small program built against it
# with pkg-config and with the CMake package. It copies what is built; it
# builds nothing of the project. Sanitizer builds' libraries need their
# runtime in every program that links them, so only the plain build checks.
if(NOT KX_SANITIZE)
  add_test(NAME install_and_build_against
           COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-install.sh ${CMAKE_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR}/cmake/install-check)
  set_tests_properties(install_and_build_against PROPERTIES TIMEOUT 600 ENVIRONMENT "KX_CRASH_DUMPS=off")
  set_tests_properties(install_and_build_against PROPERTIES COST 100)  # a long one: started early
  # The installed Corvane as a person starts it, under a private display:
  # its pages, its control, a login to the live video, and nothing written
  # into the prefix. Screenshots in build/installed-corvane/.
  if(TARGET Corvane)
    add_test(NAME installed_corvane
             COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-installed-corvane.sh ${CMAKE_BINARY_DIR}
                     ${CMAKE_BINARY_DIR}/installed-corvane)
    set_tests_properties(installed_corvane PROPERTIES TIMEOUT 900)
  endif()
endif()
