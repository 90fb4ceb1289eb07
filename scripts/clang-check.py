#!/usr/bin/env python3
"""Compiles sources of a GCC build again with clang, syntax only, with the
build's own flags and -Werror, so a warning clang gives and GCC does not still
stops the test command. Parses and checks without generating code, which for
tests/ and bench/ still takes 11.8 minutes of processor time on an otherwise
idle machine (the README's table of test.sh's steps).

    python3 scripts/clang-check.py [BUILD_DIR] [PATH_PREFIX ...]

BUILD_DIR (default build) holds compile_commands.json; only sources whose path
under the source tree starts with one of the prefixes are checked (default:
tests/ and bench/, the sources the fuzz build, which compiles the game's own
with clang, does not). CLANG_CHECK_JOBS sets how many run at once (default:
one per core). Prints each failing source's warnings; exits 1 when any fails.
"""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def clang_command(entry):
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out = ["clang++"]
    skip = False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a == "-c":
            continue
        out.append(a)
    out += ["-fsyntax-only", "-Werror"]
    return out


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    prefixes = sys.argv[2:] or ["tests/", "bench/"]
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    chosen = []
    for e in entries:
        rel = os.path.relpath(os.path.join(e["directory"], e["file"]), ROOT)
        if any(rel.startswith(p) for p in prefixes):
            chosen.append((rel, e))
    if not chosen:
        print(f"clang-check: no source under {prefixes} in {build}/compile_commands.json", file=sys.stderr)
        return 1

    def check(item):
        rel, e = item
        r = subprocess.run(clang_command(e), cwd=e["directory"], capture_output=True, text=True)
        return rel, r.returncode, r.stderr

    jobs = int(os.environ.get("CLANG_CHECK_JOBS", os.cpu_count() or 1))
    failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for rel, code, err in pool.map(check, sorted(chosen)):
            if code != 0:
                failed += 1
                print(f"== clang: {rel}\n{err}", end="" if err.endswith("\n") else "\n")
    print(f"clang-check: {len(chosen)} sources, {failed} with warnings or errors")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
