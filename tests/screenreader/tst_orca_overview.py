#!/usr/bin/python3
# Guards what a teacher hears opening the class overview with Orca and the keys alone: from the
# learning aid's "Für Lehrkräfte …" through the password dialog into the overview, its order
# changed by keys in "Sortieren nach", and back to the aid with Escape; once when the password
# is set for the first time, once when it is asked for. Reading aloud is on and must keep quiet
# beside Orca. Runs inside desktop.sh --orca with a speech-dispatcher of its own, like
# tst_orca.py, whose harness it shares.
#   tst_orca_overview.py <quobel program>

import re
import subprocess
import sys

from tst_orca import EXERCISE, QUIET, Failure, key, run, tab_to

PASSWORD = "geheim1"
OVERVIEW = r"^Lernhilfe – Übersicht der Klasse\."
TEACHER_BUTTON = r"^Für Lehrkräfte … Druckknopf"


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)


def closes_with_escape(orca):
    """The overview is open: Escape closes it and gives the keyboard back to the button in the aid."""
    orca.expect(r"^Tabelle mit \d+ Zeilen \d+ Spalten\.", "the overview's table of the class, which has the keyboard")
    key("Escape")
    orca.expect(r"^Lernhilfe\.", "the learning aid again, after Escape")
    orca.expect(TEACHER_BUTTON, "the teacher's button again, with the keyboard")


def overview(orca):
    orca.expect(EXERCISE.pattern + " " + re.escape(QUIET), "the first exercise")
    key("shift+F2")  # the learning aid opens with the keyboard
    orca.expect(r"^Lernhilfe\.", "the learning aid with the keyboard")
    tab_to(orca, TEACHER_BUTTON, "the button „Für Lehrkräfte …“")

    # The first time the password is set, typed twice.
    key("Return")
    orca.expect(r"^Passwort der Lehrkraft festlegen Dialog .*mindestens 6 Zeichen", "the dialog that sets the password")
    orca.expect(r"^Passwort: Passworttext", "the first password field")
    type_text(PASSWORD)
    key("Tab")
    orca.expect(r"^(Passwort )?[Ww]iederholen:? Passworttext", "the field that repeats the password")
    type_text(PASSWORD)
    key("Return")
    orca.expect(OVERVIEW, "the overview's window")
    closes_with_escape(orca)

    # From then on it is asked for.
    key("Return")
    orca.expect(r"^Für Lehrkräfte Dialog", "the dialog that asks for the password")
    orca.expect(r"^Passwort der Lehrkraft: Passworttext", "the password field")
    type_text(PASSWORD)
    key("Return")
    orca.expect(OVERVIEW, "the overview's window again")
    orders_by_keys(orca)
    closes_with_escape(orca)
    never_told_the_password(orca)


def orders_by_keys(orca):
    """One Tab from the table: "Sortieren nach", with the order it shows; a key in it orders the
    table by the next column, Enter turns the order round, and each new order is heard."""
    orca.expect(r"^Tabelle mit \d+ Zeilen \d+ Spalten\.", "the overview's table, which has the keyboard")
    key("Tab")
    orca.expect(r"^Sortieren nach Name, aufsteigend\b.*Kombinationsfeld", "the box that orders the table")
    key("Down")
    orca.expect(r"Sortiert nach Tage, aufsteigend", "the order by the next column")
    key("Return")
    orca.expect(r"Sortiert nach Tage, absteigend", "the order turned round")
    key("shift+Tab")


def never_told_the_password(orca):
    """No event that reached Orca carried a typed character of a password field."""
    with open(orca.log, encoding="utf-8", errors="replace") as f:
        told = [line.strip() for line in f
                if "text-changed" in line and "password text" in line.lower()]
    if told:
        raise Failure("Orca was given the typed password:\n  " + "\n  ".join(told[:5]))


if __name__ == "__main__":
    sys.exit(run(overview, "the class overview opened through its password dialog and closed with Escape, "
                           "twice, heard with Orca, reading aloud quiet beside it"))
