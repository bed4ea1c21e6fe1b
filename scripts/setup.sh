#!/usr/bin/env bash
# Installs the Debian packages the editor, its tests and benchmarks need, when they are missing:
# the toolkit and libraries, the test tools (attr and acl for saves that keep extended
# attributes and ACLs), and the programs the Programme menu starts
# (xdg-open for documents and addresses, xterm as terminal, xcalc as calculator).
set -euo pipefail
PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-translations-l10n libqscintilla2-qt6-dev
  libgl-dev libjpeg62-turbo-dev libgtest-dev libbenchmark-dev dos2unix xvfb xauth xdotool imagemagick
  x11-utils x11-xserver-utils fonts-dejavu-core clang libclang-rt-14-dev attr acl
  xdg-utils xterm x11-apps)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -q
  "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
