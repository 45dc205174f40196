#!/usr/bin/python3
"""roundtrip.py [-j N] [--program PATH] FOLDER [OUT]

Opens each DXF file under FOLDER in the program (a headless console script: open, saveas OUT/NNN/copy.dxf, quit,
with a home of its own), then compares every entity's ezdxf attributes in the original and the copy
(attributes.py). Prints each entity that differs, one line, and the totals: files, opened, entities compared,
equal and differing, by kind, and the solids' modeller data of the other generation compared by its bodies or not
comparable. Files ezdxf cannot read are counted apart. Run from the project's root after a build.
"""
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import attributes  # noqa: E402


def run(program, work, lines, timeout=120):
    """The console output of the program running the script of lines headless in work (a home of its own there),
    or None when it did not end within timeout seconds."""
    os.makedirs(os.path.join(work, "home"), exist_ok=True)
    script = os.path.join(work, "s.scr")
    with open(script, "w") as f:
        f.write("".join(line + "\n" for line in lines))
    env = dict(os.environ, HOME=os.path.join(work, "home"), KVN_HEADLESS="1", QT_QPA_PLATFORM="offscreen",
               KVN_CONSOLE_SCRIPT=script)
    try:
        done = subprocess.run([program, "/project:Default.kvnPrj"], cwd=work, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    return done.stdout.decode("utf-8", "replace")


def round_trip(program, source, work):
    copy = os.path.join(work, "copy.dxf")
    output = run(program, work, ["open", source, "saveas", copy, "quit"])
    if output is None:
        return None, "timed out"
    refused = [line for line in output.splitlines() if "Cannot open" in line]
    if refused:  # the copy is then the drawing open before: not the file's
        return None, refused[0][:200]
    if not os.path.exists(copy):
        told = [line for line in output.splitlines() if "rror" in line]
        return None, (told[0] if told else "no copy saved")[:200]
    return copy, ""


def one(program, source, work):
    copy, why = round_trip(program, source, work)
    if copy is None:
        return {"file": source, "refused": why}
    try:
        attributes._read(source)
    except Exception as error:
        return {"file": source, "unreadable": "ezdxf: %s" % str(error)[:150]}
    try:
        return dict(attributes.compare(source, copy), file=source)
    except Exception as error:
        return {"file": source, "copyUnreadable": "ezdxf: %s" % str(error)[:150]}


def run_over_folder(argv, each, prefix, usage):
    """[-j N] [--program PATH] FOLDER [OUT]: each(program, file, work) for every DXF below FOLDER, on N
    threads; (folder, out, files, results), or None when no folder is given."""
    jobs, program = 2, os.path.join(os.getcwd(), "build", "bin", "QuillonOrbis")
    while argv and argv[0].startswith("-"):
        if argv[0] == "-j":
            jobs = int(argv[1])
        elif argv[0] == "--program":
            program = os.path.abspath(argv[1])
        argv = argv[2:]
    if not argv:
        print(usage)
        return None
    folder = os.path.abspath(argv[0])
    out = os.path.abspath(argv[1]) if len(argv) > 1 else tempfile.mkdtemp(prefix=prefix)
    files = sorted(os.path.join(d, f) for d, _, names in os.walk(folder) for f in names if f.lower().endswith(".dxf"))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(lambda a: each(program, a[1], os.path.join(out, "%04d" % a[0])), enumerate(files)))
    return folder, out, files, results


def main(argv):
    ran = run_over_folder(argv, one, "roundtrip-", __doc__)
    if ran is None:
        return 2
    folder, out, files, results = ran
    totals = {"files": len(files), "opened": 0, "compared": 0, "equal": 0, "kinds": {}}
    for r in results:
        name = os.path.relpath(r["file"], folder)
        for key in ("refused", "unreadable", "copyUnreadable"):
            if key in r:
                print("%-14s %s: %s" % (key, name, r[key]))
                totals[key] = totals.get(key, 0) + 1
        if "compared" not in r:
            if "unreadable" in r:
                totals["opened"] += 1
            continue
        totals["opened"] += 1
        totals["compared"] += r["compared"]
        totals["equal"] += r["equal"]
        for key in ("acisShapes", "acisNotComparable"):
            totals[key] = totals.get(key, 0) + r.get(key, 0)
        for kind, (compared, equal) in r["kinds"].items():
            k = totals["kinds"].setdefault(kind, [0, 0])
            k[0] += compared
            k[1] += equal
        for d in r["differing"]:
            what = "missing" if d.get("missing") else d.get("error") or ", ".join(d["keys"])
            print("differs        %s: %s %s in %s: %s" % (name, d["type"], d["handle"], d["place"], what[:160]))
    print("files %d, opened %d; entities compared %d, equal %d, differing %d" % (
        totals["files"], totals["opened"], totals["compared"], totals["equal"], totals["compared"] - totals["equal"]))
    if totals.get("acisShapes") or totals.get("acisNotComparable"):
        print("modeller data of the other generation: compared by its bodies %d, not comparable %d" % (
            totals.get("acisShapes", 0), totals.get("acisNotComparable", 0)))
    for kind, (compared, equal) in sorted(totals["kinds"].items()):
        print("  %-22s compared %6d  equal %6d  differing %6d" % (kind, compared, equal, compared - equal))
    with open(os.path.join(out, "totals.json"), "w") as f:
        json.dump({"totals": totals, "results": results}, f)
    print("(runs and totals.json in %s)" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
