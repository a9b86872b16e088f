# Loaded by Orca at its start from the test's own settings folder.
import sys

import orca.debug
import orca.settings

# The test reads each utterance as soon as it is said: Orca's debug file is otherwise written
# in blocks of several kilobytes.
if orca.debug.debugFile is not None:
    orca.debug.debugFile.reconfigure(line_buffering=True)

# A spoken key name must never pass for something the program said.
orca.settings.enableKeyEcho = False
orca.settings.enableModifierKeys = False
orca.settings.enableFunctionKeys = False
orca.settings.enableActionKeys = False
orca.settings.enableNavigationKeys = False
orca.settings.enableDiacriticalKeys = False
orca.settings.enableEchoByCharacter = False
orca.settings.enableEchoByWord = False
orca.settings.enableEchoBySentence = False
orca.settings.presentToolTips = False
