#!/usr/bin/python3
# With the real Orca screen reader (tests/screenreader/desktop.sh --orca, its speech written to
# its debug log): from a piece key's press, injected with xdotool, to the moment Orca has the
# piece's line with the hand total to say, median and 99th percentile; and from F3 to Orca's
# answer. Reading aloud keeps quiet beside Orca, so this is the one voice the learner hears.
#   screenreaderlatency.py <quobel program> [presses, default 40]

import os
import statistics
import subprocess
import sys
import time

SPEECH = "SPEECH OUTPUT: '"


class Log:
    def __init__(self, path):
        self.path = path
        self.offset = 0

    def wait_for(self, text, timeout=30):
        """Seconds until a new utterance holds `text`, or None."""
        start = time.monotonic()
        while time.monotonic() - start < timeout:
            try:
                with open(self.path, encoding="utf-8", errors="replace") as f:
                    f.seek(self.offset)
                    chunk = f.read()
            except FileNotFoundError:
                chunk = ""
            end = chunk.rfind("\n") + 1
            for line in chunk[:end].splitlines():
                if SPEECH in line and text in line:
                    self.offset += len(chunk[:end].encode("utf-8", errors="replace"))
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
        heard = log.wait_for("Vorlesen ist an.")
        if heard is None:
            print("F3 was not answered")
            return 2
        f3 = (heard - start) * 1000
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
    finally:
        program.terminate()
        program.wait(timeout=10)
    print("Key press to Orca's line, %d presses: median %.1f ms, 99th percentile %.1f ms, fastest %.1f ms, "
          "slowest %.1f ms; F3 to Orca's answer %.1f ms"
          % (len(latencies), statistics.median(latencies), percentile(latencies, 0.99), min(latencies),
             max(latencies), f3))
    return 0


if __name__ == "__main__":
    sys.exit(main())
