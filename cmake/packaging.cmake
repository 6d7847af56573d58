# Installation of the program and its manual page, and the Debian package built from them with
# CPack. Only these two files are installed: the tests and microbenchmarks stay in the build tree.
include(GNUInstallDirs)

install(TARGETS plimbench RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages are installed compressed, as every Debian package has them; -n keeps the time
# stamp out, so that the same page gives the same package.
find_program(PLIMBENCH_GZIP gzip REQUIRED)
set(_man_source ${PROJECT_SOURCE_DIR}/docs/plimbench.1)
set(_man_page ${PROJECT_BINARY_DIR}/man/plimbench.1.gz)
add_custom_command(
  OUTPUT ${_man_page}
  COMMAND ${CMAKE_COMMAND} -E copy ${_man_source} ${PROJECT_BINARY_DIR}/man/plimbench.1
  COMMAND ${PLIMBENCH_GZIP} -9 -n -f ${PROJECT_BINARY_DIR}/man/plimbench.1
  DEPENDS ${_man_source}
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(plimbench_manual_page ALL DEPENDS ${_man_page})
# Whatever builds the program (the release build preset names its targets) also builds its page.
add_dependencies(plimbench plimbench_manual_page)
install(FILES ${_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(PLIMBENCH_PACKAGE_MAINTAINER
    "Seed 8d739ecb maintainers <maintainers@users.noreply.c-seed-8d739ecb.example>"
    CACHE STRING "Maintainer field of the Debian package: name and e-mail address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plimbench)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PLIMBENCH_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive benchmark of cofactor expansion of determinants")
# CPack indents these lines for the control file and turns the empty one into its lone dot; a
# semicolon would split the text as a CMake list.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "plimbench asks for a time limit in minutes, then computes the determinants\n"
    "of random integer matrices of growing order, starting at order\n"
    "${PLIMBENCH_FIRST_ORDER_VALUE}, and prints the milliseconds each method took, one\n"
    "table line per order, until every method has had a run longer than the\n"
    "limit.\n"
    "\n"
    "The PLIM method expands along the first row and caches the determinant of\n"
    "every minor in a binary tree, so each distinct minor is expanded once.\n"
    "Its time and memory double with every order. The plain Laplace expansion,\n"
    "whose work grows with n!, is built in and measured when switched on at\n"
    "build time.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(${CMAKE_CURRENT_LIST_DIR}/packaging_cross.cmake)
include(CPack)
