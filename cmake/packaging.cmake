# SPDX-License-Identifier: MIT
# Installation of the program and its documents, and the Debian package built from them with
# CPack. The tests and microbenchmarks stay in the build tree.
include(GNUInstallDirs)

set(PLIMBENCH_SPDX_LICENSE MIT)

# Folders the installation creates would otherwise follow the umask of whoever builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Manual pages and the changelog are installed compressed, as every Debian package has them; -n
# keeps the time stamp out, so that the same text gives the same package.
find_program(PLIMBENCH_GZIP gzip REQUIRED)
set(_installed_documents)
function(plimbench_compressed_document source name)
  set(copy ${PROJECT_BINARY_DIR}/doc/${name})
  add_custom_command(
    OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${PLIMBENCH_GZIP} -9 -n -f ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(_installed_documents ${_installed_documents} ${copy}.gz PARENT_SCOPE)
endfunction()

# The companion programs, which record, compare and draw the results of machines, where the
# build has them.
set(PLIMBENCH_COMPANIONS)
if(PLIMBENCH_BUILD_COMPANIONS)
  set(PLIMBENCH_COMPANIONS plimbench-record plimbench-compare plimbench-plot)
endif()

foreach(_page plimbench ${PLIMBENCH_COMPANIONS})
  plimbench_compressed_document(${PROJECT_SOURCE_DIR}/docs/${_page}.1 ${_page}.1)
  install(FILES ${PROJECT_BINARY_DIR}/doc/${_page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# A native package's changelog is the project's own, in the Debian changelog format.
plimbench_compressed_document(${PROJECT_SOURCE_DIR}/docs/changelog changelog)

# The machine-readable copyright file takes its holder and licence text from LICENSE, so the two
# cannot drift apart. Its short name is Expat: the copyright format's name for SPDX's MIT.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _license)
if(NOT _license MATCHES "Copyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no 'Copyright (c) ...' line")
endif()
set(PLIMBENCH_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
string(FIND "${_license}" "Permission is hereby granted" _permission_start)
if(_permission_start LESS 0)
  message(FATAL_ERROR "LICENSE has no permission notice")
endif()
string(SUBSTRING "${_license}" ${_permission_start} -1 _license_text)
string(STRIP "${_license_text}" _license_text)
# Continuation lines are indented by one blank, and an empty line is written as a lone dot.
string(REPLACE "\n\n" "\n.\n" _license_text "${_license_text}")
string(REPLACE "\n" "\n " PLIMBENCH_LICENSE_TEXT " ${_license_text}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright @ONLY)

install(FILES ${PROJECT_BINARY_DIR}/doc/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(plimbench_documents ALL DEPENDS ${_installed_documents})
# Whatever builds the program (the release build preset names its targets) also builds these.
add_dependencies(plimbench plimbench_documents)

install(TARGETS plimbench RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(TARGETS ${PLIMBENCH_COMPANIONS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Built with the program, as the documents are, so that the release presets' build installs whole.
if(PLIMBENCH_COMPANIONS)
  add_dependencies(plimbench ${PLIMBENCH_COMPANIONS})
endif()
# A stripped install (the package's) also drops the compilers' version notes, which plain strip
# keeps, as Debian's own packaging does.
if(CMAKE_STRIP)
  foreach(_target plimbench ${PLIMBENCH_COMPANIONS})
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(
          COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${_target}>\"
          COMMAND_ERROR_IS_FATAL ANY)
      endif()")
  endforeach()
endif()

set(PLIMBENCH_PACKAGE_MAINTAINER
    "Seed 8d739ecb maintainers <maintainers@users.noreply.c-seed-8d739ecb.example>"
    CACHE STRING "Maintainer field of the Debian package: name and e-mail address")

# Joins the words of each paragraph into lines of at most WIDTH characters, the paragraphs apart
# by an empty line; CPack indents the lines for the control file and turns the empty ones into
# lone dots.
function(plimbench_wrap_paragraphs variable width)
  set(text "")
  foreach(paragraph IN LISTS ARGN)
    if(NOT text STREQUAL "")
      string(APPEND text "\n\n")
    endif()
    string(REGEX REPLACE "[ \n]+" ";" words "${paragraph}")
    set(line "")
    foreach(word IN LISTS words)
      string(LENGTH "${line} ${word}" length)
      if(line STREQUAL "")
        set(line "${word}")
      elseif(length GREATER width)
        string(APPEND text "${line}\n")
        set(line "${word}")
      else()
        string(APPEND line " ${word}")
      endif()
    endforeach()
    string(APPEND text "${line}")
  endforeach()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plimbench)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PLIMBENCH_PACKAGE_MAINTAINER})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive benchmark of cofactor expansion of determinants")
# One list element a paragraph: a semicolon in the text would split it.
plimbench_wrap_paragraphs(CPACK_DEBIAN_PACKAGE_DESCRIPTION 72
  "plimbench asks for a time limit in minutes, then computes the determinants of random integer
   matrices of growing order, starting at order ${PLIMBENCH_FIRST_ORDER_VALUE}, and prints the
   milliseconds each method took, one table line per order, until every method has had a run
   longer than the limit."
  "The PLIM method expands along the first row and caches the determinant of every minor in a
   bitwise trie, so each distinct minor is expanded once. Its time and memory double with every
   order. The plain Laplace expansion, whose work grows with n!, is built in and measured when
   switched on at build time."
  "plimbench-compare puts the results of machines side by side: medians with their spread,
   and ratios with a 95% interval that tells a real difference from noise, as text, CSV,
   Markdown or JSON. plimbench-plot draws them in one chart (with gnuplot)."
  "plimbench-record runs the program several times and writes one result file with every
   run's table, the facts of the machine and those of the build, read from the program
   itself.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Only plotting needs more than the package's own programs.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS gnuplot-nox)
# Control files with the modes Debian prescribes (0644 for md5sums and control).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(${CMAKE_CURRENT_LIST_DIR}/packaging_cross.cmake)
include(CPack)
