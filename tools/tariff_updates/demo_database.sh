#!/usr/bin/env bash
# Builds the demo database of the program folder from the public tariff data, on
# first run: writes the update files into its "Actualizaciones" folder (once) and
# applies those not yet applied with the data-update interpreter. A second run
# finds them applied and changes nothing.
#   demo_database.sh <program folder> [<data folder>]
set -eu
BIN=$(cd "$1" && pwd)
DATA=${2:-}
cd "$BIN"
FILES=()
for n in 1 2 3 4 5; do FILES+=("Actualizaciones/20141231-00${n}kavel_log.log"); done
missing=0
for f in "${FILES[@]}"; do [ -f "$f" ] || missing=1; done
if [ "$missing" -eq 1 ]; then
  echo "Writing the demo update files from the public tariff data"
  if [ -n "$DATA" ]; then
    ./orvek_tariff_updates --out Actualizaciones --data "$DATA"
  else
    ./orvek_tariff_updates --out Actualizaciones
  fi
fi
./orvek_apply_updates --pending-only "${FILES[@]}"
