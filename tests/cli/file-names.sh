#!/usr/bin/env bash
# The file named, not another one, whatever characters its name holds.
source "$(dirname "$0")/support.sh"

# The file named, never the one that a near character names: é is no e, 〜 (U+301C, as names
# made on a Mac have it) no ～ (U+FF5E), and 📊 is not left out. Windows gives the command line
# in UTF-16 and the program opens files with the wide calls; Linux takes the name's bytes.
printf 'near\n' >tet.txt && printf 'near\n' >'1月～3月.txt' && printf 'near\n' >data.txt
for name in tét 한국어 📊data 1月〜3月; do
    printf '%s\n1\n' "$name" >"$name.txt"
    run -y 2 "$name.txt"
    expect "$name.txt joins" "$status" 0
    expect "$name.txt's output" "$(tr -d '\r' <"${name}J.txt")" "$name,1"
done
for name in tet 1月～3月 data; do
    expect "the near name $name.txt is never joined" "$(exists "${name}J.txt")" no
    expect "the near name $name.txt is left as it was" "$(cat "$name.txt")" near
done
# A console shows a name as it is, whatever its code page.
on_terminal "$(command_line 1 gone-é.txt)"
expect "the console shows the name" "$(printf '%s' "$screen" | tr -d '\r')" \
    "strandel-join: gone-é.txt: No such file or directory"
printf 'a\nb\n' >データ表.txt
run 2 データ表.txt
expect "a Japanese name joins" "$status" 0
expect "a Japanese name's output" "$(bytes データ表J.txt)" "$(printf 'a,b\r\n' >x; bytes x)"
language=ja
run 1 データ.txt
expect "a Japanese name in a message" "$err" "strandel-join: データ.txt: ファイルまたはフォルダーが見つかりません"
language=en
if [ -n "$windows" ]; then
    # Windows counts the limit of 260 in characters: a path of 193, most of them Japanese, is
    # joined, though code page 932 takes far more than 260 bytes for it.
    file=データ.txt
    deep=$work
    while [ $((${#deep} + 2 + 61 + 1 + ${#file})) -lt 193 ]; do
        deep=$deep/$(printf '資%.0s' $(seq 60))
    done
    deep=$deep/$(printf '資%.0s' $(seq $((193 - 2 - ${#deep} - 1 - 1 - ${#file}))))
    mkdir -p "$deep"
    printf 'a\nb\n' >"$deep/$file"
    path=$(printf 'Z:%s' "$deep/$file" | tr / '\\')
    expect "the path is 193 characters long" "${#path}" 193
    run 2 "$path"
    expect "a path of 193 characters joins" "$status" 0
    expect "its output" "$(bytes "$deep/データJ.txt")" "$(printf 'a,b\r\n' >x; bytes x)"
fi

report_checks
