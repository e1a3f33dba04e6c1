/*
 * Names the D-Bus addresses that the notice's method calls and signal subscriptions use.
 */
#pragma once

#include <QLatin1StringView>

// The desktop's D-Bus services the saved-file notice speaks to.
inline constexpr QLatin1StringView NotificationsService("org.freedesktop.Notifications");
inline constexpr QLatin1StringView NotificationsPath("/org/freedesktop/Notifications");
inline constexpr QLatin1StringView PortalService("org.freedesktop.portal.Desktop");
inline constexpr QLatin1StringView PortalPath("/org/freedesktop/portal/desktop");
// The portal's mail interface differs from its service name; for notifications and the file
// manager, the service constant doubles as the interface.
inline constexpr QLatin1StringView EmailInterface("org.freedesktop.portal.Email");
inline constexpr QLatin1StringView FileManagerService("org.freedesktop.FileManager1");
inline constexpr QLatin1StringView FileManagerPath("/org/freedesktop/FileManager1");
