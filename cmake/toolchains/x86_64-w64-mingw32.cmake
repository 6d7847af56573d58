# 64-bit Windows, cross-built with Debian's MinGW-w64 compiler (the POSIX-threads flavour, whose
# libstdc++ has std::thread); the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and the threads library linked in, so that the program needs no DLL
# beyond those every Windows has (KERNEL32, msvcrt, and ADVAPI32 for the stack protector).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Wine's prefix (the Windows directory tree it makes on first use) lives in the build tree, so
# that tests neither depend on nor change the user's ~/.wine. Without the two overrides a fresh
# prefix would offer to download .NET and HTML support. WINEDEBUG=-all keeps Wine's own
# diagnostics out of the programs' standard error.
set(PLIMBENCH_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= WINEPREFIX=${PLIMBENCH_WINE_PREFIX}
    ${CMAKE_CURRENT_LIST_DIR}/wine-run)
# Wine sets aside some 1.7 GiB of address space before the program starts: room that a limit on
# the address space of the program must leave it.
set(PLIMBENCH_EMULATOR_ADDRESS_SPACE 2147483648)
