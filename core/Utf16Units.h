#pragma once

// The byte order of a UTF-16 text, as its byte-order mark names it.
enum class Utf16ByteOrder { littleEndian, bigEndian };

// Where the two halves of a 16-bit unit lie in the text's bytes.
class Utf16Layout {
  public:
    explicit constexpr Utf16Layout(Utf16ByteOrder order)
        : m_low(order == Utf16ByteOrder::littleEndian ? 0 : 1), m_high(1 - m_low) {}

    // Whether the two bytes at `unit` are the unit of the ASCII character `ascii`. Both bytes
    // are compared without a branch: in a join a CR before an LF comes and goes at random.
    bool Is(const char* unit, char ascii) const {
        return (unit[m_low] == ascii) & (unit[m_high] == 0);
    }

    // The index of the less significant byte of a unit.
    constexpr int Low() const { return m_low; }

    // Stores the unit of the ASCII character `ascii` in the two bytes at `unit`.
    void Store(char* unit, char ascii) const {
        unit[m_low] = ascii;
        unit[m_high] = 0;
    }

  private:
    int m_low;   // index of the less significant byte
    int m_high;  // index of the more significant byte
};
