#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Petri net simulator authors
# SPDX-License-Identifier: GPL-3.0-or-later

# check-installed-tree.sh CHECK BUILD_DIR DESKTOP_ID VERSION
# Installs the build into a scratch DESTDIR under /usr, as the package does,
# and runs one check on the installed tree.
set -eu

check=$1 build=$2 id=$3 version=$4
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
share=$root/usr/share

need() {
    command -v "$1" >/dev/null 2>&1 || { echo "$1 is missing: install $2 (make test-deps)" >&2; exit 1; }
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Width, height, bit depth and colour type of a PNG, from its IHDR chunk.
png_header() {
    od -An -tu1 -j16 -N10 "$1" | awk '{ printf "%d %d %d %d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8, $9, $10 }'
}

case $check in
desktopEntryIsValid)
    need desktop-file-validate desktop-file-utils
    entry=$share/applications/$id.desktop
    [ -f "$entry" ] || fail "no $entry"
    # Hints fail it too: two main categories, say, put the entry in two menus.
    said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $said"
    [ -z "$said" ] || fail "desktop-file-validate: $said"
    grep -qx 'Name=Petri net simulator' "$entry" || fail "the entry is not named Petri net simulator"
    grep -qx 'Categories=Education;ComputerScience;' "$entry" || fail "the entry is not under Education, as computer science"
    grep -qx "Icon=$id" "$entry" || fail "the entry does not show the $id icon"
    # The entry starts what the tree installs.
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$root/usr/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
    # On X11 the window's class is the program's name (Qt takes it from argv[0]).
    grep -qx "StartupWMClass=$exec_name" "$entry" || fail "StartupWMClass is not $exec_name"
    ;;
metainfoIsValid)
    need appstreamcli appstream
    metainfo=$share/metainfo/$id.metainfo.xml
    [ -f "$metainfo" ] || fail "no $metainfo"
    # Pedantic remarks count too; the validator passes them with status 0.
    said=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) || fail "appstreamcli: $said"
    ! echo "$said" | grep -q '^[EWIP]: ' || fail "appstreamcli: $said"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo does not launch $id.desktop"
    grep -q '<description>' "$metainfo" || fail "the metainfo has no description"
    grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the metainfo does not name the program's license"
    grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"
    ;;
iconsHaveTheirSizes)
    svg=$share/icons/hicolor/scalable/apps/$id.svg
    png=$share/icons/hicolor/48x48/apps/$id.png
    [ -f "$svg" ] || fail "no $svg"
    grep -q '<svg[^>]*viewBox="0 0 48 48"' "$svg" || fail "$svg is not a square 48-unit drawing"
    [ -f "$png" ] || fail "no $png"
    head -c 8 "$png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "$png is not a PNG"
    # 48 x 48, 8 bits a channel, colour type 6 (RGBA)
    [ "$(png_header "$png")" = "48 48 8 6" ] || fail "$png is $(png_header "$png") (width height depth type), not 48 48 8 6"
    ;;
releaseNotesAgree)
    # The metainfo's newest release, the changelog's newest entry and project()
    # name one version and one day.
    metainfo=$share/metainfo/$id.metainfo.xml
    changelog=$root/usr/share/doc/petrinet/changelog.gz
    [ -f "$metainfo" ] || fail "no $metainfo"
    [ -f "$changelog" ] || fail "no $changelog"
    release=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo" | head -n 1)
    [ "${release% *}" = "$version" ] || fail "the metainfo's newest release is ${release% *}, not $version"
    entry_version=$(gzip -dc "$changelog" | sed -n 's/^petrinet (\([^)]*\)).*/\1/p' | head -n 1)
    [ "$entry_version" = "$version" ] || fail "the changelog's newest entry is $entry_version, not $version"
    # " -- Name <mail>  Wed, 16 Dec 2026 12:00:00 +0000": the day as written.
    entry_day=$(gzip -dc "$changelog" | sed -n 's/^ -- .*>  [A-Za-z]*, *\([0-9]* [A-Za-z]* [0-9]*\) .*/\1/p' | head -n 1)
    entry_date=$(date -d "$entry_day" +%F) || fail "the changelog's newest entry has no date"
    [ "$entry_date" = "${release#* }" ] || fail "the changelog's newest entry is of $entry_date, the metainfo's of ${release#* }"
    ;;
manualPageIsClean)
    need man man-db
    page=$share/man/man1/petrinet.1.gz
    [ -f "$page" ] || fail "no $page"
    # As lintian reads it: any message of groff or man is a fault of the page.
    said=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
        fail "man: $said"
    [ -z "$said" ] || fail "man: $said"
    # The one-line description that apropos and whatis show.
    whatis=$(lexgrog "$page") || fail "lexgrog finds no NAME line in $page"
    echo "$whatis" | grep -q ': "petrinet - [a-z]' || fail "the NAME line is not \"petrinet - what it does\": $whatis"
    gzip -dc "$page" | grep -q "^\.TH PETRINET 1 .*\"petrinet $version\"" || fail "the manual page is not of version $version"
    ;;
netFilesHaveTheirType)
    need update-mime-database shared-mime-info
    entry=$share/applications/$id.desktop
    package=$share/mime/packages/$id.xml
    metainfo=$share/metainfo/$id.metainfo.xml
    [ -f "$package" ] || fail "no $package"
    type=$(sed -n 's/^MimeType=\(.*\);$/\1/p' "$entry")
    [ -n "$type" ] || fail "the desktop entry opens no type of file"
    grep -q '^Exec=petrinet %f$' "$entry" || fail "the desktop entry does not hand the program a file (Exec=petrinet %f)"
    grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "the metainfo does not say the program opens $type"
    # A database built from the package alone: it must be valid, and name the
    # type by the file's suffix and by its root element.
    mkdir -p "$root/mime/packages"
    cp "$package" "$root/mime/packages/"
    # (In the data folders it searches, so that it says nothing of them.)
    said=$(XDG_DATA_HOME=$root update-mime-database "$root/mime" 2>&1) || fail "update-mime-database: $said"
    [ -z "$said" ] || fail "update-mime-database: $said"
    grep -q "^[0-9]*:$type:\*\.pnml$" "$root/mime/globs2" || fail "*.pnml is not of type $type"
    grep -qx "http://www.pnml.org/version-2009/grammar/pnml pnml $type" "$root/mime/XMLnamespaces" ||
        fail "a <pnml> of the PNML namespace is not of type $type"
    ;;
programAnnouncesItsDesktopId)
    # The running window is matched with its entry by this name.
    [ -x "$root/usr/bin/petrinet" ] || fail "no /usr/bin/petrinet"
    grep -qa "$id" "$root/usr/bin/petrinet" || fail "/usr/bin/petrinet does not set the desktop file name $id"
    ;;
layoutModuleBesideTheProgram)
    # The program loads Graphviz's layout from this module, found relative to itself.
    module=$(find "$root/usr" -name petrinet-graphviz-layout.so)
    [ -n "$module" ] || fail "no petrinet-graphviz-layout.so installed"
    relative=$(realpath --relative-to="$root/usr/bin" "$module")
    grep -qa "$relative" "$root/usr/bin/petrinet" || fail "/usr/bin/petrinet does not look for its layout module at $relative"
    missing=$(ldd "$module" | grep 'not found' || true)
    [ -z "$missing" ] || fail "the layout module lacks libraries: $missing"
    nm -D --defined-only "$module" | grep -q ' T petrinet_graphviz_layout$' ||
        fail "the layout module does not export petrinet_graphviz_layout"
    ;;
*)
    fail "unknown check $check"
    ;;
esac
echo "PASS: $check"
