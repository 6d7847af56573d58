# GoogleTest for the machine the tests run on. A native build takes the system's package; a cross
# build cannot link the build machine's copy, so it builds the library from the sources that
# Debian's googletest package installs, alongside the project and without downloading anything.
# Sets GTest_FOUND for the default of PLIMBENCH_BUILD_TESTS; plimbench_provide_googletest()
# makes GTest::gtest and GTest::gtest_main.

set(PLIMBENCH_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources, built for the target in cross builds")

if(CMAKE_CROSSCOMPILING)
  if(EXISTS ${PLIMBENCH_GOOGLETEST_SOURCE}/CMakeLists.txt)
    set(GTest_FOUND TRUE)
  else()
    set(GTest_FOUND FALSE)
  endif()
else()
  find_package(GTest QUIET)
endif()

macro(plimbench_provide_googletest)
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(GTest REQUIRED)
  elseif(NOT TARGET GTest::gtest)
    if(NOT GTest_FOUND)
      message(FATAL_ERROR "No GoogleTest sources at PLIMBENCH_GOOGLETEST_SOURCE "
                          "'${PLIMBENCH_GOOGLETEST_SOURCE}' (Debian package googletest)")
    endif()
    # The library only: no mocking, nothing installed or packaged with the program.
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${PLIMBENCH_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    # Its own warnings are not this project's to fix.
    set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
    # Releases before 1.11 name their targets without the namespace only.
    if(NOT TARGET GTest::gtest)
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  endif()
endmacro()
