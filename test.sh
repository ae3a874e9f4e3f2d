#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL server and runs every test.
set -u
ROOT=$(cd "$(dirname "$0")" && pwd)
. "$ROOT/tools/setup/common.sh"
. "$ROOT/tools/setup/pg_test_cluster.sh"

orvek_install_packages || exit 1
orvek_build || exit 1
orvek_spanish_locale || echo "No es_MX.UTF-8 locale (run as root to make it): its PostgreSQL tests are skipped" >&2
orvek_pg_start || echo "Running without PostgreSQL: its tests are reported as skipped" >&2
cd "$ROOT/build" || exit 1
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
rc=$?
orvek_pg_stop
exit $rc
