# Shared steps of ./run.sh and ./test.sh: install what is missing, configure and build.
# Sourced, not run. Expects ROOT to be the source folder.

ORVEK_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc libsqlite3-dev
  libcurl4-openssl-dev libzip-dev libxlsxwriter-dev libsodium-dev libpq-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  postgresql poppler-utils antiword fonts-dejavu-core xdg-utils clang-format locales
  python3-aiosmtpd openssl python3-pyftpdlib tinyproxy qt6-translations-l10n
)

orvek_install_packages() {
  local missing=()
  local p
  for p in "${ORVEK_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null || {
      echo "apt-get install failed" >&2
      return 1
    }
  else
    echo "These Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}

# The system locale es_MX.UTF-8, which the PostgreSQL tests of a database with
# a Spanish collation need: made (one locale, about a second) when it is missing
# and the set-up runs as root. Fails when it is missing and cannot be made.
orvek_spanish_locale() {
  locale -a 2>/dev/null | grep -qiE '^es_MX\.utf-?8$' && return 0
  [ "$(id -u)" -eq 0 ] || return 1
  localedef -i es_MX -f UTF-8 es_MX.UTF-8 >/dev/null 2>&1
}

# ORVEK_WERROR=ON in the environment makes warnings errors (CI); any other run builds without.
orvek_build() {
  local build="$ROOT/build"
  cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEK_WERROR="${ORVEK_WERROR:-OFF}" >/dev/null ||
    return 1
  cmake --build "$build" --parallel "$(nproc)" "$@"
}
