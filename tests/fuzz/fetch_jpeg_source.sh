#!/bin/sh
# fetch_jpeg_source.sh OUT: the Debian source of the JPEG library this
# machine's headers come from (libjpeg62-turbo-dev), unpacked with Debian's
# patches into OUT/src, for a build with the fuzzer's instrumentation.
#
# The machine's own package sources are asked for source packages in a
# private apt state under OUT: nothing of the system's apt set-up changes.
# apt checks the download against the signed index, as for any package.
# Exit status 1, after one line that says why, when the source cannot be had
# (no network, no source index); the caller then uses the system library.
set -eu
mkdir -p "$1"
out=$(cd "$1" && pwd)
if [ -f "$out/src/jpeglib.h" ]; then exit 0; fi
state=$out/apt
rm -rf "$state" "$out/src"
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/sources.list.d"
: > "$state/sources.list"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >> "$state/sources.list"
fi
for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  case $f in
    *.list) sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" >> "$state/sources.list" ;;
    *.sources) sed 's/^Types:.*/Types: deb-src/' "$f" > "$state/sources.list.d/$(basename "$f")" ;;
  esac
done
apt_options="-o Dir::Etc::SourceList=$state/sources.list -o Dir::Etc::SourceParts=$state/sources.list.d
  -o Dir::State::Lists=$state/lists -o Dir::Cache=$state/cache -o Debug::NoLocking=1 -o APT::Sandbox::User=root"
version=$(dpkg-query -W -f='${source:Version}' libjpeg62-turbo-dev 2>/dev/null || true)
package=$(dpkg-query -W -f='${source:Package}' libjpeg62-turbo-dev 2>/dev/null || echo libjpeg-turbo)
if ! apt-get $apt_options -qq update >"$state/update.log" 2>&1; then
  echo "fetch_jpeg_source: the package sources give no source index (see $state/update.log)"
fi
cd "$out"
if ! apt-get $apt_options -qq source --download-only "$package${version:+=$version}" >"$state/source.log" 2>&1; then
  echo "fetch_jpeg_source: the source of $package $version cannot be had (see $state/source.log)"
  exit 1
fi
dpkg-source -x ./*.dsc src >"$state/unpack.log" 2>&1 || {
  echo "fetch_jpeg_source: the source of $package $version does not unpack (see $state/unpack.log)"
  exit 1
}
