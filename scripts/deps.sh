#!/usr/bin/env bash
# The one list of Debian packages the project needs. Installs only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  rapidjson-dev
  liblua5.1-0-dev libluajit-5.1-dev
  libzip-dev
  libpugixml-dev
  libstb-dev
  libvorbis-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-liberation2
  libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-apps
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [[ $(id -u) -ne 0 ]]; then
  echo "missing packages; run as root:" >&2
  echo "  apt-get update && ${cmd[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
"${cmd[@]}"
