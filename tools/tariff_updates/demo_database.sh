#!/usr/bin/env bash
# Builds the demo database of the program folder from the public data, on first
# run: writes the update files into its "Actualizaciones" folder (once) and
# applies those not yet applied with the data-update interpreter, to the
# database that section [FM3MSS] of the folder's Orvek.ini names (SQLite's
# BaseDatos/orvek.db when it names none). A second run finds them applied and changes
# nothing.
#   demo_database.sh [--tools <folder>] <program folder> [<data folder>]
# --tools names the folder of orvek_tariff_updates and orvek_apply_updates
# (default: the program folder).
set -eu
TOOLS=""
if [ "${1:-}" = "--tools" ]; then
  TOOLS=$(cd "$2" && pwd)
  shift 2
fi
BIN=$(cd "$1" && pwd)
DATA=${2:-}
TOOLS=${TOOLS:-$BIN}
cd "$BIN"
mapfile -t NAMES < <("$TOOLS/orvek_tariff_updates" --list)
[ ${#NAMES[@]} -gt 0 ] || { echo "orvek_tariff_updates --list named no file" >&2; exit 1; }
FILES=()
missing=0
for n in "${NAMES[@]}"; do
  FILES+=("Actualizaciones/$n")
  [ -f "Actualizaciones/$n" ] || missing=1
done
if [ "$missing" -eq 1 ]; then
  echo "Writing the demo update files from the public data"
  if [ -n "$DATA" ]; then
    "$TOOLS/orvek_tariff_updates" --out Actualizaciones --data "$DATA"
  else
    "$TOOLS/orvek_tariff_updates" --out Actualizaciones
  fi
fi
"$TOOLS/orvek_apply_updates" --pending-only "${FILES[@]}"
