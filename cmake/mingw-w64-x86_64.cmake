# Cross build for 64-bit Windows with Debian's mingw-w64, run under wine:
#   cmake -S . -B build/windows --toolchain cmake/mingw-w64-x86_64.cmake
# scripts/test-windows does this and runs the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The -posix compilers: the -win32 ones have no std::thread.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
# A static Qt built for the target (scripts/build-qt-mingw): with it the
# windows are built too. Its moc, rcc and uic are the build machine's.
set(QUILLOMATE_QT_MINGW "" CACHE PATH "Prefix of a Qt 6 built for x86_64-w64-mingw32")
if(QUILLOMATE_QT_MINGW)
    list(APPEND CMAKE_FIND_ROOT_PATH "${QUILLOMATE_QT_MINGW}")
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without -static an executable looks for libstdc++ and winpthread DLLs that
# are not on wine's path, and exits without a word.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest and gtest_discover_tests run the executables through wine.
find_program(QUILLOMATE_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QUILLOMATE_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${QUILLOMATE_WINE64}")
endif()
