#!/usr/bin/env python3
"""The symbol layering check on the small tree in symbols/ (low below high),
compiled here: the tree as it is passes; with a body of the lower folder's
function planted in the upper one it fails naming that reference; a folder the
order leaves out fails.
  kvnSymbolLayeringTests.py CHECK COMPILER WORK"""
import json, os, shutil, subprocess, sys

check, compiler, work = sys.argv[1:4]
fixture = os.path.join(os.path.dirname(os.path.realpath(__file__)), "symbols")
failures = []


def run(name, defines, layers, expect_ok, expect_text=""):
    out = os.path.join(work, name)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    entries = []
    for src in ("low/low.cpp", "high/high.cpp"):
        obj = os.path.join(out, src.replace("/", "_") + ".o")
        subprocess.run([compiler, "-c", *defines, os.path.join(fixture, src), "-o", obj], check=True)
        entries.append({"directory": out, "file": os.path.join(fixture, src), "command": "c++ -o %s -c %s" % (obj, src)})
    with open(os.path.join(out, "compile_commands.json"), "w") as f:
        json.dump(entries, f)
    r = subprocess.run([sys.executable, check, "--compdb", os.path.join(out, "compile_commands.json"),
                        "--source", fixture, "--layers", layers], capture_output=True, text=True)
    if (r.returncode == 0) != expect_ok or expect_text not in r.stdout:
        failures.append("%s: exit %d\n%s%s" % (name, r.returncode, r.stdout, r.stderr))


run("clean", [], "low,high", True)
run("planted", ["-DPLANTED"], "low,high", False, "low/low.cpp (low) refers to lowHelper(), defined in high")
run("side-by-side", ["-DPLANTED"], "low+high", True)
run("unnamed", [], "low", False, "folders the order does not name:\n  high")
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("symbol layering cases: all as expected")
