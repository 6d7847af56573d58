# The README's run command, `cmake --workflow --preset release`, works on a machine with only
# cmake, ninja-build and g++: the release preset configures with GoogleTest, Google Benchmark and
# the companion programs' header libraries (in /usr/include) hidden, and every target its build
# preset names exists. Configures a scratch folder with the
# preset and dry-runs the build of those targets; compiles nothing.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -P release_preset.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})

file(READ ${SOURCE_DIR}/CMakePresets.json _presets)
string(JSON _count LENGTH "${_presets}" buildPresets)
math(EXPR _last "${_count} - 1")
set(_targets)
foreach(_index RANGE ${_last})
  string(JSON _name GET "${_presets}" buildPresets ${_index} name)
  if(_name STREQUAL "release")
    string(JSON _target_count LENGTH "${_presets}" buildPresets ${_index} targets)
    math(EXPR _last_target "${_target_count} - 1")
    foreach(_target_index RANGE ${_last_target})
      string(JSON _target GET "${_presets}" buildPresets ${_index} targets ${_target_index})
      list(APPEND _targets ${_target})
    endforeach()
  endif()
endforeach()
if(NOT "plimbench" IN_LIST _targets)
  message(FATAL_ERROR "the build preset release does not build plimbench: '${_targets}'")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} --preset release -B ${WORK_DIR} -DCMAKE_CXX_COMPILER=${CXX}
          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
          -DCMAKE_IGNORE_PATH=/usr/include
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE _status OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "the release preset does not configure without GoogleTest, Google "
                      "Benchmark and the header libraries (${_status}):\n${_output}")
endif()
foreach(_target IN LISTS _targets)
  execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR} --target ${_target} -- -n
    RESULT_VARIABLE _status OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "the build preset release names ${_target}, which a build without "
                        "GoogleTest and Google Benchmark lacks (${_status}):\n${_output}")
  endif()
endforeach()
message("the release preset configures and has its targets (${_targets}) without GoogleTest and Google Benchmark")
file(REMOVE_RECURSE ${WORK_DIR})
