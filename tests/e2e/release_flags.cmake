# A build folder whose cache still holds CMake's own "-O3 -DNDEBUG" (as every folder configured
# before the project chose -O2 does) compiles the program at -O2 once it is configured again.
# Configures a scratch folder twice and reads the compile lines; builds nothing.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -DGENERATOR=... -P release_flags.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})

function(configure)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring ${WORK_DIR} failed (${status}):\n${output}")
  endif()
endfunction()

# The old folder, then the reconfigure that `cmake --preset release` would make of it.
configure(-G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release
          "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
          -DPLIMBENCH_BUILD_TESTS=OFF -DPLIMBENCH_BUILD_BENCHMARKS=OFF)
configure()

file(READ ${WORK_DIR}/compile_commands.json _commands)
string(JSON _count LENGTH "${_commands}")
if(_count EQUAL 0)
  message(FATAL_ERROR "no compile lines in ${WORK_DIR}/compile_commands.json")
endif()
set(_main_seen FALSE)
set(_wrong)
math(EXPR _last "${_count} - 1")
foreach(_index RANGE ${_last})
  string(JSON _file GET "${_commands}" ${_index} file)
  string(JSON _command GET "${_commands}" ${_index} command)
  if(_file MATCHES "/driver/main\\.cpp$")
    set(_main_seen TRUE)
  endif()
  # The compiler takes the last level it is given.
  string(REGEX MATCHALL "(^| )-O[^ ]*" _levels "${_command}")
  list(TRANSFORM _levels STRIP)
  list(GET _levels -1 _level)
  if(NOT _level STREQUAL "-O2" OR "-O3" IN_LIST _levels)
    if(NOT _wrong)
      set(_first_wrong "${_command}")
    endif()
    list(APPEND _wrong "${_file}: ${_levels}\n")
  endif()
endforeach()
if(NOT _main_seen)
  message(FATAL_ERROR "no compile line for driver/main.cpp in ${WORK_DIR}/compile_commands.json")
endif()
if(_wrong)
  string(JOIN "" _wrong ${_wrong})
  message(FATAL_ERROR "compiled at another level than -O2 after a reconfigure of an old cache:\n"
                      "${_wrong}the first of these:\n${_first_wrong}")
endif()
message("all ${_count} compile lines at -O2 after a reconfigure of an old cache")
file(REMOVE_RECURSE ${WORK_DIR})
