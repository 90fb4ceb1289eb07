#!/usr/bin/env bash
# Checks that the test suite notices a changed rule. Each line of the list
# (scripts/mutations.txt by default) names one small change to one source file
# under src/ (or under tests/support/, the tests' own helpers):
#
#   src/sim/income.cpp | ? 2.0f : 1.0f | ? 3.0f : 1.0f
#
# the file, the text to find (exactly once in the file, no " | " inside) and
# the text to put in its place. For each change the script compiles a changed
# copy of the file, links it into the test binary ahead of the game's library
# (so it takes the original's place; a helper's copy takes its object's place
# in the link), runs the whole suite in parallel and
# prints "caught" with the first failing test, or "SURVIVED" when every test
# still passes. The source tree is never touched; the test binary is linked
# again from the unchanged code when the script ends, Ctrl+C included.
#
# Usage: scripts/mutate.sh [LIST] [RULE...]   only the given rules of LIST
# A rule's number counts the change lines of LIST alone, from 1: comments
# ("#" first) and blank lines are not rules. A number that names no rule stops
# the script before anything is built or run.
# Needs a configured and built build folder (BUILD, default build/). Tests that
# need a display get a virtual one when DISPLAY is not set. The suite must pass
# unchanged first (checked once; MUTATE_SKIP_BASELINE=1 skips that check).
# MUTATE_CTEST_ARGS narrows the run to some tests while writing a test (e.g.
# "-R HandProperty"); only the whole suite says whether a change survives.
# TEST_JOBS sets the tests ctest runs at once and BUILD_JOBS the jobs of the
# test binary's builds (each default: one per core), as for scripts/test.sh.
# Not run by CI: a change costs a compile, a link and a run of the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
list=$(realpath "${1:-scripts/mutations.txt}")
shift || true
[ -f "$list" ] || { echo "mutate: no list $list (the list comes first, the rules' numbers after it)" >&2; exit 2; }
# A comment or a blank line is no rule; the numbers below count the rest.
is_rule() { [[ -n "${1//[[:space:]]/}" && ! "$1" =~ ^[[:space:]]*# ]]; }
rules=0
while IFS= read -r line || [ -n "$line" ]; do
  if is_rule "$line"; then rules=$((rules + 1)); fi
done <"$list"
for wanted in "$@"; do
  if ! [[ "$wanted" =~ ^[0-9]{1,9}$ ]] || [ "$((10#$wanted))" -lt 1 ] || [ "$((10#$wanted))" -gt "$rules" ]; then
    echo "mutate: '$wanted' names no rule: $list holds rules 1 to $rules (comments and blank lines do not count)" >&2
    exit 2
  fi
done
build=$(realpath "${BUILD:-build}")
[ -f "$build/compile_commands.json" ] || { echo "mutate: $build is not configured (scripts/build.sh)" >&2; exit 1; }
[ -x "$build/tumkins_tests" ] || { echo "mutate: $build/tumkins_tests is missing; build it first" >&2; exit 1; }

build_jobs=${BUILD_JOBS:-$(nproc)}
test_jobs=${TEST_JOBS:-$(nproc)}

work=$(mktemp -d /tmp/tumkins-mutate.XXXXXX)
xvfb_pid=""
restore() {
  # The binary may hold a changed rule: link the real one again.
  rm -f "$build/tumkins_tests"
  cmake --build "$build" --parallel "$build_jobs" --target tumkins_tests >/dev/null ||
    echo "mutate: relinking $build/tumkins_tests failed" >&2
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap restore EXIT
trap "exit 130" INT TERM

if [ -z "${DISPLAY:-}" ]; then
  source scripts/xvfb.sh
  start_xvfb 1280x720x24 || { echo "mutate: Xvfb did not start" >&2; exit 1; }
fi

# The link command of the test binary, as the build runs it (without the test
# discovery afterwards, which the changed binary does not need).
cmake --build "$build" --parallel "$build_jobs" --target tumkins_tests >/dev/null
link_command=$(ninja -C "$build" -t commands tumkins_tests | tail -n 1)
link_command=${link_command#: && }
link_command=${link_command%% && *}
grep -q "libtumkins_core.a" <<<"$link_command" || { echo "mutate: no link command found" >&2; exit 1; }

# Writes the changed copy of a file and prints the command that compiles it.
prepare() {
  python3 - "$repo" "$build" "$work" "$1" <<'EOF'
import json, os, shlex, sys
repo, build, work, line = sys.argv[1:5]
parts = line.split(" | ", 2)
if len(parts) != 3:
    sys.exit("a line needs FILE | FROM | TO")
path, old, new = (p.strip() for p in parts)
source = os.path.join(repo, path)
text = open(source).read()
if text.count(old) != 1:
    sys.exit(f"'{old}' is found {text.count(old)} times in {path}, not once")
copy = os.path.join(work, os.path.basename(path))
open(copy, "w").write(text.replace(old, new))
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    if os.path.realpath(entry["file"]) == os.path.realpath(source) and (
            "tumkins_objects.dir" in entry["command"] or "tumkins_tests.dir" in entry["command"]):
        args = shlex.split(entry["command"])
        break
else:
    sys.exit(f"{path} is not compiled into the game's library or the test binary")
out, skip, replaced = [], False, ""
for i, a in enumerate(args):
    if skip:
        skip = False
        continue
    if a in ("-o", "-MT", "-MF"):
        # A test helper's object is linked by name: the copy takes its place.
        if a == "-o" and "tumkins_tests.dir" in args[i + 1]:
            replaced = args[i + 1]
        skip = True
        continue
    # A mutant may leave a name unused: that is no reason to stop it.
    if a in ("-MD", "-c", "-Werror") or os.path.realpath(os.path.join(build, a)) == os.path.realpath(source):
        continue
    out.append(a)
# Quoted includes beside the original still resolve.
out += ["-iquote", os.path.dirname(source), "-c", copy, "-o", os.path.join(work, "mutant.o")]
print("cd " + shlex.quote(build) + " && " + shlex.join(out))
print(replaced)
EOF
}

read -r -a ctest_args <<<"${MUTATE_CTEST_ARGS:-}"
run_suite() { ctest --test-dir "$build" --parallel "$test_jobs" --stop-on-failure "${ctest_args[@]}" >"$work/ctest.log" 2>&1; }
# The first test that failed, in the order they finished (the summary at the
# end sorts them by number, and lists the ones the stop cut short too).
first_failure() {
  grep -m 1 -E '\*\*\*(Failed|Timeout|Exception)' "$work/ctest.log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+).*/\1/'
}
if [ -z "${MUTATE_SKIP_BASELINE:-}" ] && ! run_suite; then
  echo "mutate: the suite fails without any change; mend that first:" >&2
  sed -n '/The following tests FAILED/,$p' "$work/ctest.log" >&2
  exit 1
fi

wanted_rules=" "
for wanted in "$@"; do wanted_rules+="$((10#$wanted)) "; done
n=0
line_number=0
caught=0
survived=0
while IFS= read -r line || [ -n "$line" ]; do
  line_number=$((line_number + 1))
  is_rule "$line" || continue
  n=$((n + 1))
  if [ $# -gt 0 ] && [[ "$wanted_rules" != *" $n "* ]]; then continue; fi
  label="rule $n (line $line_number): $line"
  if ! prepared=$(prepare "$line" 2>"$work/why"); then
    echo "BAD LIST  $label ($(cat "$work/why"))"
    continue
  fi
  compile=$(sed -n 1p <<<"$prepared")
  if ! bash -c "$compile" >"$work/compile.log" 2>&1; then
    echo "NO BUILD  $label"
    sed -n 1,5p "$work/compile.log"
    continue
  fi
  replaced=$(sed -n 2p <<<"$prepared")
  if [ -z "$replaced" ]; then
    mutant_link=${link_command/libtumkins_core.a/$work/mutant.o libtumkins_core.a}
  else
    mutant_link=${link_command/" $replaced "/ $work/mutant.o }
    if [ "$mutant_link" = "$link_command" ]; then
      echo "NO LINK   $label ($replaced is not in the test binary's link)"
      continue
    fi
  fi
  if ! bash -c "cd '$build' && $mutant_link" >"$work/link.log" 2>&1; then
    echo "NO LINK   $label"
    sed -n 1,5p "$work/link.log"
    continue
  fi
  status=caught
  if run_suite; then
    status=SURVIVED
  elif ctest --test-dir "$build" --parallel "$test_jobs" --rerun-failed >/dev/null 2>&1; then
    # A test that fails only once in a while on a loaded machine says nothing
    # about the change: the suite decides again.
    echo "          ($(first_failure) failed, then passed again: running the suite once more)"
    if run_suite; then status=SURVIVED; fi
  fi
  if [ "$status" = SURVIVED ]; then
    survived=$((survived + 1))
    echo "SURVIVED  $label"
  else
    caught=$((caught + 1))
    echo "caught    $label ($(first_failure))"
  fi
done <"$list"
echo "mutate: $caught caught, $survived survived"
