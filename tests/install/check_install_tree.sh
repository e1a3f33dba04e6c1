#!/usr/bin/env bash
# Installs the build into a staging directory (DESTDIR) with prefix /usr and
# checks that exactly the expected files arrive, and that the desktop entry
# and the metainfo pass their validators, and that the manual page renders
# without a warning.
# Usage: check_install_tree.sh BUILD_DIR
set -euo pipefail

build=$(realpath "$1")
id=example.velmoran_sylphade.AppGenerator

stage=$(mktemp -d)
manifest="$build/install_manifest.txt"
# cmake --install rewrites the build's manifest; keep the one a real install left.
[ -e "$manifest" ] && cp -p "$manifest" "$stage.manifest"
cleanup() {
    if [ -e "$stage.manifest" ]; then mv "$stage.manifest" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$stage"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >"$stage/install.log" 2>&1 ||
    { cat "$stage/install.log" >&2; fail "cmake --install failed"; }

expected="usr/bin/velmoran
usr/bin/velmoran-read
usr/libexec/velmoran/velmoran-notice
usr/share/applications/$id.desktop
usr/share/doc/velmoran/changelog.gz
usr/share/doc/velmoran/copyright
usr/share/icons/hicolor/128x128/apps/$id.png
usr/share/icons/hicolor/16x16/apps/$id.png
usr/share/icons/hicolor/24x24/apps/$id.png
usr/share/icons/hicolor/256x256/apps/$id.png
usr/share/icons/hicolor/32x32/apps/$id.png
usr/share/icons/hicolor/48x48/apps/$id.png
usr/share/icons/hicolor/64x64/apps/$id.png
usr/share/icons/hicolor/scalable/apps/$id.svg
usr/share/man/man1/velmoran-read.1.gz
usr/share/man/man1/velmoran.1.gz
usr/share/metainfo/$id.metainfo.xml"
actual=$(cd "$stage/root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] ||
    fail "installed files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$actual") || true)"
[ -x "$stage/root/usr/bin/velmoran" ] && [ -x "$stage/root/usr/bin/velmoran-read" ] ||
    fail "the installed programs are not executable"
pass "exactly the expected $(echo "$expected" | wc -l) files are installed"

# Each icon is the size its folder says.
for size in 16 24 32 48 64 128 256; do
    info=$(file -b "$stage/root/usr/share/icons/hicolor/${size}x$size/apps/$id.png")
    [[ "$info" == "PNG image data, $size x $size,"* ]] || fail "${size}x$size icon is: $info"
done
pass "each PNG icon has the size of its folder"

desktop="$stage/root/usr/share/applications/$id.desktop"
report=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$report" ] ||
    fail "desktop-file-validate: $report"
pass "desktop-file-validate finds nothing"

# Strict: any finding fails, except the one an id on the reserved .example
# domain always draws (its TLD is unknown to the validator).
metainfo="$stage/root/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --strict --override=cid-maybe-not-rdns=pedantic "$metainfo" ||
    fail "appstreamcli validate rejects the metainfo"
# Also checks that the metainfo's launchable names the installed desktop entry.
appstreamcli validate-tree --no-net --strict --override=cid-maybe-not-rdns=pedantic "$stage/root/usr" ||
    fail "appstreamcli validate-tree rejects the installed tree"
# Pedantic too: nothing beyond the pedantic notes may be reported.
pedantic=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1 || true)
grep -E '^[EW]: ' <<<"$pedantic" && fail "appstreamcli validate --pedantic warns: $pedantic"
version=$("$stage/root/usr/bin/velmoran" --version | sed -n 's/^velmoran //p')
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
    fail "the metainfo has no dated release entry for version $version"
pass "appstreamcli validates the metainfo and the installed tree; release $version is listed"

# The manual page: man's and groff's warnings on, at a terminal's width.
page="$stage/root/usr/share/man/man1/velmoran.1.gz"
gzip -t "$page" && [ "$(gzip -dc "$page" | gzip -9n | cmp - "$page" && echo same)" = same ] ||
    fail "the manual page is not compressed with gzip -9n"
rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$stage/man.err") || fail "man -l fails on the manual page"
[ ! -s "$stage/man.err" ] || fail "man --warnings -l: $(cat "$stage/man.err")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS"; do
    grep -qx "$section" <<<"$rendered" || fail "the manual page has no $section section"
done
for variable in TMPDIR LANG LC_ALL LC_MESSAGES SDL_AUDIODRIVER AUDIODEV PULSE_SERVER DISPLAY WAYLAND_DISPLAY \
                VELMORAN_APPLICATION_ADDRESS; do
    grep -q "$variable" <<<"$rendered" || fail "the manual page does not mention $variable"
done
pass "the manual page renders without a warning and names its sections and environment"

# velmoran-read's page, the same way; it names every key of its JSON.
page="$stage/root/usr/share/man/man1/velmoran-read.1.gz"
gzip -t "$page" && [ "$(gzip -dc "$page" | gzip -9n | cmp - "$page" && echo same)" = same ] ||
    fail "velmoran-read's manual page is not compressed with gzip -9n"
rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$stage/man.err") || fail "man -l fails on velmoran-read's page"
[ ! -s "$stage/man.err" ] || fail "man --warnings -l velmoran-read: $(cat "$stage/man.err")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS"; do
    grep -qx "$section" <<<"$rendered" || fail "velmoran-read's manual page has no $section section"
done
# The CSV header names the keys; an empty standard input gives it and nothing
# else (after the byte order mark that tells a spreadsheet it is UTF-8).
keys=$("$stage/root/usr/bin/velmoran-read" --csv - </dev/null 2>/dev/null | head -n 1 |
    sed '1s/^\xEF\xBB\xBF//' | tr -d '\r' | tr ',' ' ' || true)
[ -n "$keys" ] || fail "velmoran-read --csv prints no header"
for key in $keys; do
    grep -qw -- "$key" <<<"$rendered" || fail "velmoran-read's manual page does not name the key $key"
done
pass "velmoran-read's manual page renders without a warning and names the keys $keys"

# Debian's copyright format, and the changelog of a native package.
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$stage/root/usr/share/doc/velmoran/copyright" || fail "the copyright file is not in the machine-readable format"
gzip -dc "$stage/root/usr/share/doc/velmoran/changelog.gz" | head -n 1 | grep -q '^velmoran (' ||
    fail "changelog.gz does not start with a velmoran entry"
pass "copyright in the machine-readable format, changelog.gz"

grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the installed icon"
grep -qx "Exec=velmoran" "$desktop" || fail "the desktop entry does not start the installed program"
# The program reports the same id as its desktop file name (a QString literal, so UTF-16).
strings -e l "$stage/root/usr/bin/velmoran" | grep -qxF "$id" || fail "the program does not carry the id $id"
pass "desktop entry, icon, metainfo and program agree on $id"
