#!/usr/bin/env bash
# Installs what is missing, builds and starts ORVEK on the embedded SQLite database.
set -u
ROOT=$(cd "$(dirname "$0")" && pwd)
. "$ROOT/tools/setup/common.sh"

orvek_install_packages || exit 1
orvek_build --target orvek || exit 1
cd "$ROOT/build/bin" || exit 1
exec ./orvek "$@"
