#!/bin/sh
# Runs one test with settings and data folders of its own, removed afterwards: no test reads
# what another left there (the learner chosen last, a teacher's password, a journal), and none
# touches the settings or the practice of the user who runs the tests.
home=$(mktemp -d "${TMPDIR:-/tmp}/quobel-test.XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
XDG_CONFIG_HOME="$home/config"
XDG_DATA_HOME="$home/data"
XDG_STATE_HOME="$home/state"
export XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
"$@"
