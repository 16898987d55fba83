#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds Tarvin's Debian package with CPack (a Release build without tests, in
# build-package/) and checks it: the desktop entries and the AppStream metainfo as
# installed, the library search paths, lintian (fails on errors), and the unpacked
# program. As root, and only where no Tarvin is installed yet, it also installs the
# package with dpkg, starts /usr/bin/tarvin and removes the package again.
#   tools/package.sh     leaves build-package/tarvin_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

dir=build-package
# Debian's hardening flags, all of them, as dpkg-buildpackage would give them; passed on
# every run, so an existing build-package/ cannot keep other ones.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
# Installed under /usr, the private libraries go to /usr/lib/<multiarch>/tarvin: outside
# ldconfig's folders, so the package calls no ldconfig.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DTARVIN_SANITIZE=OFF \
      -DTARVIN_BUILD_TESTS=OFF -DTARVIN_BUILD_BENCHMARKS=OFF \
      -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
      -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
      -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$dir" -j"$(nproc)"

rm -f "$dir"/tarvin_*.deb
(cd "$dir" && cpack -G DEB)
debs=("$dir"/tarvin_*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "cpack made no single tarvin_*.deb in $dir" >&2
  exit 1
fi
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
echo "== $deb"
dpkg-deb -f "$deb"

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

echo "== desktop entries and metainfo as installed"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/io.github.tarvin.Tarvin.metainfo.xml

echo "== library search paths: only \$ORIGIN-relative ones"
bad=0
while IFS= read -r -d '' file; do
  [ "$(head -c4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
  while read -r entry; do
    case "$entry" in
      '$ORIGIN'|'$ORIGIN/'*) ;;
      *) echo "${file#"$unpacked"}: search path entry '$entry'" >&2; bad=1 ;;
    esac
  done < <(readelf -d "$file" | sed -n 's/.*Library r\(un\)\{0,1\}path: \[\(.*\)\]/\2/p' | tr ':' '\n')
done < <(find "$unpacked" -type f -print0)
[ "$bad" -eq 0 ]

echo "== the unpacked program"
unset LD_LIBRARY_PATH
[ "$("$unpacked/usr/bin/tarvin" --version)" = "tarvin $version" ]

echo "== lintian"
lintian --fail-on error "$deb"

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the package was not installed"
  exit 0
fi
if dpkg-query -W -f='${Status}' tarvin 2>/dev/null | grep -q 'install ok installed'; then
  echo "a Tarvin is installed already: left as it is, the package was not installed"
  exit 0
fi
echo "== dpkg -i, start, dpkg -r"
trap 'dpkg --purge tarvin >/dev/null || true; rm -rf "$unpacked"' EXIT
dpkg -i "$deb"
[ "$(/usr/bin/tarvin --version)" = "tarvin $version" ]
/usr/bin/tarvin --list
dpkg -r tarvin
[ ! -e /usr/bin/tarvin ]
trap 'rm -rf "$unpacked"' EXIT
echo "package $deb: built, checked, installed, started and removed"
