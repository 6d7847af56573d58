# Hardening of the compiled code as Debian builds its packages: position-independent executable,
# stack protector, fortified libc calls, stack clash protection, control-flow protection, and
# relocations read-only and bound at start.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CMakeDependentOption)

# AddressSanitizer brings its own checks, and fortified calls would bypass its interceptors.
cmake_dependent_option(PLIMBENCH_HARDENING "Build with the hardening flags of Debian packages" ON
                       "NOT PLIMBENCH_SANITIZE" OFF)

add_library(plimbench_hardening INTERFACE)
if(PLIMBENCH_HARDENING)
  # Explicit -fPIE rather than POSITION_INDEPENDENT_CODE, which would build the static libraries
  # with -fPIC and slow their calls between functions down.
  set(_unsupported)
  foreach(_flag -fPIE -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "PLIMBENCH_CXX_HAS${_flag}" _variable)
    check_cxx_compiler_flag(${_flag} ${_variable})
    if(${_variable})
      target_compile_options(plimbench_hardening INTERFACE ${_flag})
    else()
      list(APPEND _unsupported ${_flag})
    endif()
  endforeach()
  foreach(_flag -pie LINKER:-z,relro LINKER:-z,now)
    string(REPLACE "LINKER:" "" _name "${_flag}")
    string(MAKE_C_IDENTIFIER "PLIMBENCH_LINKER_HAS${_name}" _variable)
    check_linker_flag(CXX ${_flag} ${_variable})
    if(${_variable})
      target_link_options(plimbench_hardening INTERFACE ${_flag})
    else()
      list(APPEND _unsupported ${_flag})
    endif()
  endforeach()
  if(_unsupported)
    message(STATUS "Hardening flags the toolchain lacks, left out: ${_unsupported}")
  endif()
  # Fortified calls need an optimised build; a build that already fortifies must not warn about
  # the second definition.
  target_compile_options(plimbench_hardening INTERFACE
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
endif()

# Every target of the program builds on the platform layer, so its usage requirements reach them
# all, the tests and benchmarks included.
target_link_libraries(plimbench_platform PUBLIC plimbench_hardening)
