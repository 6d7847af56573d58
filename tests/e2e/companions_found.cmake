# A build folder configured while the companion programs' libraries are missing leaves them out
# and says why; configured again once the libraries are there, it has them, unless
# PLIMBENCH_BUILD_COMPANIONS=OFF was asked for, which wins, and ON without the libraries is an
# error. The libraries are hidden by ignoring /usr/include in the finds, as on a machine without
# nlohmann-json3-dev and libcli11-dev. Configures one scratch folder three times and another once and dry-runs the
# build of the companions; compiles nothing.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -DGENERATOR=... -P companions_found.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
set(_programs plimbench-record plimbench-compare plimbench-plot)

# Configures the scratch folder `folder` with `ARGN`; `expected_status` 0 or 1 (a configure error).
function(configure name expected_status folder)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${folder} ${ARGN}
    RESULT_VARIABLE _status OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
  if(NOT _status EQUAL expected_status)
    message(FATAL_ERROR "${name}: configuring ended with ${_status}, not ${expected_status}:\n${_output}")
  endif()
  set(output "${_output}" PARENT_SCOPE)
endfunction()

# Whether each companion program is a target of the folder's build, as `wanted` (TRUE or FALSE).
function(expect_programs name wanted)
  foreach(_program IN LISTS _programs)
    execute_process(
      COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/folder --target ${_program} -- -n
      RESULT_VARIABLE _status OUTPUT_QUIET ERROR_QUIET)
    if(_status EQUAL 0)
      set(_there TRUE)
    else()
      set(_there FALSE)
    endif()
    if(NOT _there STREQUAL wanted)
      message(FATAL_ERROR "${name}: ${_program} is a target of the build: ${_there}, expected ${wanted}")
    endif()
  endforeach()
endfunction()

# CMake wraps a message's lines: the words are compared, not the line ends.
function(expect_said name text)
  string(REGEX REPLACE "[ \n]+" " " _words "${output}")
  string(FIND "${_words}" "${text}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "${name}: the configure does not say '${text}':\n${output}")
  endif()
endfunction()

set(_name "without the libraries")
configure("${_name}" 0 ${WORK_DIR}/folder -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release
          -DPLIMBENCH_BUILD_TESTS=OFF -DPLIMBENCH_BUILD_BENCHMARKS=OFF -DCMAKE_IGNORE_PATH=/usr/include)
expect_said("${_name}" "Leaving out the companion programs (plimbench-record, plimbench-compare, plimbench-plot): "
            "the Debian packages nlohmann-json3-dev libcli11-dev are not installed")
expect_programs("${_name}" FALSE)

set(_name "the libraries installed since")
configure("${_name}" 0 ${WORK_DIR}/folder -UCMAKE_IGNORE_PATH)
expect_said("${_name}" "Building the companion programs (plimbench-record, plimbench-compare, plimbench-plot): "
            "their libraries are installed")
expect_programs("${_name}" TRUE)

set(_name "switched off")
configure("${_name}" 0 ${WORK_DIR}/folder -DPLIMBENCH_BUILD_COMPANIONS=OFF)
expect_said("${_name}" "Leaving out the companion programs (plimbench-record, plimbench-compare, plimbench-plot): "
            "PLIMBENCH_BUILD_COMPANIONS is OFF")
expect_programs("${_name}" FALSE)

set(_name "switched on without the libraries")
# In a folder of its own: one that has found the libraries keeps the place it found them at.
configure("${_name}" 1 ${WORK_DIR}/on -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DPLIMBENCH_BUILD_TESTS=OFF
          -DPLIMBENCH_BUILD_BENCHMARKS=OFF -DPLIMBENCH_BUILD_COMPANIONS=ON -DCMAKE_IGNORE_PATH=/usr/include)
expect_said("${_name}" "The companion programs need the Debian packages nlohmann-json3-dev libcli11-dev")

message("the companion programs follow their libraries from one configure to the next; OFF wins, ON without them is refused")
file(REMOVE_RECURSE ${WORK_DIR})
