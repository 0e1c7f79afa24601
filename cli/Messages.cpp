/*
 * Holds the fixed wording of the command-line program in two languages and sorts error numbers
 * into the causes that have wording of their own. Console takes one of the two tables when it is
 * constructed, keeps a reference to it, and passes its texts through terminal::Text before they
 * are written. A failure arrives as a plain number: CauseOf turns it into a Cause, and
 * Console::CauseText uses that Cause as an index into the table's inner list. The two tables and
 * the Cause values therefore have to change together.
 */
#include "cli/Messages.h"

#include "cli/SystemError.h"
#include "toolkit/files/NativeFile.h"

namespace {

// u8 keeps these UTF-8 in the Windows build too, whose other texts are in code page 932.
const MessageTexts kEnglish = {
    u8R"(Usage: strandel-join [-y|--yes] [-n|--no] COUNT [FILE]
Join every COUNT lines of FILE into one line: "," between the lines, CR LF after each full
group. Bytes are copied as they are; lines end in LF or CR LF, and a Ctrl+Z byte (0x1A) ends
the text. A text that starts with a UTF-16 byte-order mark (FF FE or FE FF) is joined in its
16-bit units, and its "," and CR LF are UTF-16 too.

The joined text goes into a new file next to FILE, named like it with "J" before the
extension (data.txt gives dataJ.txt), and "Joining finished: dataJ.txt" is written on standard
output. Without FILE, or with FILE "-", standard input is joined to standard output, with no
question and no completion text; a file named "-" is given as ./-. Standard output may not be
the file that standard input reads.

  -y, --yes      replace an existing output file without asking
  -n, --no       never replace an existing output file
      --help     show this help and exit
      --version  show the version and exit

COUNT is read as a whole number: an optional "+" or "-", then digits, and nothing else; a
number beyond the 32-bit range counts as the nearest limit. A count of 0 or less puts ","
after every line and ends no row.

When the output file exists already, the question whether to replace it is asked on the
terminal; without a terminal and without -y the answer is No. A join that takes longer than a
second shows its progress on the terminal.

Exit status:
  0  joined
  1  not joined: COUNT empty, FILE or the output file not opened, the answer No, or
     standard output the file read
  2  usage error, COUNT not a whole number included
  3  a read, write or memory failure (what was written stays)

Examples:
  strandel-join 3 data.txt                joins every 3 lines of data.txt into dataJ.txt
  strandel-join 2 <list.txt >pairs.txt    joins every 2 lines of list.txt into pairs.txt
)",
    u8"Usage: strandel-join [-y|--yes] [-n|--no] COUNT [FILE]",
    u8"Try 'strandel-join --help' for more information.",
    u8"unknown option '%1'",
    u8"-y and -n cannot be given together",
    u8"missing COUNT",
    u8"COUNT '%1' is not a whole number",
    u8"extra operand '%1'",
    u8"COUNT is empty",
    u8"overwrite '%1'? [y/N] ",
    u8"exists, left as it is (-y replaces it)",
    u8"Joining finished: %1",
    u8"standard output is the file read as standard input: nothing joined",
    u8"standard input",
    u8"standard output",
    u8"out of memory",
    u8"error %1",
    {
        u8"No such file or directory",
        u8"File exists",
        u8"Permission denied",
        u8"Is a folder",
        u8"Not a regular file",
        u8"Not a stored file: the system makes it up as it is read",
        u8"In use by another program",
        u8"File name too long",
        u8"File name has characters that the code page cannot hold",
        u8"No space left on device",
        u8"Broken pipe",
        u8"Changed by another program during the join",
    },
};

// Filled by position, so each text must stand in the same place as its English counterpart; two
// swapped texts still compile and one is then shown for the other. The inner list is read by
// index: 3 gives its fourth text, "Is a folder" in English and "フォルダーです" here. Console::Fill
// replaces one "%1" at most, so a text can carry a single name. The overwrite question has no
// quotes around its "%1", unlike the English one, so Fill finds no "'%1'" there and puts the name
// in as it was given.
const MessageTexts kJapanese = {
    u8R"(使い方: strandel-join [-y|--yes] [-n|--no] 行数 [ファイル]
ファイルを、行数で指定した行ずつ 1 行に連結します。行と行の間は「,」で、まとまった
行の最後は CR LF です。バイトはそのまま出力します。入力の改行は LF でも CR LF でも
かまいません。Ctrl+Z の文字（0x1A）があると、入力はそこで終わりとみなします。
先頭に BOM（FF FE か FE FF）が付いた UTF-16 のファイルは、2 バイトずつの文字単位で
連結し、「,」と改行も UTF-16 で書きます。

出力は、ファイルと同じフォルダーに、拡張子の前に「J」を付けた名前で作り
（data.txt → dataJ.txt）、標準出力に「連結が終わりました: dataJ.txt」と出します。
ファイルを指定しないか「-」を指定すると、標準入力を連結して標準出力に出します。
このときは確認も完了のメッセージもありません。「-」という名前のファイルは ./- と
書きます。標準入力で読むファイルを標準出力にすることはできません。

  -y, --yes      出力ファイルがすでにあれば、聞かずに上書きします
  -n, --no       出力ファイルがすでにあれば、上書きしません
      --help     この使い方を表示して終わります
      --version  バージョンを表示して終わります

行数は整数で指定します。「+」か「-」が 1 つあってもよく、その後は半角数字だけです。
32 ビットの範囲を超える数は、近いほうの限度の数になります。
0 以下の行数では、すべての行の後ろに「,」が付き、改行は入りません。

出力ファイルがすでにあるときは、上書きするかを端末で聞きます。端末がなく、-y も
ないときは上書きしません。1 秒より長くかかる連結では、進み具合を端末に表示します。

終了コード:
  0  連結しました
  1  連結しませんでした（行数が空、ファイルか出力ファイルを開けない、上書きしない、
     標準出力が読むファイルと同じ）
  2  使い方の誤り（整数でない行数を含む）
  3  読み書きかメモリーの失敗（それまでに書き込んだ分は残ります）

例:
  strandel-join 3 data.txt                data.txt の 3 行ずつを dataJ.txt に連結します
  strandel-join 2 <list.txt >pairs.txt    list.txt の 2 行ずつを pairs.txt に連結します
)",
    u8"使い方: strandel-join [-y|--yes] [-n|--no] 行数 [ファイル]",
    u8"詳しくは strandel-join --help で表示される使い方を見てください。",
    u8"'%1' というオプションはありません",
    u8"-y と -n は一緒に指定できません",
    u8"行数がありません",
    u8"行数 '%1' は整数ではありません",
    u8"余分な引数 '%1' があります",
    u8"行数が空です",
    u8"%1 を上書きしますか? [y/N] ",
    u8"すでにあるので、そのままにしました（-y で上書きします）",
    u8"連結が終わりました: %1",
    u8"標準出力が標準入力で読むファイルと同じなので、連結しませんでした",
    u8"標準入力",
    u8"標準出力",
    u8"メモリーが足りません",
    u8"エラー %1",
    {
        u8"ファイルまたはフォルダーが見つかりません",
        u8"同じ名前のファイルがすでにあります",
        u8"アクセスが拒否されました",
        u8"フォルダーです",
        u8"通常のファイルではありません",
        u8"保存されたファイルではありません（読むたびにシステムが作ります）",
        u8"ほかのプログラムが使用中です",
        u8"ファイル名が長すぎます",
        u8"ファイル名に扱えない文字があります",
        u8"ディスクに空きがありません",
        u8"パイプが閉じられました",
        u8"連結中にほかのプログラムが変更しました",
    },
};

}  // namespace

// The reference is to a constant that lives as long as the program, which lets Console hold it as
// a member without a copy.
const MessageTexts& MessagesIn(Language language) {
    // Any value other than japanese gets the English table, so there is no failure to handle.
    return language == Language::japanese ? kJapanese : kEnglish;
}

// Refusal numbers of the file layer and error numbers of the operating system come through the
// same parameter, and the refusals are matched first. A result of Cause::other makes
// Console::CauseText ask SystemErrorText for the words instead; if that gives an empty text for
// 1234, say, the user reads "error 1234".
Cause CauseOf(long error) {
    switch (error) {
        // An empty path is told to the user in the same words as a file that does not exist.
        case native_file::kErrorEmptyPath:
            return Cause::noSuchFile;
        case native_file::kErrorPathTooLong:
            return Cause::nameTooLong;
        // Kept apart from the next case, so that a folder is named as one and not merely called
        // something other than a regular file.
        case native_file::kErrorIsFolder:
            return Cause::isFolder;
        case native_file::kErrorNotRegularFile:
            return Cause::notRegularFile;
        case native_file::kErrorChangedMeanwhile:
            return Cause::changedMeanwhile;
        case native_file::kErrorNotStoredFile:
            return Cause::notStoredFile;
        // Not a refusal listed above, so the number is taken as the operating system's own. A new
        // refusal number needs a case here, or it would be looked up as a system error.
        default:
            return CauseOfSystemError(error);
    }
}
