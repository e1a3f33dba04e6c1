#!/bin/sh
# GoogleTest and GoogleMock for Windows, static.
# Usage: build-gtest.sh SOURCE BUILD PREFIX DESTDIR JOBS TOOLCHAIN
set -eu
source=$1 build=$2 prefix=$3 destdir=$4 jobs=$5 toolchain=$6

cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$source=googletest" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON
cmake --build "$build" -j "$jobs"
DESTDIR="$destdir" cmake --install "$build"
