#!/bin/sh
# qtbase for Windows, static: Core, Gui, Widgets and Test with the windows
# platform plugin; everything else off. zlib, libpng, libjpeg, FreeType,
# HarfBuzz and PCRE2 are Qt's bundled copies. Debian's +dfsg source lacks
# Wintab (no tablet events); -no-opengl as configure spells it. Direct2D
# stays on (without it the windows plugin asks for a font database Gui no
# longer builds, and Gui's DirectWrite font engine draws colour fonts), but
# its own platform plugin, which builds the windows one a second time, is
# off (direct2d1_1). Optimized for size (-Os): a smaller program, and the
# compiler's time cut by a tenth.
#
# Left out as well, because neither the program nor its tests use them,
# each to build less: the MIME database (its gzip header held the time Qt
# was built, so two builds of Qt gave two programs), QProcess, shared
# memory and system semaphores, the Jalali and Hijri calendars, PDF, ODF
# and Markdown, QMovie, QPicture, the GIF and ICO plugins (PNG and BMP are
# Gui's own, and the JPEG plugin stays for the pictures' test), undo
# stacks, the file system model, and the widgets the program never shows:
# the graphics view, MDI, dock windows, tool boxes, splitters, splash
# screens, LCD numbers, dials, wizards, the colour, font, file, progress
# and error dialogs, key sequence edits, calendars, text browsers, syntax
# highlighting, status bars, size grips, command link buttons, progress
# bars, rubber bands and style sheets. Kept for the user: accessibility,
# the session manager (logoff and shutdown), drag and drop, the clipboard,
# tooltips, HarfBuzz's shaping of every script, and the Windows style;
# Widgets' compatibility code and the Windows style use the main window,
# tool and menu bars, tab bars, radio buttons, group boxes, list, tree and
# table views, combo boxes, spin boxes and the input dialog, so those stay
# too.
# Usage: build-qtbase.sh SOURCE BUILD PREFIX DESTDIR JOBS TOOLCHAIN
set -eu
source=$1 build=$2 prefix=$3 destdir=$4 jobs=$5 toolchain=$6

cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$source=qtbase" \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$source=qtbase" \
    -DBUILD_SHARED_LIBS=OFF \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DINPUT_opengl=no \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
    -DFEATURE_direct2d1_1=OFF -DFEATURE_optimize_size=ON \
    -DFEATURE_mimetype=OFF -DFEATURE_process=OFF \
    -DFEATURE_sharedmemory=OFF -DFEATURE_systemsemaphore=OFF \
    -DFEATURE_jalalicalendar=OFF -DFEATURE_hijricalendar=OFF \
    -DFEATURE_pdf=OFF -DFEATURE_textodfwriter=OFF \
    -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF \
    -DFEATURE_movie=OFF -DFEATURE_picture=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF \
    -DFEATURE_undocommand=OFF -DFEATURE_filesystemmodel=OFF \
    -DFEATURE_datawidgetmapper=OFF \
    -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_dockwidget=OFF \
    -DFEATURE_toolbox=OFF -DFEATURE_splitter=OFF -DFEATURE_splashscreen=OFF \
    -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF -DFEATURE_wizard=OFF \
    -DFEATURE_colordialog=OFF -DFEATURE_fontdialog=OFF -DFEATURE_filedialog=OFF \
    -DFEATURE_progressdialog=OFF -DFEATURE_errormessage=OFF \
    -DFEATURE_keysequenceedit=OFF -DFEATURE_calendarwidget=OFF \
    -DFEATURE_textbrowser=OFF -DFEATURE_syntaxhighlighter=OFF \
    -DFEATURE_statusbar=OFF -DFEATURE_sizegrip=OFF -DFEATURE_commandlinkbutton=OFF \
    -DFEATURE_progressbar=OFF -DFEATURE_rubberband=OFF -DFEATURE_style_stylesheet=OFF
cmake --build "$build" -j "$jobs"
DESTDIR="$destdir" cmake --install "$build"
