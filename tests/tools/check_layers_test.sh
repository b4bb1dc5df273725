#!/usr/bin/env bash
# The layer check: a tree whose includes point down passes; an include planted upwards, sideways or
# from a folder in no layer fails and names the file and line; so do a cycle between sub-folders, an
# include against a declared sub-folder order, and a library that links one it never includes; the
# project's own tree passes.
set -euo pipefail
checker="$1"
source_root="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

plant() {  # plant FILE LINE...: writes a source file under the scratch tree
    local file="$work/src/$1"
    shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" > "$file"
}

expect() {  # expect STATUS PATTERN: runs the checker on the scratch tree
    local want="$1" pattern="$2" got=0 output
    output=$("$checker" "$work/src" 2>&1) || got=$?
    if [[ "$got" != "$want" ]] || ! grep -qE -- "$pattern" <<< "$output"; then
        echo "expected status $want and /$pattern/, got $got:"
        echo "$output"
        exit 1
    fi
}

plant engine/core/Object.h '#pragma once' '#include "engine/math/Vector2.h"'
plant platform/net/WebRequest.cpp '#include "engine/core/Task.h"' '#include "platform/uri/Uri.h"'
plant masking/MaskRule.cpp '#include "webview/VideoServiceHosts.h"' '#include "parent/Mode.h"' '#include <vector>'
plant app/Main.cpp '#include "masking/MaskRule.h"' '#include "SDL.h"'
expect 0 '^$'

cases=(
  'engine/core/Up.h|#include "webview/Router.h"|engine/core/Up.h:2: includes webview/, a higher layer than engine/'
  'webview/Back.cpp|#include "masking/MaskRule.h"|webview/Back.cpp:2: includes masking/, a higher layer than webview/'
  'parent/Beside.cpp|#include "catalogue/Channel.h"|parent/Beside.cpp:2: includes catalogue/, beside parent/'
  'newfolder/Thing.cpp|#include "engine/core/Log.h"|folder .newfolder. is in no layer'
)
for case in "${cases[@]}"; do
    IFS='|' read -r file include message <<< "$case"
    plant "$file" '// planted' "$include"
    expect 1 "$message"
    rm "$work/src/$file"
done
expect 0 '^$'

# Sub-folders: platform/net and platform/uri may use each other one way, not both ways; engine/math
# is declared below engine/core.
plant platform/uri/Back.cpp '#include "platform/net/WebRequest.h"'
expect 1 'platform/: sub-folder cycle platform/net -> platform/uri -> platform/net \(platform/net/WebRequest.cpp:2, platform/uri/Back.cpp:1\)'
rm "$work/src/platform/uri/Back.cpp"
plant engine/math/Up.cpp '#include "engine/core/Object.h"'
expect 1 'engine/math/Up.cpp:1: includes engine/core, above engine/math'
rm "$work/src/engine/math/Up.cpp"
expect 0 '^$'

# Link lines: masking links parent, which it includes; a link to widgets, which none of its files
# includes, is stray. A comment naming a library is no link.
plant masking/CMakeLists.txt '# Masking links tavolin_widgets in a comment only.' \
    'tavolin_library(tavolin_masking masking DEPS engine tavolin_parent)'
plant parent/CMakeLists.txt 'tavolin_library(tavolin_parent parent DEPS engine)'
plant widgets/CMakeLists.txt 'tavolin_library(tavolin_widgets widgets DEPS engine)'
plant widgets/Widget.cpp '#include "engine/core/Object.h"'
expect 0 '^$'
plant masking/CMakeLists.txt 'tavolin_library(' '    tavolin_masking masking DEPS engine tavolin_parent' '    tavolin_widgets)'
expect 1 'masking/CMakeLists.txt: tavolin_masking links tavolin_widgets but includes nothing of widgets/'
plant masking/CMakeLists.txt 'tavolin_library(tavolin_masking masking DEPS engine tavolin_parent)'
expect 0 '^$'

"$checker" "$source_root"
echo "check-layers: all cases behave"
