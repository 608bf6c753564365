#!/usr/bin/env python3
"""Turns the JSON output of bench_transition into a Markdown table of every style.

    bench_transition --benchmark_repetitions=3 --benchmark_out=frames.json \
        --benchmark_out_format=json
    bench/transition/style_table.py frames.json docs/STYLE-BENCHMARK.md

Figures are CPU time per frame (the median when repeated), divided by the baseline of two
full-frame copies measured in the same run.
"""
import json
import sys

# (styles, family, target ratio against the baseline)
FAMILIES = [
    ((1, 2, 10, 18, 19, 27, 35, 36, 37, 38, 52), "expand", 3.0),
    ((13, 30, 56), "expand (halves, quarters)", 3.0),
    ((3, 4, 20, 21, 39, 40, 41, 42), "slide", 2.0),
    ((57,), "slide (quarters)", 2.0),
    ((5, 6, 11, 22, 23, 28, 43, 44, 45, 46, 53), "wipe", 2.0),
    ((12, 29, 54, 55), "wipe (pieces)", 2.0),
    ((7, 8, 9, 24, 25, 26, 47, 48, 49, 50, 51), "unstretch", 3.0),
    ((14, 15, 31, 32), "roll", 3.0),
    ((16, 17, 33, 34), "smear", 3.0),
    ((58, 59, 69, 70, 80, 81, 82, 83, 84, 85), "curve (region)", 2.0),
    (tuple(range(110, 118)), "triangle (region)", 2.0),
    (tuple(range(60, 65)) + tuple(range(71, 76)) + tuple(range(86, 100)),
     "interlaced bars (region)", 2.0),
    (tuple(range(65, 69)) + tuple(range(76, 80)) + tuple(range(100, 110)),
     "ragged (region)", 2.0),
    (tuple(range(123, 127)), "scatter (region)", 2.0),
    ((127,), "dissolve (region)", 2.0),
    ((118,), "fade", 3.0),
    ((119, 120, 121, 122), "swing", 6.0),
]


def family_of(style):
    for styles, name, target in FAMILIES:
        if style in styles:
            return name, target
    raise ValueError(f"style {style} belongs to no family")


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


def main(source, target):
    with open(source) as f:
        report = json.load(f)
    ms = times(report)
    baseline = ms["TwoFrameCopies"]
    rows, misses = [], []
    slowest = max(range(1, 128), key=lambda s: ms[f"Style/{s}"])
    for style in range(1, 128):
        family, limit = family_of(style)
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
        f"Slowest style: **{slowest}** ({family_of(slowest)[0]}), "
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
    if len(sys.argv) != 3:
        sys.exit("usage: style_table.py BENCH.json OUT.md")
    main(sys.argv[1], sys.argv[2])
