# The header-only libraries of the companion programs: nlohmann's JSON for the result file and
# CLI11 for the command lines, both from Debian (nlohmann-json3-dev, libcli11-dev).
#
# Their headers are the same for every target and sit in the build machine's /usr/include. The
# cross toolchains search headers and packages only below CMAKE_FIND_ROOT_PATH (the target's
# system root), where Debian puts neither, so a plain find_package or find_path fails there;
# hence NO_CMAKE_FIND_ROOT_PATH. Nor can a target add /usr/include itself to the include path:
# a cross compiler would then take the build machine's C library headers for its own. Each
# library's folder is reached instead through a link in a folder of its own, which holds nothing
# else.
set(_header_library_root ${PROJECT_BINARY_DIR}/header_libraries)

# Looks for `header` (e.g. "CLI/CLI.hpp"); adds the Debian package to PLIMBENCH_MISSING_HEADER_PACKAGES
# when it is not there.
function(plimbench_find_header_library target header package)
  string(MAKE_C_IDENTIFIER "PLIMBENCH_${target}_INCLUDE_DIR" _cache)
  find_path(${_cache} ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
            DOC "Folder that holds ${header}")
  if(NOT ${_cache})
    set(PLIMBENCH_MISSING_HEADER_PACKAGES ${PLIMBENCH_MISSING_HEADER_PACKAGES} ${package} PARENT_SCOPE)
  endif()
endfunction()

# Defines the INTERFACE target `target` that reaches the folder of `header` and nothing beside
# it, as a system folder so that the project's warnings stay its own.
function(plimbench_header_library target header)
  string(MAKE_C_IDENTIFIER "PLIMBENCH_${target}_INCLUDE_DIR" _cache)
  get_filename_component(_folder ${header} DIRECTORY)
  set(_root ${_header_library_root}/${target})
  file(MAKE_DIRECTORY ${_root})
  file(CREATE_LINK ${${_cache}}/${_folder} ${_root}/${_folder} SYMBOLIC COPY_ON_ERROR)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${_root})
endfunction()

set(PLIMBENCH_MISSING_HEADER_PACKAGES)
plimbench_find_header_library(plimbench_json nlohmann/json.hpp nlohmann-json3-dev)
plimbench_find_header_library(plimbench_cli CLI/CLI.hpp libcli11-dev)
