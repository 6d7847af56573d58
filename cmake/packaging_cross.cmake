# What the cross builds ship: a zip for Windows, and for 64-bit ARM the Debian package with its
# architecture and dependencies stated. Read by packaging.cmake before CPack.

if(WIN32)
  # The manual pages as HTML, which a Windows machine can show without man(1).
  find_program(PLIMBENCH_MANDOC mandoc REQUIRED)
  set(_manual_html)
  foreach(_page plimbench ${PLIMBENCH_COMPANIONS})
    set(_html ${PROJECT_BINARY_DIR}/doc/${_page}.html)
    add_custom_command(
      OUTPUT ${_html}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
      COMMAND ${PLIMBENCH_MANDOC} -T html ${PROJECT_SOURCE_DIR}/docs/${_page}.1 > ${_html}
      DEPENDS ${PROJECT_SOURCE_DIR}/docs/${_page}.1
      COMMENT "Rendering the manual page of ${_page} as HTML"
      VERBATIM)
    list(APPEND _manual_html ${_html})
  endforeach()
  add_custom_target(plimbench_manual_html ALL DEPENDS ${_manual_html})
  add_dependencies(plimbench plimbench_manual_html)

  # plimbench-<version>-win64.zip: one folder with the programs, the README, the licence and the
  # manual pages side by side. A component of their own keeps out what the Linux installation
  # lays out.
  install(TARGETS plimbench ${PLIMBENCH_COMPANIONS} RUNTIME DESTINATION . COMPONENT windows_zip)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${_manual_html}
          DESTINATION . COMPONENT windows_zip)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL windows_zip)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_PACKAGE_FILE_NAME plimbench-${PROJECT_VERSION}-win64)
elseif(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  # dpkg-shlibdeps reads a package's dependencies off the symbols files of the libraries the
  # program links, which here are the cross compiler's copies: their packages are named
  # libc6-arm64-cross and the like, and describe no arm64 system. So the package states them:
  # the newest symbol versions its programs need (GLIBC_2.34, GCC_3.0, and GLIBCXX_3.4.29 for
  # the companion programs' std::filesystem) are those of Debian's libc6 2.34, libgcc-s1 3.0 and
  # libstdc++6 11, as dpkg-shlibdeps finds for the native build. e2e.debian_package checks the
  # C library's and the C++ library's against the programs.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 11)")
endif()
