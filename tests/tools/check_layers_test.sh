#!/usr/bin/env bash
# The layer check: a tree whose includes point down passes; an include planted upwards, sideways or
# from a folder in no layer fails and names the file and line; the project's own tree passes.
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

"$checker" "$source_root"
echo "check-layers: all cases behave"
