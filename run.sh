#!/usr/bin/env bash
# Installs what is missing, builds and starts ORVEK on the embedded SQLite database.
set -u
ROOT=$(cd "$(dirname "$0")" && pwd)
. "$ROOT/tools/setup/common.sh"

orvek_install_packages || exit 1
orvek_build --target orvek orvek_tariff_updates orvek_apply_updates || exit 1
# First run: the demo database from the public tariff data (a later run finds it applied).
"$ROOT/tools/tariff_updates/demo_database.sh" "$ROOT/build/bin" ||
  echo "The demo database could not be built; starting without it" >&2
cd "$ROOT/build/bin" || exit 1
exec ./orvek "$@"
