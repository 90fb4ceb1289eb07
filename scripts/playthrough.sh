#!/usr/bin/env bash
# Plays one whole campaign run with the real game binary under its own virtual
# screen, with the mouse and keys as a player would: menus, the tutorial, the
# shop, raids until the run ends, the end screens and an options change. Key
# screenshots (taken with the game's own screenshot key) are copied to the
# folder given as the first argument (default build/playthrough/).
#
# Every click, drag and key is followed by a check that it took effect: the
# screen it should lead to, the log line, the saved level (read with
# build/tools/savedump) or the file it should write. A busy machine may lose an
# input or show its effect late, so an input whose effect does not show is
# tried again, up to three times; then the step fails saying what it expected
# and what it saw ("the house drag did not land: gold still 30, no House on the
# map after 3 tries").
#
# Checks: the run starts as "Campaign(Forest, Rogues)", level.dat is gone after
# a defeat, settings.json keeps the screen-shake change, and the game quits
# from the main menu with exit status 0.
#
# Needs: Xvfb, xdotool, ImageMagick, a built game in build/run/ and
# build/tools/savedump. Exits non-zero and prints the end of the game's log
# when a step fails: status 3 when this run's map has no place the script can
# use (the screen search found no free grass, route or soil, or the game
# refuses every place found; every start makes a new map, so another start may
# do), status 1 for every other failure. A failed start keeps its pictures
# (failed_look.png, failed_screen.png) in the folder and its run folder under
# /tmp for the reader; the next start in the same folder removes both.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
out=$(realpath -m "${1:-build/playthrough}")
mkdir -p "$out"

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "playthrough: $tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x build/run/tumkins ] || { echo "playthrough: build/run/tumkins is missing; build first" >&2; exit 1; }
savedump="$repo/build/tools/savedump"
[ -x "$savedump" ] || { echo "playthrough: build/tools/savedump is missing; build first" >&2; exit 1; }

# What an earlier start in this folder left when it failed: its pictures and
# the run folder it kept. This start's pictures take their place.
kept_note="$out/kept_run_folder.txt"
if [ -f "$kept_note" ]; then
  kept=$(cat "$kept_note")
  # Only a folder this script made.
  case $kept in /tmp/tumkins-playthrough.??????) rm -rf "$kept" ;; esac
  rm -f "$kept_note"
fi
rm -f "$out"/[0-9][0-9]_*.png "$out"/failed_look.png "$out"/failed_screen.png

run_dir=$(mktemp -d /tmp/tumkins-playthrough.XXXXXX)
for f in assets bank locale tumkins credits.md; do
  if [ -e "build/run/$f" ]; then ln -s "$repo/build/run/$f" "$run_dir/$f"; fi
done

xvfb_pid=""
keep_run_dir=""
game_pid=""
step="start"
started=$SECONDS

spot() { python3 "$repo/scripts/playthrough_spot.py" "$run_dir/look.png" "$@"; }
log_file() { { find "$run_dir/log" -maxdepth 1 -name 'game_*.log' 2>/dev/null || true; } | head -n 1; }

cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$keep_run_dir" ]; then
    echo "$run_dir" >"$kept_note"
    echo "playthrough: the run folder is kept at $run_dir" >&2
  else
    rm -rf "$run_dir"
  fi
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
  if [ -n "${DISPLAY:-}" ]; then import -window root "$out/failed_screen.png" 2>/dev/null || true; fi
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

# A failure that belongs to this run's map, not to the game or the inputs.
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

# Press on (x1, y1), move to (x2, y2) and release there. The screen is looked
# at just before the release, while the game draws what the hand holds there.
drag() {
  xdotool mousemove "$1" "$2"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.15
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2))
  sleep 0.1
  xdotool mousemove "$3" "$4"
  sleep 0.3
  look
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

# The screen as it is now, in look.png.
look() { import -window root "$run_dir/look.png"; }

# ---------------------------------------------------------------------------
# Inputs that check they took effect

tries=3
# How long an input's effect may take to show before the input is tried again.
effect_wait=8
# What the last check saw, in words, for the next failure.
seen=""

# Polls `check` (a command that sets `seen` and succeeds once the effect
# shows) for at most $2 seconds.
wait_for() {
  local check=$1 end=$((SECONDS + $2))
  while :; do
    if eval "$check"; then return 0; fi
    game_alive || fail "the game exited (${seen:-nothing seen yet})"
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

# act WHAT EXPECTED CHECK INPUT...: gives the input, waits for its effect
# (CHECK, as for wait_for) and tries the input again while it does not show;
# after `tries` tries the step fails with what was expected and what was seen.
act() {
  local what=$1 expected=$2 check=$3 try
  shift 3
  for ((try = 1; try <= tries; try++)); do
    "$@"
    if wait_for "$check" "$effect_wait"; then
      [ "$try" -eq 1 ] || say "$what took effect on try $try"
      return 0
    fi
    say "try $try of $tries: $what showed no effect yet (expected $expected; $seen)"
  done
  fail "$what did not take effect: expected $expected, but $seen after $tries tries"
}

# The pages `spot page` names, in words.
page_words() {
  case $1 in
    menu) echo "the main menu" ;;
    modes) echo "the mode cards" ;;
    maps) echo "the map choice" ;;
    guilds) echo "the guild choice" ;;
    keys) echo "the key bindings" ;;
    build) echo "the build phase" ;;
    raid) echo "a raid" ;;
    shop) echo "the shop" ;;
    pause) echo "the pause menu" ;;
    next) echo "a screen with one Next button" ;;
    options) echo "the options" ;;
    end_options) echo "the end options" ;;
    list*)
      set -- $1
      echo "a list of $2 buttons from y $3"
      ;;
    *) echo "none of the screens the script knows" ;;
  esac
}

# The screen shows the page named `$1` (or, with more names, one of them).
shows() {
  local now name
  look
  now=$(spot page)
  seen="the screen shows $(page_words "$now")"
  for name in "$@"; do [ "$now" = "$name" ] && return 0; done
  return 1
}

# The light pixels of a box (x0 y0 x1 y1), as a digest.
box_look() { look && spot look "$@"; }

# The box `$1` (x0 y0 x1 y1) no longer looks as the digest `$2`; `$3` names it.
box_changed() {
  local now
  now=$(box_look $1)
  seen="the $3 looks as before"
  [ "$now" != "$2" ]
}

# The log has more than `$2` lines holding `$1`.
logged() {
  seen="the log has no new \"$1\""
  [ "$(log_count "$1")" -gt "$2" ]
}

# The saved level: its gold and how many entities of a kind stand on the map,
# as "GOLD COUNT" ("- 0" without a saved level). The game saves level.dat at
# every purchase on the map.
level_file() {
  if [ "$run_dir/level.dat" -nt "$run_dir/level_endturn.dat" ]; then echo "$run_dir/level.dat"; else echo "$run_dir/level_endturn.dat"; fi
}
level_state() {
  local file
  file=$(level_file)
  if [ ! -e "$file" ]; then
    echo "- 0"
    return
  fi
  # An entity on the map is a present slot of a chunk, its kind on the next
  # line (the build bar and the shop name kinds too, outside any slot).
  "$savedump" --level "$file" | awk -v kind="$1" '
    $2 == "gold:" && gold == "" { gold = $3 }
    slot { if ($2 == "EntityType:" && $3 == kind) n++; slot = 0 }
    / entity slot: present$/ { slot = 1 }
    END { print (gold == "" ? "-" : gold), n + 0 }'
}

# The saved level holds more than `$2` entities of kind `$1`.
placed() {
  local gold n
  read -r gold n <<<"$(level_state "$1")"
  seen="gold still $gold, $n $1 on the map"
  [ "$n" -gt "$2" ]
}

# The screenshots folder holds more than `$1` pictures.
shots_dir="$run_dir/screenshots"
shot_count() { { find "$shots_dir" -maxdepth 1 -name '*.png' 2>/dev/null || true; } | wc -l; }
shot_taken() {
  seen="$(shot_count) screenshots in the folder"
  [ "$(shot_count)" -gt "$1" ]
}

# Takes a screenshot with the game's key and copies it to $out/$1.png. The key
# also pauses the game clock; callers in a raid resume it.
shot() {
  local name=$1 before file size
  before=$(shot_count)
  act "the screenshot key for '$name'" "a new picture in screenshots/" "shot_taken $before" key F2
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

# Places kind `$3` (its build-bar slot at x `$2`) on the cell at (`$4`, `$5`)
# by a drag; `$1` names it. Returns 1 when the game refuses the cell (draws the
# ghost red there: the map's matter, so the caller tries another cell); fails
# when the drag does not land on a cell the game takes.
place_from_bar() {
  local what=$1 slot_x=$2 kind=$3 x=$4 y=$5 gold n try
  read -r gold n <<<"$(level_state "$kind")"
  for ((try = 1; try <= tries; try++)); do
    drag "$slot_x" 328 "$x" "$y"
    # The look the drag took before its release shows the ghost.
    if [ "$(spot ghost "$x" "$y")" = refused ]; then
      if wait_for "placed $kind $n" 1; then return 0; fi
      say "the game refuses $what at $x $y (the ghost is red there)"
      return 1
    fi
    if wait_for "placed $kind $n" "$effect_wait"; then
      [ "$try" -eq 1 ] || say "$what landed on try $try"
      return 0
    fi
    say "try $try of $tries: $what did not land at $x $y ($seen)"
  done
  fail "$what did not land at $x $y: $seen after $tries tries"
}

# A tumkin that cannot reach the day's route is idle, and early on the tutorial
# holds the turn until it is moved: put it (or, with none yet, a new one from
# the build bar) on grass next to the route until the idle count reads as it
# did before any tumkin stood. Needs idle_none, house_x/y and tumkin.
keep_busy() {
  local r spots idle tried=0
  look_counts
  if [ -n "$tumkin" ] && [ "$idle" = "$idle_none" ]; then return 0; fi
  say "the tumkin is idle or missing: looking for a spot next to the route"
  mapfile -t spots < <(spot route)
  for r in "${spots[@]:0:12}"; do
    [ "$r" != "$house_x $house_y" ] || continue
    tried=$((tried + 1))
    say "spot $tried of at most $(( ${#spots[@]} < 12 ? ${#spots[@]} : 12 )): ${tumkin:+move the tumkin from $tumkin }to $r"
    if [ -z "$tumkin" ]; then
      place_from_bar "the tumkin drag" 173 Tumkin "${r% *}" "${r#* }" || continue
    else
      move_tumkin "$tumkin" "$r" || continue
    fi
    tumkin=$r
    look_counts busy
    if [ "$idle" = "$idle_none" ]; then
      say "the tumkin at $r is busy"
      return 0
    fi
  done
  fail_map "no spot next to the route keeps the tumkin busy (${#spots[@]} spots found)"
}

# Lifts the tumkin on cell $1 ("x y") and puts it down on cell $2. Returns 1
# when the game refuses cell $2 (the tumkin is put back); fails when a click
# does not take.
move_tumkin() {
  local from=$1 to=$2 x=${2% *} y=${2#* }
  # The cell with the pointer on it, and as it looks with the pointer away.
  xdotool mousemove "$x" "$y"
  sleep 0.4
  look
  cp "$run_dir/look.png" "$run_dir/pointer_on_to.png"
  xdotool mousemove 620 200
  sleep 0.4
  look
  cp "$run_dir/look.png" "$run_dir/away_from_to.png"
  act "the click that lifts the tumkin at $from" "the tumkin in the hand over $to" "holds_over $x $y" \
    click "${from% *}" "${from#* }"
  if [ "$(spot ghost "$x" "$y")" = refused ]; then
    say "the game refuses the tumkin at $to (the ghost is red there): putting it back"
    act "the click that puts the tumkin back at $from" "the tumkin on $from" "hand_empty" click "${from% *}" "${from#* }"
    return 1
  fi
  act "the click that puts the tumkin down at $to" "the tumkin on $to" "stands_on $x $y" click "$x" "$y"
}

# With the pointer moved to ($4, $5), the cell at ($2, $3) looks different
# from the picture $1 (15 % of it or more); $6 names the pointer's place in
# what was seen.
cell_changed() {
  xdotool mousemove "$4" "$5"
  sleep 0.4
  look
  local d
  d=$(spot differs "$1" $(($2 - 8)) $(($3 - 16)) $(($2 + 8)) $(($3 + 8)))
  seen="the cell is ${d}% changed with the pointer $6"
  [ "$d" -ge 15 ]
}

# With the pointer on the cell at ($1, $2), the hand's tumkin is drawn there.
holds_over() { cell_changed "$run_dir/pointer_on_to.png" "$1" "$2" "$1" "$2" "on it"; }

# With the pointer away, a tumkin stands on the cell at ($1, $2).
stands_on() { cell_changed "$run_dir/away_from_to.png" "$1" "$2" 620 200 "away"; }

# With the pointer away, off the map, nothing is drawn under it.
hand_empty() {
  xdotool mousemove 620 200
  sleep 0.4
  look
  seen="the hand still holds the tumkin"
  [ "$(spot ghost 620 200)" = clear ]
}

# Reads the idle count off the screen into idle; with `busy`, looks again for
# a few seconds until it reads as with nobody idle (a busy machine may take
# several frames to show a move).
look_counts() {
  local until=${1:-} end=$((SECONDS + 5))
  while :; do
    xdotool mousemove 620 200
    sleep 0.5
    look
    read -r idle _ <<<"$(spot idle)"
    if [ "$until" != busy ] || [ "$idle" = "$idle_none" ]; then return 0; fi
    [ "$SECONDS" -lt "$end" ] || return 0
  done
}

# The day the last end of day opened (the start counts as the end of day 0).
day_now() {
  local n
  n=$(grep -oE 'check_have_achievements_day_end [0-9]+' "$(log_file)" | tail -n 1 | awk '{print $2}')
  echo $((${n:-0} + 1))
}

# The raid has begun (the build bar gave way to the raid's buttons) or is
# already over (the log has more day ends than `$1`).
raid_begun() {
  shows raid && return 0
  [ "$(log_count "check_have_achievements_day_end")" -le "$1" ] || return 0
  return 1
}

# Boxes of the screen that show what a key or a click changed.
pause_button="548 20 569 41"
speed_label="578 43 600 57"
gold_digits="150 2 222 14"

# Starts the raid; speed_up then takes it to the top speed: each raid starts
# at 1X, and each of three E presses doubles it.
start_raid() { act "the Return key" "a raid" "raid_begun $1" key Return; }
speed_up() {
  local i before
  for i in 1 2 3; do
    shows raid || return 0
    before=$(box_look $speed_label)
    act "the E key ($i of 3)" "a faster raid (its speed label changes)" "raid_changed '$speed_label' $before 'speed label'" \
      key e
  done
}
# The raid runs again after a screenshot paused it.
resume() {
  shows raid || return 0
  local before
  before=$(box_look $pause_button)
  act "the Space key" "the raid running again (the pause button changes)" \
    "raid_changed '$pause_button' $before 'pause button'" key space
}
# The box $1 of the raid's buttons no longer looks as the digest $2, or the
# raid is over (a short one may end before the look).
raid_changed() {
  box_changed "$1" "$2" "$3" && return 0
  local was=$seen
  if shows raid; then
    seen=$was
    return 1
  fi
}

# ---------------------------------------------------------------------------
# The run

begin "launch"
(cd "$run_dir" && SDL_AUDIODRIVER=dummy exec ./tumkins >stdout.txt 2>&1) &
game_pid=$!
wait_log "Running game..." 0 60
say "on the virtual screen $DISPLAY"

begin "splash"
sleep 1
# The splash ends on its own after a while; Escape skips it.
shows menu || act "the Escape key on the splash" "the main menu" "shows menu" key Escape
shot 01_menu

begin "new game"
act "the New game click" "the mode cards" "shows modes" click 320 225
shot 02_modes
begin "campaign"
act "the Campaign card's click" "the map choice" "shows maps" click 320 74
begin "forest"
act "the Forest map's click" "the guild choice" "shows guilds" click 170 110
shot 03_guilds
begin "rogues"
act "the Rogues guild's click" "the run's start in the log" "logged '] start ' 0" click 170 110
grep -qF "start Campaign(Forest, Rogues)" "$(log_file)" || fail "the run did not start as Campaign(Forest, Rogues)"
sleep 2.5

begin "tutorial: move the camera"
shot 04_tutorial
xdotool mousemove 620 200
sleep 0.3
import -window root "$run_dir/start.png"
# The tutorial's panel says what to do; it says something else once the
# camera has moved.
tutorial_panel="8 48 345 96"
panel=$(box_look $tutorial_panel)
move_camera() {
  hold Right 0.5
  hold Left 0.5
  hold d 0.3
  hold a 0.3
}
act "the camera keys" "the tutorial's next stage (its panel's text changes)" \
  "box_changed '$tutorial_panel' $panel 'tutorial panel'" move_camera
# A hold moves the camera by the frames it spans, and on a busy machine the
# holds do not cancel out: C puts the camera back where the run started, which
# the view must show again before the map is blamed for what it lacks.
view_as_start() {
  xdotool mousemove 620 200
  sleep 0.5
  look
  local same
  same=$(spot same "$run_dir/start.png")
  seen="the view is ${same}% as the run started"
  [ "$same" -ge 95 ]
}
act "the C key" "the view as the run started" "view_as_start" key c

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
# Build bar slots: x = 131 + 42 * slot, on the bottom row.
house_x=""
for g in "${grass[@]:0:5}"; do
  read -r x y <<<"$g"
  if place_from_bar "the house drag" 131 House "$x" "$y"; then
    house_x=$x
    house_y=$y
    break
  fi
done
[ -n "$house_x" ] || fail_map "the game refuses the house on every free grass spot tried"

begin "tutorial: tumkin"
xdotool mousemove 620 200
sleep 0.5
look
read -r idle_none _ <<<"$(spot idle)"
tumkin=""
keep_busy

begin "tutorial: sunflowers"
# The first by a drag, the rest by clicks while the hand holds the kind, as
# long as the gold pays for one more and keeps more than the price (the
# tutorial returns the hand once the gold is down to a sunflower's price):
# the first purchase tells the price.
read -r gold _ <<<"$(level_state Sunflower)"
gold_before_crops=$gold
planted=""
for s in "${soil[@]}"; do
  read -r x y <<<"$s"
  if place_from_bar "the sunflower drag" 215 Sunflower "$x" "$y"; then
    planted=$s
    break
  fi
done
[ -n "$planted" ] || fail_map "the game refuses a sunflower on every soil spot found"
read -r gold n <<<"$(level_state Sunflower)"
price=$((gold_before_crops - gold))
for s in "${soil[@]}"; do
  [ "$s" != "$planted" ] || continue
  read -r gold n <<<"$(level_state Sunflower)"
  if [ "$price" -le 0 ] || [ "$gold" -le "$price" ]; then break; fi
  read -r x y <<<"$s"
  # Over a cell it may not take, the hand's ghost is drawn red: the map's matter.
  xdotool mousemove "$x" "$y"
  sleep 0.4
  look
  if [ "$(spot ghost "$x" "$y")" = refused ]; then
    say "no sunflower at $x $y (the ghost is red there)"
    continue
  fi
  act "the sunflower click at $x $y" "one more Sunflower on the map" "placed Sunflower $n" click "$x" "$y"
done
xdotool mousemove 520 120
sleep 0.5
shot 05_build

begin "first raid"
days=$(log_count "check_have_achievements_day_end")
start_raid "$days"
sleep 0.6
shot 06_raid
# The screenshot key pauses; Space resumes. Then full speed for the raids.
resume
speed_up
wait_log "check_have_achievements_day_end" "$days" 120
sleep 2

begin "shop"
# The tutorial wants the tumkin busy on the new route before the shop.
keep_busy
act "the shop button's click" "the shop" "shows shop" click 36 328
sleep 1.5
shot 07_shop_open
# Offers sit at y 80; Buy at +32 (its price beside it, red when the gold does
# not reach it), the lock at +22, Reroll under the panel.
xdotool mousemove 176 112
sleep 0.4
look
if [ "$(spot price 207 112 235 128)" = red ]; then
  say "the first offer costs more than the gold: nothing to buy"
else
  gold=$(box_look $gold_digits)
  act "the first offer's Buy click" "less gold (its digits change)" "box_changed '$gold_digits' $gold 'gold'" \
    click 176 112
fi
xdotool mousemove 272 102
sleep 0.4
lock_icon="262 95 283 109"
lock=$(box_look $lock_icon)
act "the second offer's lock click" "the offer locked (its lock changes)" "box_changed '$lock_icon' $lock 'lock'" \
  click 272 102
shot 08_shop
xdotool mousemove 320 287
sleep 0.4
look
if [ "$(spot price 354 282 380 294)" = red ]; then
  say "the reroll costs more than the gold: no reroll"
else
  offers="150 64 490 94"
  before=$(box_look $offers)
  act "the Reroll click" "new offers (their icons change)" "box_changed '$offers' $before 'offers'" click 320 287
fi
act "the Q key" "the shop closed" "shows build" key q
sleep 1

begin "pause menu"
act "the Escape key" "the pause menu" "shows pause" key Escape
shot 09_pause
act "the Escape key" "the run again" "shows build" key Escape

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
  start_raid "$days"
  if [ -z "$raid_shot" ]; then
    sleep 1.2
    shot 10_raid
    resume
    raid_shot=1
  fi
  speed_up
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
  act "the Next click" "the end options" "shows end_options" click 320 231
  sleep 1.5
  shot 12_end_options
  begin "end options: main menu"
  act "the Main menu click" "the main menu" "shows menu" click 320 249
else
  begin "victory"
  sleep 3
  shot 11_victory
  # The statistics, then a card for each unlock, each with their own Next.
  for _ in 1 2 3 4 5; do
    shows end_options && break
    page=$(spot page)
    if [ "$page" = next ]; then
      act "the Next click" "the next screen" "! shows next" click 320 231
    else
      act "the Next click on $(page_words "$page") (an unlock card)" "the next screen" "! shows '$page'" click 320 261
    fi
    sleep 1
  done
  shows end_options || fail "no end options after the victory ($seen)"
  shot 12_end_options
  begin "end options: main menu"
  act "the Main menu click" "the main menu" "shows menu" click 320 229
fi
sleep 2
shot 13_main_menu_after
if [ -n "$lost" ]; then [ ! -e "$level" ] || fail "level.dat came back after the run"; fi

begin "options"
act "the Options click" "the options" "shows options" click 320 245
sleep 1.2
shot 14_options
begin "key bindings"
act "the Key bindings click" "the key bindings" "shows keys" click 320 109
sleep 1.2
shot 15_keys
act "the Escape key" "the options again" "shows options" key Escape
sleep 1
begin "screen shake"
shake_before=$(grep -o '"screen_shake": *[a-z]*' "$run_dir/settings.json" || true)
shake_changed() {
  local now
  now=$(grep -o '"screen_shake": *[a-z]*' "$run_dir/settings.json" || true)
  seen="settings.json holds ${now:-no screen_shake entry}"
  [ -n "$now" ] && [ "$now" != "$shake_before" ]
}
act "the Screen shake click" "settings.json to take the change" "shake_changed" click 320 189
shot 16_options_changed
act "the Escape key" "the main menu" "shows menu" key Escape
sleep 1.2

begin "quit"
shot 17_main_menu_end
# The game's end is the effect looked for here: the check comes before the
# wait's own look at whether the game still runs.
quit_seen() {
  seen="the game still runs"
  ! game_alive
}
act "the Quit click" "the game to end" "quit_seen" click 320 265
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || { keep_run_dir=1; echo "playthrough: the game exited with status $status" >&2; exit 1; }
echo "playthrough: passed in $((SECONDS - started))s; pictures in $out"
