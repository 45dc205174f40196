#!/usr/bin/python3
"""pdfink.py [-j N] [--program PATH] FOLDER [OUT]

Exports the model of each DXF file under FOLDER to PDF with the program (a headless console script: open,
exportpdf OUT/NNNN/page.pdf, quit, with a home of its own), renders the first page with pdftoppm (36 dots an inch,
grey) and counts its ink (pixels darker than 250). Whether the drawing has something visible is ezdxf's: a
model-space entity on a layer that is on and thawed, with a box of some size (ezdxf's bbox). Prints one line a
file that is not as it should be (no PDF, or no ink where something is visible) and one table of the totals:
files, refused, said to hold nothing to draw, not exported, exported, with ink, blank where nothing is visible,
blank though something is; the program's "shows nothing" notice counted beside. Run from the project's root after a build.
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import roundtrip  # noqa: E402


def visible(path):
    """How many model-space entities ezdxf finds visible, or None when ezdxf cannot read the file."""
    import ezdxf
    from ezdxf import bbox, recover
    try:
        doc = ezdxf.readfile(path)
    except Exception:
        try:  # other programs' faults mended as ezdxf's recovering reader mends them
            doc = recover.readfile(path)[0]
        except Exception:
            return None
    layers = {l.dxf.name.lower(): l for l in doc.layers}
    count = 0
    for e in doc.modelspace():
        try:  # entities ezdxf keeps as tags only have no attributes
            layer = layers.get(e.dxf.get("layer", "0").lower())
            if layer is not None and (layer.is_off() or layer.is_frozen()) or e.dxf.get("invisible", 0):
                continue
            box = bbox.extents([e], fast=True)
        except Exception:
            continue
        if box.has_data:
            count += 1
    return count


def ink(pdf, work):
    """The dark pixels of the PDF's first page, or None when pdftoppm renders nothing."""
    stem = os.path.join(work, "page")
    subprocess.run(["pdftoppm", "-r", "36", "-gray", "-f", "1", "-l", "1", pdf, stem], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120)
    pages = [f for f in os.listdir(work) if f.startswith("page") and f.endswith(".pgm")]
    if not pages:
        return None
    with open(os.path.join(work, pages[0]), "rb") as f:
        data = f.read()
    # A binary PGM: P5, width, height, maximum, then one byte a pixel.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    pixels = data[at + 1:]
    return sum(1 for b in pixels if b < 250)


def one(program, source, work):
    pdf = os.path.join(work, "page.pdf")
    result = {"file": source, "visible": visible(source)}
    output = roundtrip.run(program, work, ["open", source, "exportpdf", pdf, "quit"], 180)
    if output is None:
        return dict(result, failed="timed out")
    refused = [line for line in output.splitlines() if "Cannot open" in line]
    if refused:
        return dict(result, refused=refused[0][:200])
    if not os.path.isfile(pdf):
        told = [line for line in output.splitlines() if line.startswith("Nothing to export")]
        if told:
            return dict(result, nothing=told[0][:200])
        told = [line for line in output.splitlines() if "rror" in line or "not written" in line]
        return dict(result, failed=(told[0] if told else "no PDF written")[:200])
    result["saidNothing"] = "shows nothing" in output
    result["ink"] = ink(pdf, work)
    return result


def main(argv):
    ran = roundtrip.run_over_folder(argv, one, "pdfink-", __doc__)
    if ran is None:
        return 2
    folder, out, files, results = ran
    rows = {"files": len(files), "refused": 0, "nothing to draw (said)": 0, "not exported": 0, "exported": 0,
            "with ink": 0, "blank, nothing visible": 0, "blank though something is visible": 0, "said blank": 0}
    for r in results:
        name = os.path.relpath(r["file"], folder)
        if "refused" in r:
            rows["refused"] += 1
            continue
        if "nothing" in r:
            rows["nothing to draw (said)"] += 1
            if r["visible"]:
                print("nothing drawn  %s: %s visible entities by ezdxf" % (name, r["visible"]))
            continue
        if "failed" in r:
            rows["not exported"] += 1
            print("not exported   %s: %s" % (name, r["failed"]))
            continue
        rows["exported"] += 1
        rows["said blank"] += 1 if r["saidNothing"] else 0
        if r["ink"]:
            rows["with ink"] += 1
        elif not r["visible"]:
            rows["blank, nothing visible"] += 1
        else:
            rows["blank though something is visible"] += 1
            print("blank          %s: %s visible entities, %s" % (
                name, r["visible"], "said" if r["saidNothing"] else "not said"))
    print("| %s |" % " | ".join(rows))
    print("|%s|" % "|".join("---" for _ in rows))
    print("| %s |" % " | ".join(str(v) for v in rows.values()))
    with open(os.path.join(out, "ink.json"), "w") as f:
        json.dump({"rows": rows, "results": results}, f)
    print("(runs and ink.json in %s)" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
