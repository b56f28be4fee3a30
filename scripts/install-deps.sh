#!/usr/bin/env bash
# Installs the Debian 12 packages the suite needs to build, run and test,
# when any of them is missing. Runs apt-get as root or through sudo.
set -euo pipefail

packages=(
  cmake g++ make clang libclang-rt-14-dev pkg-config
  qtbase5-dev qttools5-dev-tools libqt5svg5-dev libqt5webkit5-dev libqt5serialport5-dev
  qtkeychain-qt5-dev zlib1g-dev qttranslations5-l10n
  xvfb xauth x11-apps x11-utils imagemagick
  python3 python3-aiosmtpd openssl poppler-utils alsa-utils avrdude fonts-liberation2
  libgtest-dev libbenchmark-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
