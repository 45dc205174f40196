#!/usr/bin/env bash
# Runs every IFC file of a folder through the program's IFC import as a user does and compares it with web-ifc.
#   Usage: tools/ifccorpus/ifc-corpus.sh <folder of .ifc files> [OUT]
#   (run from the project's root after a build, with tools/ifccheck/node_modules in place; the files can be
#   web-ifc's public test files, `scripts/fetch-ifc-files` or `fetch github:ThatOpen/engine_web-ifc`)
# Each file, headless with a fresh HOME and a time limit (KVN_IFC_CORPUS_LIMIT seconds, default 300) a run:
#   m:      qnew, importIfcAdv FILE, saveas out.dwg, saveas native.dxf, export export.dxf, exportIfc out.ifc
#   reopen: open out.dwg, export reopen.dxf
#   mm:     qnew, units Millimeters, importIfcAdv FILE, saveas out.dwg, export export.dxf
#   link:   qnew, ifc_load FILE, saveas out.dwg
# then compare.py sets the figures beside web-ifc's (tools/ifccheck/check.js): products with a mesh, matched by
# GlobalId, triangles, each product's box within tolerance, the millimetre run at 1000 times the metre one,
# the reopened drawing as saved, the exported IFC read back. Prints one table a file and a line of totals.
set -u
src="${1:?a folder of IFC files}"
out="${2:-$(mktemp -d)}"
root="$(pwd)"; bin="$root/build/bin/QuillonOrbis"; here="$(cd "$(dirname "$0")" && pwd)"
limit="${KVN_IFC_CORPUS_LIMIT:-300}"
[ -x "$bin" ] || { echo "no $bin: build first"; exit 1; }
[ -d "$root/tools/ifccheck/node_modules/web-ifc" ] || { echo "no tools/ifccheck/node_modules: npm ci there first"; exit 1; }
run() { # folder, script lines...
  local t="$1"; shift; rm -rf "${t:?}"; mkdir -p "$t/home/tmp"
  printf '%s\n' "$@" quit > "$t/s.scr"
  local start=$(date +%s.%N)
  (cd "$t" && HOME="$t/home" TMPDIR="$t/home/tmp" KVN_HEADLESS=1 QT_QPA_PLATFORM=offscreen KVN_CONSOLE_SCRIPT="$t/s.scr" \
     timeout -s KILL "$limit" "$bin" /project:Default.kvnPrj > "$t/out.txt" 2>&1)
  echo $? > "$t/rc"; echo "$(date +%s.%N) - $start" | bc > "$t/seconds"
  rm -rf "$t/home"
}
n=0
while IFS= read -r f; do
  n=$((n+1)); t="$out/$(printf %02d $n)"; mkdir -p "$t"; echo "$f" > "$t/file"
  run "$t/m" qnew importIfcAdv "$f" saveas "$t/m/out.dwg" saveas "$t/m/native.dxf" export "$t/m/export.dxf" \
      exportIfc "$t/m/out.ifc"
  run "$t/reopen" open "$t/m/out.dwg" export "$t/reopen/reopen.dxf"
  run "$t/mm" qnew units Millimeters importIfcAdv "$f" saveas "$t/mm/out.dwg" export "$t/mm/export.dxf"
  run "$t/link" qnew ifc_load "$f" saveas "$t/link/out.dwg"
  node "$root/tools/ifccheck/check.js" "$f" --no-schema > "$t/webifc.json" 2> "$t/webifc.err"
  [ -s "$t/m/out.ifc" ] && node "$root/tools/ifccheck/check.js" "$t/m/out.ifc" > "$t/m/out.json" 2>&1
  /usr/bin/python3 "$here/compare.py" "$t" | tee "$t/table.txt"
done < <(find "$src" -maxdepth 1 -iname '*.ifc' | sort)
/usr/bin/python3 "$here/compare.py" --totals "$out"
echo "runs in $out"
