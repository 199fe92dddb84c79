# SPDX-FileCopyrightText: 2026 The Petri net simulator authors
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154,SC2317 # the checks read these names, set $program, call these by name

# Sourced by the checks that drive the real program on the X11 display
# $DISPLAY, which has a window manager: their output, deadlines, the program
# started and stopped, its windows, real mouse input, and the screen read back.
#
# A check prints one "ok N - what" or "not ok N - what" line each, with what it
# saw on "#" lines below a failure, and ends with `finish`.

title="Petri net simulator"
glyphs=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../resources" && pwd)
left=1 middle=2 right=3 # X's mouse buttons

checks=0
failures=0
ok() {
    checks=$((checks + 1))
    echo "ok $checks - $1"
}
not_ok() {
    checks=$((checks + 1))
    failures=$((failures + 1))
    echo "not ok $checks - $1"
    shift
    [ $# -eq 0 ] || printf '#   %s\n' "$@"
}
# check WHAT COMMAND...: ok when COMMAND succeeds; else not ok with what
# COMMAND printed. (COMMAND runs in this shell: it may wait for the program.)
said=$(mktemp "${TMPDIR:-/tmp}/petrinet-x11-said.XXXXXX")
check() {
    local what=$1
    shift
    if "$@" >"$said" 2>&1; then
        ok "$what"
    else
        local lines=()
        mapfile -t lines <"$said"
        not_ok "$what" "${lines[@]}"
    fi
}
finish() {
    echo "# $((checks - failures)) of $checks checks passed"
    [ "$failures" -eq 0 ] && [ "$checks" -gt 0 ]
    exit
}

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds, for at most SECONDS.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
# eventually SECONDS COMMAND...: like wait_for, but when time is up runs
# COMMAND once more with its output shown, to say what it saw.
eventually() {
    local seconds=$1
    shift
    wait_for "$seconds" "$@" || "$@"
}

# ---- The program -------------------------------------------------------------

program_log=$(mktemp "${TMPDIR:-/tmp}/petrinet-x11.XXXXXX")
pid=""
running() {
    local state
    [ -n "$pid" ] || return 1
    state=$(ps -o stat= -p "$pid")
    [ -n "$state" ] && [ "${state:0:1}" != Z ]
}
stop_program() {
    if running; then
        kill "$pid" 2>/dev/null
        wait_for 5 eval '! running' || kill -KILL "$pid" 2>/dev/null
    fi
    [ -z "$pid" ] || wait "$pid" 2>/dev/null
    pid=""
}
trap 'stop_program; rm -f "$program_log" "$said"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# start_program [NAME=VALUE...] [-- ARGUMENT...]: starts $program on xcb,
# with Qt's own scale and style whatever the user's (they would move and
# resize things), the given environment and arguments; sets $window to its
# main window, titled $title, once that shows and the window manager has
# framed it. Fails, saying why, after 10 s.
start_program() {
    local settings=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        settings+=("$1")
        shift
    done
    [ $# -eq 0 ] || shift
    env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_FONT_DPI -u QT_STYLE_OVERRIDE \
        QT_QPA_PLATFORM=xcb "${settings[@]}" "$program" "$@" >"$program_log" 2>&1 &
    pid=$!
    window=""
    if ! wait_for 10 has_window_titled "$title"; then
        not_ok "the window \"$title\" shows within 10 s" "program output:" "$(cat "$program_log")"
        return 1
    fi
    window=$(window_titled "$title")
    if ! wait_for 5 framed "$window"; then
        not_ok "the window manager frames the window within 5 s"
        return 1
    fi
}

# ends_with_status_0 SECONDS: the program ends within SECONDS, with exit status 0.
ends_with_status_0() {
    if ! wait_for "$1" eval '! running'; then
        echo "still running $1 s later"
        return 1
    fi
    wait "$pid"
    local status=$?
    pid=""
    [ $status -eq 0 ] || {
        echo "exit status $status; program output:"
        cat "$program_log"
        return 1
    }
}

# ---- The program as a screen reader sees it --------------------------------------

# Its accessible objects, one a line (accessible-objects); the program joins
# the bus when started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
accessible() { "$(dirname "${BASH_SOURCE[0]}")/accessible-objects" "$pid"; }

# A message box's text: the labels in the alert that shows; box_says TEXT.
box_text() {
    accessible | awk -F '\t' 'box && $1 <= box { box = 0 }
        $2 == "alert" && $5 ~ /showing/ { box = $1; next }
        box && $2 == "label" { print $3 }'
}
box_says() {
    local text
    text=$(box_text)
    [ "$text" = "$1" ] || {
        echo "the box says \"$text\""
        return 1
    }
}

# ---- Its windows ---------------------------------------------------------------

# The program's visible top-level window titled $1, if there is one. (xdotool's
# own --name search also matches the class, "petrinet", of every window.)
window_titled() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w" && return
    done
}
has_window_titled() { [ -n "$(window_titled "$1")" ]; }
framed() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '='; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# "x y width height" of a window's client area on the screen.
client_area() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}
# "left right top bottom" of the frame the window manager put round a window.
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,
}

# ---- Where things are in the client area ---------------------------------------
# From the window's description (window/tform1.ui), in logical pixels: the net area
# lies at (8 + 2, 8 + 16), 484 x 263; in it node (I, J) at
# ((I-1)*40+5, (J-1)*40+5) and arc cell (c, r) at ((c-1)*20+5, (r-1)*20+5),
# each 20 x 20. The controls lie in the control area at (8 + 2, 304 + 16), the
# run panel's at (14, 8) in that. Each is x y width height.
net_area=(10 24 484 263)
place_values_radio=(40 352 98 17)
run_button=(368 328 112 30)
back_to_editing_button=(40 352 120 24)
start_auto_button=(168 352 80 25)
quit_button=(421 400 75 30)
node_left() { echo $((net_area[0] + ($1 - 1) * 40 + 5)); }
node_top() { echo $((net_area[1] + ($1 - 1) * 40 + 5)); }
cell_left() { echo $((net_area[0] + ($1 - 1) * 20 + 5)); }
cell_top() { echo $((net_area[1] + ($1 - 1) * 20 + 5)); }

# The program's scale in per cent (QT_SCALE_FACTOR 1.25 is 125): screen
# pixels per 100 logical pixels.
scale=100
# device LOGICAL: a logical position in screen pixels, rounded half up.
device() { echo $((($1 * scale + 50) / 100)); }

# ---- Real input ---------------------------------------------------------------

# The window's client area on the screen, once it is known: points below are
# points of it.
origin_x=0
origin_y=0
find_client_area() {
    read -r origin_x origin_y _ _ <<<"$(client_area "$window")"
}

# Where the pointer goes, in screen pixels of the client area, into $px $py:
#   node I J        on a node, left of where its count shows
#   count I J       on the digits of a node's count
#   cell C R        the middle of an arc cell
#   control NAME    the middle of a control (NAME holds its x y width height)
point() {
    local -n at
    case $1 in
    node)
        px=$(device $(($(node_left "$2") + 3)))
        py=$(device $(($(node_top "$3") + 10)))
        ;;
    count)
        px=$(device $(($(node_left "$2") + 8)))
        py=$(device $(($(node_top "$3") + 10)))
        ;;
    cell)
        px=$(device $(($(cell_left "$2") + 10)))
        py=$(device $(($(cell_top "$3") + 10)))
        ;;
    control)
        at=$2
        px=$(device $((at[0] + at[2] / 2)))
        py=$(device $((at[1] + at[3] / 2)))
        ;;
    *) return 2 ;;
    esac
}

# Input is sent a step every 50 ms, about as fast as a hand. (Sent at once, a
# move may overtake the buttons before it.)
step=0.05

# click BUTTON [COUNT] WHERE...: a click (or COUNT clicks in quick
# succession: a double click for 2) with a button (1 left, 2 middle, 3 right)
# at a point (as for `point`).
click() {
    local button=$1 count=1
    shift
    if [[ $1 =~ ^[0-9]+$ ]]; then
        count=$1
        shift
    fi
    point "$@" || return 2
    xdotool mousemove $((origin_x + px)) $((origin_y + py)) sleep $step \
        click --repeat "$count" --delay 60 "$button" sleep $step
}

# hand STEPS...: one after the other, "to node I J" or "to cell C R" moves
# the pointer there, "down BUTTON" and "up BUTTON" press and release a button.
hand() {
    local words=()
    while [ $# -gt 0 ]; do
        case $1 in
        to)
            point "$2" "$3" "$4" || return 2
            words+=(mousemove $((origin_x + px)) $((origin_y + py)))
            shift 4
            ;;
        down | up)
            words+=("mouse$1" "$2")
            shift 2
            ;;
        *)
            echo "hand: no step $1" >&2
            return 2
            ;;
        esac
        words+=(sleep "$step")
    done
    xdotool "${words[@]}"
}

# ---- The screen -----------------------------------------------------------------

# read_screen X Y WIDTH HEIGHT [dark]: a rectangle of the main window's client
# area, as the screen shows it, into the array $screen, one string a row and
# one character a pixel:
#   # black   b blue   - the grid's grey   . white   x any other colour
# or with "dark", for text: # where a pixel is darker than mid-grey, else .
read_screen() {
    local w=$3 h=$4
    mapfile -t screen < <(import -window "$window" -crop "${w}x${h}+$1+$2" -depth 8 rgb:- 2>/dev/null |
        od -An -v -tu1 -w3 | awk -v w="$w" -v dark="${5:-}" '{
            c = "x"
            if (dark) c = $1 + $2 + $3 < 3 * 128 ? "#" : "."
            else if ($1 == 0 && $2 == 0 && $3 == 0) c = "#"
            else if ($1 == 0 && $2 == 0 && $3 == 255) c = "b"
            else if ($1 == 128 && $2 == 128 && $3 == 128) c = "-"
            else if ($1 == 255 && $2 == 255 && $3 == 255) c = "."
            row = row c
            if (length(row) == w) { print row; row = "" }
        }')
    [ "${#screen[@]}" -eq "$h" ]
}
# A picture file (a glyph) as read_screen shows it: 20 rows of 20 characters.
picture_text() {
    convert "$1" -depth 8 rgb:- | od -An -v -tu1 -w3 | awk '{
        c = "x"
        if ($1 == 0 && $2 == 0 && $3 == 0) c = "#"
        else if ($1 == 255 && $2 == 255 && $3 == 255) c = "."
        row = row c
        if (length(row) == 20) { print row; row = "" }
    }'
}

# ---- What a node's square and an arc cell show, at 100 % -------------------

# node_square I J and cell_square C R: the 20 x 20 square of a node or an arc
# cell, from the net area last read (read_net), into the array $rows, one
# string a row; cut off where the net area ends.
read_net() { read_screen "${net_area[@]}"; }
square_at() {
    local y
    rows=()
    for ((y = $2; y < $2 + 20 && y < ${#screen[@]}; ++y)); do
        rows+=("${screen[y]:$1:20}")
    done
}
node_square() { square_at $((($1 - 1) * 40 + 5)) $((($2 - 1) * 40 + 5)); }
cell_square() { square_at $((($1 - 1) * 20 + 5)) $((($2 - 1) * 20 + 5)); }
show_square() { printf '%s\n' "${rows[@]}"; }

# is_kind KIND: whether the square in $rows shows a node of that kind:
#   empty           white all over (also where the net area cuts it off)
#   transition      a black square outline one pixel wide, white inside
#   blue-transition the same in blue: a transition that can fire, in run mode
#   place           a black circle touching the middle of each side, the
#                   corners white; white in the middle, where a count shows
#   place-counted   the same, with something other than white in the middle
is_kind() {
    local kind=$1 white='....................' black='####################'
    local y
    if [ "$kind" = empty ]; then
        for ((y = 0; y < ${#rows[@]}; ++y)); do [ "${rows[y]}" = "$white" ] || return 1; done
        return
    fi
    [ "${#rows[@]}" -eq 20 ] || return 1
    case $kind in
    transition | blue-transition)
        local ink='#'
        [ "$kind" = transition ] || ink=b
        [ "${rows[0]}" = "${black//#/$ink}" ] && [ "${rows[19]}" = "${black//#/$ink}" ] || return 1
        for ((y = 1; y < 19; ++y)); do [ "${rows[y]}" = "$ink${white:0:18}$ink" ] || return 1; done
        ;;
    place | place-counted)
        local x
        for x in 9 10; do
            [ "${rows[0]:x:1}${rows[19]:x:1}${rows[x]:0:1}${rows[x]:19:1}" = "####" ] || return 1
        done
        for y in 0 1 2 17 18 19; do
            [ "${rows[y]:0:3}${rows[y]:17:3}" = "......" ] || return 1
        done
        local middle=""
        for ((y = 5; y < 15; ++y)); do middle+=${rows[y]:5:10}; done
        if [ "$kind" = place ]; then
            [ "$middle" = "$white$white$white$white$white" ] || return 1
        else
            [ "$middle" != "$white$white$white$white$white" ] || return 1
        fi
        ;;
    *) return 1 ;;
    esac
}

# is_glyph NAME: whether the square in $rows shows the arrow of
# resources/NAME.bmp pixel for pixel (the program's own pictures of arrows),
# or for "none" no arrow: nothing black.
is_glyph() {
    if [ "$1" = none ]; then
        [[ ${rows[*]} != *'#'* ]]
    else
        [ "$(show_square)" = "$(picture_text "$glyphs/$1.bmp")" ]
    fi
}

# nodes_show "I,J=KIND ...": every node listed shows its kind, every other
# node of the window's part of the lattice (12 x 7) is empty. Says which do
# not, with their squares.
nodes_show() {
    read_net || {
        echo "cannot read the screen"
        return 1
    }
    declare -A want=()
    local item
    for item in $1; do want[${item%=*}]=${item#*=}; done
    local I J kind wrong=0
    for ((J = 1; J <= 7; ++J)); do
        for ((I = 1; I <= 12; ++I)); do
            kind=${want[$I,$J]:-empty}
            node_square "$I" "$J"
            if ! is_kind "$kind"; then
                echo "node ($I, $J) is not $kind; it shows:"
                show_square
                wrong=1
            fi
        done
    done
    return $wrong
}

# cells_show "c,r=GLYPH ...": each cell listed shows that arrow (or none).
cells_show() {
    read_net || return 1
    local item c r glyph wrong=0
    for item in $1; do
        IFS=,= read -r c r glyph <<<"$item"
        cell_square "$c" "$r"
        if ! is_glyph "$glyph"; then
            echo "cell ($c, $r) does not show $glyph; it shows:"
            show_square
            wrong=1
        fi
    done
    return $wrong
}
