#!/usr/bin/env bash
# Writes the seed inputs of one fuzz target into a folder: the tree's own content where the target reads
# that kind of file, and the hand-written seeds of fuzz/seeds/ (which also keep every input that once
# found a fault). Usage: fuzz/seed-corpus.sh TARGET FOLDER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
content="$here/../content"
target="${1:?usage: seed-corpus.sh TARGET FOLDER}"
out="${2:?usage: seed-corpus.sh TARGET FOLDER}"
mkdir -p "$out"

# Copies every file below a folder, named after its path there, so that two files of one name stay two.
copy_tree() {
    local from="$1" file name
    [[ -d "$from" ]] || return 0
    while IFS= read -r -d '' file; do
        name="${file#"$from"/}"
        cp "$file" "$out/seed-${name//\//-}"
    done < <(find "$from" -type f -print0)
}

case "$target" in
    save_string | continue) copy_tree "$here/seeds/save" ;;
    prefs) copy_tree "$here/seeds/prefs" ;;
    language) copy_tree "$content/Resources" ;;
    text_resources)
        copy_tree "$here/seeds/text_resources"
        # A resource's path on the first line, then its text, as the target reads its input.
        while IFS= read -r -d '' file; do
            path="${file#"$content/Resources/"}"
            { printf '%s\n' "${path%.txt}"; cat "$file"; } >"$out/seed-resource-${path//\//-}"
        done < <(find "$content/Resources" -name '*.txt' -print0)
        ;;
    input_script) copy_tree "$here/seeds/input_script" ;;
    scene) copy_tree "$content/scenes"; copy_tree "$here/seeds/scene" ;;
    template) copy_tree "$content/templates"; copy_tree "$here/seeds/template" ;;
    animation_clip) copy_tree "$content/animations"; copy_tree "$here/seeds/animation_clip" ;;
    story) copy_tree "$content/Resources/Language/Story"; copy_tree "$here/seeds/story" ;;
    program_cache) copy_tree "$here/seeds/program_cache" ;;
    *) echo "seed-corpus.sh: no target named '$target'" >&2; exit 2 ;;
esac
