#!/usr/bin/python3
# A stand-in for an on-screen keyboard or a magnifier: an accessibility client that follows
# the focus, as such tools do, and says nothing. Prints "registered" once its listeners are
# in the registry, then runs until it is ended.
import sys

import pyatspi


def follow(event):
    pass


pyatspi.Registry.registerEventListener(follow, "object:state-changed:focused", "focus:")
print("registered", flush=True)
pyatspi.Registry.start()
