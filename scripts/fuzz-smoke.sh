#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz and runs each for a short while
# from its seed corpus: FUZZ_SECONDS each when set, else an equal share of
# FUZZ_TOTAL_SECONDS (100 s by default, at least 5 s each) so the run stays
# within about two minutes however many targets there are. A crash, a
# sanitizer report, a leak or an out-of-memory fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

# -Werror: the game's sources compiled with clang stop at clang's warnings too.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTK_FUZZ=ON -DTK_WERROR=ON >/dev/null
targets=()
for src in fuzz/*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
cmake --build build-fuzz --parallel "${FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}"

seconds="${FUZZ_SECONDS:-}"
if [ -z "$seconds" ]; then
  seconds=$((${FUZZ_TOTAL_SECONDS:-100} / ${#targets[@]}))
  if [ "$seconds" -lt 5 ]; then seconds=5; fi
fi

for t in "${targets[@]}"; do
  # Inputs larger than the formats need only slow a short run down.
  options=(-max_len=65536)
  case "$t" in
    # A small zip may still inflate an entry to its 16 MiB cap: small inputs
    # keep each execution quick and the memory well under the limit.
    fuzz_zip_walk) options=(-max_len=4096 -rss_limit_mb=1024) ;;
    # A text may take up to 1000 reference substitutions: small inputs keep
    # each execution quick.
    fuzz_locale) options=(-max_len=4096) ;;
  esac
  work="build-fuzz/fuzz-work/$t"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  # Seeds are copied so the committed corpus never grows by itself.
  if [ -d "fuzz/corpus/$t" ]; then cp fuzz/corpus/"$t"/* "$work/corpus/" 2>/dev/null || true; fi
  echo "== $t: ${seconds} s"
  # The game's log echo on stdout is closed; sanitizer and fuzzer reports go to stderr.
  (cd "$work" && "../../fuzz/$t" -max_total_time="$seconds" "${options[@]}" -close_fd_mask=1 -print_final_stats=1 \
      -artifact_prefix=./ corpus >"$t.log" 2>&1) || {
    echo "fuzz target $t failed; see $work/$t.log"
    tail -40 "$work/$t.log"
    exit 1
  }
  grep -E "^(stat::number_of_executed_units|Done )" "$work/$t.log" || true
done
