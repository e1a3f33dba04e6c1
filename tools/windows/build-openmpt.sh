#!/bin/sh
# libopenmpt for Windows, static, in its minimal configuration: every
# optional codec and output library off (the program gives it XM modules
# and plays the samples itself), no player, examples or documentation.
# Usage: build-openmpt.sh SOURCE BUILD PREFIX DESTDIR JOBS TOOLCHAIN
set -eu
source=$1 build=$2 prefix=$3 destdir=$4 jobs=$5 toolchain=$6

mkdir -p "$build"
flags="-O2 -ffile-prefix-map=$source=libopenmpt"
cd "$build"
"$source/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" \
    CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
    AR=x86_64-w64-mingw32-gcc-ar-posix RANLIB=x86_64-w64-mingw32-gcc-ranlib-posix \
    CFLAGS="$flags" CXXFLAGS="$flags" \
    --disable-shared --enable-static \
    --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile \
    --without-pulseaudio --without-portaudio --without-portaudiocpp --without-sdl2 \
    --without-sndfile --without-flac \
    --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc
make -j "$jobs"
make install DESTDIR="$destdir"
