#!/usr/bin/env bash
# Builds a Release tree with the benchmarks and the data set, runs them
# headless (dummy video and audio, software renderer, a fresh HOME) and prints
# one table: median, 99th percentile and maximum of each figure. The same
# figures go to build-bench/bench.json. Not part of the test run.
#
#   VALKOREN_BENCH_BUILD   the build folder (default build-bench)
#   VALKOREN_BENCH_FRAMES  frames timed per scene (default 3000)
#   VALKOREN_BENCH_STARTS  start-ups timed (default 5)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VALKOREN_BENCH_BUILD:-$ROOT/build-bench}"
FRAMES="${VALKOREN_BENCH_FRAMES:-3000}"
STARTS="${VALKOREN_BENCH_STARTS:-5}"

bash "$ROOT/scripts/setup-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVALKOREN_BENCH=ON -DVALKOREN_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target valkoren_bench >/dev/null

HOME_DIR="$(mktemp -d)"
trap 'rm -rf "$HOME_DIR"' EXIT
export HOME="$HOME_DIR"
export SDL_VIDEO_DRIVER=dummy SDL_AUDIO_DRIVER=dummy SDL_RENDER_DRIVER=software
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DOCUMENTS_DIR

BENCH="$BUILD/valkoren_bench"
LOG="$BUILD/bench.log"
: >"$LOG"
frames_json="$("$BENCH" frames "$FRAMES" 2>>"$LOG")"
startups=()
for _ in $(seq "$STARTS"); do
  # Each start-up in a fresh HOME: the first run of the game on a machine.
  rm -rf "${HOME_DIR:?}"/* "$HOME_DIR"/.[!.]* 2>/dev/null || true
  startups+=("$("$BENCH" startup 2>>"$LOG" | jq '.startup_ms')")
done
rm -rf "${HOME_DIR:?}"/* "$HOME_DIR"/.[!.]* 2>/dev/null || true
memory_json="$("$BENCH" memory 2>>"$LOG")"

startup_json="$(printf '%s\n' "${startups[@]}" | jq -s '
  sort as $s | ($s | length) as $n
  | {name: "start-up to first splash", unit: "ms", count: $n,
     median: $s[(($n - 1) / 2 | round)], p99: $s[(($n - 1) * 0.99 | round)], max: $s[$n - 1]}')"

jq -n --argjson frames "$frames_json" --argjson startup "$startup_json" --argjson memory "$memory_json" '
  {figures: ($frames.figures + [$startup]), memory: $memory}' >"$BUILD/bench.json"

jq -r '
  def r3: . * 1000 | round / 1000;
  def mb: . / 1024 * 10 | round / 10;
  (["figure", "median", "p99", "max", "unit"] | @tsv),
  (.figures[] | [.name, (.median | r3), (.p99 | r3), (.max | r3), .unit] | @tsv),
  (.memory | ["peak resident after one level", (.peak_resident_kb | mb), "", "", "MB"] | @tsv),
  (.memory | ["private after one level", (.private_kb | mb), "", "", "MB"] | @tsv),
  (.memory | ["anonymous after one level", (.anonymous_kb | mb), "", "", "MB"] | @tsv)
' "$BUILD/bench.json" | column -t -s $'\t'
echo "(figures in $BUILD/bench.json, the runs' messages in $LOG)"
