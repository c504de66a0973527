#!/usr/bin/env bash
# Runs Cadenzo's pause detection and ffmpeg's silencedetect on the same take, with the same
# threshold and minimum pause, and prints both times, their ratio, both pause counts and whether
# every boundary agrees within 5 ms. ffmpeg prints its times with six significant digits (0.1 s
# steps past 10 000 s), so a boundary agrees when it lies within 5 ms of the interval that ffmpeg's
# printed time stands for. Exits non-zero when they disagree.
#   bench/compare.sh [take.wav] [threshold 0..32767, default 589] [minimum pause ms, default 1500]
# Without a take it uses the one-hour take of the build folder (made on first use).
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

# Both are timed with the take in the page cache: read it once first, so that neither pays for
# the disk (whichever ran first would otherwise).
cat "$take" >/dev/null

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
# A pause still open at the end of the file ends at the file's end. Each time is kept in ms with
# half the step of its last printed digit: "start start_halfstep end end_halfstep".
length_ms=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$take" | awk '{ printf "%.3f", $1 * 1000 }')
awk -v len="$length_ms" '
  function halfstep(t,   d) { d = index(t, "."); return d ? 0.5 * 1000 / 10 ^ (length(t) - d) : 500 }
  /silence_start:/ { for (i = 1; i <= NF; i++) if ($i == "silence_start:") { s = $(i + 1) * 1000; sh = halfstep($(i + 1)); open = 1 } }
  /silence_end:/   { for (i = 1; i <= NF; i++) if ($i == "silence_end:") { printf "%.3f %.3f %.3f %.3f\n", s, sh, $(i + 1) * 1000, halfstep($(i + 1)); open = 0 } }
  END { if (open) printf "%.3f %.3f %.3f 0.5\n", s, sh, len }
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
# Per boundary: the distance from ffmpeg's printed time, and the distance beyond the interval
# that printed time stands for.
read -r worst beyond < <(paste -d' ' "$work/ours_pauses.txt" "$work/ff_pauses.txt" | awk '
  function abs(x) { return x < 0 ? -x : x }
  function past(d, h) { return d > h ? d - h : 0 }
  { a = abs($1 - $3); b = abs($2 - $5); if (a > w) w = a; if (b > w) w = b
    pa = past(a, $4); pb = past(b, $6); if (pa > p) p = pa; if (pb > p) p = pb }
  END { printf "%.1f %.1f\n", w, p }')
echo "largest boundary gap:  $worst ms from ffmpeg's printed time, $beyond ms beyond its printed precision"
if awk -v p="$beyond" 'BEGIN { exit !(p > 5) }'; then
  echo "DISAGREE: a boundary differs by more than 5 ms"
  exit 1
fi
echo "AGREE"
