#!/usr/bin/env bash
# Reads README.md and docs/*.md and checks that what they name is true of the tree: every repository path
# (backticked or linked) exists, every link's section exists, every `Class::function` and CamelCase name is
# in the sources, every command runs a program that a fresh clone and scripts/packages.txt provide, every
# `ctest -R` pattern names tests, every current figure of docs/benchmarks.md comes with the command that makes
# it, the script lines of docs/camhost.md are those of camhost's parser, and what the documents show of the
# programs' output is what the tests store of it (platform/host/app/tests/data/shown/).
# docs/benchmarks-history.md, a record of past states and of the tools used then, has its links checked only.
# CTest runs it (DocsCheck) in a few seconds; it prints each fault as FILE:LINE: what, and fails on any.
set -uo pipefail
# Bytes, not characters: the searches below run several times as fast.
export LC_ALL=C
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
history=docs/benchmarks-history.md
faults=0
fault() {
    echo "$1: $2"
    faults=$((faults + 1))
}

# The tree's files and folders, without build folders and Git's own; the names its sources and data hold
# (the documents left out, so that a name only they hold is found missing), with the words of its file names;
# the qualified names (A::B) the sources spell; the targets the build defines, loops of names expanded.
find . \( -path './build*' -o -path './.git' \) -prune -o \( -type f -o -type d \) -print | sed 's|^\./||' |
    grep -v '^\.$' > "$work/paths"
find . \( -path './build*' -o -path './.git' \) -prune -o -type f ! -name '*.md' -print0 > "$work/sources"
xargs -0 grep -ohIE '[A-Za-z_][A-Za-z0-9_]*(::~?[A-Za-z_][A-Za-z0-9_]*)*' < "$work/sources" | sort -u > "$work/names"
{
    tr ':~' '\n\n' < "$work/names"
    sed 's|.*/||; s|\..*||' "$work/paths"
} | sort -u > "$work/words"
grep -F '::' "$work/names" > "$work/qualified"
grep -E '(^|/)CMakeLists\.txt$|\.cmake$' "$work/paths" | tr '\n' '\0' | xargs -0 cat |
    awk '
    match($0, /(add_executable|add_library|add_custom_target|orvex_add_[a-z_]+)\( *[A-Za-z0-9_-]+/) {
        s = substr($0, RSTART, RLENGTH); sub(/.*\( */, "", s); print s
    }
    match($0, /foreach\( *[A-Za-z_]+ +(IN ITEMS +)?[^)]*\)/) {
        s = substr($0, RSTART, RLENGTH); sub(/foreach\( */, "", s); sub(/\)$/, "", s); sub(/IN ITEMS +/, "", s)
        n = split(s, items, / +/); var = items[1]; delete loop; for (i = 2; i <= n; i++) loop[i] = items[i]
        loopvar = var; loopn = n
    }
    loopvar != "" && match($0, "[A-Za-z0-9_]+\\$\\{" loopvar "\\}") {
        prefix = substr($0, RSTART, RLENGTH); sub(/\$\{.*/, "", prefix)
        for (i = 2; i <= loopn; i++) print prefix loop[i]
    }
    /endforeach/ { loopvar = "" }
    ' | sort -u > "$work/targets"

declare -A word qualified path target top
while read -r w; do [[ -n $w ]] && word[$w]=1; done < "$work/words"
while read -r w; do [[ -n $w ]] && qualified[$w]=1; done < "$work/qualified"
while read -r w; do [[ -n $w ]] && path[$w]=1; done < "$work/paths"
while read -r w; do [[ -n $w ]] && target[$w]=1; done < "$work/targets"
for w in $(ls -A); do [[ $w == build* || $w == .git ]] || top[$w]=1; done
declare -A suffix
while read -r p; do
    while :; do
        suffix[$p]=1
        [[ $p == */* ]] || break
        p=${p#*/}
    done
done < "$work/paths"

# What the documents name, one a line: KIND<TAB>FILE:LINE<TAB>TEXT. Paragraphs are joined, so that a span
# broken across lines is read whole; an indented block after a blank line is code, read a line at a time;
# table rows are read a row at a time. A line `<!-- output: FILE -->` says that the code block after it shows
# the output stored in FILE: its lines follow as "shown" (the block's own indent taken off, blank lines kept)
# between "showfile" and "shownend".
awk -v OFS='\t' '
# The line of a paragraph that holds its character `pos`.
function lineat(pos,    k) {
    for (k = nlines; k > 1 && offset[k] > pos; k--) {}
    return fileof[k] ":" lineno[k]
}
function spans(text,    rest, used) {
    rest = text; used = 0
    while (match(rest, /`[^`]+`/)) {
        print "span", lineat(used + RSTART), substr(rest, RSTART + 1, RLENGTH - 2)
        used += RSTART + RLENGTH - 1; rest = substr(rest, RSTART + RLENGTH)
    }
    rest = text; used = 0
    while (match(rest, /\]\([^)]+\)/)) {
        print "link", lineat(used + RSTART), substr(rest, RSTART + 2, RLENGTH - 3)
        used += RSTART + RLENGTH - 1; rest = substr(rest, RSTART + RLENGTH)
    }
}
function flush() { if (para != "") spans(para); para = ""; nlines = 0 }
function endshown() {
    if (shownfile != "") print "shownend", shownat, (inshown ? "" : "no code block")
    shownfile = ""; inshown = 0; pending = 0
}
function add(line) {
    nlines++; offset[nlines] = length(para) + 1; lineno[nlines] = FNR; fileof[nlines] = FILENAME
    para = para " " line
}
FNR == 1 { flush(); endshown(); code = 0; blank = 1; heading = "" }
/^ *<!-- output: [^ ]+ -->$/ {
    flush(); endshown()
    shownfile = $0; sub(/^ *<!-- output: /, "", shownfile); sub(/ -->$/, "", shownfile)
    shownat = FILENAME ":" FNR; shownindent = -1
    print "showfile", shownat, shownfile
    blank = 0; code = 0
    next
}
/^#+ / {
    flush(); endshown()
    heading = $0; sub(/^#+ /, "", heading)
    print "heading", FILENAME ":" FNR, heading
    blank = 0; code = 0
    next
}
/^    / && (blank || code) {
    flush()
    line = $0; sub(/^ +/, "", line)
    print "code", FILENAME ":" FNR, line
    if (shownfile != "") {
        if (shownindent < 0) { match($0, /^ */); shownindent = RLENGTH }
        for (; pending > 0; pending--) print "shown", FILENAME ":" FNR, ""
        print "shown", FILENAME ":" FNR, substr($0, shownindent + 1)
        inshown = 1
    }
    code = 1; blank = 0
    next
}
/^[ \t]*$/ { flush(); if (inshown) pending++; blank = 1; code = 0; next }
/^\|/ {
    flush(); endshown(); code = 0; blank = 0
    add($0); spans(para); para = ""; nlines = 0
    if (FILENAME == "docs/benchmarks.md" && heading == "Current figures" && $0 !~ /^\|[- |]*$/ && $0 !~ /^\| what \|/) {
        cell = $0; sub(/ *\| *$/, "", cell); sub(/.*\| */, "", cell)
        print "figure", FILENAME ":" FNR, cell
    }
    if (FILENAME == "docs/camhost.md" && heading == "The add-in road" && $0 ~ /^\| `/) {
        form = $0; sub(/^\| `/, "", form); sub(/` \|.*/, "", form); gsub(/\\\|/, "|", form)
        print "scriptline", FILENAME ":" FNR, form
    }
    next
}
{ endshown(); code = 0; blank = 0; add($0) }
END { flush(); endshown() }
' README.md docs/*.md > "$work/named"

# Paths: a word of a span that starts with a folder or file at the top of the repository exists (with a
# trailing "/", as a folder); a source file's name or a folder that is not a path from the top
# (`ThinWallGraphWalk.cpp`, `Strategies/Fill/`) ends a path of the tree. Words with placeholders (NAME,
# <dir>, {a,b}, $VAR, ...) and the build's and data folder's own paths are not the tree's.
check_path() {
    local where=$1 w=$2
    w=${w#[\"\'(]}
    w=${w%[\"\',.;:)]}
    w=${w%[\"\',.;:)]}
    case $w in
        -* | *'<'* | *NAME* | *'{'* | *'...'* | *'$'* | *Name* | *Pattern* | .* | /* | '') return ;;
    esac
    local bare=${w%/}
    if [[ -n ${top[${w%%/*}]:-} && $w == */* || -n ${top[$w]:-} ]]; then
        if [[ $bare == *'*'* ]]; then
            compgen -G "$bare" > /dev/null || fault "$where" "no path matches $w"
        elif [ "$bare" != "$w" ]; then
            [ -d "$bare" ] || fault "$where" "no folder $w"
        else
            [ -e "$bare" ] || fault "$where" "no file $w"
        fi
        return
    fi
    case $w in
        *'*'* | build/* | lib/* | Orvex/* | Resources/* | CHooks/* | Temp/*) return ;;
        *.cpp | *.h | *.c | *.cmake | *.sh | *.camhost | */) [[ -n ${suffix[$bare]:-} ]] ||
            fault "$where" "no file or folder of the tree ends in $w" ;;
    esac
}

# Names: `A::B` is spelt so in the sources, or a source declares A (class, struct or namespace) and holds B;
# a CamelCase name (a capital after a small letter, as `PlanarSliceEngine`, `BM_BunnyRoad`) is a word of the
# sources or of the tree's file names.
check_name() {
    local where=$1 name=$2
    name=${name%%(*}
    if [[ $name =~ ^[A-Za-z_][A-Za-z0-9_]*(::~?[A-Za-z_][A-Za-z0-9_]*)+$ ]]; then
        [[ -n ${qualified[$name]:-} ]] && return
        local owner=${name%::*} member=${name##*::}
        owner=${owner##*::}
        if [[ -n ${word[$owner]:-} && -n ${word[$member]:-} ]] &&
            xargs -0 grep -lE "(class|struct|namespace) $owner\\b" < "$work/sources" 2> /dev/null |
            xargs -r grep -lw -- "$member" > /dev/null 2>&1; then
            return
        fi
        fault "$where" "no function or member $name in the sources"
    elif [[ $name =~ ^[A-Za-z_][A-Za-z0-9_]*$ && $name =~ [a-z][A-Z0-9_]*[A-Z] ]]; then
        [[ -n ${word[$name]:-} ]] || fault "$where" "no name $name in the sources"
    fi
}

# Commands: a span or code line that gives a program an option (-x, --x), or starts with a script, a shell,
# CMake, CTest or a program of the build folder, is a command.
# Its program (after VAR=value words, `taskset -c LIST`, `/usr/bin/time -v` and `xvfb-run`'s options) must
# be one that a fresh clone has: a script of the tree, a program the build makes, or one of the packages'.
packaged=" bash sh cmake ctest ninja git ccache apt-get sudo taskset xvfb-run xwd xdotool grep clang-format
    prusa-slicer slic3r CuraEngine env "
check_command() {
    local where=$1 text=$2 words=() i=0 j n option=0
    read -r -a words <<< "$text"
    n=${#words[@]}
    ((n > 1)) && [[ ${words[0]} != -* && ${words[0]} != '<!--' ]] || return
    for ((j = 1; j < n; j++)); do [[ ${words[j]} == -* ]] && option=1; done
    for ((j = 0; j < n; j++)); do
        [[ ${words[j]} =~ ^[A-Z_][A-Z0-9_]*= ]] && continue
        [[ ${words[j]} =~ ^(bash|sh|ctest|cmake|taskset|(build|scripts|bench|\.ci)/.*[^/])$ ]] && option=1
        break
    done
    ((option)) || return
    while ((i < n)) && [[ ${words[i]} =~ ^[A-Z_][A-Z0-9_]*= ]]; do
        # A quoted value may hold blanks.
        if [[ ${words[i]} == *=\"* && ${words[i]} != *\" ]]; then
            while ((i < n)) && [[ ${words[i]} != *\" || ${words[i]} == *=\" ]]; do i=$((i + 1)); done
        fi
        i=$((i + 1))
    done
    while ((i < n)); do
        case ${words[i]} in
            taskset) i=$((i + 3)) ;;
            /usr/bin/time) i=$((i + 1)); [[ ${words[i]:-} == -v ]] && i=$((i + 1)) ;;
            xvfb-run)
                i=$((i + 1))
                while ((i < n)) && [[ ${words[i]} == -* ]]; do
                    if [[ ${words[i]} == -s ]]; then
                        i=$((i + 1))
                        while ((i < n)) && [[ ${words[i]} != *\" ]]; do i=$((i + 1)); done
                    fi
                    i=$((i + 1))
                done ;;
            *) break ;;
        esac
    done
    ((i < n)) || return
    local program=${words[i]}
    case $program in
        bash | sh)
            local script=${words[i + 1]:-}
            [[ -z $script || $script == -* ]] || [ -f "$script" ] || fault "$where" "no script $script for: $text"
            ;;
        build/*/)
            return ;;
        build/*)
            [[ -n ${target[${program##*/}]:-} ]] || fault "$where" "the build makes no program ${program##*/}: $text"
            ;;
        */*) [ -e "$program" ] || fault "$where" "no program $program in the tree: $text" ;;
        ...) ;;
        *)
            [[ $packaged == *" $program "* || -n ${target[$program]:-} ]] ||
                fault "$where" "$program is a program neither of the tree nor of scripts/packages.txt: $text"
            ;;
    esac
    # A benchmark's filter names cases of the benchmark programs.
    for ((j = i + 1; j < n; j++)); do
        [[ ${words[j]} == --benchmark_filter=* ]] || continue
        local case=${words[j]#--benchmark_filter=}
        case=${case#\'}
        case=${case#^}
        case=${case%%[^A-Za-z0-9_]*}
        [[ -z $case ]] || grep -rqF -- "$case" bench --include='*.cpp' ||
            fault "$where" "no benchmark of bench/ matches --benchmark_filter=${words[j]#--benchmark_filter=}"
    done
    # A ctest selection names tests that exist: some source or build file holds the pattern.
    if [[ $program == ctest ]]; then
        for ((j = i + 1; j + 1 < n; j++)); do
            [[ ${words[j]} == -R ]] || continue
            local pattern=${words[j + 1]//[\"\'.*^\$]/}
            [[ $pattern == Pattern ]] && continue
            xargs -0 grep -lF -- "$pattern" < "$work/sources" > /dev/null 2>&1 ||
                fault "$where" "no test matches ctest -R ${words[j + 1]}"
        done
    fi
}

# Links: a link into the tree (relative to its document) leads to a file, and its #section to a heading.
declare -A section
while IFS=$'\t' read -r kind at heading; do
    slug=$(printf '%s' "$heading" | tr 'A-Z' 'a-z' | sed -E 's/[^a-z0-9 _-]//g; s/ /-/g')
    section["${at%%:*}#$slug"]=1
done < <(grep '^heading' "$work/named")
check_link() {
    local where=$1 to=$2 file=${1%%:*}
    case $to in
        http://* | https://* | mailto:*) return ;;
    esac
    local file_part=${to%%#*} anchor= resolved=$file
    [[ $to == *#* ]] && anchor=${to#*#}
    if [ -n "$file_part" ]; then
        resolved=$(realpath -m --relative-to=. "$(dirname "$file")/$file_part")
        [ -e "$resolved" ] || { fault "$where" "the link $to leads to no file"; return; }
    fi
    [ -z "$anchor" ] || [[ -n ${section["$resolved#$anchor"]:-} ]] ||
        fault "$where" "the link $to leads to no section of $resolved"
}

# A block of output shown is the stored output's lines in order, from its first line to its last; a line
# `...` stands for any lines left out there.
check_shown() {
    local where=$1 file=$2 block=$3 fault_at
    [ -f "$file" ] || { fault "$where" "no stored output $file"; return; }
    fault_at=$(awk 'NR == FNR { shown[++n] = $0; next } { stored[++m] = $0 }
        END {
            p = 1; anchored = 1; i = 1
            if (n > 0 && shown[1] == "...") { anchored = 0; i = 2 }
            for (; i <= n; i++) {
                if (shown[i] == "...") { anchored = 0; continue }
                if (!anchored) while (p <= m && stored[p] != shown[i]) p++
                if (p > m || stored[p] != shown[i]) { print "the shown line \"" shown[i] "\""; exit }
                p++; anchored = 1
            }
            if (n > 0 && shown[n] != "..." && p <= m) print "its end (the stored output goes on: \"" stored[p] "\")"
        }' "$block" "$file")
    [ -z "$fault_at" ] || fault "$where" "the output shown is not that stored in $file at $fault_at"
}

shown_file=
while IFS=$'\t' read -r kind where text; do
    case $kind in
        showfile) shown_file=$text; shown_at=$where; : > "$work/block"; continue ;;
        shown) printf '%s\n' "$text" >> "$work/block"; continue ;;
        shownend)
            if [ -n "$text" ]; then fault "$shown_at" "an output marker with $text after it"
            else check_shown "$shown_at" "$shown_file" "$work/block"; fi
            continue ;;
    esac
    if [[ ${where%%:*} == "$history" ]]; then
        [[ $kind == link ]] && check_link "$where" "$text"
        continue
    fi
    case $kind in
        span)
            for w in $text; do check_path "$where" "$w"; done
            check_name "$where" "$text"
            check_command "$where" "$text"
            ;;
        code) check_command "$where" "$text" ;;
        # A current figure comes with the command that makes it (checked above as a span).
        figure) [[ $text =~ ^\`(bash|build/)[^\`]+\`$ ]] || fault "$where" "a current figure without its command: $text" ;;
        link) check_link "$where" "$text" ;;
    esac
done < "$work/named"

# The script lines: the table of docs/camhost.md against the parser's (the forms as `camhost --help` shows
# them, both ways), and every line of the scripts in data/ one of the parser's.
grep -oE '\{\{L"[a-z-]+", L"[^"]*"' platform/host/app/CamHostScript.cpp |
    sed -E 's/\{\{L"([^"]*)", L"([^"]*)"/\1 \2/; s/ $//' | sort > "$work/parser-lines"
[ -s "$work/parser-lines" ] || fault platform/host/app/CamHostScript.cpp "no table of script lines found"
declare -A parser documented command
while read -r line; do
    parser[$line]=1
    command[${line%% *}]=1
done < "$work/parser-lines"
while IFS=$'\t' read -r kind where line; do
    documented[$line]=1
    [[ -n ${parser[$line]:-} ]] || fault "$where" "the parser has no script line \"$line\""
done < <(grep '^scriptline' "$work/named")
while read -r line; do
    [[ -n ${documented[$line]:-} ]] ||
        fault docs/camhost.md "the parser's script line \"$line\" is missing from the table of \"The add-in road\""
done < "$work/parser-lines"
for script in data/*.camhost; do
    n=0
    while IFS= read -r line || [ -n "$line" ]; do
        n=$((n + 1))
        read -r first _ <<< "$line"
        [[ -z ${first:-} || $first == '#'* || -n ${command[$first]:-} ]] ||
            fault "$script:$n" "the parser has no script line $first"
    done < "$script"
done

# Figures the documents give of the stored outputs: every estimated time (h:mm:ss) is one a stored output
# prints; the README's count of the main job's layers (sliced into N, beads on M, the K above) is the stored
# main job's (the engine's "for N layers", the summary's "Layers: M"), and its count of the checker's
# `post_warning:` lines that of the stored checker's output.
shown=platform/host/app/tests/data/shown
grep -ohE 'estimated time: [0-9]+:[0-9]{2}:[0-9]{2}' "$shown"/*.txt 2> /dev/null | sed 's/.* //' | sort -u > "$work/times"
for doc in README.md docs/*.md; do
    [[ $doc == "$history" ]] && continue
    grep -noE '\b[0-9]+:[0-9]{2}:[0-9]{2}\b' "$doc" | while IFS=: read -r n h m sec; do
        grep -qxF "$h:$m:$sec" "$work/times" ||
            echo "$doc:$n: the estimated time $h:$m:$sec is printed by no stored output of $shown/"
    done
done > "$work/time-faults"
while read -r line; do fault "${line%%: *}" "${line#*: }"; done < "$work/time-faults"
claim=$(tr '\n' ' ' < README.md | grep -oE 'sliced into [0-9]+ layers and gets beads on [0-9]+ of them: the [0-9]+ above')
if [ -z "$claim" ]; then
    fault README.md "no sentence \"sliced into N layers and gets beads on M of them: the K above\" of the main job"
else
    read -r sliced laid above <<< "$(grep -oE '[0-9]+' <<< "$claim" | tr '\n' ' ')"
    engine=$(grep -oE '^status: Calculating tool path for [0-9]+ layers' "$shown/main-job.txt" | grep -oE '[0-9]+')
    summary=$(grep -oE '^  Layers: [0-9]+,' "$shown/main-job.txt" | grep -oE '[0-9]+')
    [[ $sliced == "$engine" && $laid == "$summary" && $above == $((engine - summary)) ]] ||
        fault README.md "the main job is sliced into ${engine:-?} layers and gets beads on ${summary:-?} (the stored $shown/main-job.txt), not as said: $claim"
fi
words=(none one two three four five six seven eight nine)
said=$(tr '\n' ' ' < README.md | grep -oE '(none|one|two|three|four|five|six|seven|eight|nine) `post_warning:`' | head -1)
warnings=$(grep -c '^post_warning:' "$shown/posted-program-check.txt" 2> /dev/null)
[[ -n $said && ${said%% *} == "${words[warnings]:-}" ]] ||
    fault README.md "the checker's output holds ${warnings:-no} post_warning: lines ($shown/posted-program-check.txt), the README says: ${said:-nothing}"

if ((faults)); then
    echo "check-docs: $faults faults"
    exit 1
fi
echo "check-docs: every path, name, link, command, script line and output shown that the documents name is true of the tree"
