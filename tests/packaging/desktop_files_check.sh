#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The desktop entries and the AppStream metainfo as `cmake --install` lays them out:
# both validate, every MIME type they name is one Debian's shared-mime-info knows by
# that name (an alias would not match what a file manager detects), the metainfo lists
# exactly the entries' types, the icon they name is installed under that name, and
# each screenshot the metainfo names by its public address is in docs/.
#   desktop_files_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"

for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (tools/install-deps.sh installs it)"; exit 77; }
done
[ -d /usr/share/mime/application ] || { echo "shared-mime-info is missing"; exit 77; }

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
share="$stage/usr/share"
main="$share/applications/io.github.tarvin.Tarvin.desktop"
read_only="$share/applications/io.github.tarvin.Tarvin.ReadOnly.desktop"
metainfo="$share/metainfo/io.github.tarvin.Tarvin.metainfo.xml"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

desktop-file-validate "$main" "$read_only" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"

key() { sed -n "s/^$2=//p" "$1" | head -n1; }
mime_types() { key "$1" MimeType | tr ';' '\n' | sed '/^$/d'; }

for entry in "$main" "$read_only"; do
  for type in $(mime_types "$entry"); do
    [ -f "/usr/share/mime/$type.xml" ] || fail "$(basename "$entry"): $type is no MIME type of shared-mime-info"
  done
done

# A CD image opens read-only: only the read-only entry takes it.
mime_types "$main" | grep -qx application/x-cd-image && fail "the writing entry takes CD images"
[ "$(key "$read_only" Exec)" = "tarvin --read-only %F" ] || fail "read-only entry runs '$(key "$read_only" Exec)'"
[ "$(key "$main" Exec)" = "tarvin %F" ] || fail "main entry runs '$(key "$main" Exec)'"

entry_types="$( (mime_types "$main"; mime_types "$read_only") | sort -u)"
metainfo_types="$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$metainfo" | sort -u)"
[ "$entry_types" = "$metainfo_types" ] ||
  fail "metainfo media types differ from the entries' MIME types:$(diff <(echo "$entry_types") <(echo "$metainfo_types") | sed -n 's/^[<>]/ &/p' | tr '\n' ' ')"

# Both languages: each text a user reads in a launcher or a software centre is there in
# English, the untranslated default, and in German.
for entry in "$main" "$read_only"; do
  for k in GenericName Comment; do
    [ -n "$(key "$entry" "$k")" ] && [ -n "$(key "$entry" "$k\\[de\\]")" ] ||
      fail "$(basename "$entry"): $k not in English and German"
  done
done
actions="$(sed -n '/^\[Desktop Action/,$p' "$main")"
[ "$(grep -c '^Name=' <<<"$actions")" = "$(grep -c '^Name\[de\]=' <<<"$actions")" ] ||
  fail "an action of $(basename "$main") has no German name"
for element in summary p li caption; do
  english="$(grep -c "<$element>" "$metainfo" || true)"
  german="$(grep -c "<$element xml:lang=\"de\">" "$metainfo" || true)"
  # The entry's own name, "Tarvin", is the same in both.
  [ "$english" = "$german" ] || fail "metainfo: $english <$element> in English, $german in German"
done

launchable="$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")"
[ "$launchable" = "$(basename "$main")" ] || fail "metainfo launches '$launchable'"
icon="$(sed -n 's|.*<icon type="stock">\(.*\)</icon>.*|\1|p' "$metainfo")"
for entry in "$main" "$read_only"; do
  [ "$(key "$entry" Icon)" = "$icon" ] || fail "$(basename "$entry") shows icon '$(key "$entry" Icon)', the metainfo '$icon'"
done
for size in 16x16 48x48 256x256; do
  [ -f "$share/icons/hicolor/$size/apps/$icon.png" ] || fail "no $size icon named $icon"
done
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon named $icon"

screenshots="$(sed -n 's|.*<image type="source"[^>]*>https://raw.githubusercontent.com/tarvin/tarvin/main/\([^<]*\)</image>.*|\1|p' "$metainfo")"
[ "$(echo "$screenshots" | grep -c .)" = "$(grep -c '<image' "$metainfo")" ] || fail "a screenshot is not in the repository"
for picture in $screenshots; do
  [ -f "$source/$picture" ] || fail "the metainfo shows $picture, which is not there"
done

[ "$failures" -eq 0 ] || exit 1
echo "desktop entries, metainfo, MIME types and icon agree"
