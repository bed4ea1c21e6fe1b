#!/usr/bin/env bash
# The edit area is the only code that talks to QScintilla. Its headers lie under Qt's own include
# folder, which every Qt user sees, so no include path keeps them out: this test does. It fails on
# any include of Qsci/ in a source file outside platform/editarea/.
set -euo pipefail
root="${1:?source folder}"
cd "$root"
found="$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]Qsci/' \
    --include='*.cpp' --include='*.h' base editor platform tests bench \
    | grep -v '^platform/editarea/' || true)"
if [[ -n "$found" ]]; then
    echo "QScintilla included outside platform/editarea/:"
    echo "$found"
    exit 1
fi
# The check must see the edit area's own includes, or it looks in the wrong place.
grep -rqE '#[[:space:]]*include[[:space:]]*<Qsci/' platform/editarea
