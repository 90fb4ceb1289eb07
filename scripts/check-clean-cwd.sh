#!/usr/bin/env bash
# Runs a test binary in one process from a fresh empty folder, and fails when
# the run fails or leaves anything in that folder: every test works in a
# temporary folder of its own, wherever the binary is started from.
# Usage: scripts/check-clean-cwd.sh BINARY [ARGUMENTS FOR IT...]
set -euo pipefail
binary=$(realpath "$1")
shift
folder=$(mktemp -d "${TMPDIR:-/tmp}/tumkins-clean-cwd.XXXXXX")
trap 'rm -rf "$folder"' EXIT
status=0
(cd "$folder" && "$binary" "$@") || status=$?
if [ -n "$(ls -A "$folder")" ]; then
  echo "check-clean-cwd: the run left files in the folder it was started from:" >&2
  ls -lAR "$folder" >&2
  exit 1
fi
exit "$status"
