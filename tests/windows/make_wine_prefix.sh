#!/usr/bin/env bash
# Makes the Windows tests' own Wine prefix in PREFIX_ROOT (once; again when
# this script changes): a new prefix without the Mono and Gecko installers,
# Liberation Sans in its Fonts folder with "Arial" mapped to it, so Qt's
# default face is a real sans face and the same on every machine.
# Usage: tests/windows/make_wine_prefix.sh PREFIX_ROOT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$1
# shellcheck source=tests/windows/wine_env.sh
. "$here/wine_env.sh"

mkdir -p "$root"
exec 9>"$root/.lock"
flock -w 300 9 || { echo "another run has held $root for 5 minutes" >&2; exit 1; }
stamp="$root/prefix/.made-by"
recipe=$(sha256sum "$0" "$here/wine_env.sh" | sha256sum | cut -c1-16)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
    exit 0
fi
rm -rf "$root/prefix" "$root/home"
wine_environment "$root"
scratch=$(mktemp -d "$root/session.XXXXXX")
trap 'stop_wine_session; rm -rf "$scratch"' EXIT
start_wine_x_server "$scratch/xvfb.log"

timeout 180 "$wine_loader" wineboot --init >"$scratch/wineboot.log" 2>&1 ||
    { cat "$scratch/wineboot.log" >&2; echo "wineboot --init failed or took over 3 minutes" >&2; exit 1; }
timeout 120 "$wine_server" -w || { echo "the new prefix's wineserver did not end within 2 minutes" >&2; exit 1; }

fonts=""
for dir in /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation; do
    [ -f "$dir/LiberationSans-Regular.ttf" ] && { fonts=$dir; break; }
done
[ -n "$fonts" ] || { echo "Liberation Sans is missing (package fonts-liberation2)" >&2; exit 1; }
cp "$fonts"/LiberationSans-*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
cat >"$scratch/fonts.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"Arial"="Liberation Sans"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
REG
timeout 60 "$wine_loader" regedit /S "$(wine_path "$scratch/fonts.reg")" >"$scratch/regedit.log" 2>&1 ||
    { cat "$scratch/regedit.log" >&2; echo "regedit failed or took over a minute" >&2; exit 1; }
timeout 60 "$wine_server" -w || true
echo "$recipe" >"$stamp"
