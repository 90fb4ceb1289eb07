#!/usr/bin/env python3
"""Runs the benchmarks of the README's Performance table several times and
prints, for every row of the table, its last column (the game's figure over
the baseline's, or a share of the 60-a-second frame where the row has no
baseline) computed the way the table states it, as the range over the runs;
beside it, the table's own figure, and the load average the runs ran at.

    python3 scripts/bench-figures.py                 # every target, 3 runs each
    python3 scripts/bench-figures.py --runs 5 bench_level_read bench_save
    python3 scripts/bench-figures.py --busy 8        # 8 spinning processes beside them
    python3 scripts/bench-figures.py --all           # every time and counter as well
    python3 scripts/bench-figures.py --self-test     # checks this script against the README

A row is named by the start of its first column in the README, so it can be
found there. --busy N starts N processes that only spin for as long as the runs
last, so a "busy" figure can be reproduced on an otherwise idle machine. The
table's figures were measured at the load averages of TABLE_LOADS and with the
build type of TABLE_BUILD_TYPE (scripts/build.sh's): the script says when a run
is outside them. Each run starts in a fresh temporary folder, which is also the
benchmark's TMPDIR, and the folder is removed however the script ends (Ctrl+C
and SIGTERM too). The benchmarks that open a window get a virtual screen (Xvfb)
when DISPLAY is not set. Needs build/ built first (scripts/build.sh). --json FILE
keeps every run's figures, written again as each target ends, so a stopped run
keeps the targets that finished.
"""
import argparse
import contextlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH = os.path.join(ROOT, "build", "bench")
README = os.path.join(ROOT, "README.md")

# --- The table ------------------------------------------------------------------

# The table's figures are of scripts/build.sh's build (-O2 -g); another build
# type moves them (a Release build, -O3, walks bytes about 3 times as fast).
TABLE_BUILD_TYPE = "RelWithDebInfo"
# The load averages the table's figures were measured at: light (nothing else
# running; the figures before the semicolon) and busy (eight spinning processes
# beside the benchmarks; the figures after it).
TABLE_LOADS = {"light": (0.8, 5.6), "busy": (4.9, 11.4)}
# A row without a baseline gives its time as a share of a frame at 60 a second.
FRAME_SECONDS = 1 / 60


def seconds_or_value(bench, key):
    """A benchmark's time column in seconds, a counter named *_ns/_us/_ms in
    seconds, any other counter as it is."""
    value = float(bench[key])
    if key in ("real_time", "cpu_time"):
        return value * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[bench.get("time_unit", "ns")]
    for suffix, scale in (("_ns", 1e-9), ("_us", 1e-6), ("_ms", 1e-3)):
        if key.endswith(suffix):
            return value * scale
    return value


class Figure:
    """One of a row's figures, from one run's benchmarks (name -> result)."""

    def __init__(self, names, compute):
        self.names = names
        self.compute = compute

    def __call__(self, benches):
        for name in self.names:
            bench = benches.get(name)
            if bench is None:
                raise LookupError(f"{name} did not run")
            if bench.get("error_occurred"):
                raise LookupError(f"{name}: {bench.get('error_message', 'failed')}")
        return self.compute(benches)


def counter(name, key):
    """A counter the benchmark computes itself."""
    return Figure([name], lambda b: seconds_or_value(b[name], key))


def over(name, key, base_name, base_key):
    """One figure divided by another, times in the same unit."""
    return Figure([name, base_name],
                  lambda b: seconds_or_value(b[name], key) / seconds_or_value(b[base_name], base_key))


def within(name, key, base_key):
    """Two counters of one benchmark in the same unit, the one over the other."""
    return Figure([name], lambda b: float(b[name][key]) / float(b[name][base_key]))


def frame_share(name):
    """The benchmark's wall time as a share of a frame at 60 a second."""
    return Figure([name], lambda b: seconds_or_value(b[name], "real_time") / FRAME_SECONDS)


class Row:
    def __init__(self, target, starts, figures, extra=()):
        self.target = target
        self.starts = starts        # the start of the row's first column in the README
        self.figures = figures      # the last column's figures, " / " between them
        self.extra = list(extra)    # (what, figure): what the column adds in parentheses


SAVE_WHOLE = "BM_SaveLevelWhole/iterations:200"
UNDO_100 = "BM_UndoHistoryOf1024Snapshots/100/iterations:3"
CAPS = (60, 120, 144, 240)
SCENE = "BM_Scene/scene:{}/crt:{}/min_time:4.000/real_time"
MENU, BUILD, RAID16 = 0, 1, 2
BIG_MAP = "BM_BigMapFrame/raid:{}/min_time:5.000/real_time"
BIG_MAPS = ("empty2500", "empty10000", "tumkins10000")
LIMITS = "BM_RaidFrameAtTheLimits/iterations:5/real_time"
LIMIT_MAPS = ("tents", "due", "tumkins", "ten", "one")

# Every row of the README's Performance table, in its order.
ROWS = [
    Row("bench_save", "undo history of 1,024 build steps, 100 chunks", [counter(UNDO_100, "ratio")]),
    Row("bench_save", "the same, 400 chunks", [counter("BM_UndoHistoryOf1024Snapshots/400/iterations:3", "ratio")]),
    Row("bench_save", "one undo snapshot / one undo, 100 chunks",
        [counter(UNDO_100, "push_vs_copy"), counter("BM_UndoPop", "pop_vs_copy")]),
    Row("bench_save", "a whole save as the save writer makes it",
        [counter(SAVE_WHOLE, "ratio"),
         over("BM_SaveLevelQueued/iterations:400", "real_time", SAVE_WHOLE, "bare_write_us")]),
    Row("bench_world", "random tile and entity probe", [counter("BM_RandomProbeRatio", "ratio")]),
    Row("bench_startup", "assets:",
        [counter("BM_LoadAssets", "ratio_vs_bare_decode"), counter("BM_LoadAssets", "cold_ratio_vs_bare_decode")]),
    Row("bench_render", "a frame of 3,000 sprites",
        [within("BM_FrameVsSdl/3000/manual_time", "ours_ms", "sdl_ms")]),
    Row("bench_render", "a frame of 10,000 sprites",
        [within("BM_FrameVsSdl/10000/manual_time", "ours_ms", "sdl_ms")]),
    Row("bench_render", "sort of 10,000 sprites",
        [within("BM_SortVsStableSort/10000/manual_time", "ours_ms", "stable_sort_ms")]),
    Row("bench_render", "vertex build of 3,000 sprites",
        [over("BM_VertexBuild/3000", "per_sprite", "BM_AtlasLookupPerSprite/3000", "per_sprite")]),
    Row("bench_render", "the CRT pass alone", [frame_share("BM_CrtPass/process_time/real_time")]),
    Row("bench_path_search", "path search, one map",
        [over("BM_PathSearch", "real_time", "BM_PlainDijkstra", "real_time")]),
    Row("bench_path_search", "path request, three maps",
        [over("BM_WholeRequest", "real_time", "BM_PlainWholeRequest", "real_time")]),
    Row("bench_path_search", "path search at the largest box",
        [over("BM_PathSearchAtTheCap", "real_time", "BM_PlainDijkstraAtTheCap", "real_time")]),
    Row("bench_path_search", "path request at the largest box",
        [frame_share("BM_WholeRequestAtTheCap"), frame_share("BM_WholeRequestSparseAtTheCap")]),
    Row("bench_frame_pacing", "frame pacing in a 640×360 window",
        [counter(f"BM_PacedFrames/{cap}/iterations:1", "ratio") for cap in CAPS]),
    Row("bench_frame_pacing", "the frame's own work at those caps",
        [within(f"BM_PacedFrames/{cap}/iterations:1", "work_med", "cap_ms") for cap in CAPS]),
    Row("bench_render", "pixels the quads of a frame cover",
        [within(SCENE.format(s, 0), "covered_x_view", "covered_every_quad_whole") for s in (BUILD, RAID16, MENU)]),
    Row("bench_render", "frames a second at 1280×720, CRT off",
        [counter(SCENE.format(s, 0), "speedup") for s in (MENU, BUILD, RAID16)]),
    Row("bench_render", "the same with the CRT pass on",
        [counter(SCENE.format(s, 1), "speedup") for s in (MENU, BUILD, RAID16)]),
    Row("bench_startup", 'start-up to "Running game..." (`bench_startup` `BM_StartupVsFloor`',
        [counter("BM_StartupVsFloor/iterations:7", "ratio_vs_floor")]),
    Row("bench_frame", "a whole headless frame: ticks", [frame_share("BM_HeadlessFrame")]),
    Row("bench_big_map_frame", "a build-phase frame in a 640×360 window",
        [counter(BIG_MAP.format(0), f"{m}_x_day1") for m in BIG_MAPS]),
    Row("bench_big_map_frame", "a raid frame under way",
        [counter(BIG_MAP.format(1), f"{m}_x_day1") for m in BIG_MAPS]),
    Row("bench_level_read", "decoding a level file",
        [counter("BM_DecodeEndless250Days/iterations:10/real_time", "decode_x_walk"),
         counter("BM_DecodeAtTheLimits/iterations:5/real_time", "decode_x_walk")]),
    Row("bench_wave_tick", "one wave tick", [counter("BM_WaveTick/manual_time", "ratio")]),
    Row("bench_enemy_move", "one movement step of 1,000 enemies", [frame_share("BM_MoveEnemies/1000")]),
    Row("bench_limits_frame", "a raid frame at speed 7", [counter(LIMITS, f"{m}_x_day1") for m in LIMIT_MAPS]),
    Row("bench_limits_frame", "the longest of those five frames",
        [within(LIMITS, f"{m}_longest_ms", "day1_longest_ms") for m in LIMIT_MAPS]),
    Row("bench_crowd_rules", "the rules that look at the enemies around one",
        [counter("BM_DeathsOnTwoCells/20000/iterations:5/real_time", "crowd_x_spread"),
         counter("BM_DeathsOnOneCell/100000/iterations:3/real_time", "crowd_x_spread"),
         counter("BM_PulsesOnOneCell/20000/iterations:3/real_time", "crowd_x_spread"),
         counter("BM_StepTimesAmongBanners/100000/iterations:3/real_time", "crowd_x_spread")]),
    Row("bench_crowd_rules", "the same rules by whole-list scans",
        [counter("BM_DeathsOnTwoCellsByScan/5000/iterations:3/real_time", "crowd_x_spread"),
         counter("BM_StepTimesAmongBannersByScan/5000/iterations:3/real_time", "crowd_x_spread")]),
    Row("bench_enemy_draw", "drawing 1,000 enemies whose records carry",
        [counter("BM_RecordNamesVsRealNames/1/64", "ratio"), counter("BM_RecordNamesVsRealNames/1/250000", "ratio")]),
    Row("bench_enemy_draw", "drawing 1,000 enemies of every kind", [counter("BM_RaidEnemiesVsOneKind", "ratio")],
        extra=[("per sprite", counter("BM_RaidEnemiesVsOneKind", "per_sprite_ratio"))]),
    Row("bench_credits_frame", "a whole headless frame of the credits screen",
        [counter(f"BM_CreditsFrameAtTheCap/one_line:{k}/manual_time", "ratio") for k in (0, 1)]),
    Row("bench_startup", 'start-up to "Running game..." with a `credits.md`',
        [counter("BM_StartupWithCreditsAtTheCap/iterations:9", "ratio")]),
    Row("bench_language_menu", "a whole headless frame of the language menu",
        [counter(f"BM_LanguageMenuFrame/last_page:{k}/manual_time", "ratio") for k in (0, 1)]),
    Row("bench_locale_text", "loading a language of 40 files",
        [counter("BM_LoadManyFilesPastTheBudget/iterations:5/manual_time", "ratio")]),
    Row("bench_locale_text", "loading a 4 MB file of 125,000 texts",
        [counter("BM_LoadReferenceChain/iterations:5/manual_time", "ratio")]),
    Row("bench_locale_text", "a 4 MB file of short texts",
        [counter("BM_LoadPastTheBudget/iterations:3/manual_time", "ratio")]),
    Row("bench_settings_read", "reading `settings.json` and `controls.json`",
        [counter("BM_ReadSettingsAndControlsOfManyKeys/iterations:20/manual_time", "ratio_vs_plain")]),
    Row("bench_startup", 'start-up to "Running game..." with those two files',
        [counter("BM_StartupWithSettingsOfManyKeys/iterations:9", "ratio")]),
    Row("bench_menu_backdrop", "one frame of the menu backdrop",
        [frame_share(f"BM_MenuBackdrop/biome:{b}") for b in (1, 0, 8)]),  # Forest, Swamp, Portal
    Row("bench_map_draw", "drawing the live map", [frame_share("BM_DrawWorld")]),
]


def targets():
    """The targets of the rows, in the table's order."""
    return list(dict.fromkeys(row.target for row in ROWS))


def benchmark_names(target):
    names = []
    for row in ROWS:
        if row.target == target:
            for figure in row.figures + [f for _, f in row.extra]:
                names += [n for n in figure.names if n not in names]
    return names


def benchmark_filter(target):
    """A --benchmark_filter that runs exactly the benchmarks the rows read."""
    escape = lambda name: re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", name)
    return "^(" + "|".join(escape(n) for n in benchmark_names(target)) + ")$"


# --- The README -----------------------------------------------------------------

def readme_table(text):
    """The Performance table's rows as (first column, last column, whole line)."""
    section = text.split("\n## Performance\n", 1)[1].split("\n## ", 1)[0]
    rows = []
    for line in section.splitlines():
        if line.startswith("| ") and not line.startswith("| what ") and not line.startswith("|---"):
            cells = [c.strip() for c in line.strip().strip("|").split(" | ")]
            rows.append((cells[0], cells[-1], line))
    return rows


def table_figure(table, row):
    """The table's last column for a row, or None when no row starts so."""
    found = [last for first, last, _ in table if first.startswith(row.starts)]
    return found[0] if len(found) == 1 else None


# --- Figures and loads ----------------------------------------------------------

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


def row_figures(row, runs):
    """The row's figures over the runs: for each figure of its last column (and
    each extra), the range, or why it could not be computed."""
    def column(figure):
        values = []
        for benches in runs:
            try:
                values.append(figure(benches))
            except (LookupError, ZeroDivisionError) as e:
                return f"not measured ({e})"
        return span(values)
    text = " / ".join(column(f) for f in row.figures)
    for what, figure in row.extra:
        text += f" ({what}: {column(figure)})"
    return text


def load_note(loads):
    """Where the run's load averages stand against the table's."""
    lo, hi = min(loads), max(loads)
    within = [name for name, (a, b) in TABLE_LOADS.items() if a <= lo and hi <= b]
    if "light" in within and "busy" in within:
        return "within both of the table's loads"
    if within == ["light"]:
        return "within the table's light loads: compare with the figures before the semicolon"
    if within == ["busy"]:
        return "within the table's busy loads: compare with the figures after the semicolon"
    light, busy = TABLE_LOADS["light"], TABLE_LOADS["busy"]
    return (f"OUTSIDE the loads the table's figures were measured at (light {fmt(light[0])} to "
            f"{fmt(light[1])}, busy {fmt(busy[0])} to {fmt(busy[1])}): the figures may differ from the table's")


def build_type():
    try:
        with open(os.path.join(ROOT, "build", "CMakeCache.txt")) as f:
            for line in f:
                if line.startswith("CMAKE_BUILD_TYPE:"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return "unknown"


def raw_figures(bench):
    """The numbers of one benchmark's row: its times and its counters."""
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads",
            "iterations", "time_unit", "family_index", "per_family_instance_index", "aggregate_name"}
    unit = bench.get("time_unit", "ns")
    out = {}
    for key, value in bench.items():
        if key in skip or not isinstance(value, (int, float)) or isinstance(value, bool):
            continue
        out[key + (f" ({unit})" if key in ("real_time", "cpu_time") else "")] = float(value)
    return out


# --- Running --------------------------------------------------------------------

def loadavg():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


class Stopped(Exception):
    """SIGTERM, raised where the script is, so every clean-up runs."""


def on_sigterm(signum, frame):
    raise Stopped()


@contextlib.contextmanager
def signals_held():
    """Ctrl+C and SIGTERM wait until the block ends (they are handled then)."""
    held = {signal.SIGINT, signal.SIGTERM}
    old = signal.pthread_sigmask(signal.SIG_BLOCK, held)
    try:
        yield
    finally:
        signal.pthread_sigmask(signal.SIG_SETMASK, old)


def stop(proc):
    """Ends a process we started (its whole group, when it leads one)."""
    if proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            proc.kill()
    proc.wait()


def start_xvfb():
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "2600x760x24", "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    if not number:
        stop(proc)
        sys.exit("bench-figures: Xvfb did not start")
    os.environ["DISPLAY"] = ":" + number
    return proc


def run_once(target):
    """One run of a target in a fresh folder: its benchmarks by name, and the
    load average before and after."""
    args = [os.path.join(BENCH, target), "--benchmark_format=json", "--benchmark_filter=" + benchmark_filter(target)]
    cwd = None
    try:
        with signals_held():
            cwd = tempfile.mkdtemp(prefix="tumkins-bench-")
        before = loadavg()
        # In a session of its own, so the game processes a benchmark starts end with it.
        proc = subprocess.Popen(args, cwd=cwd, env=dict(os.environ, TMPDIR=cwd), stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        try:
            out, _ = proc.communicate()
        finally:
            stop(proc)
        after = loadavg()
    finally:
        with signals_held():
            if cwd:
                shutil.rmtree(cwd, ignore_errors=True)
    if proc.returncode != 0:
        sys.exit(f"bench-figures: {target} failed with status {proc.returncode}")
    return {b["name"]: b for b in json.loads(out)["benchmarks"]}, (before, after)


def write_json(path, record):
    """The record so far, replacing the file whole."""
    tmp = path + ".tmp"
    with signals_held():
        with open(tmp, "w") as f:
            json.dump(record, f, indent=1)
        os.replace(tmp, path)


def report(target, runs, loads, busy, table, show_all):
    print(f"== {target}: {len(runs)} runs, load average {span(loads)}"
          + (f", {busy} spinning processes beside them" if busy else "") + f"; {load_note(loads)}")
    for row in ROWS:
        if row.target != target:
            continue
        print(f"  {row.starts}")
        print(f"    game ÷ baseline: {row_figures(row, runs)}")
        stated = table_figure(table, row)
        print(f"    the table:       {stated if stated is not None else '(no such row in README.md)'}")
    if show_all:
        for name in runs[0]:
            per_key = {}
            for benches in runs:
                if name in benches:
                    for key, value in raw_figures(benches[name]).items():
                        per_key.setdefault(key, []).append(value)
            print(f"  {name}")
            for key, values in per_key.items():
                print(f"    {key}: {span(values)}")
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("targets", nargs="*", help="targets to run (default: every one the table names)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--busy", type=int, default=0, help="spinning processes beside the runs")
    parser.add_argument("--json", help="also write every run's figures to this file")
    parser.add_argument("--all", action="store_true", help="also print every time and counter")
    parser.add_argument("--self-test", action="store_true", help="check the script's sums and its rows")
    opts = parser.parse_args()
    if opts.self_test:
        return self_test()
    unknown = [t for t in opts.targets if t not in targets()]
    if unknown:
        sys.exit("bench-figures: no such target in the README's table: " + ", ".join(unknown))
    chosen = opts.targets or targets()
    with open(README) as f:
        table = readme_table(f.read())

    built = build_type()
    print(f"Build type of build/: {built}. The table's figures are of the {TABLE_BUILD_TYPE} build"
          " scripts/build.sh makes" + ("." if built == TABLE_BUILD_TYPE else
                                        f": {built} gives other figures, compare with care."))
    signal.signal(signal.SIGTERM, on_sigterm)
    # Ctrl+C stops the script as it stops a run, even where it was started with
    # SIGINT ignored (in the background of a script).
    signal.signal(signal.SIGINT, signal.default_int_handler)
    xvfb, spinners, record, all_loads = None, [], {}, []
    try:
        xvfb = None if os.environ.get("DISPLAY") else start_xvfb()
        for _ in range(opts.busy):
            spinners.append(subprocess.Popen([sys.executable, "-c", "while True: pass"], start_new_session=True))
        for target in chosen:
            runs, loads = [], []
            for _ in range(opts.runs):
                benches, load = run_once(target)
                runs.append(benches)
                loads.extend(load)
            all_loads.extend(loads)
            report(target, runs, loads, opts.busy, table, opts.all)
            if opts.json:
                record[target] = {"loads": loads, "runs": [list(b.values()) for b in runs],
                                  "rows": {row.starts: row_figures(row, runs) for row in ROWS if row.target == target},
                                  "build_type": built}
                write_json(opts.json, record)
        print(f"== load average over the whole run: {span(all_loads)}; {load_note(all_loads)}")
    except KeyboardInterrupt:
        print("bench-figures: stopped (Ctrl+C); the targets that finished are above"
              + (f" and in {opts.json}" if opts.json else ""), file=sys.stderr)
        return 130
    except Stopped:
        print("bench-figures: stopped (SIGTERM); the targets that finished are above"
              + (f" and in {opts.json}" if opts.json else ""), file=sys.stderr)
        return 143
    finally:
        with signals_held():
            for p in spinners:
                stop(p)
            if xvfb:
                stop(xvfb)
    return 0


# --- Self-test ------------------------------------------------------------------

def self_test():
    import unittest

    def bench(name, unit="ms", real_time=1.0, **counters):
        return {"name": name, "time_unit": unit, "real_time": real_time, "cpu_time": real_time, **counters}

    class Sums(unittest.TestCase):
        def test_times_and_counters_in_seconds(self):
            cases = [(bench("a", "ns", 2000.0), "real_time", 2e-6), (bench("a", "us", 5.0), "cpu_time", 5e-6),
                     (bench("a", bare_write_us=300.0), "bare_write_us", 3e-4),
                     (bench("a", cap_ms=16.0), "cap_ms", 0.016), (bench("a", ratio=0.4), "ratio", 0.4)]
            for b, key, want in cases:
                with self.subTest(key=key):
                    self.assertAlmostEqual(seconds_or_value(b, key), want)

        def test_a_figure_over_another_of_another_unit(self):
            # The queued save's time (µs column) over the bare write's counter (µs).
            runs = {"q": bench("q", "us", 600.0), "w": bench("w", bare_write_us=400.0)}
            self.assertAlmostEqual(over("q", "real_time", "w", "bare_write_us")(runs), 1.5)

        def test_two_counters_of_one_benchmark_in_its_own_units(self):
            # The frame pacing's work (ms, a name without its unit) over the cap's interval.
            runs = {"p": bench("p", "s", work_med=4.2, cap_ms=16.8)}
            self.assertAlmostEqual(within("p", "work_med", "cap_ms")(runs), 0.25)

        def test_frame_share(self):
            self.assertAlmostEqual(frame_share("f")({"f": bench("f", "us", 1000 / 6)}), 0.01)

        def test_a_missing_or_failed_benchmark_is_named(self):
            runs = [{"a": dict(bench("a", ratio=1.0), error_occurred=True, error_message="needs a display")}]
            row = Row("t", "x", [counter("a", "ratio"), counter("b", "ratio")])
            self.assertEqual(row_figures(row, runs),
                             "not measured (a: needs a display) / not measured (b did not run)")

        def test_ranges_over_runs(self):
            runs = [{"a": bench("a", ratio=r, per=2.0)} for r in (0.4123, 0.3876, 0.4)]
            row = Row("t", "x", [counter("a", "ratio")], extra=[("per sprite", counter("a", "per"))])
            self.assertEqual(row_figures(row, runs), "0.388 to 0.412 (per sprite: 2)")

        def test_fmt(self):
            for x, want in [(0, "0"), (0.000608, "0.000608"), (1234.5, "1,230"), (14.25, "14.2"), (1.0, "1")]:
                with self.subTest(x=x):
                    self.assertEqual(fmt(x), want)

        def test_loads(self):
            cases = [([1.0, 5.0], "light loads"), ([6.0, 11.0], "busy loads"), ([5.0, 5.5], "both"),
                     ([3.0, 12.0], "OUTSIDE"), ([0.2, 1.0], "OUTSIDE")]
            for loads, want in cases:
                with self.subTest(loads=loads):
                    self.assertIn(want, load_note(loads))

        def test_filter_runs_exactly_the_rows_benchmarks(self):
            flt = re.compile(benchmark_filter("bench_big_map_frame"))
            self.assertTrue(flt.search("BM_BigMapFrame/raid:0/min_time:5.000/real_time"))
            self.assertFalse(flt.search("BM_BigMapFrame/raid:0/min_time:5x000/real_time"))
            self.assertFalse(flt.search("BM_BigMapFrame/raid:0/min_time:5.000/real_time/more"))

    class Readme(unittest.TestCase):
        def setUp(self):
            with open(README) as f:
                self.table = readme_table(f.read())

        def test_every_row_of_the_table_has_one_row_here(self):
            for first, _, _ in self.table:
                with self.subTest(row=first[:60]):
                    self.assertEqual(sum(first.startswith(row.starts) for row in ROWS), 1)
            self.assertEqual(len(self.table), len(ROWS))

        def test_each_row_reads_the_benchmarks_its_line_names_of_its_target(self):
            for row in ROWS:
                line = [line for first, _, line in self.table if first.startswith(row.starts)][0]
                with open(os.path.join(ROOT, "bench", row.target[len("bench_"):] + ".cpp")) as f:
                    source = f.read()
                names = {n.split("/")[0] for f in row.figures + [f for _, f in row.extra] for n in f.names}
                for function in sorted(names):
                    with self.subTest(row=row.starts, benchmark=function):
                        self.assertIn(f"`{function}", line)
                        self.assertIn(f"void {function}(", source)

        def test_each_row_here_gives_as_many_figures_as_the_table(self):
            for row in ROWS:
                stated = table_figure(self.table, row)
                light = re.sub(r"\(.*?\)", "", stated).split(";")[0]
                with self.subTest(row=row.starts):
                    self.assertEqual(light.count(" / ") + 1, len(row.figures))

    suite = unittest.TestSuite()
    for case in (Sums, Readme):
        suite.addTests(unittest.defaultTestLoader.loadTestsFromTestCase(case))
    return 0 if unittest.TextTestRunner(verbosity=1).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
