#pragma once

// The texts the user reads. The Windows build stores them in code page 932.
constexpr char kStatusCountMissing[] = "連結する行数をいれてください。";
constexpr char kStatusInputNotOpened[] = "テキストファイルをドロップしてください。";
constexpr char kStatusOutputNotOpened[] = "書き込みファイルをオープンできません。";
constexpr char kStatusJoined[] = "連結が終わりました。";
constexpr char kStatusFileDropped[] = "ファイルがドロップされました。";
constexpr char kStatusNameNotHeld[] = "ファイル名に扱えない文字があります。";
// The text during a join: the first line with the share read or the megabytes read, then the
// second line (see JoinProgressText).
constexpr char kStatusJoining[] = "連結しています… ";
constexpr char kStatusStopHint[] = "Esc キーで中止できます";
constexpr char kStatusStopped[] = "連結を中止しました。";
constexpr char kOverwriteQuestion[] = "ファイルを上書きします。";
