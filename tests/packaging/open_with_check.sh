#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# "Open with Tarvin" as a file manager does it, through GLib's launcher with the entries
# `cmake --install` lays out and no other: the file's MIME type comes from its name and
# contents, the entries registered for that type are listed, and a double click
# (`gio open`) starts the default one on the file. The `tarvin` the launcher finds first
# on PATH records its arguments and runs the installed program with --list in front of
# them, so the test sees what the program was started on and that it attached it.
#   open_with_check.sh BUILD_DIR
set -euo pipefail
build="$1"

for tool in gio update-desktop-database; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (tools/install-deps.sh installs it)"; exit 77; }
done
[ -f /usr/share/mime/mime.cache ] || { echo "shared-mime-info is missing"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
update-desktop-database "$stage/usr/share/applications"

# Only this test's entries and settings, whatever the machine has installed: the
# system's data folder is stood in for by one with its MIME database alone.
mkdir -p "$work/system"
ln -s /usr/share/mime "$work/system/mime"
export XDG_DATA_DIRS="$stage/usr/share:$work/system"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$work/bin"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
cat > "$work/bin/tarvin" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" > "$work/arguments.part" && mv "$work/arguments.part" "$work/arguments"
exec "$stage/usr/bin/tarvin" --list "\$@" > "$work/listing" 2>&1
SCRIPT
chmod +x "$work/bin/tarvin"
export PATH="$work/bin:$PATH"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A 4 MiB disk with a partition table: one FAT16 partition (type 06) from sector 63 on.
with_partition_table() {
  truncate -s 4M "$1"
  printf '\x80\x01\x01\x00\x06\x3f\x3f\x00\x3f\x00\x00\x00\xc1\x1f\x00\x00' |
    dd of="$1" bs=1 seek=446 conv=notrunc status=none
  printf '\x55\xaa' | dd of="$1" bs=1 seek=510 conv=notrunc status=none
}
disk="$work/my disk.img"
with_partition_table "$disk"
# A hybrid ISO 9660 image, as live systems ship: a partition table for USB sticks, and
# the primary volume descriptor that says CD001 at byte 32769.
iso="$work/live.iso"
with_partition_table "$iso"
printf '\x01CD001\x01' | dd of="$iso" bs=1 seek=32768 conv=notrunc status=none

# Opens FILE as a file manager's double click does, and waits for the launched program.
open_file() {
  rm -f "$work/arguments" "$work/listing"
  gio open "$1" || { fail "gio open $1"; return; }
  for _ in $(seq 100); do
    [ -f "$work/arguments" ] && [ -s "$work/listing" ] && sleep 0.2 && return
    sleep 0.1
  done
  fail "nothing was started for $1"
}

registered() { gio mime "$1" | sed -n 's/^[[:space:]]\{1,\}\([^ ]*\.desktop\)$/\1/p'; }
default_entry() { gio mime "$1" | sed -n 's/^Default application for .*: //p'; }

for type in application/x-raw-disk-image application/x-raw-floppy-disk-image application/x-qemu-disk \
            application/x-vmdk-disk application/x-vdi-disk application/x-vhd-disk application/x-vhdx-disk; do
  registered "$type" | grep -qx io.github.tarvin.Tarvin.desktop || fail "Tarvin is not registered for $type"
done
# A CD image is a raw disk image as well, so "Open with" offers the writing entry too;
# what a double click starts unless the user chose otherwise is the read-only one.
[ "$(default_entry application/x-cd-image)" = io.github.tarvin.Tarvin.ReadOnly.desktop ] ||
  fail "a CD image opens with '$(default_entry application/x-cd-image)'"

# (file, its MIME type, the arguments Tarvin must get, its disk's source as listed)
while IFS='|' read -r file type arguments source; do
  detected="$(gio info -a standard::content-type "$file" | sed -n 's/^ *standard::content-type: //p')"
  [ "$detected" = "$type" ] || fail "$file is detected as '$detected', not $type"
  open_file "$file"
  [ -f "$work/arguments" ] || continue
  got="$(paste -sd' ' "$work/arguments")"
  [ "$got" = "$arguments" ] || fail "opening $file started tarvin with '$got', not '$arguments'"
  [[ "$(grep -E '^1: +disk ' "$work/listing")" == *"  $source" ]] ||
    fail "tarvin did not attach $file as disk 1, from $source:
$(cat "$work/listing")"
done <<TABLE
$disk|application/x-raw-disk-image|$disk|$disk
$iso|application/x-cd-image|--read-only $iso|$iso (read-only)
TABLE

[ "$failures" -eq 0 ] || exit 1
echo "opened from the file manager's side: a disk image read-write, a CD image read-only"
