# Shared by scripts/run and scripts/test: install what is missing, configure, build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KVN_BUILD_DIR:-$ROOT/build}"
JOBS="${KVN_JOBS:-$(nproc)}"
# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

# Stage timings: kvn_stage NAME ends the stage before and starts NAME;
# kvn_stage_report ends the last one and prints how long each took.
KVN_STAGES=()
KVN_STAGE=""
kvn_stage_end() {
  if [ -n "$KVN_STAGE" ]; then
    KVN_STAGES+=("$KVN_STAGE:$((SECONDS - KVN_STAGE_START))")
    KVN_STAGE=""
  fi
}
kvn_stage() {
  kvn_stage_end
  KVN_STAGE="$1"
  KVN_STAGE_START=$SECONDS
}
kvn_stage_report() {
  kvn_stage_end
  local s total=0
  for s in "${KVN_STAGES[@]}"; do
    printf 'stage %-12s %5d s\n' "${s%%:*}" "${s##*:}"
    total=$((total + ${s##*:}))
  done
  printf 'stage %-12s %5d s\n' "all" "$total"
}

kvn_stage install
"$ROOT/scripts/install-deps"

kvn_stage configure
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
kvn_stage build
cmake --build "$BUILD" -j "$JOBS"
"$ROOT/scripts/check-modules" "$BUILD"
kvn_stage_end
