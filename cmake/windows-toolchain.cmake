# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX
# threads flavour, so std::thread and std::mutex work).
#
# Libraries are looked for in the mingw sysroot and in the prefixes listed
# in VELMORAN_WINDOWS_DEPS (a CMake list, or the environment variable of
# that name): the static libraries tools/windows/build-deps.sh builds.
# Programs are linked fully static (no DLLs of the compiler's beside them)
# and without a PE time stamp, so the same sources give the same bytes.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)
set(CMAKE_AR ${_mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_mingw}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT VELMORAN_WINDOWS_DEPS AND DEFINED ENV{VELMORAN_WINDOWS_DEPS})
  set(VELMORAN_WINDOWS_DEPS "$ENV{VELMORAN_WINDOWS_DEPS}")
endif()
# try_compile projects read this file again: they get the list too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORAN_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw} ${VELMORAN_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees the dependencies' .pc files only, never the machine's.
set(_pkg_config_dirs)
foreach(_prefix IN LISTS VELMORAN_WINDOWS_DEPS)
  list(APPEND _pkg_config_dirs ${_prefix}/lib/pkgconfig)
endforeach()
string(REPLACE ";" ":" _pkg_config_path "${_pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_pkg_config_path}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")

# Qt's moc, rcc and uic are the build machine's own (Debian's Qt of the same
# version), as the Qt built for Windows was configured with.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
