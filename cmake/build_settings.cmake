# Checks of the build-time settings, kept apart so that a test can run them in script mode
# without configuring a whole build.

# Sets `out_var` to the first order as a plain decimal number, or stops the configuration with
# a message naming the setting when `value` is not a whole number from 2 to 9999.
function(plimbench_check_first_order value out_var)
  if(NOT value MATCHES "^[0-9]+$")
    message(FATAL_ERROR "PLIMBENCH_FIRST_ORDER must be a whole number, got '${value}'")
  endif()
  string(LENGTH "${value}" _digits)
  if(_digits GREATER 4 OR value LESS 2)
    message(FATAL_ERROR "PLIMBENCH_FIRST_ORDER must lie between 2 and 9999, got '${value}'")
  endif()
  # Leading zeros would read as an octal literal in C++.
  math(EXPR _decimal "${value}")
  set(${out_var} ${_decimal} PARENT_SCOPE)
endfunction()
