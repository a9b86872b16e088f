#!/usr/bin/python3
# Guards what a blind learner hears: the real Orca screen reader, its speech written to its
# debug log, while exercises are played with the keys alone and played only from what Orca
# said, with amounts as a cashier says them; reading aloud is on as well and must keep quiet
# beside Orca (nothing heard twice), telling so once through Orca. After every message box the
# next exercise's amounts come first, before the window's title and its focused button. Runs
# inside desktop.sh --orca, with a speech-dispatcher of its own (tests/vorlesen/speechd/run.sh)
# whose log shows what reading aloud said.
#   tst_orca.py <quobel program>
#
# The reading-aloud key first, off and on again, answered through Orca. Six exercises: the
# first five paid right (in the second a wrong note goes in first and is taken out again, and
# Ctrl+Minus on the empty hand says why), which raises the level; the sixth one cent short
# with the learning aid open, whose diagnosis must be heard. Then the settings dialog, whose OK
# starts a new exercise, heard first as after a box. After every step the test waits for what
# must be said.
#
# The other scenarios with Orca (tst_orca_*.py) share this file's harness: Orca, key, run,
# after_box and the amounts' helpers.

import os
import re
import subprocess
import sys
import time

from speechdlog import spoken_by_reading_aloud

TIMEOUT = 60  # seconds for one utterance; generous for a loaded two-core machine

# The keys of the pieces, largest first: value in cents, key as xdotool names it.
PIECE_KEYS = [
    (50000, "alt+7"), (20000, "alt+6"), (10000, "alt+5"), (5000, "alt+4"), (2000, "alt+3"),
    (1000, "alt+2"), (500, "alt+1"), (200, "ctrl+8"), (100, "ctrl+7"), (50, "ctrl+6"),
    (20, "ctrl+5"), (10, "ctrl+4"), (5, "ctrl+3"), (2, "ctrl+2"), (1, "ctrl+1"),
]
PIECE_NAMES = {
    50000: "500-Euro-Schein", 20000: "200-Euro-Schein", 10000: "100-Euro-Schein", 5000: "50-Euro-Schein",
    2000: "20-Euro-Schein", 1000: "10-Euro-Schein", 500: "5-Euro-Schein", 200: "2-Euro-Münze",
    100: "1-Euro-Münze", 50: "50-Cent-Münze", 20: "20-Cent-Münze", 10: "10-Cent-Münze", 5: "5-Cent-Münze",
    2: "2-Cent-Münze", 1: "1-Cent-Münze",
}
AMOUNT = r"(?P<%s>(?:ein|\d+) (?:Euro(?: \d+)?|Cent))"
EXERCISE = re.compile(r"Neue Übung\. Kunde muss zahlen: " + AMOUNT % "due" + r"\. Der Kunde gibt dir: " + AMOUNT % "given"
                      + r"\.")
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(?:\{.*\})?$")
FOCUS = re.compile(r"ORCA: Changing locusOfFocus from .* to (\[[^]]*\])")


class Failure(Exception):
    pass


def cents(text):
    """An amount as a cashier says it, "2 Euro 20", "ein Cent", in cents."""
    words = text.split(" ")
    number = 1 if words[0] == "ein" else int(words[0])
    if words[1] == "Cent":
        return number
    return number * 100 + (int(words[2]) if len(words) > 2 else 0)


def written(amount):
    """An amount as a screen reader is given it: "2 Euro 20", "41 Cent", "ein Euro 5"."""
    euros, rest = divmod(amount, 100)
    count = lambda n: "ein" if n == 1 else str(n)
    if euros == 0:
        return "%s Cent" % count(rest) if rest else "0 Euro"
    return "%s Euro" % count(euros) + (" %d" % rest if rest else "")


class Orca:
    """What Orca has said, read from its debug log as it grows."""

    def __init__(self, log):
        self.log = log
        self.heard = []
        self.focus = []  # the controls Orca took the focus to, "[role | name]", whether said or not
        self.offset = 0
        self.mark = 0

    def _read(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                f.seek(self.offset)
                chunk = f.read()
        except FileNotFoundError:
            return
        # Only whole lines; a line still being written is read next time.
        end = chunk.rfind("\n") + 1
        self.offset += len(chunk[:end].encode("utf-8", errors="replace"))
        for line in chunk[:end].splitlines():
            m = SPEECH.search(line)
            if m:
                self.heard.append(m.group(1))
            m = FOCUS.search(line)
            if m:
                self.focus.append(m.group(1))

    def wait_for_focus(self, control, what):
        """Waits until Orca has taken the focus to `control` ("[password text | Name]"), for a
        control Orca takes to without a word."""
        deadline = time.monotonic() + TIMEOUT
        while control not in self.focus:
            if time.monotonic() > deadline:
                raise Failure("Orca did not follow the focus to %s within %d s" % (what, TIMEOUT))
            time.sleep(0.05)
            self._read()

    def since_mark(self):
        return self.heard[self.mark:]

    def expect(self, pattern, what):
        """Waits until an utterance after the mark matches; moves the mark past it."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + TIMEOUT
        while True:
            self._read()
            for i in range(self.mark, len(self.heard)):
                m = regex.search(self.heard[i])
                if m:
                    self.mark = i + 1
                    return m
            if time.monotonic() > deadline:
                raise Failure("Orca did not say %s within %d s. Said since the last step:\n  %s"
                              % (what, TIMEOUT, "\n  ".join(self.since_mark()) or "(nothing)"))
            time.sleep(0.05)


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


# The role words that end Orca's line for a control taking the focus.
CONTROL = re.compile(r"\b(Druckknopf|Kontrollkästchen(?: nicht)?(?: ausgewählt)?|Kombinationsfeld|Einstellknopf|Liste"
                     r"(?: mit 1 Eintrag| mit \d+ Einträgen)?|Tabelle mit .*|Textfeld|Passworttext|Textzeile)\.?$")


def tab_to(orca, pattern, what, limit=30):
    """Tab until Orca presents a control whose line matches `pattern`; each Tab waits for the
    control's line, so that no key runs ahead of what was heard."""
    regex = re.compile(pattern)
    for _ in range(limit):
        key("Tab")
        line = orca.expect(CONTROL.pattern, "the next control after Tab").string
        if regex.search(line):
            return line
    raise Failure("%d presses of Tab did not reach %s" % (limit, what))


def wait_for_window(program):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if program.poll() is not None:
            raise Failure("the trainer ended before its window appeared (exit %s)" % program.returncode)
        found = subprocess.run(["xdotool", "search", "--name", "Quobel"], capture_output=True, text=True)
        if found.stdout.strip():
            return
        time.sleep(0.1)
    raise Failure("the trainer's window did not appear")


def put(orca, total, value, key_name):
    """A piece by its key; Orca must name it and the new hand total."""
    key(key_name)
    total += value
    orca.expect(re.escape("%s dazu. In deiner Kassierer-Hand liegen: %s" % (PIECE_NAMES[value], written(total))),
                "the %s and the hand total %s" % (PIECE_NAMES[value], written(total)))
    return total


def pay(orca, total, amount):
    for value, key_name in PIECE_KEYS:
        while amount >= value:
            total = put(orca, total, value, key_name)
            amount -= value
    return total


QUIET = "Vorlesen bleibt still, solange ein Bildschirmleser vorliest."
CHECK_BUTTON = r"^Geld dem Kunden geben Druckknopf"


def after_box(orca, pattern, what):
    """After Return on a message box: the next lines must begin with `pattern` (the next
    exercise's amounts and what is said with them); the window the keyboard returns to, its
    title and its focused button, may follow but never come first. Waits for the check button
    to be presented again, so that the next key reaches the trainer. The statistics line's
    selected first character, a blank, is never read, also where the line appears first."""
    before = orca.mark
    m = orca.expect(pattern, what)
    between = orca.heard[before:orca.mark - 1]
    if between:
        raise Failure("before %s Orca said:\n  %s" % (what, "\n  ".join(between)))
    orca.expect(CHECK_BUTTON, "the check button with the keyboard, after the amounts")
    return m


def orca_leaves_other_orcas_alone():
    """Whether the Orca of this desktop was started without replacing the user's own."""
    with open("/proc/%s/cmdline" % os.environ["QUOBEL_ORCA_PID"], "rb") as f:
        arguments = f.read().split(b"\0")
    return b"--replace" not in arguments and b"-r" not in arguments


def run(scenario, passed):
    """Starts the trainer with reading aloud on, as a learner may have left it, beside Orca;
    plays `scenario(orca)`; then nothing may have been heard twice: reading aloud said nothing
    beside Orca. Returns the exit status."""
    orca = Orca(os.environ["QUOBEL_ORCA_LOG"])
    if not orca_leaves_other_orcas_alone():
        print("FAIL: Orca was started to replace every other Orca of the user")
        return 1
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.expanduser("~/.config")), "Quobel")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Quobel.conf"), "w", encoding="utf-8") as f:
        f.write("[Vorlesen]\nan=true\n")
    program = subprocess.Popen([sys.argv[1]], stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    try:
        wait_for_window(program)
        scenario(orca)
        doubled = [line for line in orca.heard if "Werkzeugleiste Werkzeugleiste" in line]
        if doubled:
            raise Failure("the toolbar's name repeats its role: %s" % doubled)
        said = spoken_by_reading_aloud()
        if said:
            raise Failure("reading aloud spoke beside Orca:\n  " + "\n  ".join(said))
    except Failure as failure:
        print("FAIL:", failure)
        print("Everything Orca said:\n  " + "\n  ".join(orca.heard))
        return 1
    finally:
        program.terminate()
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            program.kill()
    print("Everything Orca said:\n  " + "\n  ".join(orca.heard))
    print("PASS:", passed)
    return 0


def exercises(orca):
    # The amounts first, then, once, that reading aloud keeps quiet.
    m = orca.expect(EXERCISE.pattern + " " + re.escape(QUIET),
                    "the first exercise with both amounts, then that reading aloud keeps quiet beside Orca")
    # The key is answered through Orca, off and on.
    key("F3")
    orca.expect(re.escape("Vorlesen ist aus."), "that reading aloud is off")
    key("F3")
    orca.expect(re.escape("Vorlesen ist an. " + QUIET), "that reading aloud is on and keeps quiet")
    # The toolbar's control, reached by Tab after the check button: its name and state, and
    # the toolbar named once, not "Werkzeugleiste Werkzeugleiste".
    key("Tab")
    orca.expect(r"^Vorlesen .*ausgewählt", "the reading-aloud control and that it is on")
    key("shift+Tab")
    orca.expect(CHECK_BUTTON, "the check button again")
    # A key that does nothing says why.
    key("ctrl+minus")
    orca.expect(re.escape("Die Kassierer-Hand ist leer, es gibt nichts herauszunehmen."),
                "why Ctrl+Minus takes nothing out")
    done = 0
    for exercise in range(1, 7):
        due, given = cents(m.group("due")), cents(m.group("given"))
        change = given - due
        total = 0
        if exercise == 2:
            # A wrong note first, heard going in and coming out again.
            total = put(orca, total, 1000, "alt+2")
            key("ctrl+minus")
            total -= 1000
            orca.expect(re.escape("10-Euro-Schein heraus. In deiner Kassierer-Hand liegen: %s" % written(total)),
                        "the 10-Euro-Schein taken out and the hand total")
        if exercise == 6:
            key("F2")  # the learning aid opens beside the trainer; the keyboard stays here
        short = exercise == 6 and change > 0
        total = pay(orca, total, change - 1 if short else change)

        key("Return")  # "Geld dem Kunden geben" has the focus
        done += 1
        if short:
            orca.expect(re.escape("Rückgeld ist FALSCH! ein Cent zu wenig!"), "the verdict of one cent too little")
            orca.expect(r"^OK\b", "the box's button")
            key("Return")
            # Said together as the box goes: the aid's diagnosis, the statistics line and the
            # next exercise.
            after_box(orca, r"^Letzte Prüfung: .* Falsch: ein Cent zu wenig\. So wird es richtig: Lege 1 mal 1 Cent "
                      r"dazu\..* Dabei 1 mal ZU WENIG dem Kunden gegeben! " + EXERCISE.pattern,
                      "the learning aid's diagnosis, the statistics line and the next exercise")
            continue
        orca.expect(re.escape("Sehr gut! das Rückgeld stimmt!"), "the verdict of a right change")
        orca.expect(r"^Ja\b", "the box's default button")
        key("Return")  # "Ja": a new exercise
        statistics = r"^Du hast %d Übung(?:en)? gemacht\. " % done
        if done == 5:
            m = after_box(orca, statistics + re.escape("Neues Level: Beträge bis 50 Euro. ") + EXERCISE.pattern,
                          "the statistics line, the new level and the next exercise")
        else:
            m = after_box(orca, statistics + EXERCISE.pattern, "the statistics line and exercise %d" % (done + 1))
    # The settings dialog, by its key: its OK starts a new exercise, heard as after a box.
    key("ctrl+e")
    orca.expect(r"^Einstellung Dialog", "the settings dialog")
    orca.expect(r"^OK Druckknopf", "the settings dialog's OK with the keyboard")
    orca.expect(r"^Übernimmt das Level", "what OK does")
    key("Return")
    after_box(orca, "^" + EXERCISE.pattern, "the exercise that OK in the settings starts")
    told = sum(1 for line in orca.heard if QUIET in line)
    if told != 2:  # at the start, and when switched on again
        raise Failure("Orca was told %d times that reading aloud keeps quiet, not twice" % told)


if __name__ == "__main__":
    sys.exit(run(exercises, "six exercises played and heard with Orca, the amounts first after every box and after "
                            "the settings, reading aloud quiet beside it"))
