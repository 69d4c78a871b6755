#!/usr/bin/env bash
# docs/architecture.md names every source file of the library, the layers and
# the programs: a file it does not name is a part a newcomer cannot find.
#   architecture_names.sh SOURCE_DIR
set -euo pipefail
cd "$1"
missing=0
while IFS= read -r file; do
    if ! grep -qF "$(basename "$file")" docs/architecture.md; then
        echo "docs/architecture.md does not name $file"
        missing=1
    fi
done < <(find src include app tools layers -type f \
    \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.inc' -o -name 'CMakeLists.txt' \) | sort)
exit $missing
