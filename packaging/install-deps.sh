#!/usr/bin/env bash
# Installs the Debian 12 packages Tavrin needs to build, run and test, if
# any are missing. Runs apt-get (update included) only when something is
# missing. Needs root, or sudo.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  # the sample checks build every listing with clang++ as well
  clang
  # Run links learners' programs with the fastest linker installed
  lld mold
  # Step Through drives gdb
  gdb
  # learners' programs, their compile and gdb run in its sandbox
  bubblewrap
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libxcb1-dev
  fonts-liberation
  # packaging and platform checks
  desktop-file-utils appstream dpkg-dev file lintian
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  # the real window under a virtual display
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
