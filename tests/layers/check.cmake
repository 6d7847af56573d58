# Runs one layer check in script mode: writes a source that includes SEEN, a header the target
# does see, then HEADER; configures the scratch project of this folder afresh in BINARY_DIR with
# the compiler (and toolchain file) of the tree under test, then builds it. The build must stop
# at HEADER's include; ctest looks for the compiler's message in the output. INCLUDES holds the include directories of the target whose
# sources must not see HEADER, with "|" between them, as the project takes them.
set(_source ${BINARY_DIR}/violation.cpp)
file(WRITE ${_source} "// Must not compile: ${HEADER} is above the sources built with these include directories.\n"
                      "#include \"${SEEN}\"\n#include \"${HEADER}\"\n")
set(_configure ${CMAKE_COMMAND} --fresh -S ${CMAKE_CURRENT_LIST_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${COMPILER}
    -DPLIMBENCH_LAYER_SOURCE=${_source} -DPLIMBENCH_LAYER_INCLUDES=${INCLUDES})
if(TOOLCHAIN_FILE)
  list(APPEND _configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE})
endif()
execute_process(COMMAND ${_configure} RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "the scratch project of the layer check did not configure")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} RESULT_VARIABLE _status)
if(_status EQUAL 0)
  message(FATAL_ERROR "${_source} compiled, although it includes ${HEADER}, a header it must not see")
endif()
