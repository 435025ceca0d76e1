#!/bin/sh
# install_uninstall.sh BUILD SOURCE: an install into a temporary prefix, then
# the uninstall, leaves nothing of the install; a folder that was there
# before keeps what else it holds. The build folder's lists of a real
# install (install_manifest.txt, install_folders.txt) stay as they were.
set -eu
build=$1
source=$2
work=$(mktemp -d)
saved=$work/saved
mkdir "$saved"
for list in install_manifest.txt install_folders.txt; do
  [ -f "$build/$list" ] && cp "$build/$list" "$saved/$list"
done
restore() {
  for list in install_manifest.txt install_folders.txt; do
    if [ -f "$saved/$list" ]; then cp "$saved/$list" "$build/$list"; else rm -f "$build/$list"; fi
  done
  rm -rf "$work"
}
trap restore EXIT
fail() { echo "FAILED: $*"; exit 1; }

uninstall() {
  cmake -DMANIFEST="$build/install_manifest.txt" -DFOLDERS="$build/install_folders.txt" \
    -P "$source/cmake/uninstall.cmake" >"$work/uninstall.log" 2>&1 || fail "the uninstall failed: $(cat "$work/uninstall.log")"
}

# A prefix with a folder of its own already in it.
prefix=$work/prefix
mkdir -p "$prefix/bin"
echo other >"$prefix/bin/other-program"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "the install failed: $(cat "$work/install.log")"
for file in bin/lumivar bin/lumivar-inspect bin/lumivar-bake bin/lumivar-roomgen share/lumivar/font.bmp \
  share/lumivar/lumivar.bmp share/lumivar/027model/room.ase share/lumivar/examples/lit_room/lit_room.ase \
  share/applications/lumivar.desktop share/mime/packages/lumivar.xml share/icons/hicolor/48x48/apps/lumivar.png; do
  [ -f "$prefix/$file" ] || fail "the install has no $file"
done
if command -v help2man >/dev/null 2>&1; then
  [ -f "$prefix/share/man/man1/lumivar.1" ] || fail "the install has no manual page"
fi
grep -q '^MimeType=.*model/x-ase;' "$prefix/share/applications/lumivar.desktop" || fail "the desktop entry names no scene type"
uninstall
left=$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./bin ./bin/other-program " ] || fail "left after the uninstall: $left"

# A prefix that did not exist: it goes too; installing twice changes nothing.
prefix=$work/fresh/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "the install failed"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "the second install failed"
uninstall
[ ! -e "$work/fresh" ] || fail "left after the uninstall: $(cd "$work/fresh" && find . | tr '\n' ' ')"
echo "install and uninstall: nothing left"
