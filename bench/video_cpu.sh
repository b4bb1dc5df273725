#!/usr/bin/env bash
# Video playback cost: a local 1280x720 30 fps video looping in the app's web view against the same
# video in a plain Chromium window on the same Xvfb, in turns within one run. CPU is the sum of
# /proc/<pid>/stat ticks of every process of each side (the app and its browser's processes, found by
# their profile mark, with the browser's private display server; the plain browser's, found by a mark
# of ours); distinct frames per second come
# from an x11grab capture of the middle of the picture, with near-identical frames dropped.
# With a base binary, each run also measures it between the plain browser and the binary, so a
# change is compared with what it changes in the same rounds.
# Usage: bench/video_cpu.sh [path/to/tavolin] [runs] [seconds] [path/to/base/tavolin]
set -euo pipefail
binary=$(realpath "${1:-build/src/app/tavolin}")
runs=${2:-3}
seconds=${3:-10}
base_binary=${4:+$(realpath "$4")}
settle=${SETTLE_SECONDS:-6}
capture_seconds=${CAPTURE_SECONDS:-5}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
ticks_per_second=$(getconf CLK_TCK)
browser=${TAVOLIN_BROWSER:-chromium}

work=$(mktemp -d)
side_pid= side_mark=
cleanup() {
    [[ -n $side_pid ]] && kill_side "$side_pid" "$side_mark"
    [[ -n ${server:-} ]] && kill "$server" 2>/dev/null || true
    [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The processes of one side: $1 and all its descendants (the browser's zygotes fork the renderers),
# and any process whose environment starts with the mark $2 (a crash handler that left the tree).
# Chromium rewrites the environment block of the processes it forks for their titles, so the mark
# alone does not find them.
side_pids() {
    local root=$1 mark=$2
    { awk '{ sub(/^.*\) /, ""); print FILENAME, $2 }' /proc/[0-9]*/stat 2>/dev/null |
        sed 's|/proc/\([0-9]*\)/stat|\1|' | awk -v root="$root" '
            { parent[$1] = $2 } END {
            keep[root] = 1
            do { grew = 0; for (p in parent) if (!(p in keep) && (parent[p] in keep)) { keep[p] = 1; grew = 1 } } while (grew)
            for (p in keep) print p }'
      grep -lsz "^$mark" /proc/[0-9]*/environ | cut -d/ -f3; } | sort -u
}
kill_side() { for pid in $(side_pids "$1" "$2"); do kill -9 "$pid" 2>/dev/null || true; done; }

# "pid ticks kind" for each given pid still alive: user + system time, and what the process is (the
# side's root, the browser's --type or "browser" for its main process).
ticks_of() {
    local pid kind
    for pid in "$@"; do
        kind=$(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -o -- '--type=[a-z-]*' | head -1) || true
        kind=${kind#--type=}
        [[ $pid == "$side_pid" ]] && kind=root
        awk -v p="$pid" -v k="${kind:-browser}" '{ sub(/^.*\) /, ""); print p, $12 + $13, k }' \
            "/proc/$pid/stat" 2>/dev/null || true
    done
}

# CPU share in % of one core of the side rooted at $1 with mark $2 over $seconds: the ticks each
# process spent between the two readings (a process that started in between counts from zero).
# Prints the total, then the share of each kind of process.
cpu_share() {
    local before after
    before=$(ticks_of $(side_pids "$1" "$2"))
    sleep "$seconds"
    after=$(ticks_of $(side_pids "$1" "$2"))
    awk -v hz="$ticks_per_second" -v s="$seconds" '
        NR == FNR { start[$1] = $2; next }
        { spent = $2 - (($1 in start) ? start[$1] : 0); total += spent; byKind[$3] += spent }
        END {
            printf "%.1f", 100 * total / hz / s
            for (k in byKind) printf " %s=%.1f", k, 100 * byKind[k] / hz / s
        }' <(echo "$before") <(echo "$after")
}

# Distinct frames per second in the middle 640x360 of the screen (inside the picture on both sides).
distinct_fps() {
    local frames
    frames=$(ffmpeg -hide_banner -nostats -loglevel info -f x11grab -framerate 60 -video_size 640x360 \
        -i "$display+320,180" -t "$capture_seconds" -vf mpdecimate -f null - 2>&1 |
        grep -o 'frame= *[0-9]*' | tail -1 | grep -o '[0-9]*$')
    awk -v f="${frames:-0}" -v s="$capture_seconds" 'BEGIN { printf "%.1f", f / s }'
}

Xvfb -displayfd 4 -screen 0 1280x720x24 -nolisten tcp 4> "$work/display" 2> /dev/null &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
display=":$(head -1 "$work/display")"

mkdir -p "$work/site"
ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc2=size=1280x720:rate=30 -t 10 \
    -c:v libvpx -b:v 3M -deadline realtime -cpu-used 8 -pix_fmt yuv420p "$work/site/video.webm"
cat > "$work/site/video.html" << 'EOF'
<!doctype html><title>video</title>
<style>html, body { margin: 0; height: 100%; background: #000; overflow: hidden }
video { width: 100vw; height: 100vh; object-fit: contain; display: block }</style>
<video src="video.webm" autoplay loop muted playsinline></video>
EOF
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/site" > "$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q 'port [0-9]' "$work/server.log" && break; sleep 0.1; done
url="http://127.0.0.1:$(grep -o 'port [0-9]*' "$work/server.log" | head -1 | cut -d' ' -f2)/video.html"

cp -r "$source_dir/assets" "$work/assets"
cat > "$work/assets/BaseContent.json" << EOF
{"version": 1, "lastUpdatedUtc": "2026-12-01T00:00:00Z", "channels": [{"id": "video", "name": "Vidéo",
 "url": "$url", "image": {"src": "local://Channels/Images/pbs_kids.png", "aspect": "16:9"},
 "category": "Dessins animés", "enabled": true, "userPref": 1}]}
EOF

sandbox=()
[[ $(id -u) -eq 0 ]] && sandbox=(--no-sandbox)

measure_plain() {
    side_mark="BENCH_PLAIN_BROWSER=$work"
    env "$side_mark" DISPLAY="$display" "$browser" "${sandbox[@]}" --user-data-dir="$work/plain-$1" \
        --no-first-run --no-default-browser-check --disable-background-networking \
        --autoplay-policy=no-user-gesture-required --window-position=0,0 --window-size=1280,720 \
        --app="$url" > "$work/plain-$1.log" 2>&1 &
    side_pid=$!
    sleep "$settle"
    read -r plain_cpu plain_split <<< "$(cpu_share "$side_pid" "$side_mark")"
    plain_fps=$(distinct_fps)
    end_side
}

# measure_app <name> <binary>: the app's CPU and frames while the video plays.
measure_app() {
    local data="$work/data-$1" log="$work/app-$1.log" window
    side_mark="TAVOLIN_BROWSER_PROFILE=$data"
    DISPLAY=$display "$2" --scene MainApp --data-dir "$data" --assets "$work/assets" > "$log" 2>&1 &
    side_pid=$!
    for _ in $(seq 200); do
        window=$(DISPLAY=$display xdotool search --name Tavolin 2>/dev/null | head -1) && [[ -n $window ]] && break
        sleep 0.1
    done
    # Taps the channel's thumbnail until the router opens it (taps before the list is up are lost).
    for _ in $(seq 40); do
        DISPLAY=$display xdotool mousemove --window "$window" 200 330 click 1
        sleep 1
        grep -q 'OpenUrlAsync requested' "$log" && break
    done
    sleep "$settle"
    read -r app_cpu app_split <<< "$(cpu_share "$side_pid" "$side_mark")"
    app_fps=$(distinct_fps)
    [[ -n ${KEEP_SHOT:-} ]] && ffmpeg -hide_banner -loglevel error -y -f x11grab -video_size 1280x720 -i "$display" -frames:v 1 "$KEEP_SHOT"
    end_side
}

end_side() {
    kill_side "$side_pid" "$side_mark"
    wait "$side_pid" 2>/dev/null || true
    side_pid=
}

ratio_of() { awk -v a="$1" -v p="$2" 'BEGIN { printf "%.2f", (p > 0 ? a / p : 0) }'; }

rows=()
for run in $(seq "$runs"); do
    measure_plain "$run"
    if [[ -n $base_binary ]]; then
        measure_app "$run-base" "$base_binary"
        base_cpu=$app_cpu base_fps=$app_fps base_split=$app_split
    fi
    measure_app "$run" "$binary"
    ratio=$(ratio_of "$app_cpu" "$plain_cpu")
    echo "run $run: plain ${plain_cpu} % (${plain_fps} frames/s), app ${app_cpu} % (${app_fps} frames/s), ratio ${ratio}"
    echo "    plain by process: $plain_split"
    echo "    app by process:   $app_split"
    row="$plain_cpu $plain_fps $app_cpu $app_fps $ratio"
    if [[ -n $base_binary ]]; then
        base_ratio=$(ratio_of "$base_cpu" "$plain_cpu")
        echo "    base ${base_cpu} % (${base_fps} frames/s), ratio ${base_ratio}, by process: $base_split"
        row+=" $base_cpu $base_fps $base_ratio"
    fi
    rows+=("$row")
done

summary() {
    local column=$1 label=$2 unit=$3
    printf '%s\n' "${rows[@]}" | awk -v c="$column" '{ print $c }' | sort -g | awk -v l="$label" -v u="$unit" '
        { v[NR] = $1 } END {
        median = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%s: median %.2f%s (min %.2f, max %.2f, %d runs)\n", l, median, u, v[1], v[NR], NR }'
}
summary 1 "plain Chromium CPU" " % of one core"
summary 2 "plain Chromium distinct frames" "/s"
summary 3 "app + its browser CPU" " % of one core"
summary 4 "app distinct frames" "/s"
summary 5 "ratio app / plain" ""
if [[ -n $base_binary ]]; then
    summary 6 "base app + its browser CPU" " % of one core"
    summary 7 "base app distinct frames" "/s"
    summary 8 "ratio base / plain" ""
fi
