#!/usr/bin/env bash
# Fails, naming file and line, when a file includes a header of a folder above
# its own. The order, lowest first (the same list as FM_LAYERS in CMakeLists.txt):
#   engine < lib < services < core < ui < board < play < screens < app
# - A game folder includes its own folder and those below it, never host/,
#   tests/ or bench/.
# - tests/<folder>/ includes what <folder> may, tests/support/ and the tests of
#   <folder> and the folders below it. tests/support/ serves every folder and
#   tests/host/ runs the built host: both are exempt.
# - host/ outside host/library/ loads the game at run time: engine/ and host/
#   only. host/library/ sits above every game folder.
# - bench/ is exempt: each bench links one folder's library, so the link
#   catches a reach above it.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(engine lib services core ui board play screens app)
declare -A rank
order=""
for i in "${!layers[@]}"; do
    rank[${layers[$i]}]=$i
    order+="${order:+ < }${layers[$i]}"
done

# The path with "." and ".." steps taken out, into REPLY.
normalize() {
    local -a parts=() out=()
    local p
    IFS=/ read -ra parts <<<"$1"
    for p in "${parts[@]}"; do
        case "$p" in
            "" | .) ;;
            ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
            *) out+=("$p") ;;
        esac
    done
    local IFS=/
    REPLY="${out[*]}"
}

# What an include names, as a path from the repository root, into REPLY: the
# including file's folder first, as the compiler looks, then the root.
resolve() {
    local dir=$1 inc=$2
    normalize "$dir/$inc"
    if ! [ -e "$REPLY" ] && ! [[ $inc == ./* || $inc == ../* || $inc != */* ]]; then
        normalize "$inc"
    fi
}

failures=0
fail() {
    echo "$1:$2: includes \"$3\": $4" >&2
    failures=$((failures + 1))
}

# The rule for one include: WHY empty when allowed, else why not.
judge() {
    local file=$1 target=$2 top second own
    WHY=""
    top=${target%%/*}
    second=${target#*/}
    second=${second%%/*}
    own=${file%%/*}
    case "$own" in
        tests)
            local folder=${file#tests/}
            folder=${folder%%/*}
            [[ $folder == support || $folder == host ]] && return 0
            [ -n "${rank[$folder]+x}" ] || return 0
            if [ "$top" = tests ]; then
                [ "$second" = support ] && return 0
                if [ -n "${rank[$second]+x}" ] && [ "${rank[$second]}" -le "${rank[$folder]}" ]; then return 0; fi
                WHY="tests/$second/ is above tests/$folder/"
                return 0
            fi
            own=$folder
            ;;
        host)
            [[ $file == host/library/* ]] && {
                [[ $top == tests || $top == bench ]] && WHY="host/library/ does not include $top/"
                return 0
            }
            [[ $top == engine || $top == host ]] || WHY="the host program loads the game at run time; it includes engine/ and host/ only"
            return 0
            ;;
    esac
    if [[ $top == host || $top == tests || $top == bench ]]; then
        WHY="$own/ does not include $top/"
    elif [ -n "${rank[$top]+x}" ] && [ "${rank[$top]}" -gt "${rank[$own]}" ]; then
        WHY="$top/ is above $own/ ($order)"
    fi
}

roots=()
for d in "${layers[@]}" tests host; do [ -d "$d" ] && roots+=("$d"); done
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    inc=${BASH_REMATCH[1]}
    resolve "${file%/*}" "$inc"
    judge "$file" "$REPLY"
    [ -z "$WHY" ] || fail "$file" "$line" "$inc" "$WHY"
done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${roots[@]}")

if [ "$failures" -gt 0 ]; then
    echo "check-layers: $failures include(s) against the folder order" >&2
    exit 1
fi
echo "check-layers: every include keeps the folder order"
