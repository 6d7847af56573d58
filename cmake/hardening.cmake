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
  set(_compile_flags -fPIE -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  # Windows probes every large stack frame by itself (__chkstk), and MinGW's gcc 12 fails with an
  # internal error when it writes the unwind data of a frame that it probes as well.
  if(WIN32)
    list(REMOVE_ITEM _compile_flags -fstack-clash-protection)
  endif()
  foreach(_flag ${_compile_flags})
    string(MAKE_C_IDENTIFIER "PLIMBENCH_CXX_HAS${_flag}" _variable)
    check_cxx_compiler_flag(${_flag} ${_variable})
    if(${_variable})
      target_compile_options(plimbench_hardening INTERFACE ${_flag})
    else()
      list(APPEND _unsupported ${_flag})
    endif()
  endforeach()
  # MinGW's gcc links the runtime of the stack protector (libssp), which the fortified calls use
  # too, only when the link is given the flag as well.
  if(WIN32 AND PLIMBENCH_CXX_HAS_fstack_protector_strong)
    target_link_options(plimbench_hardening INTERFACE -fstack-protector-strong)
  endif()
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
