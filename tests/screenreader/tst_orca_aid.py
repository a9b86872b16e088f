#!/usr/bin/python3
# Guards what a blind learner hears of the learning aid: the real Orca screen reader, its speech
# written to its debug log, while the aid is worked with the keys alone and every step is
# decided only from what Orca said; reading aloud is on as well and must keep quiet beside Orca,
# and no line may be heard twice. Runs inside desktop.sh --orca, with a speech-dispatcher of its
# own (tests/vorlesen/speechd/run.sh) whose log shows what reading aloud said.
#   tst_orca_aid.py <quobel program>
#
# F2 opens the aid and says where the keyboard stayed; Shift+F2 goes across. "Vergleichen"
# ticked, the change is paid by the piece keys, each heard with the piece, the hand total and
# then the comparison, one cent too many and taken out again. Ctrl+E in the aid says where it
# works. "Wer übt?" with a new name, Up and Down heard with the names. A check one cent too
# much, and "Zeig mir das richtige Geld" heard with the pieces it shows and the learner's hand.
# F1 in the aid says where it works; the help window's arrow keys are heard with their lines.

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from speechdlog import spoken_by_reading_aloud  # noqa: E402
from tst_orca import (EXERCISE, PIECE_KEYS, PIECE_NAMES, QUIET, Failure, Orca, cents, key,  # noqa: E402
                      orca_leaves_other_orcas_alone, wait_for_window, written)

HAND = "In deiner Kassierer-Hand liegen: "


def comparison(total, change):
    """The aid's comparison as Orca is given it."""
    if total < change:
        missing = written(change - total)
        return "Es %s noch %s." % ("fehlt" if missing in ("ein Cent", "ein Euro") else "fehlen", missing)
    if total > change:
        return "%s zu viel." % written(total - change)
    return "Genau das Rückgeld."


def put_compared(orca, total, change, value, key_name, taken="dazu"):
    """A piece by its key with "Vergleichen" ticked: the piece, the new total, then the
    comparison, in one utterance."""
    key(key_name)
    total += value if taken == "dazu" else -value
    line = "%s %s. %s%s. %s" % (PIECE_NAMES[value], taken, HAND, written(total), comparison(total, change))
    orca.expect("^" + re.escape(line) + "$", "'%s'" % line)
    return total


def tab_to(orca, pattern, what, keys=8):
    """Tab until Orca names the control; moves the mark past it."""
    regex = re.compile(pattern)
    for _ in range(keys):
        key("Tab")
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            orca._read()
            for i in range(orca.mark, len(orca.heard)):
                if regex.search(orca.heard[i]):
                    orca.mark = i + 1
                    return
            time.sleep(0.05)
    raise Failure("Tab never reached %s. Said since the last step:\n  %s" % (what, "\n  ".join(orca.since_mark())))


def repeated(heard):
    """Utterances of the program heard twice in a row: a line said by two voices or twice."""
    lines = [line.strip() for line in heard if line.strip()]
    return [a for a, b in zip(lines, lines[1:]) if a == b and len(a) > 12]


def main():
    program_path = sys.argv[1]
    orca = Orca(os.environ["QUOBEL_ORCA_LOG"])
    if not orca_leaves_other_orcas_alone():
        print("FAIL: Orca was started to replace every other Orca of the user")
        return 1
    config = os.path.join(os.environ.get("XDG_CONFIG_HOME", os.path.expanduser("~/.config")), "Quobel")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Quobel.conf"), "w", encoding="utf-8") as f:
        f.write("[Vorlesen]\nan=true\n")
    program = subprocess.Popen([program_path], stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    try:
        wait_for_window(program)
        m = orca.expect(EXERCISE.pattern + " " + re.escape(QUIET), "the first exercise, then that reading aloud keeps quiet")
        change = cents(m.group("given")) - cents(m.group("due"))

        # F2: the aid opens, and the learner hears that the keyboard stayed and how to follow it.
        key("F2")
        orca.expect("^" + re.escape("Die Lernhilfe ist offen. Die Tastatur bleibt im Trainer bei „Geld dem Kunden "
                                    "geben“; Umschalt+F2 bringt sie in die Lernhilfe.") + "$",
                    "that the aid opened and where the keyboard is")
        key("shift+F2")
        orca.expect(r"^Vergleichen\b.*nicht ausgewählt", "the aid's first control, Vergleichen, not ticked")

        # "Vergleichen" ticked: the comparison with the empty hand, then every piece with the
        # total first and the comparison after it.
        key("space")
        orca.expect("^" + re.escape(comparison(0, change)) + "$", "the comparison with the empty hand")
        total = 0
        for value, key_name in PIECE_KEYS:
            while total + value <= change:
                total = put_compared(orca, total, change, value, key_name)
        total = put_compared(orca, total, change, 1, "ctrl+1")  # one cent too many
        total = put_compared(orca, total, change, 1, "ctrl+minus", taken="heraus")

        # A trainer's key in the aid says where it works.
        key("ctrl+e")
        orca.expect("^" + re.escape("Strg+E, „Einstellung“, geht nur im Trainer. Umschalt+F2 bringt die Tastatur "
                                    "dorthin.") + "$", "why Ctrl+E does nothing in the aid")

        # "Wer übt?": a new name, then Up and Down, each heard with the name, and Return to choose.
        key("shift+Tab")
        orca.expect(r"^Neuer Name", "the button for a new name")
        key("space")
        orca.expect(r"Wie heißt du\?", "the question for the name")
        subprocess.run(["xdotool", "type", "--delay", "40", "Anna"], check=True)
        key("Return")
        orca.expect(r"^Neuer Name", "the button for a new name again")
        key("shift+Tab")
        orca.expect(r"^Wer übt\? Anna\b", "'Wer übt?' with Anna")
        key("Up")
        orca.expect(r"^Wer übt\? ohne Namen\.?$", "'Wer übt?' Up: ohne Namen")
        # Passing "ohne Namen" leaves Anna free; choosing it with Return makes her another child.
        key("Return")
        orca.expect(r"^Es übt jetzt ohne Namen\.$", "'Wer übt?' ohne Namen chosen")
        key("Up")
        orca.expect(r"^Wer übt\? ohne Namen, der erste Eintrag\.$", "'Wer übt?' Up at the top")
        key("Down")
        # Going through the names only says them; Return chooses.
        orca.expect(r"^Wer übt\? Anna\.?$", "'Wer übt?' Down: Anna")
        key("Return")
        # Anna's record is another child's now: the box says so and names her.
        orca.expect(r"Die Übungen von Anna öffnen nur mit dem Passwort der Lehrkraft", "why Anna is not chosen")
        key("Return")
        orca.expect(r"^Wer übt\? ohne Namen\b", "'Wer übt?' back on ohne Namen")
        if any("Letzte Prüfung" in line for line in orca.heard):
            raise Failure("a diagnosis was read before any check")

        # A check one cent too much; the aid's diagnosis and the next exercise are heard.
        key("shift+F2")
        orca.expect(r"^Geld dem Kunden geben", "the trainer's check button")
        key("ctrl+1")
        total += 1
        orca.expect(re.escape("1-Cent-Münze dazu. %s%s. %s" % (HAND, written(total), comparison(total, change))),
                    "the cent too many, with the comparison")
        key("Return")
        orca.expect(re.escape("Rückgeld ist FALSCH! ein Cent zu viel!"), "the verdict of one cent too much")
        key("Return")
        m = orca.expect(EXERCISE.pattern + r"(?P<after>.*)$", "the next exercise")
        # "Vergleichen" starts again switched off: no comparison with the change before.
        if m.group("after").strip():
            raise Failure("the next exercise was followed by: " + m.group("after"))

        # "Zeig mir das richtige Geld": the pieces it shows and the learner's hand.
        key("shift+F2")
        orca.expect(r"^Vergleichen\b", "the aid's first control")
        tab_to(orca, r"^Zeig mir das richtige Geld\b", "'Zeig mir das richtige Geld'")
        key("space")
        m = orca.expect(r"^Richtig: (?P<change>.+?), das sind (?P<right>.+)\. Deine Hand: (?P<hand>.+?), das sind "
                        r"(?P<pieces>.+)\.$", "the right money and the learner's hand")
        if (m.group("change"), m.group("hand")) != (written(change), written(change + 1)):
            raise Failure("the right money was said for %s and %s, not %s and %s"
                          % (m.group("change"), m.group("hand"), written(change), written(change + 1)))
        if "1 Cent" not in m.group("pieces"):
            raise Failure("the hand's cent too many was not among its pieces: " + m.group("pieces"))

        # F1 is the trainer's: in the aid it says so. In the trainer it opens the help, whose
        # arrow keys are heard with the line they reach.
        key("F1")
        orca.expect("^" + re.escape("F1, „Hilfe“, geht nur im Trainer. Umschalt+F2 bringt die Tastatur dorthin.") + "$",
                    "why F1 does nothing in the aid")
        key("shift+F2")
        orca.expect(r"^Geld dem Kunden geben", "the trainer's check button")
        key("F1")
        orca.expect(r"Hilfetext in einem eigenen Fenster", "the help window")
        key("Down")
        second = orca.expect(r"^\S.*$", "the line Down moves to in the help").group(0)
        key("Down")
        third = orca.expect(r"^\S.*$", "the line after it").group(0)
        key("Up")
        orca.expect("^" + re.escape(second) + "$", "the line before again, '%s'" % second)
        if second == third:
            raise Failure("two lines were heard as one: " + second)

        # Nothing heard twice: reading aloud said nothing beside Orca, and no line came twice.
        said = spoken_by_reading_aloud()
        if said:
            raise Failure("reading aloud spoke beside Orca:\n  " + "\n  ".join(said))
        twice = repeated(orca.heard)
        if twice:
            raise Failure("heard twice in a row:\n  " + "\n  ".join(twice))
        told = sum(1 for line in orca.heard if QUIET in line)
        if told != 1:
            raise Failure("Orca was told %d times that reading aloud keeps quiet, not once" % told)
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
    print("PASS: the learning aid worked and heard with Orca, reading aloud quiet beside it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
