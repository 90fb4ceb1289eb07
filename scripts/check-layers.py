#!/usr/bin/env python3
"""Fails when a file under src/ includes a file of a layer above its own.

The layers, bottom to top. A folder may include its own layer and those below;
folders on one line are one layer and may include each other.
"""
import pathlib
import re
import sys

LAYERS = [
    ["lib", "core", "util", "core_ui"],
    ["platform"],
    ["render"],
    ["content"],
    ["state"],
    ["sim"],
    ["view"],
    # The interface and the game object it drives are one layer: ui reaches the
    # game through app/game.h, and app calls the interface pass.
    ["ui", "app"],
]

RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
# System headers that only the platform layer may include.
PLATFORM_ONLY = re.compile(r'^\s*#\s*include\s+<(SDL[^>]*|GL/[^>]*)>', re.MULTILINE)


def layer_of(path: str):
    return path.split("/", 1)[0] if "/" in path else None


def main() -> int:
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    faults = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        rel = file.relative_to(src).as_posix()
        own = layer_of(rel)
        if own not in RANK:
            faults.append(f"{rel}: folder '{own}' is not a layer")
            continue
        text = file.read_text(encoding="utf-8")
        for target in INCLUDE.findall(text):
            other = layer_of(target)
            if other is None:
                continue
            if other not in RANK:
                faults.append(f"{rel}: includes {target}, which is in no layer")
            elif RANK[other] > RANK[own]:
                faults.append(f"{rel}: includes {target} ({other} is above {own})")
        if own != "platform":
            for header in PLATFORM_ONLY.findall(text):
                faults.append(f"{rel}: includes <{header}>, which only platform/ may include")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layer order")
        return 1
    print("layers: every include points down or sideways")
    return 0


if __name__ == "__main__":
    sys.exit(main())
