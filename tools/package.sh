#!/usr/bin/env bash
# make package: the .deb into BUILD_DIR. CPack's staging install rewrites the
# build's install manifest with the package's files (/usr/bin/velmoran and
# the rest); the manifest of a real `cmake --install` from this build, which
# the applicant's guide's undo reads, is put back afterwards (or none, if there
# was none). The folders an install made (install_folders.txt) are noted by
# real installs only, not by CPack's staged one.
# Usage: tools/package.sh BUILD_DIR
set -euo pipefail
build=$1
manifest="$build/install_manifest.txt"
kept=$(mktemp)
trap 'rm -f "$kept"' EXIT
had_manifest=""
if [ -e "$manifest" ]; then
    cp -p "$manifest" "$kept"
    had_manifest=yes
fi
status=0
(cd "$build" && cpack -G DEB) || status=$?
if [ -n "$had_manifest" ]; then cp -p "$kept" "$manifest"; else rm -f "$manifest"; fi
exit "$status"
