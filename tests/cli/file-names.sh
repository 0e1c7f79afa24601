#!/usr/bin/env bash
# The file named, not another one, whatever characters its name holds.
source "$(dirname "$0")/support.sh"

# Windows cannot hold é in code page 932, and its narrow command line would name tet.txt
# instead. Linux takes the name's bytes as they are.
printf 'named\n' >tét.txt && printf 'near\n' >tet.txt
run -y 1 tét.txt
if [ -n "$windows" ]; then
    expect "a name outside the code page exits 1" "$status" 1
    expect "a name outside the code page says why" "$err" \
        "strandel-join: t?t.txt: File name has characters that the code page cannot hold"
    expect "nothing written for that name" "$(exists tétJ.txt)" no
    # A console shows the name as typed, whatever its code page.
    on_terminal "$(command_line -y 1 tét.txt)"
    expect "the console shows the name" "$(printf '%s' "$screen" | tr -d '\r')" \
        "strandel-join: tét.txt: File name has characters that the code page cannot hold"
else
    expect "the name's bytes are joined" "$(tr -d '\r' <tétJ.txt)" "named"
fi
expect "the near name is never joined" "$(exists tetJ.txt)" no
printf 'a\nb\n' >データ表.txt
run 2 データ表.txt
expect "a Japanese name joins" "$status" 0
expect "a Japanese name's output" "$(bytes データ表J.txt)" "$(printf 'a,b\r\n' >x; bytes x)"
language=ja
run 1 データ.txt
expect "a Japanese name in a message" "$err" "strandel-join: データ.txt: ファイルまたはフォルダーが見つかりません"
language=en

report_checks
