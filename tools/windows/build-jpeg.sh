#!/bin/sh
# libjpeg-turbo for Windows, static, without the SIMD code (that needs nasm)
# and without the TurboJPEG API: libjpeg's own API is all the program uses.
# Usage: build-jpeg.sh SOURCE BUILD PREFIX DESTDIR JOBS TOOLCHAIN
set -eu
source=$1 build=$2 prefix=$3 destdir=$4 jobs=$5 toolchain=$6

cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$source=libjpeg-turbo" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
cmake --build "$build" -j "$jobs"
DESTDIR="$destdir" cmake --install "$build"
