#!/bin/sh
# Prints an apt source list of deb-src lines for the Debian (or Ubuntu)
# archives this machine installs from, read off its own apt sources: the
# same mirrors, suites, components and keys, but for source packages.
# The machine's apt set-up is only read, never changed.
set -eu

# One-line format: "deb [options] URI SUITE COMPONENT...".
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*\(debian\|ubuntu\).*\)$/deb-src \1/p' "$file"
done

# deb822 format: every enabled stanza of Types: deb for an archive of
# Debian or Ubuntu, as one-line deb-src entries.
for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk '
        function flush() {
            if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris ~ /(debian|ubuntu)/) {
                options = signed != "" ? "[signed-by=" signed "] " : ""
                n = split(uris, uri_list, " ")
                m = split(suites, suite_list, " ")
                for (i = 1; i <= n; i++)
                    for (j = 1; j <= m; j++)
                        print "deb-src " options uri_list[i] " " suite_list[j] " " components
            }
            types = uris = suites = components = signed = enabled = ""
        }
        /^[[:space:]]*#/ { next }
        /^[[:space:]]*$/ { flush(); next }
        {
            key = tolower($1); sub(/:$/, "", key)
            value = $0; sub(/^[^:]*:[[:space:]]*/, "", value)
            if (key == "types") types = value
            else if (key == "uris") uris = value
            else if (key == "suites") suites = value
            else if (key == "components") components = value
            else if (key == "signed-by") signed = value
            else if (key == "enabled") enabled = tolower(value)
        }
        END { flush() }
    ' "$file"
done
