/*
 * Joins the lines of a text that arrives in blocks, choosing bytes or UTF-16 of either byte order
 * from its opening bytes. JoinLines passes blocks to Feed, which holds back the head until
 * StartJoin can pick the joiner that takes everything after it. Finish must come last.
 */
#include "core/TextJoiner.h"

TextJoiner::TextJoiner(ByteSink& output, int32_t groupSize, const JoinVariant& variant)
    : m_output(output), m_groupSize(groupSize), m_variant(variant) {}

bool TextJoiner::Feed(const char* data, size_t size) {
    if (!m_joiner) {
        // A mark may be split across blocks, so the head can fill over several calls; `data` and
        // `size` move past the bytes taken, leaving the joiner only the rest.
        while (m_headSize < sizeof m_head && size != 0) {
            m_head[m_headSize++] = *data++;
            --size;
        }
        if (m_headSize < sizeof m_head)
            return true;
        if (!StartJoin())
            return false;
    }
    return std::visit([&](auto& joiner) { return joiner.Feed(data, size); }, *m_joiner);
}

void TextJoiner::Finish() {
    // A text too short to fill the head, even an empty one, still has no joiner here.
    if (!m_joiner)
        StartJoin();
    std::visit([](auto& joiner) { joiner.Finish(); }, *m_joiner);
}

// Only a mark at the very start counts, and only a UTF-16 one changes the unit: no other text
// is guessed at.
bool TextJoiner::StartJoin() {
    using LittleEndian = LineJoiner<Utf16Unit<Utf16ByteOrder::littleEndian>>;
    using BigEndian = LineJoiner<Utf16Unit<Utf16ByteOrder::bigEndian>>;
    const bool littleEndian = m_headSize == 2 && m_head[0] == '\xff' && m_head[1] == '\xfe';
    const bool bigEndian = m_headSize == 2 && m_head[0] == '\xfe' && m_head[1] == '\xff';
    if (littleEndian) {
        m_joiner.emplace(std::in_place_type<LittleEndian>, m_output, m_groupSize,
                         m_variant.utf16LittleEndian);
    } else if (bigEndian) {
        m_joiner.emplace(std::in_place_type<BigEndian>, m_output, m_groupSize,
                         m_variant.utf16BigEndian);
    } else {
        m_joiner.emplace(std::in_place_type<LineJoiner<ByteUnit>>, m_output, m_groupSize,
                         m_variant.bytes);
        // Without a mark the held bytes are text and may include line ends, so they are joined
        // too.
        return std::get<LineJoiner<ByteUnit>>(*m_joiner).Feed(m_head, m_headSize);
    }
    // The mark bypasses the joiner and precedes its output.
    m_output.Write(m_head, m_headSize);
    return true;
}

void JoinLines(ByteSource& input,
               ByteSink& output,
               int32_t groupSize,
               size_t blockSize,
               const JoinVariant& variant) {
    TextJoiner joiner(output, groupSize, variant);
    for (;;) {
        const char* data = nullptr;
        const size_t size = input.ReadInPlace(blockSize, data);
        if (size == 0 || !joiner.Feed(data, size))
            break;
    }
    joiner.Finish();
}
