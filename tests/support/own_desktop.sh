# shellcheck shell=bash
# Sourced by tests that start a real portal, notification server or mail
# program: a desktop of the test's own, in which the only desktop entries,
# default applications and mail helpers are those the test installs. The
# machine's own (/usr/share/applications, /etc/xdg/mimeapps.list, KDE's and
# Xfce's settings) are out of view, so that which mail programs a machine
# has installed changes nothing.

# own_desktop SCRATCH: exports XDG_DATA_DIRS and XDG_CONFIG_DIRS as folders
# of SCRATCH (SCRATCH/desktop/share and SCRATCH/desktop/etc-xdg), with an
# empty applications folder. What the components need of the machine's data
# besides desktop entries comes in by name only: the MIME database and the
# GSettings schemas.
own_desktop() {
    local share="$1/desktop/share" etc="$1/desktop/etc-xdg"
    mkdir -p "$share/applications" "$etc"
    [ -d /usr/share/mime ] && ln -sfn /usr/share/mime "$share/mime"
    export XDG_DATA_DIRS="$share" XDG_CONFIG_DIRS="$etc"
    [ -d /usr/share/glib-2.0/schemas ] && export GSETTINGS_SCHEMA_DIR=/usr/share/glib-2.0/schemas
    return 0
}

# no_machine_desktop_entry SCRATCH: fails (and says what it saw) unless
# every folder in which a desktop, xdg-mime or a portal looks for desktop
# entries or default applications lies in SCRATCH and nothing in them leads
# out of it. Unset XDG_DATA_DIRS or XDG_CONFIG_DIRS count as the machine's
# (/usr/local/share:/usr/share and /etc/xdg).
no_machine_desktop_entry() {
    local root folder found seen=0 dirs=()
    root=$(realpath "$1")
    [ -n "${XDG_DATA_DIRS:-}" ] || { echo "XDG_DATA_DIRS is unset: /usr/share is in view" >&2; return 1; }
    [ -n "${XDG_CONFIG_DIRS:-}" ] || { echo "XDG_CONFIG_DIRS is unset: /etc/xdg is in view" >&2; return 1; }
    IFS=: read -r -a dirs <<<"${XDG_DATA_HOME:-$HOME/.local/share}:$XDG_DATA_DIRS"
    IFS=: read -r -a config <<<"${XDG_CONFIG_HOME:-$HOME/.config}:$XDG_CONFIG_DIRS"
    dirs+=("${config[@]}" "$HOME")
    for folder in "${dirs[@]}"; do
        [ -n "$folder" ] || continue
        case "$(realpath -m "$folder")/" in
            "$root"/*) ;;
            *) echo "a folder of the machine is in view: $folder" >&2; seen=1; continue ;;
        esac
        [ -d "$folder" ] || continue
        while IFS= read -r -d '' found; do
            case "$(realpath -m "$found")" in
                "$root"/*) ;;
                *) echo "a file of the machine is in view: $found -> $(realpath -m "$found")" >&2; seen=1 ;;
            esac
        done < <(find -L "$folder" \( -name '*.desktop' -o -name '*.list' \
            -o -name mimeinfo.cache -o -name helpers.rc -o -name emaildefaults -o -name kdeglobals \) -print0 \
            2>/dev/null)
    done
    return "$seen"
}
