#!/usr/bin/env bash
# Builds the fuzz targets of the readers with clang, libFuzzer and the
# address and undefined-behaviour sanitizers (build folder build-fuzz), writes
# each target's seed corpus with the project's own writers and runs the
# fuzzers.
#
#   tools/fuzz.sh [TARGET|all] [SECONDS] [JOBS]
#
# TARGET: a target name of fuzz/CMakeLists.txt (e.g. xobject_memory), or
# "all" (the default) for every target one after the other. SECONDS: run time
# per target (default 60). JOBS: fuzzing processes per target (default 4).
# The corpus grows in build-fuzz/fuzz/corpus/<target>; findings are written
# to build-fuzz/fuzz/findings/<target>/ (crash-*, leak-*, timeout-*, oom-*)
# and the log to build-fuzz/fuzz/logs/<target>.log. A finding that is fixed
# goes into fuzz/regress/<target>/ so that CTest replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:-all}
seconds=${2:-60}
jobs=${3:-4}
build=build-fuzz

# KALV_FUZZ_NOBUILD=1: the programs are built already (several runs of this
# script at once share one build).
if [ -z "${KALV_FUZZ_NOBUILD:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER="${CC:-clang-14}" -DCMAKE_CXX_COMPILER="${CXX:-clang++-14}" \
    -DKALV_FUZZ=ON -DKALV_SANITIZE=ON >/dev/null
fi

all=$(sed -n 's/^kalv_fuzz_target(NAME \([a-z0-9_]*\) .*/\1/p' fuzz/CMakeLists.txt)
if [ "$target" = all ]; then
  targets=$all
else
  if ! grep -qx "$target" <<<"$all"; then
    echo "unknown target '$target'; the targets are:" $all >&2
    exit 2
  fi
  targets=$target
fi

build_targets=()
for t in $targets; do build_targets+=("fuzz_$t" "fuzz_replay_$t"); done
[ -n "${KALV_FUZZ_NOBUILD:-}" ] || cmake --build "$build" --target "${build_targets[@]}"

# The options of the sanitizer build (suppressions) come with the programs;
# object readers keep what they read after an error by design, which the
# targets exempt from leak checking themselves.
for t in $targets; do
  corpus=$PWD/$build/fuzz/corpus/$t
  findings=$PWD/$build/fuzz/findings/$t
  logs=$PWD/$build/fuzz/logs
  mkdir -p "$corpus" "$findings" "$logs"
  "$build/bin/fuzz_replay_$t" --seeds "$corpus" >/dev/null
  echo "== $t: $seconds s, $jobs jobs"
  # Fork mode goes on after a finding (each is saved); -rss_limit_mb and
  # -malloc_limit_mb turn unbounded allocations into findings.
  (cd "$findings" && "$OLDPWD/$build/bin/fuzz_$t" -max_total_time="$seconds" -fork="$jobs" \
      -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
      -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=20 -max_len=65536 \
      -artifact_prefix="$findings/" "$corpus" >"$logs/$t.log" 2>&1) || true
  rm -f "$findings"/fuzz-*.log
  execs=$(grep -o '^#[0-9]*' "$logs/$t.log" | tail -1 | tr -d '#')
  n=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  echo "   $execs executions, $n findings (log: $logs/$t.log)"
done
