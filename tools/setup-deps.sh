#!/usr/bin/env bash
# Installs the Debian packages the game builds and tests with, and generates one locale that writes
# numbers with a decimal comma, so the tests that read saves under such a locale run. Safe to run again:
# it only asks apt-get for what is missing, refreshes the package lists only when a package cannot be
# found, generates the locale only when it is missing, and uses sudo when not run as root.
set -euo pipefail

# A decimal-comma locale for the tests; its data comes with the locales package.
comma_locale=de_DE

packages=(
  cmake ninja-build g++ pkg-config
  clang-14 clang-tidy-14 libclang-rt-14-dev python3
  libsdl2-dev libsdl2-mixer-dev
  libgles-dev libegl-dev libgl1-mesa-dri
  libbullet-dev libbox2d-dev librecast-dev
  libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth locales
)

has_comma_locale() {
  locale -a 2>/dev/null | grep -qix "${comma_locale}\.utf-\?8"
}

missing=()
for pkg in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
if [[ ${#missing[@]} -eq 0 ]] && has_comma_locale; then
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]} ${comma_locale}.UTF-8" >&2; exit 1; }
  sudo_cmd=(sudo)
fi

if [[ ${#missing[@]} -gt 0 ]]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    echo "setup: refreshing the package lists"
    "${sudo_cmd[@]}" apt-get update
    "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
  fi
fi

if ! has_comma_locale; then
  echo "setup: generating the ${comma_locale}.UTF-8 locale"
  "${sudo_cmd[@]}" localedef -i "$comma_locale" -c -f UTF-8 -A /usr/share/locale/locale.alias "${comma_locale}.UTF-8"
fi
