#include <cstdint>
#include <cstring>

#include "core/Utf16SpanJoinerVariants.h"

#define UTF16_SPAN_JOINER_TARGET
#include "core/Utf16SpanJoinerBody.h"

namespace {

// Plain code that runs on any processor, one unit at a time.
class PortableUtf16Chunk {
  public:
    static constexpr size_t kBytes = 32;

    explicit PortableUtf16Chunk(Utf16ByteOrder order) : m_layout(order) {}

    uint32_t Stops(const char* bytes) const {
        uint32_t stops = 0;
        for (unsigned i = 0; i < kBytes; i += 2)
            stops |= uint32_t{m_layout.Is(bytes + i, '\n') || m_layout.Is(bytes + i, '\x1a')} << i;
        return stops;
    }

    Utf16ChunkMasks Classify(const char* bytes) const {
        Utf16ChunkMasks masks{0, 0, 0};
        for (unsigned i = 0; i < kBytes; i += 2) {
            masks.lineFeeds |= uint32_t{m_layout.Is(bytes + i, '\n')} << i;
            masks.carriageReturns |= uint32_t{m_layout.Is(bytes + i, '\r')} << i;
            masks.endsOfText |= uint32_t{m_layout.Is(bytes + i, '\x1a')} << i;
        }
        return masks;
    }

    static void Copy(char* to, const char* from) { std::memcpy(to, from, kBytes); }

  private:
    Utf16Layout m_layout;
};

}  // namespace

extern const Utf16SpanJoinVariant kPortableUtf16SpanJoinVariant = {
    "portable", JoinUtf16SpanWith<PortableUtf16Chunk>};
