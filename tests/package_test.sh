#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages twice as a packager would (./build.sh package: dpkg-buildpackage
# from debian/), and checks that the two builds are the same bytes, that the package names what
# it needs, and that lintian, pedantic tags too, finds nothing in the .changes; then the source
# package (./build.sh source-package) the same way, unpacked and built again.
#   package_test.sh
set -euo pipefail
# hardening-check and file read the tools' English output, whatever the user's locale.
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

fail() {
    echo "$*" >&2
    exit 1
}

for round in first second; do
    ./build.sh package > "$dir/$round.log" 2>&1 || { tail -50 "$dir/$round.log" >&2; fail "the package build failed"; }
    mkdir "$dir/$round"
    cp build/package/*.deb build/package/*.changes build/package/*.buildinfo "$dir/$round/"
done
deb=$(ls "$dir"/first/veltrane_*.deb)
dbgsym=$(ls "$dir"/first/veltrane-dbgsym_*.deb)
for package in "$deb" "$dbgsym"; do
    [[ $(sha256sum < "$package") == $(sha256sum < "$dir/second/$(basename "$package")") ]] ||
        fail "two builds of the same tree differ: $(basename "$package")"
done

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6svg6 libsodium23 libisal2 qt6-qpa-plugins fonts-dejavu-core \
    fonts-dejavu-extra; do
    [[ $depends == *"$library"* ]] || fail "the package does not depend on $library: $depends"
done
# Nothing it names is missing from Debian 12, which has no qt6-svg-plugins.
for field in Recommends Suggests; do
    [[ $(dpkg-deb -f "$deb" "$field") != *qt6-svg-plugins* ]] || fail "$field names qt6-svg-plugins"
done
[[ $(dpkg-deb -f "$deb" Recommends) == *qt6-translations-l10n* ]] ||
    fail "the package does not recommend qt6-translations-l10n"
[[ $(dpkg-deb -f "$deb" Suggests) == *bash-completion* ]] ||
    fail "the package does not suggest bash-completion"
dpkg-deb -c "$deb" > "$dir/contents"
for file in usr/bin/veltrane usr/bin/veltrane-cli usr/share/applications/app.veltrane.veltrane.desktop \
    usr/share/man/man1/veltrane-cli.1.gz usr/share/doc/veltrane/copyright \
    usr/share/doc/veltrane/changelog.Debian.gz usr/share/lintian/overrides/veltrane; do
    grep -q " \./$file\$" "$dir/contents" || fail "the package lacks $file"
done
# The debug symbols are in their own package, and the programs in the main one carry none.
dpkg-deb -c "$dbgsym" > "$dir/symbols"
grep -q '\./usr/lib/debug/.build-id/.*\.debug$' "$dir/symbols" ||
    fail "veltrane-dbgsym holds no debug symbols"
dpkg-deb -x "$deb" "$dir/root"
[[ $(file "$dir/root/usr/bin/veltrane-cli") == *stripped* && \
    $(file "$dir/root/usr/bin/veltrane-cli") != *"not stripped"* ]] || fail "veltrane-cli is not stripped"
# Stack protector, _FORTIFY_SOURCE, relro and bind-now, as Debian checks them. Debian 12's C start
# files carry no control-flow marks, so no program linked here can have them.
for program in veltrane veltrane-cli; do
    hardening-check --nocfprotection "$dir/root/usr/bin/$program" > "$dir/hardening" ||
        { cat "$dir/hardening" >&2; fail "the packaged $program is not hardened"; }
done
version=$(dpkg-deb -f "$deb" Version)
[[ $version == "$(dpkg-parsechangelog -l debian/changelog -S Version)" && $version == *-1 ]] ||
    fail "the package's version is not the changelog's, with its Debian revision: $version"
# Debian's own checks, pedantic ones too, find nothing; a tag the package must carry is
# overridden in debian/veltrane.lintian-overrides with its reason.
changes=$(ls "$dir"/first/*.changes)
lintian --fail-on error,warning,info,pedantic --info --pedantic "$changes" > "$dir/lintian" 2>&1 ||
    { cat "$dir/lintian" >&2; fail "lintian found problems in the packages"; }
echo "packaged twice, the same bytes: $(cd "$dir/first" && ls ./*.deb | xargs -n1 basename | tr '\n' ' ')"

# The source package: the same bytes twice, lintian-clean, and what dpkg-source unpacks is the
# tree and builds the packages.
for round in first second; do
    ./build.sh source-package > "$dir/source-$round.log" 2>&1 ||
        { tail -50 "$dir/source-$round.log" >&2; fail "the source package build failed"; }
    mkdir "$dir/source-$round"
    cp build/source/*.dsc build/source/*.tar.xz build/source/*_source.changes \
        build/source/*_source.buildinfo "$dir/source-$round/"
done
for file in "$dir"/source-first/*.tar.xz "$dir"/source-first/*.dsc; do
    cmp -s "$file" "$dir/source-second/$(basename "$file")" ||
        fail "two source packages of the same tree differ: $(basename "$file")"
done
lintian --fail-on error,warning,info,pedantic --info --pedantic \
    "$(ls "$dir"/source-first/*_source.changes)" > "$dir/source-lintian" 2>&1 ||
    { cat "$dir/source-lintian" >&2; fail "lintian found problems in the source package"; }
(cd "$dir" && dpkg-source -x source-first/*.dsc unpacked > /dev/null 2>&1) ||
    fail "dpkg-source cannot unpack the source package"
diff -r -x .pc -x files build/source/veltrane-* "$dir/unpacked" > "$dir/source-diff" ||
    { cat "$dir/source-diff" >&2; fail "the source package does not unpack to the tree"; }
(cd "$dir/unpacked" && dpkg-buildpackage -us -uc -b > "$dir/unpacked.log" 2>&1) ||
    { tail -50 "$dir/unpacked.log" >&2; fail "the unpacked source package does not build"; }
# Debian's flags reach each compile line once.
if grep -E -- '-D_FORTIFY_SOURCE=2 .*-D_FORTIFY_SOURCE=2|-fstack-protector-strong .*-fstack-protector-strong' \
    "$dir/unpacked.log" > /dev/null; then
    fail "a compile line names Debian's hardening flags twice"
fi
echo "the source package unpacks to the tree and builds"
