#!/usr/bin/env bash
# Which setting of the locale gives the language of the messages, and in which codeset they are
# written. (Under Wine, the other topics' runs in either language show that the user's interface
# language does.)
source "$(dirname "$0")/support.sh"

while IFS='|' read -r settings expected; do
    env -u LC_ALL -u LC_MESSAGES -u LANG $settings "$program" 1 missing.txt 2>err.raw
    expect "messages under '$settings'" "$(cat err.raw)" "strandel-join: missing.txt: $expected"
done <<'CASES'
LANG=ja_JP.UTF-8|ファイルまたはフォルダーが見つかりません
LC_MESSAGES=ja_JP.UTF-8 LANG=C|ファイルまたはフォルダーが見つかりません
LC_MESSAGES=C LANG=ja_JP.UTF-8|No such file or directory
LC_ALL=C LC_MESSAGES=ja_JP.UTF-8|No such file or directory
LC_ALL=ja_JP.UTF-8 LANG=C|ファイルまたはフォルダーが見つかりません
|No such file or directory
CASES
# A locale of another codeset gets its messages in that codeset.
if mkdir locales && localedef -i ja_JP -f EUC-JP locales/ja_JP.eucJP >/dev/null 2>&1; then
    LOCPATH=$work/locales LC_ALL=ja_JP.eucJP "$program" 1 missing.txt 2>err.raw
    expect "messages in the locale's codeset" "$(iconv -f EUC-JP -t UTF-8 err.raw)" \
        "strandel-join: missing.txt: ファイルまたはフォルダーが見つかりません"
else
    echo "skipped the EUC-JP locale: localedef could not make it"
fi

report_checks
