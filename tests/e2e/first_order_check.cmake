# Runs the configure-time check of the first order on VALUE in script mode and prints what it
# accepts, so that a test can try many values without configuring a build for each.
include(${SOURCE_DIR}/cmake/build_settings.cmake)
plimbench_check_first_order("${VALUE}" _first_order)
message("first order ${_first_order}")
