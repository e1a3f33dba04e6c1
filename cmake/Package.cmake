# The .deb made by CPack (`make package`). Its Depends are read off the binary
# by dpkg-shlibdeps (dpkg-dev, and `file` to find the binary), plus the
# Liberation fonts that stand in for the Arial the window's text asks for.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmoran)
set(CPACK_PACKAGE_VENDOR "Velmoran Sylphade")
set(CPACK_PACKAGE_CONTACT "Velmoran Sylphade <packages@velmoran-sylphade.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELMORAN_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libopenmpt decodes the music, libpulse plays it to the sound server, SDL2
# where there is none; all three are opened at run time (audio/*_library.h,
# audio/sdl_audio.h), so dpkg-shlibdeps cannot see them.
# xdg-utils: the notice's helper opens the mail program with xdg-email where
# the desktop's own choice cannot be known, and folders with xdg-open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation2, libopenmpt0, libpulse0, libsdl2-2.0-0, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# Follows the synopsis, which CPack takes from the project's DESCRIPTION.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velmoran Sylphade is a group of coders, artists and musicians. This small
program is how people apply to join: it asks eleven questions in a borderless
window shaped like its skin while a tracker tune loops, then writes the
answers into velmoran.app and offers to attach it to a new e-mail to the
group.
.
For the group, velmoran-read finds the applications in the mail they arrive
in (mbox, Maildir or single messages; attached or pasted into the text) or
in files, and writes them as text, JSON Lines, CSV or an XLSX workbook, each
traced to its mail, with repeats marked; it names the line where a damaged
file stops being one.")

include(CPack)
