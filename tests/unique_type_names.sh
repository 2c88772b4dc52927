#!/usr/bin/env bash
# Every class and struct defined at namespace scope in the engine and the game has one definition: two modules
# defining the same name in one namespace is a silent one-definition-rule violation.
set -euo pipefail
cd "$(dirname "$0")/.."
dirs=$(for d in platform state gameplay levels hero hud frontend world; do if [ -d "$d" ]; then echo "$d"; fi; done)
dupes=$(grep -rhoE '^(class|struct) [A-Za-z_][A-Za-z_0-9]*( final)?( :[^;]*)?( \{|$)' \
            --include='*.h' $dirs |
        awk '{print $2}' | sort | uniq -d)
if [ -n "$dupes" ]; then
    echo "types defined more than once:"
    for d in $dupes; do grep -rnE "^(class|struct) $d\b[^;]*$" --include='*.h' $dirs; done
    exit 1
fi
