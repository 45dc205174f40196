#!/usr/bin/env python3
"""Prints two DXF files with LibreCAD (dxf2pdf, fitted to the page) and compares the pages.

compare.py ORIGINAL COPY [SIZE]   SIZE: the pages' longer side in pixels (default 800)

Prints one JSON object: the page sizes, the dark pixels of each page's drawing (the box around them
scaled to a quarter of SIZE, a cell dark where any of its pixels is) and the share of each one's that has no dark pixel of the other within two pixels ("missing": the original's ink the copy lacks, "extra": the
copy's ink the original lacks), or {"skipped": reason} without librecad or pdftoppm, or {"error": ...}.
A re-saved copy that shows what the original shows has both shares near 0 (lines drawn a pixel apart or
of another width match; a hatch of another density, a text in another font or a lost entity do not).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def page(dxf, folder, size):
    """The page LibreCAD prints of dxf, as rows of grey values, or an error text."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=folder)
    pdf = os.path.join(folder, os.path.splitext(os.path.basename(dxf))[0] + ".pdf")
    try:
        subprocess.run(["librecad", "dxf2pdf", "-a", "-t", folder, os.path.abspath(dxf)], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    except subprocess.TimeoutExpired:
        return "librecad dxf2pdf did not finish"
    if not os.path.isfile(pdf):
        return "librecad dxf2pdf wrote no PDF"
    stem = os.path.join(folder, "page")
    subprocess.run(["pdftoppm", "-gray", "-scale-to", str(size), "-singlefile", pdf, stem],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    try:
        with open(stem + ".pgm", "rb") as f:
            data = f.read()
    except OSError:
        return "pdftoppm made no page"
    # Binary PGM: "P5", width, height, maximum, then one byte a pixel.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height]
    return [pixels[y * width:(y + 1) * width] for y in range(height)]


def ink(rows, side):
    """The dark pixels of a page, the box around them scaled to side pixels along its longer side: pages of
    other sizes (LibreCAD takes the paper from $PLIMMIN/$PLIMMAX, which not every writer keeps) compare."""
    dark = [(x, y) for y, row in enumerate(rows) for x, v in enumerate(row) if v < 245]
    if not dark:
        return set()
    x0, y0 = min(p[0] for p in dark), min(p[1] for p in dark)
    extent = max(max(p[0] for p in dark) - x0, max(p[1] for p in dark) - y0) or 1
    f = (side - 1) / float(extent)
    return {(int((x - x0) * f), int((y - y0) * f)) for (x, y) in dark}


def unmatched(a, b):
    """The share of a's ink with none of b's within two pixels (lines of other widths match)."""
    if not a:
        return 0.0
    near = range(-2, 3)
    lost = sum(1 for (x, y) in a if not any((x + dx, y + dy) in b for dx in near for dy in near))
    return lost / len(a)


def main():
    if len(sys.argv) < 3:
        print(json.dumps({"error": "usage: compare.py ORIGINAL COPY [SIZE]"}))
        return 2
    if not shutil.which("librecad") or not shutil.which("pdftoppm"):
        print(json.dumps({"skipped": "librecad or pdftoppm is not installed (scripts/install-deps)"}))
        return 0
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 800
    with tempfile.TemporaryDirectory() as work:
        pages = []
        for i, dxf in enumerate(sys.argv[1:3]):
            folder = os.path.join(work, str(i))
            os.mkdir(folder)
            pages.append(page(dxf, folder, size))
    for p, name in zip(pages, ("original", "copy")):
        if isinstance(p, str):
            print(json.dumps({"error": "%s: %s" % (name, p)}))
            return 1
    side = size // 4
    a, b = ink(pages[0], side), ink(pages[1], side)
    print(json.dumps({"pages": [[len(p[0]), len(p)] for p in pages], "ink": [len(a), len(b)],
                      "missing": round(unmatched(a, b), 4), "extra": round(unmatched(b, a), 4)}))
    return 0


if __name__ == "__main__":
    sys.exit(main())
