#!/usr/bin/env bash
# Builds and runs every benchmark, each reporting against a baseline measured in
# the same run, on SQLite and on a throwaway PostgreSQL server on loopback, and
# (the delayed-network rows, PostgreSQL only) through bench/delay_proxy.py,
# which adds a round trip of 1 ms and of 5 ms.
#
# Each benchmark runs 3 times. Every line of its output that ends in
# "ratio <number>" is a row: the row is printed once, as it read in the run
# whose ratio is the median of the three. A benchmark passes when its own
# verdict (exit status 0) holds in at least 2 of the 3 runs, which for a single
# bar is the median ratio within it. Exits 0 when every benchmark passes.
#
#   bench/run.sh [benchmark ...]   (names as bench_<folder>; default: all)
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/tools/setup/common.sh"
. "$ROOT/tools/setup/pg_test_cluster.sh"

RUNS=3
all_benches=(bench_data_access bench_schema_start bench_update_apply bench_tariff_browse bench_report_pdf
  bench_rtf_load bench_synonym_import bench_measure_forms bench_quotation_recalc bench_us_tariff
  bench_printed_tariff bench_bulk_load bench_interface_export bench_delayed_network)
if [ $# -gt 0 ]; then benches=("$@"); else benches=("${all_benches[@]}"); fi

# The heading a benchmark's rows are printed under.
heading_of() {
  case "$1" in
    bench_us_tariff) echo "word search" ;;
    bench_delayed_network) echo "delayed network" ;;
    *) echo "${1#bench_}" ;;
  esac
}

orvek_install_packages || exit 1
orvek_build --target "${benches[@]}" || exit 1
orvek_pg_start || echo "Running without PostgreSQL" >&2

proxies=()
stop_all() {
  local p
  for p in "${proxies[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  orvek_pg_stop
}
trap stop_all EXIT

# Starts a delaying proxy in front of the test server; sets the named variable
# to its port.
start_proxy() {
  local var=$1 rtt=$2 port ready
  port=$(orvek_pg_free_port) || return 1
  exec {fd}< <(exec python3 "$ROOT/bench/delay_proxy.py" "$port" "$ORVEK_TEST_PG_HOST" "$ORVEK_TEST_PG_PORT" "$rtt")
  proxies+=($!)
  read -r -t 10 ready <&"$fd" || return 1
  [ "$ready" = ready ] || return 1
  export "$var=$port"
}
if [ -n "${ORVEK_TEST_PG_HOST:-}" ]; then
  start_proxy ORVEK_BENCH_PG_PORT_RTT1 1 || echo "The 1 ms proxy did not start" >&2
  start_proxy ORVEK_BENCH_PG_PORT_RTT5 5 || echo "The 5 ms proxy did not start" >&2
fi

export ORVEK_SOURCE_DIR="$ROOT"
out=$(mktemp -d /tmp/orvek-bench.XXXXXX)
rc=0
failed=()
for b in "${benches[@]}"; do
  echo "== $(heading_of "$b")"
  passes=0
  for r in $(seq 1 $RUNS); do
    if "$ROOT/build/bench/${b#bench_}/$b" >"$out/$b.$r" 2>"$out/$b.$r.err"; then
      passes=$((passes + 1))
    fi
  done
  # Rows: the key is the line with its numbers blanked; the median run's line is printed.
  for r in $(seq 1 $RUNS); do
    awk '/ratio [0-9.]+[x]?[[:space:]]*$/ {
        ratio = $0; sub(/.*ratio /, "", ratio); sub(/[x[:space:]]*$/, "", ratio)
        key = $0; gsub(/[0-9]+([.][0-9]+)?/, "#", key)
        printf "%s\t%s\t%d\t%s\n", key, ratio, FNR, $0 }' "$out/$b.$r"
  done | sort -t "$(printf '\t')" -k1,1 -k2,2g -s |
    awk -F '\t' -v runs="$RUNS" '
      { n[$1]++; line[$1, n[$1]] = $4; if (!($1 in order) || $3 < order[$1]) order[$1] = $3 }
      END { for (k in n) { m = int((n[k] + 1) / 2); printf "%d\t%s%s\n", order[k], line[k, m],
                (n[k] < runs ? "  (" n[k] " of " runs " runs)" : "") } }' |
    sort -n | cut -f2- | sed 's/^/  /'
  verdict="passes in $passes of $RUNS runs"
  if [ $passes -ge $(((RUNS + 1) / 2)) ]; then
    echo "  OK: $verdict"
  else
    echo "  OVER: $verdict"
    for r in $(seq 1 $RUNS); do grep -vE 'ratio [0-9.]+[x]?[[:space:]]*$' "$out/$b.$r" | sed 's/^/    /'; done |
      sort -u
    sed -n '1,5p' "$out/$b.1.err" | sed 's/^/    /'
    rc=1
    failed+=("$b")
  fi
done
rm -rf "$out"
if [ $rc -eq 0 ]; then
  echo "All benchmarks within their bars"
else
  echo "Over their bars: ${failed[*]}"
fi
exit $rc
