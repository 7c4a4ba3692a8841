# Cross build for 64-bit Windows with Debian's MinGW-w64 toolchain (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(ZORVANKA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORVANKA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORVANKA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORVANKA_MINGW}-windres)
# Libraries and headers come from the toolchain and from the dependencies built for Windows
# (CMAKE_PREFIX_PATH); programs from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ZORVANKA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
