#!/usr/bin/env bash
# Builds a Release tree with the benchmarks and the data set, runs them
# headless (dummy video and audio, software renderer, a fresh HOME) and prints
# one table: median, 99th percentile and maximum of each figure. Then the
# present floor, the title and the demo run under a real X display (DISPLAY,
# else a virtual one) on the renderer the game's automatic choice takes, each
# with its CPU share, peak resident and private memory and their ratios to the
# floor's. The same figures go to build-bench/bench.json. Not part of the test
# run.
#
#   VALKOREN_BENCH_BUILD   the build folder (default build-bench)
#   VALKOREN_BENCH_FRAMES  frames timed per scene (default 3000)
#   VALKOREN_BENCH_STARTS  start-ups timed (default 5)
#   VALKOREN_BENCH_PRESENT_SECONDS  length of the present-floor runs (default 10)
#
#   bash scripts/bench.sh --soak MINUTES
# instead leaves the game to its title and demo for MINUTES of wall time on a
# clock that never waits, headless, under AddressSanitizer (build-bench-asan),
# and reports the frames run, the levels started, the demos begun, and the
# private memory and the heap in use at the start, after the first minute,
# after the first demo, at most and at the end. Its progress, every half
# minute, and any sanitizer report go to build-bench-asan/soak.log; with
# VALKOREN_SOAK_HEAP_PROFILE=1 the sanitizer also lists there the allocation
# sites holding the most heap after the first minute and at the end.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ "${1:-}" = "--soak" ]; then
  MINUTES="${2:?--soak needs the minutes}"
  SOAK_BUILD="${VALKOREN_SOAK_BUILD:-$ROOT/build-bench-asan}"
  bash "$ROOT/scripts/setup-deps.sh"
  cmake -S "$ROOT" -B "$SOAK_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALKOREN_SANITIZE=ON -DVALKOREN_BENCH=ON \
    -DVALKOREN_TESTS=OFF >/dev/null
  cmake --build "$SOAK_BUILD" -j "$(nproc)" --target valkoren_bench >/dev/null
  HOME_DIR="$(mktemp -d)"
  trap 'rm -rf "$HOME_DIR"' EXIT
  export HOME="$HOME_DIR"
  export SDL_VIDEO_DRIVER=dummy SDL_AUDIO_DRIVER=dummy SDL_RENDER_DRIVER=software
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DOCUMENTS_DIR
  # A quarantine of 64 MB (not 256) and freed pages handed back every second,
  # so the private memory shows the game's memory more than the sanitizer's.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=64:allocator_release_to_os_interval_ms=1000}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp:print_suppressions=0}"
  # A run the sanitizer stops prints no figures: its report is in the log.
  status=0
  "$SOAK_BUILD/valkoren_bench" soak "$MINUTES" >"$SOAK_BUILD/soak.json" 2>"$SOAK_BUILD/soak.log" || status=$?
  if [ -s "$SOAK_BUILD/soak.json" ]; then
    jq -r '
    def mb: if . < 0 then "none" else "\(. / 1024 * 10 | round / 10) MB" end;
    "frames run                      \(.frames)",
    "game time                       \(.game_seconds) s",
    "levels started                  \(.levels_started)",
    "demos begun                     \(.demos_begun)",
    "back to the title after a demo  \(.titles_after_demo)",
    "private at start                \(.private_at_start_kb | mb)",
    "private after the first minute  \(.private_after_first_minute_kb | mb)",
    "private after the first demo    \(.private_after_first_demo_kb | mb)",
    "private at most                 \(.private_max_kb | mb)",
    "private at the end              \(.private_at_end_kb | mb)",
    "heap in use at start            \(.heap_at_start_kb | mb)",
    "heap in use after first minute  \(.heap_after_first_minute_kb | mb)",
    "heap in use after first demo    \(.heap_after_first_demo_kb | mb)",
    "heap in use at most             \(.heap_max_kb | mb)",
    "heap in use at the end          \(.heap_at_end_kb | mb)"' "$SOAK_BUILD/soak.json"
  fi
  if grep -q "Sanitizer\|runtime error" "$SOAK_BUILD/soak.log"; then
    echo "sanitizer report: see $SOAK_BUILD/soak.log" >&2
    exit 1
  fi
  if [ "$status" -ne 0 ]; then
    echo "the soak ended with exit code $status: see $SOAK_BUILD/soak.log" >&2
    exit 1
  fi
  echo "no sanitizer report"
  exit 0
fi
BUILD="${VALKOREN_BENCH_BUILD:-$ROOT/build-bench}"
FRAMES="${VALKOREN_BENCH_FRAMES:-3000}"
STARTS="${VALKOREN_BENCH_STARTS:-5}"
PRESENT_SECONDS="${VALKOREN_BENCH_PRESENT_SECONDS:-10}"

bash "$ROOT/scripts/setup-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVALKOREN_BENCH=ON -DVALKOREN_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target valkoren_bench valkoren_presentfloor >/dev/null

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
rm -rf "${HOME_DIR:?}"/* "$HOME_DIR"/.[!.]* 2>/dev/null || true
game_memory_json="$("$BENCH" gamememory 2>>"$LOG")"

# The present floor and the game on its title and in its demo, for the same
# time under the same X display (a virtual one when there is none): the
# game's own window on the renderer its automatic choice takes (the title's
# run reports it), and the floor on that same renderer.
# (xvfb-run's shell passes no exported function on, so the runs are a string.)
export BUILD BENCH LOG PRESENT_SECONDS
present='title="$("$BENCH" title "$PRESENT_SECONDS" 2>>"$LOG")"; echo "$title"
  renderer="$(printf "%s" "$title" | jq -r ".renderer // empty")"
  SDL_RENDER_DRIVER="$renderer" "$BUILD/valkoren_presentfloor" "$PRESENT_SECONDS" 2>>"$LOG"
  "$BENCH" demo "$PRESENT_SECONDS" 2>>"$LOG"'
rm -rf "${HOME_DIR:?}"/* "$HOME_DIR"/.[!.]* 2>/dev/null || true
if [ -n "${DISPLAY:-}" ]; then
  present_out="$(env -u SDL_VIDEO_DRIVER -u SDL_RENDER_DRIVER bash -c "$present")"
else
  present_out="$(env -u SDL_VIDEO_DRIVER -u SDL_RENDER_DRIVER xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$present" 2>>"$LOG")"
fi
present_json="$(printf '%s\n' "$present_out" | jq -s '
  def ratios(f): {cpu: (.cpu_share / f.cpu_share), peak: (.peak_resident_kb / f.peak_resident_kb),
                  private: (.private_kb / f.private_kb)};
  .[1] as $floor | {floor: $floor, title: .[0], title_ratio: (.[0] | ratios($floor)),
                    demo: .[2], demo_ratio: (.[2] | ratios($floor))}')"

startup_json="$(printf '%s\n' "${startups[@]}" | jq -s '
  sort as $s | ($s | length) as $n
  | {name: "start-up to first splash", unit: "ms", count: $n,
     median: $s[(($n - 1) / 2 | round)], p99: $s[(($n - 1) * 0.99 | round)], max: $s[$n - 1]}')"

jq -n --argjson frames "$frames_json" --argjson startup "$startup_json" --argjson memory "$memory_json" \
  --argjson game_memory "$game_memory_json" --argjson present "$present_json" '
  {figures: ($frames.figures + [$startup]), memory: $memory, game_memory: $game_memory, present: $present}' >"$BUILD/bench.json"

jq -r '
  def r3: . * 1000 | round / 1000;
  def mb: . / 1024 * 10 | round / 10;
  (["figure", "median", "p99", "max", "unit"] | @tsv),
  (.figures[] | [.name, (.median | r3), (.p99 | r3), (.max | r3), .unit] | @tsv),
  (.memory | ["peak resident after one level", (.peak_resident_kb | mb), "", "", "MB"] | @tsv),
  (.memory | ["private after one level", (.private_kb | mb), "", "", "MB"] | @tsv),
  (.memory | ["anonymous after one level", (.anonymous_kb | mb), "", "", "MB"] | @tsv),
  (.game_memory | ["whole game: peak resident after a demo level", (.peak_resident_kb | mb), "", "", "MB"] | @tsv),
  (.game_memory | ["whole game: private after a demo level", (.private_kb | mb), "", "", "MB"] | @tsv),
  (.game_memory | ["whole game: anonymous after a demo level", (.anonymous_kb | mb), "", "", "MB"] | @tsv),
  (.present | ["real display (" + .title.renderer + "): present floor CPU share", (.floor.cpu_share | r3), "", "", "of a core"] | @tsv),
  (.present | ["real display: present floor peak resident", (.floor.peak_resident_kb | mb), "", "", "MB"] | @tsv),
  (.present | ["real display: present floor private", (.floor.private_kb | mb), "", "", "MB"] | @tsv),
  (.present | ["real display: title CPU share", (.title.cpu_share | r3), "", "", "of a core"] | @tsv),
  (.present | ["real display: title peak resident", (.title.peak_resident_kb | mb), "", "", "MB"] | @tsv),
  (.present | ["real display: title private", (.title.private_kb | mb), "", "", "MB"] | @tsv),
  (.present | ["real display: title / floor, CPU", (.title_ratio.cpu | r3), "", "", "ratio"] | @tsv),
  (.present | ["real display: title / floor, peak resident", (.title_ratio.peak | r3), "", "", "ratio"] | @tsv),
  (.present | ["real display: title / floor, private", (.title_ratio.private | r3), "", "", "ratio"] | @tsv),
  (.present | ["real display: demo CPU share", (.demo.cpu_share | r3), "", "", "of a core"] | @tsv),
  (.present | ["real display: demo peak resident", (.demo.peak_resident_kb | mb), "", "", "MB"] | @tsv),
  (.present | ["real display: demo private", (.demo.private_kb | mb), "", "", "MB"] | @tsv),
  (.present | ["real display: demo / floor, CPU", (.demo_ratio.cpu | r3), "", "", "ratio"] | @tsv),
  (.present | ["real display: demo / floor, peak resident", (.demo_ratio.peak | r3), "", "", "ratio"] | @tsv),
  (.present | ["real display: demo / floor, private", (.demo_ratio.private | r3), "", "", "ratio"] | @tsv)
' "$BUILD/bench.json" | column -t -s $'\t'
echo "(figures in $BUILD/bench.json, the runs' messages in $LOG)"
