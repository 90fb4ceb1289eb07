#!/usr/bin/env python3
"""Runs gen_data twice into fresh folders (with the list of its art) and fails
when any file differs, then compares the relic sheet it writes with the
committed one.

usage: check_gen_data.py <gen_data> <scratch folder> <docs/relics.png>
"""
import filecmp
import pathlib
import shutil
import subprocess
import sys


def files_under(root: pathlib.Path) -> list[str]:
    return sorted(str(p.relative_to(root)) for p in root.rglob("*") if p.is_file())


def main() -> int:
    gen_data, work, committed_sheet = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    shutil.rmtree(work, ignore_errors=True)
    for run in ("a", "b"):
        subprocess.run([gen_data, str(work / run), str(work / run / "game_art_list.inc")], check=True)
    files = files_under(work / "a")
    if not files:
        print("gen_data wrote nothing")
        return 1
    if files != files_under(work / "b"):
        print("the two runs wrote different sets of files")
        return 1
    differing = [f for f in files if not filecmp.cmp(work / "a" / f, work / "b" / f, shallow=False)]
    if differing:
        print("differ between two runs:", ", ".join(differing[:20]))
        return 1

    sheet = work / "relics.png"
    subprocess.run([gen_data, "--relic-sheet", str(sheet)], check=True)
    if not filecmp.cmp(sheet, committed_sheet, shallow=False):
        print(f"{committed_sheet} is out of date: run build/tools/gen_data --relic-sheet docs/relics.png")
        return 1
    shutil.rmtree(work)
    print(f"{len(files)} files, the same bytes in both runs; the relic sheet is current")
    return 0


if __name__ == "__main__":
    sys.exit(main())
