#pragma once

enum class Language { english, japanese };

// Why a file or a stream could not be used, in the words the user reads.
enum class Cause {
    noSuchFile,
    alreadyExists,
    permissionDenied,
    isFolder,
    notRegularFile,
    notStoredFile,
    inUse,
    nameTooLong,
    nameNotHeld,
    noSpace,
    brokenPipe,
    changedMeanwhile,
    // Told in the system's own words.
    other,
};
constexpr int kCauseCount = static_cast<int>(Cause::other);

// The texts of strandel-join in one language, in UTF-8. "%1" stands for a name.
struct MessageTexts {
    const char* help;
    const char* usage;
    const char* tryHelp;
    const char* unknownOption;
    const char* answersConflict;
    const char* countMissing;
    const char* countNotNumber;
    const char* extraOperand;
    const char* countEmpty;
    const char* question;
    const char* outputKept;
    const char* joined;
    const char* outputIsInput;
    const char* standardInput;
    const char* standardOutput;
    const char* outOfMemory;
    const char* unknownError;
    const char* causes[kCauseCount];
};

const MessageTexts& MessagesIn(Language language);

// What the user is told for an operating system's error number or a refusal number of the file
// layer; Cause::other for the numbers told in the system's own words.
Cause CauseOf(long error);
