#!/usr/bin/env python3
"""Fails when an object of a folder refers to a symbol that only a folder above
it defines: a lower folder calling upward, or a body defined above the header
that declares it. Reads the objects the build made (compile_commands.json maps
each to its source) with nm.

  kvnSymbolLayering.py --compdb BUILD/compile_commands.json --source ROOT
                       --layers "a,b+c,d" [--skip "x,y"]

--layers names folders relative to ROOT from the bottom up; "+" joins folders
that stand side by side and may refer to each other. A source belongs to the
longest folder named that holds it; every source under ROOT must have one but
those under a --skip folder, a test folder ("tests", "moduletests", ...,
"testing"), in the build folder or outside ROOT (generated files). A symbol
defined in the object's own folder, beside it or below it is fine; one that no
folder defines is the system's."""
import argparse, collections, json, os, subprocess, sys
from concurrent.futures import ThreadPoolExecutor


def parse():
    p = argparse.ArgumentParser()
    p.add_argument("--compdb", required=True)
    p.add_argument("--source", required=True)
    p.add_argument("--layers", required=True)
    p.add_argument("--skip", default="")
    return p.parse_args()


def output_of(e):
    """The object a compile command writes: its "output", else the word after -o."""
    if "output" in e:
        return e["output"]
    words = e.get("command", "").split() if "arguments" not in e else e["arguments"]
    return words[words.index("-o") + 1] if "-o" in words else ""


def folder_of(rel, ranks):
    best = None
    for f in ranks:
        if (rel == f or rel.startswith(f + "/")) and (best is None or len(f) > len(best)):
            best = f
    return best


def symbols(objects):
    """(defined, undefined) global symbols of each object."""
    out = subprocess.run(["nm", "-P", "-g", "-A"] + objects, capture_output=True, text=True)
    defined, undefined = collections.defaultdict(set), collections.defaultdict(set)
    for line in out.stdout.splitlines():
        head, _, rest = line.partition(": ")
        fields = rest.split()
        if len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        (undefined if kind in ("U", "w", "v") else defined)[head].add(name)
    return defined, undefined


def main():
    a = parse()
    root = os.path.realpath(a.source)
    ranks = {}
    for rank, layer in enumerate(a.layers.split(",")):
        for f in filter(None, layer.split("+")):
            ranks[f.strip("/")] = rank
    skips = [s.strip("/") for s in a.skip.split(",") if s]
    build = os.path.realpath(os.path.dirname(a.compdb))
    with open(a.compdb) as f:
        entries = json.load(f)
    owner, unplaced = {}, set()
    for e in entries:
        src = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if not src.startswith(root + "/") or src.startswith(build + "/"):
            continue
        rel = os.path.relpath(src, root)
        parts = rel.split("/")
        if any(p.endswith("tests") or p == "testing" for p in parts[:-1]) or \
           any(rel.startswith(s + "/") for s in skips):
            continue
        folder = folder_of(rel, ranks)
        if folder is None:
            unplaced.add(os.path.dirname(rel))
            continue
        obj = os.path.join(e["directory"], output_of(e))
        if os.path.exists(obj):
            owner[obj] = (folder, rel)
    if unplaced:
        print("symbol layering: folders the order does not name:\n  " + "\n  ".join(sorted(unplaced)))
        return 1
    objs = sorted(owner)
    chunks = [objs[i:i + 200] for i in range(0, len(objs), 200)]
    defined, undefined = collections.defaultdict(set), collections.defaultdict(set)
    with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        for d, u in pool.map(symbols, chunks):
            for k, v in d.items():
                defined[k] |= v
            for k, v in u.items():
                undefined[k] |= v
    where = collections.defaultdict(set)
    for obj, names in defined.items():
        for n in names:
            where[n].add(owner[obj][0])
    faults = []
    for obj in objs:
        folder, rel = owner[obj]
        rank = ranks[folder]
        for n in undefined.get(obj, ()):
            homes = where.get(n)
            if not homes or any(ranks[h] <= rank for h in homes):
                continue
            faults.append((rel, n, sorted(homes)))
    if faults:
        names = {}
        try:
            demangled = subprocess.run(["c++filt"], input="\n".join(n for _, n, _ in faults),
                                       capture_output=True, text=True).stdout.splitlines()
            names = dict(zip((n for _, n, _ in faults), demangled))
        except OSError:
            pass
        print("symbol layering: objects that refer to what only a folder above them defines:")
        for rel, n, homes in sorted(faults):
            print("  %s (%s) refers to %s, defined in %s" % (rel, folder_of(rel, ranks), names.get(n, n),
                                                            ", ".join(homes)))
        return 1
    print("symbol layering: %d objects, no reference upward" % len(objs))
    return 0


if __name__ == "__main__":
    sys.exit(main())
