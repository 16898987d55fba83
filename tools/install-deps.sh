#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages Tarvin builds and tests with, if any is missing.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config
          qt6-base-dev qt6-l10n-tools libblkid-dev libasound2-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core util-linux
          e2fsprogs libfuse3-dev fuse3 dmsetup gddrescue
          clang libclang-rt-14-dev
          libnbd-dev qemu-utils nbdkit
          libtsk-dev sleuthkit
          libsystemd-dev dbus python3-dbus python3-gi weston qt6-wayland
          desktop-file-utils appstream lintian dpkg-dev fakeroot file shared-mime-info libglib2.0-bin
          xvfb openbox x11-utils xdotool x11-apps tigervnc-standalone-server
          fdisk gdisk dosfstools ntfs-3g exfatprogs xorriso mtools sleuthkit)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
