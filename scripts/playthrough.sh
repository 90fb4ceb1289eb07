#!/usr/bin/env bash
# Plays one whole campaign run with the real game binary under its own virtual
# screen, with the mouse and keys as a player would: menus, the tutorial, the
# shop, raids until the run ends, the end screens and an options change. Key
# screenshots (taken with the game's own screenshot key) are copied to the
# folder given as the first argument (default build/playthrough/).
#
# Checks: the run starts as "Campaign(Forest, Rogues)", level.dat is gone after
# a defeat, settings.json keeps the screen-shake change, and the game quits
# from the main menu with exit status 0.
#
# Needs: Xvfb, xdotool, a built game in build/run/. Exits non-zero and prints
# the end of the game's log when a step does not happen in time: status 3 when
# the screen search found no place to build on this run's map (every start
# makes a new map, so another start may do), status 1 for every other failure.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
out=$(realpath -m "${1:-build/playthrough}")
mkdir -p "$out"

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "playthrough: $tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x build/run/tumkins ] || { echo "playthrough: build/run/tumkins is missing; build first" >&2; exit 1; }

run_dir=$(mktemp -d /tmp/tumkins-playthrough.XXXXXX)
for f in assets bank locale tumkins credits.md; do
  if [ -e "build/run/$f" ]; then ln -s "$repo/build/run/$f" "$run_dir/$f"; fi
done

xvfb_pid=""
keep_run_dir=""
game_pid=""
game_status=""
step="start"
started=$SECONDS

spot() { python3 "$repo/scripts/playthrough_spot.py" "$run_dir/look.png" "$@"; }
log_file() { { find "$run_dir/log" -maxdepth 1 -name 'game_*.log' 2>/dev/null || true; } | head -n 1; }

cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$keep_run_dir" ]; then echo "playthrough: the run folder is kept at $run_dir" >&2; else rm -rf "$run_dir"; fi
}
trap cleanup EXIT
trap "exit 130" INT TERM

fail() {
  echo "playthrough: FAILED at step '$step': $*" >&2
  keep_run_dir=1
  if [ -n "$game_pid" ] && ! game_alive; then
    local status=0
    wait "$game_pid" || status=$?
    echo "playthrough: the game is not running (exit status $status)" >&2
  fi
  if [ -e "$run_dir/look.png" ]; then cp "$run_dir/look.png" "$out/failed_look.png"; fi
  if command -v import >/dev/null; then import -window root "$out/failed_screen.png" 2>/dev/null || true; fi
  local log
  log=$(log_file)
  if [ -n "$log" ]; then
    echo "---- last lines of $(basename "$log") ----" >&2
    tail -n 40 "$log" >&2
  fi
  if [ -s "$run_dir/stdout.txt" ]; then
    echo "---- game output ----" >&2
    tail -n 20 "$run_dir/stdout.txt" >&2
  fi
  exit "${fail_status:-1}"
}

# A failure that belongs to this run's map, not to the game.
fail_map() {
  fail_status=3
  fail "$@"
}

# A screen of its own, on a display number the server picks as free.
source "$repo/scripts/xvfb.sh"
start_xvfb 640x360x24 || fail "Xvfb did not start"

# ---------------------------------------------------------------------------
# Helpers

# Lines of the log matching a fixed string.
log_count() {
  local log
  log=$(log_file)
  if [ -z "$log" ]; then echo 0; else grep -cF -- "$1" "$log" || true; fi
}

# Waits until the log has more than `$2` lines holding `$1` (default 0), for at most `$3` seconds.
wait_log() {
  local text=$1 before=${2:-0} limit=${3:-30}
  local end=$((SECONDS + limit))
  while [ "$SECONDS" -lt "$end" ]; do
    [ "$(log_count "$text")" -gt "$before" ] && return 0
    game_alive || fail "the game exited while waiting for \"$text\""
    sleep 0.1
  done
  fail "no \"$text\" in the log after ${limit}s"
}

game_alive() { kill -0 "$game_pid" 2>/dev/null; }

# One line of progress, stamped with the seconds since the start: a slow
# machine shows what the script is doing instead of a silence.
say() { echo "playthrough: [$((SECONDS - started))s] $*"; }
# Starts a step: names it in a failure and prints it.
begin() {
  step=$1
  say "step: $step"
}

# A press and a release a few frames apart: the game reads a click over frames.
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.3
}

# Press on (x1, y1), move to (x2, y2) and release there.
drag() {
  xdotool mousemove "$1" "$2"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.15
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2))
  sleep 0.1
  xdotool mousemove "$3" "$4"
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
}

key() {
  xdotool key --delay 120 "$@"
  sleep 0.2
}

hold() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
  sleep 0.1
}

# Takes a screenshot with the game's key and copies it to $out/$1.png. The key
# also pauses the game clock; callers in a raid resume it.
shots_dir="$run_dir/screenshots"
shot_count() { { find "$shots_dir" -maxdepth 1 -name '*.png' 2>/dev/null || true; } | wc -l; }
shot() {
  local name=$1 before end file size
  before=$(shot_count)
  key F2
  end=$((SECONDS + 10))
  while [ "$(shot_count)" -le "$before" ]; do
    [ "$SECONDS" -lt "$end" ] || fail "no screenshot file for '$name'"
    sleep 0.1
  done
  file=$(ls -t "$shots_dir"/*.png | head -n 1)
  # The file is written in one frame; wait until its size holds still.
  size=-1
  while [ "$(stat -c %s "$file")" != "$size" ]; do
    size=$(stat -c %s "$file")
    sleep 0.2
  done
  cp "$file" "$out/$name.png"
  say "screenshot $name"
}

# A tumkin that cannot reach the day's route is idle, and early on the tutorial
# holds the turn until it is moved: put it (or, with none yet, a new one from
# the build bar) on grass next to the route until the idle count reads as it
# did before any tumkin stood. Needs idle_none, pop_none, house_x/y and tumkin.
keep_busy() {
  local r spots idle pop
  look_counts
  if [ -n "$tumkin" ] && [ "$idle" = "$idle_none" ]; then return 0; fi
  say "the tumkin is idle or missing: looking for a spot next to the route"
  mapfile -t spots < <(spot route)
  local try=0
  for r in "${spots[@]:0:12}"; do
    [ "$r" != "$house_x $house_y" ] || continue
    try=$((try + 1))
    say "try $try of at most $(( ${#spots[@]} < 12 ? ${#spots[@]} : 12 )): ${tumkin:+move the tumkin from $tumkin }to $r"
    if [ -z "$tumkin" ]; then
      drag 173 328 "${r% *}" "${r#* }"
      # Still nobody on the map: the spot was taken; the next one gets a new tumkin.
      look_counts pop_changed
      if [ "$pop" = "$pop_none" ]; then continue; fi
    else
      click "${tumkin% *}" "${tumkin#* }"
      click "${r% *}" "${r#* }"
    fi
    tumkin=$r
    look_counts busy
    if [ "$idle" = "$idle_none" ]; then
      say "the tumkin at $r is busy"
      return 0
    fi
  done
  fail_map "no spot next to the route keeps the tumkin busy"
}

# Reads the idle count and the population off the screen into idle and pop;
# with `busy` or `pop_changed`, looks again for a few seconds until the idle
# count reads as with nobody idle, or the population differs from none (a
# busy machine may take several frames to show a move).
look_counts() {
  local until=${1:-} end=$((SECONDS + 5))
  while :; do
    xdotool mousemove 620 200
    sleep 0.5
    import -window root "$run_dir/look.png"
    read -r idle pop <<<"$(spot idle)"
    case $until in
      busy) [ "$idle" != "$idle_none" ] || return 0 ;;
      pop_changed) [ "$pop" = "$pop_none" ] || return 0 ;;
      *) return 0 ;;
    esac
    [ "$SECONDS" -lt "$end" ] || return 0
  done
}

# The day the last end of day opened (the start counts as the end of day 0).
day_now() {
  local n
  n=$(grep -oE 'check_have_achievements_day_end [0-9]+' "$(log_file)" | tail -n 1 | awk '{print $2}')
  echo $((${n:-0} + 1))
}

# ---------------------------------------------------------------------------
# The run

begin "launch"
(cd "$run_dir" && SDL_AUDIODRIVER=dummy exec ./tumkins >stdout.txt 2>&1) &
game_pid=$!
wait_log "Running game..." 0 60

begin "splash"
sleep 1
key Escape
sleep 2.5
shot 01_menu

begin "new game"
click 320 225
sleep 1.2
shot 02_modes
begin "campaign"
click 320 74
sleep 1.2
begin "forest"
click 170 110
sleep 1.2
shot 03_guilds
begin "rogues"
click 170 110
wait_log "start Campaign(Forest, Rogues)" 0 20
grep -qF "start Campaign(Forest, Rogues)" "$(log_file)" || fail "the run did not start as Campaign(Forest, Rogues)"
sleep 2.5

begin "tutorial: move the camera"
shot 04_tutorial
xdotool mousemove 620 200
sleep 0.3
import -window root "$run_dir/start.png"
hold Right 0.5
hold Left 0.5
hold d 0.3
hold a 0.3
# A hold moves the camera by the frames it spans, and on a busy machine the
# holds do not cancel out: C puts the camera back where the run started, which
# the view must show again before the map is blamed for what it lacks.
for try in 1 2 3; do
  key c
  xdotool mousemove 620 200
  sleep 0.5
  import -window root "$run_dir/look.png"
  same=$(spot same "$run_dir/start.png")
  say "try $try: the view is ${same}% as the run started"
  [ "$same" -lt 95 ] || break
done
[ "$same" -ge 95 ] || fail "the camera did not come back to the start of the run (${same}% of the view as it was)"

begin "tutorial: house"
# The map is new every run: find grass, the route and the soil on the screen.
say "looking for grass, the route and soil on the screen"
mapfile -t grass < <(spot grass)
mapfile -t route < <(spot route)
mapfile -t soil < <(spot soil)
say "found ${#grass[@]} grass, ${#route[@]} route and ${#soil[@]} soil spots"
[ ${#grass[@]} -gt 0 ] || fail_map "no free grass for the house on the screen"
[ ${#route[@]} -gt 0 ] || fail_map "no grass next to the enemy route on the screen"
[ ${#soil[@]} -ge 6 ] || fail_map "only ${#soil[@]} soil tiles on the screen"
read -r house_x house_y <<<"${grass[0]}"
# Build bar slots: x = 131 + 42 * slot, on the bottom row.
drag 131 328 "$house_x" "$house_y"
begin "tutorial: tumkin"
read -r idle_none pop_none <<<"$(spot idle)"
tumkin=""
keep_busy
begin "tutorial: sunflowers"
read -r x y <<<"${soil[0]}"
drag 215 328 "$x" "$y"
for s in "${soil[@]:1}"; do
  read -r x y <<<"$s"
  click "$x" "$y"
done
xdotool mousemove 520 120
sleep 0.5
shot 05_build

begin "first raid"
days=$(log_count "check_have_achievements_day_end")
key Return
sleep 0.6
shot 06_raid
# The screenshot key pauses; Space resumes. Then full speed for the raids.
key space
key e e e e e e
wait_log "check_have_achievements_day_end" "$days" 120
sleep 2

begin "shop"
# The tutorial wants the tumkin busy on the new route before the shop.
keep_busy
click 36 328
sleep 1.5
shot 07_shop_open
# Offers sit at y 80; Buy at +32, the lock at +22, Reroll under the panel.
click 176 112
click 272 102
shot 08_shop
click 320 287
sleep 0.3
key q
sleep 1

begin "pause menu"
key Escape
sleep 1
shot 09_pause
key Escape
sleep 1

begin "raids"
level="$run_dir/level.dat"
day_limit=$((SECONDS + 600))
raid_shot=""
lost=""
won=""
while [ "$SECONDS" -lt "$day_limit" ]; do
  game_alive || fail "the game exited during the run"
  if [ ! -e "$level" ]; then lost=1; break; fi
  # Holding out to the end of day 16 wins the run.
  if [ "$(day_now)" -ge 17 ]; then won=1; break; fi
  days=$(log_count "check_have_achievements_day_end")
  say "raid of day $(day_now)"
  if [ "$(day_now)" -le 3 ]; then keep_busy; fi
  key Return
  if [ -z "$raid_shot" ]; then
    sleep 1.2
    shot 10_raid
    key space
    raid_shot=1
  fi
  key e e e e e e
  end=$((SECONDS + 180))
  while [ "$SECONDS" -lt "$end" ]; do
    [ "$(log_count "check_have_achievements_day_end")" -gt "$days" ] && break
    [ -e "$level" ] || break
    game_alive || fail "the game exited during a raid"
    sleep 0.2
  done
  sleep 1.5
done
[ -n "$lost$won" ] || fail "the run did not end within the time limit"

if [ -n "$lost" ]; then
  begin "defeat"
  sleep 2
  shot 11_defeat
  [ ! -e "$level" ] || fail "level.dat is still there after the defeat"
  begin "next"
  # List menus: row i sits at anchor + 9 + 20 * i.
  click 320 231
  sleep 1.5
  shot 12_end_options
  begin "end options: main menu"
  click 320 249
else
  begin "victory"
  sleep 3
  shot 11_victory
  click 320 231
  sleep 1.5
  # Unlock cards, if any, each with their own Next.
  for _ in 1 2 3; do click 320 261; sleep 1; done
  shot 12_end_options
  begin "end options: main menu"
  click 320 229
fi
sleep 2
shot 13_main_menu_after
if [ -n "$lost" ]; then [ ! -e "$level" ] || fail "level.dat came back after the run"; fi

begin "options"
click 320 245
sleep 1.2
shot 14_options
begin "key bindings"
click 320 109
sleep 1.2
shot 15_keys
key Escape
sleep 1
begin "screen shake"
shake_before=$(grep -o '"screen_shake": *[a-z]*' "$run_dir/settings.json" || true)
click 320 189
sleep 1
shot 16_options_changed
key Escape
sleep 1.2
shake_after=$(grep -o '"screen_shake": *[a-z]*' "$run_dir/settings.json" || true)
[ -n "$shake_after" ] || fail "settings.json has no screen_shake entry"
[ "$shake_before" != "$shake_after" ] || fail "settings.json did not take the screen-shake change ($shake_after)"

begin "quit"
shot 17_main_menu_end
click 320 265
status=""
for _ in $(seq 1 100); do
  if ! game_alive; then
    status=0
    wait "$game_pid" || status=$?
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || fail "the game did not quit"
game_pid=""
[ "$status" -eq 0 ] || { keep_run_dir=1; echo "playthrough: the game exited with status $status" >&2; exit 1; }
echo "playthrough: passed in $((SECONDS - started))s; pictures in $out"
