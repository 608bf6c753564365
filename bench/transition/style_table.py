#!/usr/bin/env python3
"""Turns the JSON output of bench_transition into a Markdown table of every style.

    bench_transition --benchmark_repetitions=3 --benchmark_out=frames.json \
        --benchmark_out_format=json
    bench/transition/style_table.py frames.json docs/STYLE-BENCHMARK.md [build/bin/tolvex-render]

Figures are CPU time per frame (the median when repeated), divided by the baseline of two
full-frame copies measured in the same run. Each style's family comes from the program's
own style table, through `tolvex-render --list-styles`.
"""
import json
import os
import subprocess
import sys

# Target ratio against the baseline, by the family that `tolvex-render --list-styles` names.
TARGETS = {
    "expand": 3.0, "slide": 2.0, "wipe": 2.0, "unstretch": 3.0, "roll": 3.0, "smear": 3.0,
    "curve": 2.0, "triangle": 2.0, "bars": 2.0, "ragged": 2.0, "scatter": 2.0,
    "dissolve": 2.0, "fade": 3.0, "swing": 6.0,
}
DEFAULT_RENDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build",
                              "bin", "tolvex-render")


def read_families(render):
    """Family by style number, from the program's own table (lines of: number name family)."""
    listing = subprocess.run([render, "--list-styles"], check=True, capture_output=True,
                             text=True).stdout
    families = {}
    for line in listing.splitlines():
        number, _name, family = line.split()
        families[int(number)] = family
    return families


def family_of(style, families):
    family = families.get(style)
    if family not in TARGETS:
        raise ValueError(f"style {style} has no target (family {family})")
    return family, TARGETS[family]


def times(report):
    """Milliseconds per frame by benchmark name: the median when repeated."""
    runs, medians = {}, {}
    for b in report["benchmarks"]:
        name = b.get("run_name", b["name"])
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        ms = b["cpu_time"] * scale
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = ms
        else:
            runs.setdefault(name, []).append(ms)
    result = {name: sorted(v)[len(v) // 2] for name, v in runs.items()}
    result.update(medians)
    return result


def main(source, target, render):
    families = read_families(render)
    with open(source) as f:
        report = json.load(f)
    ms = times(report)
    baseline = ms["TwoFrameCopies"]
    rows, misses = [], []
    slowest = max(range(1, 128), key=lambda s: ms[f"Style/{s}"])
    for style in range(1, 128):
        family, limit = family_of(style, families)
        t = ms[f"Style/{style}"]
        ratio = t / baseline
        ok = ratio <= limit
        if not ok:
            misses.append(style)
        rows.append(f"| {style} | {family} | {t:.3f} | {ratio:.2f} | {limit:.1f} | "
                    f"{'yes' if ok else '**no**'} |")

    context = report.get("context", {})
    lines = [
        "# Frame cost of every transition style",
        "",
        "Made by `bench/transition/style_table.py` from `bench_transition`: one frame of",
        "1920 x 1080 at `Progress` 50, `Step` 4, with a frame invalidation that does nothing.",
        "Times are CPU milliseconds per frame (median of the repetitions); the ratio is",
        "against the baseline of two full-frame copies (`memcpy`) measured in the same run.",
        "",
        f"Machine: {context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz, "
        f"load average {', '.join(f'{x:.1f}' for x in context.get('load_avg', []))} "
        "during the run (other work shared the machine).",
        "",
        "| Frame | ms | ratio | target |",
        "|---|---|---|---|",
        f"| baseline: two full-frame copies | {baseline:.3f} | 1.00 | |",
    ]
    for name, label, limit in [("RegionCoveringAll", "region frame covering the picture "
                                "(style 84 at 90)", 1.3),
                               ("Cut", "style 0, no custom drawing", 1.8)]:
        if name in ms:
            lines.append(f"| {label} | {ms[name]:.3f} | {ms[name] / baseline:.2f} | {limit} |")
    lines += [
        "",
        f"Slowest style: **{slowest}** ({family_of(slowest, families)[0]}), "
        f"{ms[f'Style/{slowest}']:.3f} ms, {ms[f'Style/{slowest}'] / baseline:.2f} x the baseline.",
        "",
        "Styles over their target: " + (", ".join(map(str, misses)) if misses else "none") + ".",
        "",
        "| style | family | ms | ratio | target | within |",
        "|---|---|---|---|---|---|",
    ] + rows
    with open(target, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: style_table.py BENCH.json OUT.md [TOLVEX-RENDER]")
    main(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else DEFAULT_RENDER)
