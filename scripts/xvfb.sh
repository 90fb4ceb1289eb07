# Sourced by the scripts that need a display: start_xvfb starts a virtual
# screen on a display number the X server itself picks as free (-displayfd),
# so two runs on one machine never share a screen, and sets DISPLAY and
# xvfb_pid. The caller stops it (kill "$xvfb_pid") when it is done.
# Usage: start_xvfb WIDTHxHEIGHTxDEPTH
start_xvfb() {
  local screen=$1 fifo_dir n=""
  fifo_dir=$(mktemp -d /tmp/tumkins-xvfb.XXXXXX)
  mkfifo "$fifo_dir/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo_dir/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  # The server writes the number once it accepts connections; a server that
  # fails to start closes the pipe and the read ends empty.
  read -r -t 30 n <"$fifo_dir/display" || true
  rm -rf "$fifo_dir"
  if [ -z "$n" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    return 1
  fi
  export DISPLAY=":$n"
}
