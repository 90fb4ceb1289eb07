#!/usr/bin/env python3
"""Runs the benchmarks the README's Performance table names, several times, and
prints each figure as the range over the runs with the load average they ran at.

    python3 scripts/bench-figures.py                 # every target, 3 runs each
    python3 scripts/bench-figures.py --runs 5 bench_level_read bench_save
    python3 scripts/bench-figures.py --busy 8        # 8 spinning processes beside them

--busy N starts N processes that only spin for as long as the runs last, so a
"busy" figure can be reproduced on an otherwise idle machine. Each run starts in a
fresh temporary folder (the benchmarks write their log/ there). The benchmarks that
open a window get a virtual screen (Xvfb) when DISPLAY is not set. Needs build/
built first (scripts/build.sh). --json FILE also keeps every run's figures.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH = os.path.join(ROOT, "build", "bench")

# target -> the benchmarks of it the README gives figures for (a regular
# expression for --benchmark_filter; "" runs them all).
TARGETS = {
    "bench_save": "^BM_(UndoHistoryOf1024Snapshots|UndoPop|SaveLevelWhole|SaveLevelQueued)",
    "bench_world": "^BM_RandomProbeRatio$",
    "bench_startup": "",
    "bench_render": "^BM_(FrameVsSdl/(3000|10000)/|SortVsStableSort|VertexBuild/3000|AtlasLookupPerSprite/3000|CrtPass|Scene)",
    "bench_path_search": "",
    "bench_frame_pacing": "",
    "bench_frame": "",
    "bench_big_map_frame": "",
    "bench_level_read": "",
    "bench_wave_tick": "^BM_WaveTick(PlainRules)?/",
    "bench_enemy_move": "^BM_MoveEnemies/1000$",
    "bench_limits_frame": "",
    "bench_crowd_rules": "",
    "bench_enemy_draw": "",
    "bench_credits_frame": "^BM_CreditsFrameAtTheCap",
    "bench_language_menu": "",
    "bench_locale_text": "^BM_Load(PastTheBudget|ManyFilesPastTheBudget|ReferenceChain)/",
    "bench_settings_read": "",
    "bench_menu_backdrop": "",
    "bench_map_draw": "",
}


def loadavg():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def start_xvfb():
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "2600x760x24", "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    if not number:
        proc.kill()
        sys.exit("bench-figures: Xvfb did not start")
    os.environ["DISPLAY"] = ":" + number
    return proc


def run_once(target, flt):
    args = [os.path.join(BENCH, target), "--benchmark_format=json"]
    if flt:
        args.append("--benchmark_filter=" + flt)
    with tempfile.TemporaryDirectory(prefix="tumkins-bench-") as cwd:
        before = loadavg()
        out = subprocess.run(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        after = loadavg()
    if out.returncode != 0:
        sys.exit(f"bench-figures: {target} failed with status {out.returncode}")
    return json.loads(out.stdout)["benchmarks"], (before, after)


def figures(bench):
    """The numbers of one benchmark's row: its times and its counters."""
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads",
            "iterations", "time_unit", "family_index", "per_family_instance_index", "aggregate_name"}
    unit = bench.get("time_unit", "ns")
    out = {}
    for key, value in bench.items():
        if key in skip or not isinstance(value, (int, float)):
            continue
        out[key + (f" ({unit})" if key in ("real_time", "cpu_time") else "")] = float(value)
    return out


def fmt(x):
    """Three significant digits, written out in full."""
    if x == 0:
        return "0"
    if abs(x) >= 100:
        digits = len(str(int(abs(x)))) - 3
        return f"{int(round(x, -digits)):,}"
    for digits in range(3, 8):
        s = f"{x:.{digits}g}"
        if float(s) != 0:
            return s
    return repr(x)


def span(values):
    lo, hi = min(values), max(values)
    return fmt(lo) if fmt(lo) == fmt(hi) else f"{fmt(lo)} to {fmt(hi)}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("targets", nargs="*", help="targets to run (default: every one the README names)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--busy", type=int, default=0, help="spinning processes beside the runs")
    parser.add_argument("--json", help="also write every run's figures to this file")
    opts = parser.parse_args()
    unknown = [t for t in opts.targets if t not in TARGETS]
    if unknown:
        sys.exit("bench-figures: no such target in the README's table: " + ", ".join(unknown))
    targets = opts.targets or list(TARGETS)

    xvfb = None if os.environ.get("DISPLAY") else start_xvfb()
    spinners = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(opts.busy)]
    record = {}
    try:
        for target in targets:
            runs, loads = [], []
            for _ in range(opts.runs):
                benches, load = run_once(target, TARGETS[target])
                runs.append(benches)
                loads.extend(load)
            record[target] = {"loads": loads, "runs": runs}
            print(f"== {target}: {opts.runs} runs, load average {span(loads)}"
                  + (f", {opts.busy} spinning processes beside them" if opts.busy else ""))
            names = [b["name"] for b in runs[0]]
            for name in names:
                per_key = {}
                for benches in runs:
                    for b in benches:
                        if b["name"] == name:
                            for key, value in figures(b).items():
                                per_key.setdefault(key, []).append(value)
                print(f"  {name}")
                for key, values in per_key.items():
                    print(f"    {key}: {span(values)}")
            sys.stdout.flush()
    finally:
        for p in spinners:
            p.kill()
        if xvfb:
            xvfb.kill()
    if opts.json:
        with open(opts.json, "w") as f:
            json.dump(record, f, indent=1)


if __name__ == "__main__":
    main()
