# The facts of the build, embedded in the program as one marked, NUL-ended text of key=value
# lines, so that plimbench-record can read them from the program it runs (ELF and PE alike)
# without the program taking an argument or changing its dialogue. Included after the hardening,
# whose flags it names.

# Flags as the compiler sees them, generator expressions left out: the one there, the fortified
# calls, applies to the optimised configurations (cmake/hardening.cmake).
set(_facts_hardening off)
if(PLIMBENCH_HARDENING)
  get_target_property(_compile plimbench_hardening INTERFACE_COMPILE_OPTIONS)
  get_target_property(_link plimbench_hardening INTERFACE_LINK_OPTIONS)
  string(GENEX_STRIP "${_compile}" _compile)
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    list(APPEND _compile -D_FORTIFY_SOURCE=2)
  endif()
  if(NOT _link)
    set(_link)
  endif()
  list(TRANSFORM _link REPLACE "^LINKER:" "-Wl,")
  set(_facts_hardening ${_compile} ${_link})
  list(REMOVE_DUPLICATES _facts_hardening)
  list(JOIN _facts_hardening " " _facts_hardening)
endif()

string(TOUPPER "${CMAKE_BUILD_TYPE}" _config)
set(_facts_optimisation "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_config}}")
if(PLIMBENCH_SANITIZE)
  string(APPEND _facts_optimisation " -fsanitize=address,undefined")
endif()
string(STRIP "${_facts_optimisation}" _facts_optimisation)
if(CMAKE_BUILD_TYPE)
  set(_facts_optimisation "${CMAKE_BUILD_TYPE}: ${_facts_optimisation}")
endif()

set(_facts_methods)
if(PLIMBENCH_MEMO_ENABLED)
  list(APPEND _facts_methods plim)
endif()
if(PLIMBENCH_PLAIN_ENABLED)
  list(APPEND _facts_methods laplace)
endif()
list(JOIN _facts_methods "," _facts_methods)

if(PLIMBENCH_POOL_ALLOCATOR)
  set(_facts_allocator pool)
else()
  set(_facts_allocator platform)
endif()
# Only the tree's own pool asks for huge pages, and only Linux takes the advice.
if(PLIMBENCH_HUGE_PAGES AND PLIMBENCH_POOL_ALLOCATOR AND NOT WIN32)
  set(_facts_huge_pages on)
else()
  set(_facts_huge_pages off)
endif()

set(_facts
  "version=${PROJECT_VERSION}"
  "compiler=${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}"
  "optimisation=${_facts_optimisation}"
  "hardening=${_facts_hardening}"
  "target=${CMAKE_SYSTEM_NAME} ${CMAKE_SYSTEM_PROCESSOR}"
  "first_order=${PLIMBENCH_FIRST_ORDER_VALUE}"
  "methods=${_facts_methods}"
  "allocator=${_facts_allocator}"
  "huge_pages=${_facts_huge_pages}")
# The marker, then one line a fact; the text ends at the literal's NUL.
set(PLIMBENCH_BUILD_FACTS_TEXT "PLIMBENCH-BUILD-FACTS/1\n")
foreach(_fact IN LISTS _facts)
  string(APPEND PLIMBENCH_BUILD_FACTS_TEXT "${_fact}\n")
endforeach()
string(REPLACE "\\" "\\\\" PLIMBENCH_BUILD_FACTS_TEXT "${PLIMBENCH_BUILD_FACTS_TEXT}")
string(REPLACE "\"" "\\\"" PLIMBENCH_BUILD_FACTS_TEXT "${PLIMBENCH_BUILD_FACTS_TEXT}")
string(REPLACE "\n" "\\n" PLIMBENCH_BUILD_FACTS_TEXT "${PLIMBENCH_BUILD_FACTS_TEXT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_facts.cpp.in ${PROJECT_BINARY_DIR}/generated/build_facts.cpp @ONLY)
target_sources(plimbench PRIVATE ${PROJECT_BINARY_DIR}/generated/build_facts.cpp)
