"""What reading aloud handed to the test desktop's own speech-dispatcher, from its log."""

import os
import re


def spoken_by_reading_aloud():
    """The lines queued so far, oldest first; none before the log exists."""
    try:
        with open(os.path.join(os.environ["QUOBEL_SPEECHD_LOG"], "speech-dispatcher.log"), encoding="utf-8",
                  errors="replace") as f:
            return re.findall(r"Queueing message \|(.*?)\|", f.read())
    except FileNotFoundError:
        return []
