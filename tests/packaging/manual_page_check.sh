#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The manual page as a terminal shows it, with and without UTF-8: groff has nothing to
# warn about, and every key of KEYS is named once, so the About box's Ctrl+Ü does not
# read as a second Ctrl+U where the terminal has no umlauts.
#   manual_page_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source="$2"
page="$source/ui/tarvin.1"

command -v man >/dev/null || { echo "man is missing"; exit 77; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for locale in C C.UTF-8; do
  shown="$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$shown" ] || fail "groff warns in locale $locale: $shown"
  keys="$(LC_ALL=$locale MANWIDTH=80 man -l "$page" 2>/dev/null |
    sed -n '/^KEYS/,/^[A-Z]/p' | sed -n 's/^       \(Ctrl+[^ ]*\|F[0-9]*\|Insert\)\( .*\)\{0,1\}$/\1/p')"
  [ "$(grep -c . <<< "$keys")" -ge 7 ] || fail "locale $locale: KEYS names only: $(tr '\n' ' ' <<< "$keys")"
  twice="$(sort <<< "$keys" | uniq -d)"
  [ -z "$twice" ] || fail "locale $locale: KEYS names $twice twice"
done

[ "$failures" -eq 0 ] || exit 1
echo "the manual page names each key once, with and without UTF-8"
