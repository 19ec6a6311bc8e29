#!/usr/bin/env bash
# Fails on an include that points to a higher layer, or on a Qt header below platform/ and ui/.
# The layers, lowest first; each may include itself and those before it.
set -u
src="${1:?usage: include_rules.sh SRC_DIR}"
declare -A sees=(
    [core]="core"
    [timing]="core timing"
    [evaluation]="core timing evaluation"
    [reports]="core timing evaluation reports"
    [exchange]="core timing evaluation exchange"
    [platform]="core timing evaluation reports exchange platform"
    [ui]="core timing evaluation reports exchange platform ui"
    [app]="core timing evaluation reports exchange platform ui app"
)
plain="core timing evaluation reports exchange"
bad=0
for layer in "${!sees[@]}"; do
    [ -d "$src/$layer" ] || continue
    while IFS=: read -r file line text; do
        target=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$text")
        [ -d "$src/$target" ] || continue
        if ! grep -qw "$target" <<<"${sees[$layer]}"; then
            echo "$file:$line: $layer includes the higher layer $target: $text"; bad=1
        fi
    done < <(grep -rnE '^\s*#\s*include "[a-z]+/' "$src/$layer" --include='*.h' --include='*.cpp')
    if grep -qw "$layer" <<<"$plain"; then
        if hits=$(grep -rnE '^\s*#\s*include\s*<Q[A-Za-z]*(/|>|\.h>)' "$src/$layer" --include='*.h' --include='*.cpp'); then
            echo "$hits" | sed "s/^/Qt below platform: /"; bad=1
        fi
    fi
done
[ $bad -eq 0 ] && echo "include rules: every layer includes only itself and lower layers"
exit $bad
