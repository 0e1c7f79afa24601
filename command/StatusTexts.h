#pragma once

#include <cstddef>
#include <string>

// The texts the user reads. The Windows build stores them in code page 932. "%1" and "%2" stand
// for numbers, and in the question for the name of a file.
constexpr char kStatusCountMissing[] = "連結する行数をいれてください。";
constexpr char kStatusInputNotOpened[] = "テキストファイルをドロップしてください。";
constexpr char kStatusOutputNotOpened[] = "書き込みファイルをオープンできません。";
constexpr char kStatusJoined[] = "連結が終わりました。";
constexpr char kStatusFileDropped[] = "ファイルがドロップされました。";
constexpr char kStatusFilesDropped[] = "%1 個のファイルがドロップされました。";
constexpr char kStatusFilesJoined[] = "%1 個のファイルのうち %2 個の連結が終わりました。";
constexpr char kStatusNameNotHeld[] = "ファイル名に扱えない文字があります。";
// The text during a join: the first line with the share read or the megabytes read, then the
// second line (see JoinProgressText).
constexpr char kStatusJoining[] = "連結しています… ";
constexpr char kStatusStopHint[] = "Esc キーで中止できます";
constexpr char kStatusStopped[] = "連結を中止しました。";
constexpr char kOverwriteQuestion[] = "ファイルを上書きします。";
constexpr char kOverwriteNamedQuestion[] = "ファイル「%1」を上書きします。";

// `text` with "%1" and "%2" replaced by the numbers.
std::string WithNumbers(const char* text, size_t first, size_t second = 0);
