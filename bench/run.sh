#!/usr/bin/env bash
# Builds and runs every benchmark, each reporting against a baseline measured in
# the same run, on SQLite and on a throwaway PostgreSQL server on loopback.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/tools/setup/common.sh"
. "$ROOT/tools/setup/pg_test_cluster.sh"

orvek_install_packages || exit 1
benches=(bench_data_access bench_schema_start bench_update_apply bench_tariff_browse bench_report_pdf bench_rtf_load bench_synonym_import
  bench_measure_forms bench_quotation_recalc bench_us_tariff bench_printed_tariff bench_bulk_load
  bench_interface_export)
orvek_build --target "${benches[@]}" || exit 1
orvek_pg_start || echo "Running without PostgreSQL" >&2
export ORVEK_SOURCE_DIR="$ROOT"
rc=0
for b in "${benches[@]}"; do
  echo "== $b"
  "$ROOT/build/bench/${b#bench_}/$b" || rc=1
done
orvek_pg_stop
exit $rc
