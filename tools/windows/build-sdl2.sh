#!/bin/sh
# SDL2 for Windows, static, for its audio (WASAPI, with DirectSound and
# winmm as fallbacks); no test programs.
# Usage: build-sdl2.sh SOURCE BUILD PREFIX DESTDIR JOBS TOOLCHAIN
set -eu
source=$1 build=$2 prefix=$3 destdir=$4 jobs=$5 toolchain=$6

cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$source=SDL2" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake --build "$build" -j "$jobs"
DESTDIR="$destdir" cmake --install "$build"
