#!/usr/bin/env bash
# Tavrin's benchmarks against the floor of any Qt Widgets program.
#
#   bench/run.sh [-n RUNS] [--xvfb] [--instructions] [--no-build] [--listing-rounds N]
#
# Builds the benchmark programs (RelWithDebInfo, in build-bench/), then runs
# the floor, Tavrin's start-up and the tour as whole processes RUNS times
# each (default 15), interleaved, after one warm-up run of each so that all
# of them start with the libraries and fonts in the page cache. For every
# run it takes the wall time, the CPU time (user + system) and the peak
# resident memory; it prints the medians, their ratios to the floor, the
# tour's per-screen times, and each target as met or missed.
#
# The targets are judged on wall time and peak memory. CPU time is printed
# beside them because it hardly moves when other work shares the machine,
# while wall time does.
#
# The display is Qt's offscreen platform; with --xvfb the same runs are
# repeated on a real X server (the one in $DISPLAY, or a fresh Xvfb).
# With --instructions each program also runs once under callgrind, and the
# instructions it executed are compared: a figure that does not depend on
# the machine's load at all (it leaves out waiting for the disk and the
# kernel's work, so it is a check on the timings, not a replacement).
#
# Last, tavrin-bench-run times running a listing (Run to its first output,
# with a cold and a warm cache) against a plain `g++ <file> && ./a.out`,
# N rounds (default 5; 0 leaves it out), and tavrin-bench-sandbox times the
# sandbox's own start (bwrap), which both include.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=15
xvfb=0
instructions=0
build=1
listing_rounds=5
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs=$2; shift 2 ;;
    --xvfb) xvfb=1; shift ;;
    --instructions) instructions=1; shift ;;
    --no-build) build=0; shift ;;
    --listing-rounds) listing_rounds=$2; shift 2 ;;
    *) echo "usage: $0 [-n RUNS] [--xvfb] [--instructions] [--no-build] [--listing-rounds N]" >&2; exit 2 ;;
  esac
done
[ "$runs" -ge 1 ] 2>/dev/null || { echo "RUNS must be a positive number" >&2; exit 2; }

dir=build-bench
if [ "$build" = 1 ]; then
  packaging/install-deps.sh
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" -j2 --target tavrin-bench-measure tavrin-bench-floor tavrin-bench-startup tavrin-bench-tour \
    tavrin-bench-run tavrin-bench-sandbox >/dev/null
fi
bin=$dir/bench
tmp=$(mktemp -d)
xpid=
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$tmp/runtime}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# One whole-process run of tavrin-bench-<name>: appends
# "<wall ms> <CPU ms> <peak RSS KiB>" to $tmp/<name>, and the program's own
# output (the tour's timings) to $tmp/<name>.out.
measure() {
  local name=$1
  if ! "$bin/tavrin-bench-measure" "$tmp/last.out" "$tmp/last.err" "$bin/tavrin-bench-$name" >>"$tmp/$name"; then
    echo "tavrin-bench-$name failed:" >&2
    cat "$tmp/last.err" >&2
    exit 1
  fi
  cat "$tmp/last.out" >>"$tmp/$name.out"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_median() { awk -v c="$2" '{ print $c }' "$1" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l) ? "met" : "MISSED" }'; }

bench() {
  local label=$1 name i
  for name in floor startup tour; do measure "$name"; done
  rm -f "$tmp"/floor* "$tmp"/startup* "$tmp"/tour*
  for ((i = 1; i <= runs; i++)); do
    for name in floor startup tour; do measure "$name"; done
  done

  declare -A wall cpu rss
  for name in floor startup tour; do
    wall[$name]=$(column_median "$tmp/$name" 1)
    cpu[$name]=$(column_median "$tmp/$name" 2)
    rss[$name]=$(column_median "$tmp/$name" 3)
  done

  echo
  echo "== $label: $runs runs of each program, medians"
  printf '  %-9s %9s %9s %14s   %7s %7s %8s\n' "" "wall ms" "CPU ms" "peak RSS KiB" "x wall" "x CPU" "x memory"
  for name in floor startup tour; do
    if [ "$name" = floor ]; then
      printf '  %-9s %9.1f %9.1f %14d\n' "$name" "${wall[$name]}" "${cpu[$name]}" "${rss[$name]}"
    else
      printf '  %-9s %9.1f %9.1f %14d   %7s %7s %8s\n' "$name" "${wall[$name]}" "${cpu[$name]}" "${rss[$name]}" \
        "$(ratio "${wall[$name]}" "${wall[floor]}")" "$(ratio "${cpu[$name]}" "${cpu[floor]}")" \
        "$(ratio "${rss[$name]}" "${rss[floor]}")"
    fi
  done

  echo
  echo "  The tour inside its process, medians in ms: each screen from the click that"
  echo "  reaches it to its first paint (wall, CPU), the part until it was built, its"
  echo "  widgets, and its slowest tab selection (selection to the page's first paint)."
  awk '
    function field(k,   i, a) { for (i = 2; i <= NF; i++) { split($i, a, "="); if (a[1] == k) return a[2] } return "" }
    function add(list, v) { return list " " v }
    function med(list,   v, k, i, j, t) {
      k = split(list, v, " ")
      for (i = 2; i <= k; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return (k % 2) ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
    }
    $1 == "start" { sw = add(sw, field("ms")); sc = add(sc, field("cpu_ms")) }
    $1 == "total" { tw = add(tw, field("ms")); tc = add(tc, field("cpu_ms")) }
    $1 == "screen" {
      n = $2
      if (!(n in seen)) { seen[n] = 1; order[++count] = n }
      w[n] = add(w[n], field("ms")); c[n] = add(c[n], field("cpu_ms")); b[n] = add(b[n], field("build_ms"))
      widgets[n] = field("widgets")
    }
    $1 == "tab" { t[$2, $3] = add(t[$2, $3], field("ms")); if ($3 > tabs[$2]) tabs[$2] = $3 }
    END {
      printf "  %-13s %8s %8s %8s %8s %6s %14s\n", "", "wall", "CPU", "built", "widgets", "tabs", "slowest tab"
      printf "  %-13s %8.1f %8.1f   (wall from main(), CPU from the start of the process, to the hub painted)\n", "start", med(sw), med(sc)
      for (i = 1; i <= count; i++) {
        n = order[i]; worst = 0
        for (p = 1; p <= tabs[n]; p++) if ((n, p) in t) { m = med(t[n, p]); if (m > worst) worst = m }
        printf "  %-13s %8.1f %8.1f %8.1f %8d", n, med(w[n]), med(c[n]), med(b[n]), widgets[n]
        if (tabs[n]) printf " %6d %14.1f", tabs[n], worst
        printf "\n"
        if (med(w[n]) > slowest) { slowest = med(w[n]); slowname = n }
        if (med(c[n]) > slowestcpu) { slowestcpu = med(c[n]); slowcpuname = n }
      }
      printf "  %-13s %8.1f %8.1f   (the same, to the end of the tour)\n", "total", med(tw), med(tc)
      printf "%s %s %s %s\n", slowname, slowest, slowcpuname, slowestcpu > "/dev/stderr"
    }' "$tmp/tour.out" 2>"$tmp/slowest"
  local slowname slowest slowcpuname slowestcpu limit cpulimit
  read -r slowname slowest slowcpuname slowestcpu <"$tmp/slowest"
  limit=$(awk -v f="${wall[floor]}" 'BEGIN { printf "%.1f", f / 10 }')
  cpulimit=$(awk -v f="${cpu[floor]}" 'BEGIN { printf "%.1f", f / 10 }')

  local rsw rsm rtw rtm
  rsw=$(ratio "${wall[startup]}" "${wall[floor]}"); rsm=$(ratio "${rss[startup]}" "${rss[floor]}")
  rtw=$(ratio "${wall[tour]}" "${wall[floor]}"); rtm=$(ratio "${rss[tour]}" "${rss[floor]}")
  echo
  echo "  Targets ($label), against the floor of this run:"
  printf '  %-62s %9s  %s\n' "start-up wall time <= 1.15 x floor" "x$rsw" "$(verdict "$rsw" 1.15)"
  printf '  %-62s %9s  %s\n' "start-up peak memory <= 1.15 x floor" "x$rsm" "$(verdict "$rsm" 1.15)"
  printf '  %-62s %9.1f  %s\n' "slowest first build ($slowname) <= floor wall / 10 = $limit ms" "$slowest" \
    "$(verdict "$slowest" "$limit")"
  printf '  %-62s %9s  %s\n' "full tour wall time <= 1.5 x floor" "x$rtw" "$(verdict "$rtw" 1.5)"
  printf '  %-62s %9s  %s\n' "full tour peak memory <= 1.5 x floor" "x$rtm" "$(verdict "$rtm" 1.5)"
  echo "  In CPU time: start-up x$(ratio "${cpu[startup]}" "${cpu[floor]}"), tour x$(ratio "${cpu[tour]}" "${cpu[floor]}")," \
    "slowest first build $slowcpuname $(printf '%.1f' "$slowestcpu") ms against floor CPU / 10 = $cpulimit ms."
}

# Instructions executed by each program, once under callgrind.
instruction_counts() {
  if ! command -v valgrind >/dev/null; then
    echo
    echo "valgrind is not installed: no instruction counts"
    return
  fi
  declare -A ir
  local name
  for name in floor startup tour; do
    ir[$name]=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin/tavrin-bench-$name" 2>&1 >/dev/null |
      awk '/Collected :/ { print $NF }')
    [ -n "${ir[$name]}" ] || { echo "callgrind run of tavrin-bench-$name failed" >&2; exit 1; }
  done
  echo
  echo "== offscreen, instructions executed (callgrind, one run each)"
  for name in floor startup tour; do
    if [ "$name" = floor ]; then
      printf '  %-9s %14d\n' "$name" "${ir[$name]}"
    else
      printf '  %-9s %14d   x%s\n' "$name" "${ir[$name]}" "$(ratio "${ir[$name]}" "${ir[floor]}")"
    fi
  done
}

echo "Tavrin benchmarks; $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen bench "offscreen"
if [ "$instructions" = 1 ]; then QT_QPA_PLATFORM=offscreen instruction_counts; fi

if [ "$xvfb" = 1 ]; then
  if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || packaging/install-deps.sh
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xpid=$!
    export DISPLAY=$display
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  fi
  QT_QPA_PLATFORM=xcb bench "X server $DISPLAY"
fi

if [ "$listing_rounds" -gt 0 ] 2>/dev/null; then
  echo
  echo "== Running a listing: Run to the first output, against g++ <file> && ./a.out"
  "$bin/tavrin-bench-run" -n "$listing_rounds"
  echo
  echo "== The sandbox's own start: /bin/true as a learner's program, against a plain start"
  "$bin/tavrin-bench-sandbox" -n $((listing_rounds * 4))
fi
