#!/usr/bin/env bash
# Runs Cadenzo's pause detection and ffmpeg's silencedetect on the same take, with the same
# threshold and minimum pause, and prints both times, their ratio, both pause counts and whether
# every boundary agrees within 10 ms. Exits non-zero when they disagree.
#   bench/compare.sh [take.wav] [threshold 0..32767, default 589] [minimum pause ms, default 1500]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../build}
take=${1:-$build/bench-data/take-1h.wav}
threshold=${2:-589}
minimum=${3:-1500}

for tool in detect_take make_take; do
  [ -x "$build/bench/$tool" ] || { echo "compare.sh: build first ($build/bench/$tool is missing)" >&2; exit 2; }
done
command -v ffmpeg >/dev/null || { echo "compare.sh: ffmpeg is not installed" >&2; exit 2; }
if [ ! -f "$take" ]; then
  mkdir -p "$(dirname "$take")"
  "$build/bench/make_take" "$take" 3600 >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }

# Cadenzo: load and detect, timed inside the tool.
"$build/bench/detect_take" "$take" "$threshold" "$minimum" >"$work/ours.txt"
ours_load=$(awk '/^load_ms/ {print $2}' "$work/ours.txt")
ours_detect=$(awk '/^detect_ms/ {print $2}' "$work/ours.txt")
grep -E '^[0-9]+ [0-9]+$' "$work/ours.txt" >"$work/ours_pauses.txt" || true

# ffmpeg: the same threshold as an amplitude ratio (quiet means |x| < threshold in 16-bit units).
noise=$(awk -v t="$threshold" 'BEGIN { printf "%.9f", t / 32768 }')
duration=$(awk -v m="$minimum" 'BEGIN { printf "%.6f", m / 1000 }')
t0=$(now)
ffmpeg -hide_banner -nostats -i "$take" -af "silencedetect=noise=${noise}:duration=${duration}" -f null - 2>"$work/ff.log" || true
t1=$(now)
ff_ms=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
# A pause still open at the end of the file ends at the file's end.
length_ms=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$take" | awk '{ printf "%d", $1 * 1000 + 0.5 }')
awk -v len="$length_ms" '
  /silence_start:/ { for (i = 1; i <= NF; i++) if ($i == "silence_start:") { s = $(i + 1) * 1000; open = 1 } }
  /silence_end:/   { for (i = 1; i <= NF; i++) if ($i == "silence_end:") { printf "%d %d\n", s + 0.5, $(i + 1) * 1000 + 0.5; open = 0 } }
  END { if (open) printf "%d %d\n", s + 0.5, len }
' "$work/ff.log" >"$work/ff_pauses.txt"

ours_count=$(wc -l <"$work/ours_pauses.txt")
ff_count=$(wc -l <"$work/ff_pauses.txt")
ours_total=$(awk -v a="$ours_load" -v b="$ours_detect" 'BEGIN { printf "%.1f", a + b }')

echo "take:                  $take"
echo "threshold / minimum:   $threshold / $minimum ms"
echo "Cadenzo load+detect:   $ours_total ms (load $ours_load ms, detection $ours_detect ms)"
echo "ffmpeg silencedetect:  $ff_ms ms"
awk -v f="$ff_ms" -v o="$ours_total" -v d="$ours_detect" 'BEGIN {
  printf "ratio ffmpeg/Cadenzo:  %.1fx (load+detect), %.1fx (detection alone)\n", f / o, f / d }'
echo "pauses:                Cadenzo $ours_count, ffmpeg $ff_count"

if [ "$ours_count" -ne "$ff_count" ]; then
  echo "DISAGREE: the pause counts differ"
  exit 1
fi
worst=$(paste -d' ' "$work/ours_pauses.txt" "$work/ff_pauses.txt" | awk '
  function abs(x) { return x < 0 ? -x : x }
  { d = abs($1 - $3); if (abs($2 - $4) > d) d = abs($2 - $4); if (d > w) w = d } END { print w + 0 }')
# ffmpeg prints times with six significant digits: 10 ms steps beyond 1000 s.
echo "largest boundary gap:  $worst ms"
if [ "$worst" -gt 10 ]; then
  echo "DISAGREE: a boundary differs by more than 10 ms"
  exit 1
fi
echo "AGREE"
