/*
 * Holds back the first two bytes of a text to choose between a byte join and a UTF-16 join, then
 * passes everything on to the one chosen. Feed accepts blocks of any size, even single bytes.
 * Finish comes after the last block and settles the choice for texts too short to have made it.
 */
#include "core/TextJoiner.h"

TextJoiner::TextJoiner(ByteSink& output,
                       int32_t groupSize,
                       const SpanJoinVariant& spanVariant,
                       const Utf16SpanJoinVariant& utf16Variant)
    : m_output(output),
      m_groupSize(groupSize),
      m_spanVariant(spanVariant),
      m_utf16Variant(utf16Variant) {}

bool TextJoiner::Feed(const char* data, size_t size) {
    if (!m_byteJoiner && !m_utf16Joiner) {
        while (m_headSize < sizeof m_head && size != 0) {
            m_head[m_headSize++] = *data++;
            --size;
        }
        if (m_headSize < sizeof m_head)
            return true;
        // False means the text ended within the held bytes, as when the first is 0x1A, so the rest
        // of this block is dropped.
        if (!StartJoin())
            return false;
    }
    return m_utf16Joiner ? m_utf16Joiner->Feed(data, size) : m_byteJoiner->Feed(data, size);
}

void TextJoiner::Finish() {
    // With zero or one byte held there can be no mark, so this starts the byte join.
    if (!m_byteJoiner && !m_utf16Joiner)
        StartJoin();
    if (m_utf16Joiner)
        m_utf16Joiner->Finish();
    else
        m_byteJoiner->Finish();
}

// Only a mark at the very start counts, and only a UTF-16 one changes the unit: no other text
// is guessed at.
bool TextJoiner::StartJoin() {
    const bool littleEndian = m_headSize == 2 && m_head[0] == '\xff' && m_head[1] == '\xfe';
    const bool bigEndian = m_headSize == 2 && m_head[0] == '\xfe' && m_head[1] == '\xff';
    if (littleEndian || bigEndian) {
        m_utf16Joiner.emplace(
            m_output, m_groupSize,
            littleEndian ? Utf16ByteOrder::littleEndian : Utf16ByteOrder::bigEndian,
            m_utf16Variant);
        m_output.Write(m_head, m_headSize);
        return true;
    }
    m_byteJoiner.emplace(m_output, m_groupSize, m_spanVariant);
    return m_byteJoiner->Feed(m_head, m_headSize);
}
