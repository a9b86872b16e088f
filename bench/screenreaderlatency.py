#!/usr/bin/python3
# With the real Orca screen reader (tests/screenreader/desktop.sh --orca, its speech written to
# its debug log): from a piece key's press, injected with xdotool, to the moment Orca has the
# piece's line with the hand total to say, median and 99th percentile; and from F3 to Orca's
# answer: the first line Orca says after it, printed too, which must be that reading aloud is
# on; and from Return on a check's message box to the next exercise's line, which must come
# before the window's title. Reading aloud keeps quiet beside Orca, so this is the one voice
# the learner hears.
#   screenreaderlatency.py <quobel program> [presses, default 40]

import os
import re
import statistics
import subprocess
import sys
import time

BOXES = 10
SPEECH = "SPEECH OUTPUT: '"
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(?:\{.*\})?$")


class Log:
    def __init__(self, path):
        self.path = path
        self.offset = 0

    def wait_for(self, text, timeout=30):
        """The moment a new utterance holds `text`, or None; the utterance in self.line."""
        start = time.monotonic()
        while time.monotonic() - start < timeout:
            try:
                with open(self.path, "rb") as f:
                    f.seek(self.offset)
                    chunk = f.read()
            except FileNotFoundError:
                chunk = b""
            # Whole lines only, and the log read on from just after the one found: a later
            # line of the same chunk may be the next one waited for.
            for line in chunk[:chunk.rfind(b"\n") + 1].splitlines(keepends=True):
                self.offset += len(line)
                said = line.decode("utf-8", errors="replace")
                if SPEECH in said and text in said:
                    self.line = UTTERANCE.search(said.rstrip("\n")).group(1)
                    return time.monotonic()
            time.sleep(0.002)
        return None


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(p * (len(values) - 1) + 0.5))]


def main():
    presses = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    log = Log(os.environ["QUOBEL_ORCA_LOG"])
    program = subprocess.Popen([sys.argv[1]], stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    try:
        if log.wait_for("Neue Übung.", 60) is None:
            print("the trainer's first exercise was not heard")
            return 2
        time.sleep(1)
        start = time.monotonic()
        key("F3")
        heard = log.wait_for("")
        if heard is None:
            print("F3 was not answered")
            return 2
        f3 = (heard - start) * 1000
        f3_line = log.line
        if "Vorlesen ist an." not in f3_line:
            print("F3 was answered first by: '%s'" % f3_line)
            return 2
        latencies = []
        for i in range(presses):
            if i and i % 30 == 0:
                key("ctrl+n")  # a new exercise empties the hand
                log.wait_for("Neue Übung.")
                time.sleep(0.5)
            start = time.monotonic()
            key("ctrl+1")
            heard = log.wait_for("1-Cent-Münze dazu.")
            if heard is None:
                print("press %d: not heard" % i)
                return 2
            latencies.append((heard - start) * 1000)
            time.sleep(0.3)
        # Return on a check's box to the next exercise's amounts, and whether they were the
        # first thing said after the box.
        boxes = []
        first = 0
        before = []  # what came first where the amounts did not
        for i in range(BOXES):
            key("Return")  # the check button has the keyboard; whatever is in the hand is judged
            if log.wait_for("Druckknopf") is None or not re.match(r"(OK|Ja) Druckknopf", log.line):
                print("box %d: its button was not heard" % i)
                return 2
            start = time.monotonic()
            key("Return")
            # The exercise and the check button with the keyboard, in whichever order they come.
            lines = []
            amounts = None
            while amounts is None or not any(line.startswith("Geld dem Kunden geben") for line in lines):
                heard = log.wait_for("")
                if heard is None:
                    print("box %d: after it only %s" % (i, lines))
                    return 2
                lines.append(log.line)
                if amounts is None and "Neue Übung." in log.line:
                    amounts = heard
            boxes.append((amounts - start) * 1000)
            if "Neue Übung." in lines[0]:
                first += 1
            else:
                before.append(lines[0])
    finally:
        program.terminate()
        program.wait(timeout=10)
    print("Key press to Orca's line, %d presses: median %.1f ms, 99th percentile %.1f ms, fastest %.1f ms, "
          "slowest %.1f ms; F3 to Orca's answer %.1f ms"
          % (len(latencies), statistics.median(latencies), percentile(latencies, 0.99), min(latencies),
             max(latencies), f3))
    print("First line after F3: '%s'" % f3_line)
    print("Return on a check's box to the next exercise's line, %d boxes: median %.1f ms, 99th percentile %.1f ms; "
          "the amounts came first after %d of them" % (len(boxes), statistics.median(boxes), percentile(boxes, 0.99),
                                                        first))
    if before:
        print("Said first after the other boxes: %s" % ", ".join("'%s'" % line for line in before))
    return 0


if __name__ == "__main__":
    sys.exit(main())
