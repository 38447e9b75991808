#!/usr/bin/env bash
# Installs the build into a throwaway prefix and checks the tree, the desktop entry and the
# project file type; then builds the Debian package and checks its contents and dependencies.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

cmake --install "$build" --prefix "$root/usr" >/dev/null
for f in bin/vemo bin/vemoc share/applications/vemo.desktop share/mime/packages/vemo.xml \
         share/icons/hicolor/16x16/apps/vemo.png share/icons/hicolor/256x256/apps/vemo.png; do
  [ -e "$root/usr/$f" ] || { echo "missing from the installed tree: $f"; exit 1; }
done
desktop-file-validate "$root/usr/share/applications/vemo.desktop"
grep -q '^MimeType=application/x-vemo-project;$' "$root/usr/share/applications/vemo.desktop"

# The shared MIME database built from the installed type knows .vem files.
update-mime-database "$root/usr/share/mime"
grep -q 'application/x-vemo-project:\*\.vem' "$root/usr/share/mime/globs"

# The Debian package: what it holds and what it needs.
(cd "$build" && cpack -G DEB -B "$root/package" >/dev/null)
deb=$(ls "$root"/package/vemo_*.deb)
contents=$(dpkg-deb --contents "$deb")
for f in ./usr/bin/vemo ./usr/bin/vemoc ./usr/share/applications/vemo.desktop \
         ./usr/share/mime/packages/vemo.xml; do
  grep -q " $f\$" <<<"$contents" || { echo "missing from the package: $f"; exit 1; }
done
depends=$(dpkg-deb --field "$deb" Depends)
for d in libqt6widgets6 fonts-noto-cjk qt6-qpa-plugins; do
  grep -q "$d" <<<"$depends" || { echo "the package does not depend on $d: $depends"; exit 1; }
done
# Unpacked into a throwaway root, the command line tool runs.
dpkg-deb -x "$deb" "$root/unpacked"
"$root/unpacked/usr/bin/vemoc" --version | grep -q '^vemoc '
echo "installed tree and package are complete"
