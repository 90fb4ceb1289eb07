#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game from its run folder.
# The game shows a window, so it needs a display; without one this says so
# before anything is installed or built (the game itself refuses to run on a
# display it cannot reach).
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display to show the window on: set DISPLAY to a running X server, e.g. DISPLAY=:0" >&2
  exit 1
fi
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd build/run
exec ./tumkins
