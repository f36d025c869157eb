#!/usr/bin/env bash
# Runs a command with a session bus of its own, on which the accessibility
# bus (AT-SPI) is started on demand, as a desktop session has them:
# `run_with_accessibility_bus.sh <program> [arguments...]`. The buses'
# sockets and the program's lock lie in a runtime folder of the run's own.
set -euo pipefail

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
dbus-run-session -- "$@"
