#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ByteStreams.h"

// Turns input bytes into joined output as they arrive, block by block, so that a join
// needs the same memory whatever the size of the input or the length of its lines.
class LineJoiner {
public:
    LineJoiner(ByteSink& output, int32_t groupSize);

    // Takes the next bytes of the input. Returns false once the end-of-text byte has been
    // seen; nothing after it is taken.
    bool Feed(const char* data, size_t size);

    // Marks the end of the input.
    void Finish();

private:
    void AppendLineBytes(const char* data, size_t size);
    void EndLine();

    ByteSink& m_output;
    const int32_t m_groupSize;
    // Lines already written into the current output line; stays below m_groupSize when that is
    // positive and is not counted at all otherwise.
    int32_t m_linesInGroup = 0;
    // The current line has at least one byte, a held CR included.
    bool m_lineStarted = false;
    // The last block ended in CR: whether it ends the line depends on the next byte.
    bool m_crHeld = false;
    // The end-of-text byte has been seen.
    bool m_textEnded = false;
};

constexpr size_t kJoinBlockSize = 256 * 1024;

// Joins every `groupSize` lines of `input` into one line of `output`, reading blocks of
// `blockSize` bytes.
void JoinLines(ByteSource& input, ByteSink& output, int32_t groupSize,
               size_t blockSize = kJoinBlockSize);
