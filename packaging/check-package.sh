#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Petri net simulator authors
# SPDX-License-Identifier: GPL-3.0-or-later

# check-package.sh PACKAGE.deb DESKTOP_ID
# Lists a built package's fields and contents, and fails when a file of the
# installed tree or a dependency is missing from it, or when lintian reports an
# error or a warning.
set -eu

deb=$1 id=$2
fail() {
    echo "FAIL: $deb: $*" >&2
    exit 1
}

echo "== $deb"
dpkg-deb --field "$deb" Package Version Architecture Installed-Size Section Depends Recommends
echo "== contents"
contents=$(dpkg-deb --contents "$deb")
echo "$contents"

for file in /usr/bin/petrinet /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
    /usr/share/mime/packages/$id.xml \
    /usr/share/icons/hicolor/scalable/apps/$id.svg /usr/share/icons/hicolor/48x48/apps/$id.png \
    /usr/share/man/man1/petrinet.1.gz /usr/share/doc/petrinet/copyright /usr/share/doc/petrinet/changelog.gz; do
    echo "$contents" | grep -q " \.$file\$" || fail "no $file"
done
# Graphviz's layout, loaded by the program at the first reachability graph.
echo "$contents" | grep -q " \./usr/lib/.*petrinet/petrinet-graphviz-layout\.so\$" || fail "no layout module"

# Computed by dpkg-shlibdeps from the executable and the layout module (libgvc6,
# libcgraph6), plus the fonts written by hand.
depends=$(dpkg-deb --field "$deb" Depends)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libgvc6 libcgraph6 fonts-dejavu-core fonts-dejavu-extra; do
    echo "$depends" | tr ',' '\n' | grep -q "^ *$package\( \|$\)" || fail "does not depend on $package"
done
echo "== lintian"
command -v lintian >/dev/null 2>&1 || fail "lintian is missing: install lintian"
# Information tags are shown, but only errors and warnings fail the package.
lintian --fail-on error,warning --display-info "$deb" || fail "lintian does not accept it"
echo "PASS: $deb"
