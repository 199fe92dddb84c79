#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Petri net simulator authors
# SPDX-License-Identifier: GPL-3.0-or-later

# check-licenses.sh CHECK SOURCE_DIR
# Checks that every file of the project names its license (reuseLint), that
# the project's files are the ones a release ships (reuseLintLooksAtTheProject),
# and that tools/add-license-headers puts headers where each kind of file keeps
# them (headerScript).
set -eu

check=$1 source=$2
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
need() {
    command -v "$1" >/dev/null 2>&1 || { echo "$1 is missing: install $2 (make test-deps)" >&2; exit 1; }
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# copy_project SOURCE TARGET: the project's files, as a release ships them.
# In a git checkout they are the files git tracks (a log or a note left in the
# checkout is none of them); in an unpacked release, every file but those of
# build trees (folders holding a CMakeCache.txt).
copy_project() {
    mkdir -p "$2"
    if command -v git >/dev/null 2>&1 &&
        [ "$(git -C "$1" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$1" && pwd -P)" ]; then
        # Tracked files deleted in the checkout are gone from it: none to check.
        git -C "$1" ls-files -z | tar -C "$1" --null --files-from=- --ignore-failed-read -cf - 2>/dev/null |
            tar -C "$2" -xf -
    else
        tar -C "$1" --exclude-tag-all=CMakeCache.txt -cf - . | tar -C "$2" -xf -
    fi
}

case $check in
reuseLint)
    need reuse reuse
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    copy_project "$source" "$scratch/project"
    reuse --root "$scratch/project" lint || fail "a file does not name its license: run tools/add-license-headers"
    ;;
reuseLintLooksAtTheProject)
    need git git
    need reuse reuse
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    repo=$scratch/repo
    mkdir -p "$repo/LICENSES"
    cp "$source/LICENSES/GPL-3.0-or-later.txt" "$repo/LICENSES/"
    cd "$repo"
    git init -q .
    # REUSE-IgnoreStart
    for file in main.cpp window.cpp; do
        printf '// SPDX-FileCopyrightText: 2026 The Petri net simulator authors\n// SPDX-License-Identifier: GPL-3.0-or-later\n' >$file
    done
    # REUSE-IgnoreEnd
    git add -A
    lint() { sh "$self" reuseLint "$repo" >"$scratch/lint.log" 2>&1; }
    lint || fail "a project with every file licensed does not pass: $(cat "$scratch/lint.log")"

    printf 'a log of make test\n' >test.log
    lint || fail "a file git does not track fails the check: $(cat "$scratch/lint.log")"
    git add test.log
    ! lint || fail "a tracked file without a license passes"
    git rm -q --cached test.log
    rm window.cpp
    lint || fail "a tracked file deleted in the checkout fails the check: $(cat "$scratch/lint.log")"

    # An unpacked release: no git to ask, every file but build trees'.
    rm -rf .git
    ! lint || fail "without git, a file without a license passes"
    rm test.log
    mkdir build
    : >build/CMakeCache.txt
    printf 'built\n' >build/log.txt
    lint || fail "without git, a build tree fails the check: $(cat "$scratch/lint.log")"
    ;;
headerScript)
    need git git
    need reuse reuse
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    repo=$scratch/repo want=$scratch/want
    mkdir -p "$repo/LICENSES" "$repo/tools" "$repo/doc" "$want"
    cp "$source/LICENSES/"*.txt "$repo/LICENSES/"
    cp "$source/tools/add-license-headers" "$repo/tools/"
    cd "$repo"
    git init -q .

    # The scratch files hold license tags of their own, which are not this
    # file's: reuse does not read them.
    # REUSE-IgnoreStart
    # One file of every kind, as it is before and as it must be after.
    printf '#!/bin/sh\necho run\n' >run
    chmod +x run
    printf '#!/bin/sh\n# SPDX-FileCopyrightText: 2026 The Petri net simulator authors\n# SPDX-License-Identifier: GPL-3.0-or-later\n\necho run\n' >"$want/run"
    printf 'int main() {}\n' >main.cpp
    printf '// SPDX-FileCopyrightText: 2026 The Petri net simulator authors\n// SPDX-License-Identifier: GPL-3.0-or-later\n\nint main() {}\n' >"$want/main.cpp"
    printf 'project(x)\n' >CMakeLists.txt
    printf '# SPDX-FileCopyrightText: 2026 The Petri net simulator authors\n# SPDX-License-Identifier: GPL-3.0-or-later\n\nproject(x)\n' >"$want/CMakeLists.txt"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<component/>\n' >app.metainfo.xml.in
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<!--\nSPDX-FileCopyrightText: 2026 The Petri net simulator authors\nSPDX-License-Identifier: CC0-1.0\n-->\n<component/>\n' >"$want/app.metainfo.xml.in"
    printf '<svg/>\n' >icon.svg
    printf '<!--\nSPDX-FileCopyrightText: 2026 The Petri net simulator authors\nSPDX-License-Identifier: GPL-3.0-or-later\n-->\n<svg/>\n' >"$want/icon.svg"
    printf '# Title\n' >README.md
    printf '<!--\nSPDX-FileCopyrightText: 2026 The Petri net simulator authors\nSPDX-License-Identifier: GPL-3.0-or-later\n-->\n\n# Title\n' >"$want/README.md"
    printf '.TH X 1\n' >doc/x.1.in
    printf '.\\" SPDX-FileCopyrightText: 2026 The Petri net simulator authors\n.\\" SPDX-License-Identifier: GPL-3.0-or-later\n.TH X 1\n' >"$want/x.1.in"
    # A changelog longer than the 4 KiB that reuse reads of a file.
    for version in $(seq 30 -1 1); do
        printf 'x (1.%s) unstable; urgency=medium\n\n  * What changed in release %s of the program, in a line or two.\n\n -- A <a@example.org>  Wed, 16 Dec 2026 12:00:00 +0000\n\n' "$version" "$version"
    done >CHANGELOG
    cp CHANGELOG "$want/CHANGELOG"
    # Files that cannot carry a header where reuse reads it: a picture,
    # Debian's copyright file, and the changelog, whose entries go on top.
    printf '\211PNG\r\n\032\n\000\000\000\015IHDR' >picture.png
    printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n' >copyright
    git add -A

    tools/add-license-headers >/dev/null || fail "the script failed"
    for file in run main.cpp CMakeLists.txt app.metainfo.xml.in icon.svg README.md doc/x.1.in CHANGELOG; do
        diff -u "$want/$(basename "$file")" "$file" || fail "$file has not got the header it should"
    done
    [ -x run ] || fail "run is no longer executable"
    grep -qx 'Files: CHANGELOG' .reuse/dep5 && grep -qx ' copyright' .reuse/dep5 && grep -qx ' picture.png' .reuse/dep5 ||
        fail ".reuse/dep5 does not list CHANGELOG, copyright and picture.png: $(cat .reuse/dep5)"
    reuse lint >/dev/null || fail "reuse lint does not pass after the script: $(reuse lint)"

    # A second run changes nothing.
    git add -A
    tools/add-license-headers >/dev/null || fail "the second run failed"
    git diff --quiet || fail "the second run changed $(git diff --stat)"

    # A file of an unknown kind, or with half a header, stops it, untouched.
    printf 'data\n' >notes.unknown
    printf '// SPDX-License-Identifier: GPL-3.0-or-later\nint x;\n' >half.cpp
    git add -A
    ! tools/add-license-headers >/dev/null 2>&1 || fail "the script passed over files it cannot license"
    [ "$(cat notes.unknown)" = data ] || fail "the script changed a file of an unknown kind"
    git diff --quiet -- half.cpp || fail "the script changed a file with half a header"
    # REUSE-IgnoreEnd
    ;;
*)
    fail "unknown check $check"
    ;;
esac
echo "PASS: $check"
