#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include "mail_client.h"

// Where the desktop keeps its choice of mail program, from the session's
// environment: the XDG base folders, the desktop's name, and PATH.
struct DesktopPlaces {
    QList<QByteArray> desktops; // XDG_CURRENT_DESKTOP, split at ':'
    QByteArray configHome;
    QList<QByteArray> configDirs;
    QByteArray dataHome;
    QList<QByteArray> dataDirs;
    QList<QByteArray> path; // PATH
};

DesktopPlaces SessionDesktopPlaces();

// The mail program the desktop opens for mailto:, found as the desktop
// finds it: KDE's emaildefaults, then the mimeapps.list defaults; Xfce's
// helpers.rc MailReader, then mimeapps.list; elsewhere (GNOME and no
// desktop, as xdg-mime and GIO answer) the mimeapps.list defaults of the
// desktop and in general, then the first desktop entry that handles
// x-scheme-handler/mailto. Nothing when no mail program is set or found.
std::optional<MailClient> DesktopMailClient(const DesktopPlaces& places);
