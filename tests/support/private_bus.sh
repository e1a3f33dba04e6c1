# shellcheck shell=bash
# Sourced by tests that need a session bus: one of the test's own, with a
# configuration that names only the test's service folder. The system's
# standard service folders are never read, so no desktop service installed
# on the machine (a portal, a notification server, a file manager) can be
# started on it in place of the test's own.

# start_private_bus SCRATCH [SERVICEDIR]: starts the bus (its socket, its
# configuration and its log in SCRATCH; services started on demand only
# from SERVICEDIR, SCRATCH/bus-services unless given), exports
# DBUS_SESSION_BUS_ADDRESS and sets bus_pid. Returns once the bus answers a
# call, within 10 s; non-zero when it does not.
start_private_bus() {
    local folder=$1 services=${2:-$1/bus-services}
    mkdir -p "$services"
    cat >"$folder/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$folder/bus</listen>
  <servicedir>$services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$folder/bus.conf" --nofork --nopidfile >"$folder/bus.log" 2>&1 &
    bus_pid=$!
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$folder/bus"
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.GetId >/dev/null 2>&1 && return 0
        kill -0 "$bus_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "the private session bus did not answer within 10 s (log: $folder/bus.log)" >&2
    return 1
}

# wait_for_bus_name NAME [TENTHS]: until NAME has an owner on the session
# bus (100 tenths unless given); non-zero when it has none by then.
wait_for_bus_name() {
    for _ in $(seq "${2:-100}"); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true' &&
            return 0
        sleep 0.1
    done
    return 1
}
