#pragma once

#include <bitset>

// The lead bytes of a multibyte code page: a lead byte and the byte after it form one character.
class LeadBytes {
  public:
    // A code page without double-byte characters.
    LeadBytes() = default;

    static LeadBytes CodePage932();

    void Add(unsigned char first, unsigned char last) {
        for (unsigned b = first; b <= last; ++b)
            m_isLead.set(b);
    }
    bool IsLead(char byte) const { return m_isLead.test(static_cast<unsigned char>(byte)); }

  private:
    std::bitset<256> m_isLead;
};

inline LeadBytes LeadBytes::CodePage932() {
    LeadBytes set;
    set.Add(0x81, 0x9F);
    set.Add(0xE0, 0xFC);
    return set;
}
