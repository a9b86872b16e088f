#!/usr/bin/python3
# Guards that reading aloud tells a screen reader from other tools of the same learners: with
# an accessibility client that follows the focus but is no screen reader (the stand-in
# focusfollower.py, as an on-screen keyboard or a magnifier would), reading aloud still speaks.
# Runs inside desktop.sh (without Orca), with a speech-dispatcher of its own
# (tests/vorlesen/speechd/run.sh) whose log shows what reading aloud said.
#   tst_focusfollower.py <quobel program>

import os
import subprocess
import sys
import time

from gi.repository import Gio, GLib

from speechdlog import spoken_by_reading_aloud

TIMEOUT = 60  # seconds; generous for a loaded two-core machine
HERE = os.path.dirname(os.path.abspath(__file__))


class Failure(Exception):
    pass


def registered_events():
    """The registry's (listener, event) pairs, as a screen-reader probe reads them."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    return bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                         "GetRegisteredEvents", None, None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]




def wait_for(what, condition):
    deadline = time.monotonic() + TIMEOUT
    while not condition():
        if time.monotonic() > deadline:
            raise Failure("no %s within %d s; reading aloud said:\n  %s" % (what, TIMEOUT, "\n  ".join(spoken_by_reading_aloud())))
        time.sleep(0.05)


def main():
    follower = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "focusfollower.py")],
                                stdout=subprocess.PIPE, text=True)
    program = None
    try:
        if follower.stdout.readline().strip() != "registered":
            raise Failure("the stand-in did not register its listeners")
        # As a screen reader's would be: its focus listeners are in the registry.
        events = [event for _, event in registered_events()]
        if not any("focus" in event.lower() for event in events):
            raise Failure("the registry shows no focus listener: %s" % events)

        config = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quobel")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "Quobel.conf"), "w", encoding="utf-8") as f:
            f.write("[Vorlesen]\nan=true\n")
        program = subprocess.Popen([sys.argv[1]], stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        wait_for("first exercise read aloud", lambda: any(line.startswith("Neue Übung.") for line in spoken_by_reading_aloud()))
        deadline = time.monotonic() + TIMEOUT
        while not subprocess.run(["xdotool", "search", "--name", "Quobel"], capture_output=True).stdout.strip():
            if time.monotonic() > deadline:
                raise Failure("the trainer's window did not appear")
            time.sleep(0.1)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+7"], check=True)
        wait_for("piece read aloud", lambda: any(line.startswith("Ein-Euro-Münze dazu.") for line in spoken_by_reading_aloud()))
    except Failure as failure:
        print("FAIL:", failure)
        return 1
    finally:
        for process in (program, follower):
            if process:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
    print("PASS: reading aloud speaks beside a tool that follows the focus")
    return 0


if __name__ == "__main__":
    sys.exit(main())
