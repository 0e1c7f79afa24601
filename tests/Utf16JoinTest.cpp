/*
 * Joins UTF-16 text that starts with a byte order mark and compares the bytes that come out. A
 * table of small cases is written once in units and turned into both byte orders by Utf16Text;
 * random texts are held against ReferenceUtf16Join instead. Either way the input goes through
 * PlainJoin in one call, then through Join for each variant, block size and sink buffer size,
 * because neither the cuts in the input nor the room for the output may change the result. One
 * test in between follows what Feed returns around an end-of-text unit cut in two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/JoinVariant.h"
#include "core/PlainJoin.h"
#include "core/TextJoiner.h"
#include "tests/support/MemoryStreams.h"
#include "tests/support/ReferenceUtf16Join.h"

namespace {

const std::vector<const JoinVariant*> kVariants = AvailableJoinVariants();

// A text of either byte order: its mark, then its units.
std::string Utf16Text(const std::u16string& units, Utf16ByteOrder order) {
    const bool littleEndian = order == Utf16ByteOrder::littleEndian;
    std::string bytes = littleEndian ? "\xff\xfe" : "\xfe\xff";
    for (const char16_t unit : units) {
        // U+4E0A becomes 0A 4E in little-endian order and 4E 0A in big-endian order; its 0A byte
        // must not be taken for a line end.
        const char low = static_cast<char>(unit & 0xff);
        const char high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

// Feeds the input in blocks of `blockSize` bytes, as JoinLines does, and stops where the join
// says the text has ended.
std::string Join(const std::string& input,
                 int32_t groupSize,
                 size_t blockSize,
                 size_t sinkBufferSize,
                 const JoinVariant& variant) {
    MemorySink sink(sinkBufferSize);
    TextJoiner joiner(sink, groupSize, variant);
    for (size_t offset = 0; offset < input.size(); offset += blockSize) {
        if (!joiner.Feed(input.data() + offset, std::min(blockSize, input.size() - offset)))
            break;
    }
    // Needed after a stopped input too. A CR at the end of the input cannot be settled earlier, as
    // an LF might still have followed it.
    joiner.Finish();
    return sink.Bytes();
}

struct Utf16Case {
    const char* name;
    std::u16string input;
    std::string inputOddByte;  // a last byte that is no whole unit, or nothing
    // Lines per group. Below 1 no group is ever complete: a, b and d give "a,b,d,".
    int32_t groupSize;
    std::u16string expected;
    // The odd byte follows whatever closes the last line, be it a comma or CR LF; it is empty
    // where the text ended before that byte.
    std::string expectedOddByte;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Utf16Case. Units are shown in hex because some are NUL or half a surrogate pair.
void PrintTo(const Utf16Case& c, std::ostream* os) {
    const auto print = [os](const std::u16string& units, const std::string& oddByte) {
        for (const char16_t unit : units) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04X ", static_cast<unsigned>(unit));
            *os << hex;
        }
        // Taken as unsigned char, a byte such as 95 prints as two digits; a negative char would
        // print as FFFFFF95.
        for (const unsigned char byte : oddByte) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "(byte %02X) ", byte);
            *os << hex;
        }
    };
    *os << c.name << ": ";
    print(c.input, c.inputOddByte);
    *os << "in groups of " << c.groupSize << " gives ";
    print(c.expected, c.expectedOddByte);
}

// Made by count, since a string built from the literal u"\0" would stop at the NUL and be empty.
const std::u16string kNulUnit(1, u'\0');
// Units whose bytes, one or the other, are LF, CR or the end-of-text byte: 上 (U+4E0A) and 不
// (U+4E0D) among them. Next to each other they also put such bytes right before a 00 byte.
const std::u16string kLookalikeUnits =
    u"\u4E0A\u4E0D\u0A4E\u0D0A\u0A0D\u0A00\u0D00\u1A00\u1A0A\u0A41\u4200\u4100\u0A42\u1A41\u4200"
    u"\u4100\u1A42\u0D41\u4200";
const std::u16string kLongLine = std::u16string(37, u'\u4E0A') + u"tail";
// CR LF pairs whose LF is the first unit of a 32-byte step of the join, the CR the last of the
// step before.
const std::u16string kCrLfAtStepEdges =
    std::u16string(15, u'\u4E0A') + u"\r\n" + std::u16string(14, u'b') + u"\r\nc\r\n";

// A line that completes its group is followed by CR LF, any other by a comma, the last line of the
// text included: a, b, d, e, f in groups of 2 give "a,b", "d,e" and then "f,". A last line without
// a line end still counts, but nothing follows a final line end. Literals are split after \x1a
// where the next letter would be read as another hex digit.
const Utf16Case kCases[] = {
    {"CompleteGroupsThenRest", u"a\nb\nd\ne\nf\n", "", 2, u"a,b\r\nd,e\r\nf,", ""},
    {"CrLfAndMissingFinalLineEnd", u"a\r\nb", "", 1, u"a\r\nb\r\n", ""},
    {"GroupSizeZero", u"a\nb\nd\n", "", 0, u"a,b,d,", ""},
    {"GroupSizeMinimum", u"a\nb\nd\n", "", INT32_MIN, u"a,b,d,", ""},
    {"GroupLargerThanInput", u"a\nb\n", "", 5, u"a,b,", ""},
    {"MarkAlone", u"", "", 3, u"", ""},
    {"EmptyLineKeepsItsPlace", u"a\n\nb\n", "", 3, u"a,,b\r\n", ""},
    {"LoneLineFeedGroupOfTwo", u"\n", "", 2, u",", ""},
    {"LoneCrStaysInLine", u"a\rb\n", "", 1, u"a\rb\r\n", ""},
    {"CrCrLfKeepsOneCr", u"a\r\r\nb\n", "", 2, u"a\r,b\r\n", ""},
    {"CrAtEndOfText", u"a\r", "", 1, u"a\r\r\n", ""},
    {"EndOfTextUnitEndsInput",
     u"a\nb\x1a"
     u"d\n",
     "", 2, u"a,b\r\n", ""},
    {"EndOfTextFirst",
     u"\x1a"
     u"a\n",
     "", 4, u"", ""},
    {"CrBeforeEndOfText", u"a\r\x1a\n", "", 1, u"a\r\r\n", ""},
    {"NulUnitIsOrdinary", u"a" + kNulUnit + u"b\nc\n", "", 2, u"a" + kNulUnit + u"b,c\r\n", ""},
    {"UnitsWithLineEndBytesPassUnchanged", kLookalikeUnits + u"\n" + kLookalikeUnits, "", 1,
     kLookalikeUnits + u"\r\n" + kLookalikeUnits + u"\r\n", ""},
    {"OnlyWholeUnitsEndLines", u"a\u0D00\nb\u0A0D\r\nc\u000D\u0A00\n", "", 3,
     u"a\u0D00,b\u0A0D,c\u000D\u0A00\r\n", ""},
    {"SurrogatePairsPassUnchanged", u"\U0001F600\n\U00020BB7\r\n\xD800\n", "", 2,
     u"\U0001F600,\U00020BB7\r\n\xD800,", ""},
    {"MarkUnitInTextIsOrdinary", u"\uFEFFa\n", "", 1, u"\uFEFFa\r\n", ""},
    {"TabSeparatedRows", u"名前\t値\r\n上\t1\r\n", "", 2, u"名前\t値,上\t1\r\n", ""},
    {"LongLines", kLongLine + u"\r\n" + kLongLine + u"\n" + kLongLine, "", 2,
     kLongLine + u"," + kLongLine + u"\r\n" + kLongLine + u",", ""},
    {"CrLfAtStepEdges", kCrLfAtStepEdges, "", 2,
     std::u16string(15, u'\u4E0A') + u"," + std::u16string(14, u'b') + u"\r\nc,", ""},
    {"OddLastByteComesLast", u"a\nb", "x", 1, u"a\r\nb\r\n", "x"},
    {"OddLineFeedByteEndsNoLine", u"a\n", "\n", 2, u"a,", "\n"},
    {"OddByteAfterMark", u"", "\r", 1, u"", "\r"},
    {"OddByteAfterHeldCr", u"a\r", "\r", 1, u"a\r\r\n", "\r"},
    {"OddByteAfterEndOfTextIsDropped", u"a\x1a", "x", 1, u"a\r\n", ""},
};

class Utf16CaseTest : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16CaseTest, GivesExpectedUnitsInBothByteOrdersForEveryBlockSize) {
    const Utf16Case& c = GetParam();
    for (const Utf16ByteOrder order : {Utf16ByteOrder::littleEndian, Utf16ByteOrder::bigEndian}) {
        const std::string input = Utf16Text(c.input, order) + c.inputOddByte;
        const std::string expected = Utf16Text(c.expected, order) + c.expectedOddByte;
        const char* const orderName = order == Utf16ByteOrder::littleEndian ? "LE" : "BE";
        EXPECT_EQ(PlainJoin(input, c.groupSize), expected) << orderName << ", PlainJoin";
        for (const JoinVariant* variant : kVariants) {
            // Odd sizes cut units in two: a first block of 3 bytes holds the mark and half a unit,
            // which must be kept for the next Feed.
            for (size_t blockSize : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{5},
                                     size_t{7}, size_t{9}, kJoinBlockSize}) {
                // CR LF takes four bytes here, so it does not fit whole into a buffer of 1 or 3.
                for (size_t sinkBufferSize : {size_t{1}, size_t{3}, size_t{4096}})
                    EXPECT_EQ(Join(input, c.groupSize, blockSize, sinkBufferSize, *variant),
                              expected)
                        << orderName << ", " << variant->name << ", block " << blockSize
                        << ", sink buffer " << sinkBufferSize;
            }
        }
    }
}

// The case name becomes part of the test name, so it must be unique in the table and hold nothing
// but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Utf16CaseTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    return std::string(info.param.name);
});

TEST(Utf16JoinTest, NothingIsTakenAfterEndOfTextSplitAcrossBlocks) {
    MemorySink sink;
    TextJoiner joiner(sink, 1);
    // The length is given because the text holds zero bytes. This block ends with the first half
    // of an LF unit.
    EXPECT_TRUE(
        joiner.Feed("\xff\xfe"
                    "a\0\n",
                    5));
    // The leading zero completes the LF. The final 1A may still be half of another unit, so Feed
    // must ask for more.
    EXPECT_TRUE(joiner.Feed("\0b\0\x1a", 4));
    // The first zero makes the end-of-text unit whole, so the c after it is dropped.
    EXPECT_FALSE(joiner.Feed("\0c\0", 3));
    EXPECT_FALSE(joiner.Feed("\n\0", 2));
    joiner.Finish();
    EXPECT_EQ(sink.Bytes(), std::string("\xff\xfe"
                                        "a\0\r\0\n\0b\0\r\0\n\0",
                                        14));
}

// Line ends, CRs, end-of-text units and units that hold such bytes, between runs of ordinary
// units long enough to fill whole vectors; at times an odd last byte.
std::string RandomText(std::mt19937& random, Utf16ByteOrder order, size_t units, bool endOfText) {
    // LF and CR stand twice to come up more often. 0A00, 0D00 and 1A00 are LF, CR and end of text
    // with their bytes swapped, so a join that mixes up the byte order gives a wrong result.
    const char16_t alphabet[] = {u'a',      u'\n',     u'\r',     u'\r',     u'\n',
                                 u'\0',     u',',      u'\u4E0A', u'\u0A4E', u'\u0D0A',
                                 u'\u0A00', u'\u0D00', u'\u1A00', 0xD83D};
    const size_t longestRun = 1 + random() % 40;
    std::u16string text;
    while (text.size() < units) {
        if (random() % 6 == 0)
            text.append(random() % longestRun, u'\u3042');
        else
            text += alphabet[random() % (sizeof alphabet / sizeof alphabet[0])];
    }
    // The last run may overshoot, so the text is cut to its exact length.
    text.resize(units);
    // One unit is overwritten at a random place; the check for zero units keeps the remainder from
    // dividing by zero.
    if (endOfText && units != 0)
        text[random() % units] = u'\x1a';
    std::string bytes = Utf16Text(text, order);
    if (random() % 4 == 0)
        bytes += static_cast<char>(random() % 3 == 0 ? '\n' : '\0');
    return bytes;
}

// Sink buffers around the least room a span join needs make it stop and resume often, also
// right after a CR; lines and runs longer than a chunk reach its whole-chunk path.
TEST(Utf16JoinTest, MatchesReferenceOnRandomTextAtEveryBlockSize) {
    // The fixed seed gives the same texts on each run, so a failing round can be repeated.
    std::mt19937 random(20260117);
    for (int round = 0; round < 300; ++round) {
        const Utf16ByteOrder order =
            round % 2 == 0 ? Utf16ByteOrder::littleEndian : Utf16ByteOrder::bigEndian;
        const size_t units = round % 3 == 0 ? random() % 40 : random() % 1500;
        const std::string input = RandomText(random, order, units, round % 5 == 0);
        // Gives -1 to 4. The cast comes before the subtraction because random() is unsigned and 0
        // - 1 would wrap.
        const int32_t groupSize = static_cast<int32_t>(random() % 6) - 1;
        const std::string expected = ReferenceUtf16Join(input, groupSize);
        ASSERT_EQ(PlainJoin(input, groupSize), expected) << "PlainJoin, round " << round;
        for (const JoinVariant* variant : kVariants) {
            for (size_t blockSize : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{8},
                                     size_t{33}, size_t{64}, size_t{97}, kJoinBlockSize}) {
                for (size_t sinkBufferSize :
                     {size_t{7}, kMinJoinOutputRoom, kMinJoinOutputRoom + 37, size_t{4096}})
                    ASSERT_EQ(Join(input, groupSize, blockSize, sinkBufferSize, *variant), expected)
                        << variant->name << ", round " << round << ", block " << blockSize
                        << ", sink buffer " << sinkBufferSize;
            }
        }
    }
}

}  // namespace
