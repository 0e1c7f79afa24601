#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/JoinVariant.h"
#include "core/JoinVariantChoice.h"
#include "core/LineJoiner.h"
#include "core/PlainJoin.h"
#include "core/TextJoiner.h"
#include "tests/support/MemoryStreams.h"
#include "tests/support/ReferenceJoin.h"

namespace {

std::string Join(const std::string& input,
                 int32_t groupSize,
                 size_t blockSize = kJoinBlockSize,
                 size_t sinkBufferSize = 4096,
                 const JoinVariant& variant = FastestJoinVariant()) {
    MemorySource source(input);
    MemorySink sink(sinkBufferSize);
    JoinLines(source, sink, groupSize, blockSize, variant);
    return sink.Bytes();
}

// Every variant of the join that this processor can run must give the same bytes, so each
// test runs them all.
const std::vector<const JoinVariant*> kVariants = AvailableJoinVariants();

struct JoinCase {
    const char* name;
    std::string input;
    int32_t groupSize;
    std::string expected;
};

// The bytes in quotes on one line: CR and LF as \r and \n, other bytes outside printable ASCII
// as two hexadecimal digits.
std::string Quoted(const std::string& bytes) {
    std::string text = "\"";
    for (const unsigned char byte : bytes) {
        if (byte == '\r') {
            text += "\\r";
        } else if (byte == '\n') {
            text += "\\n";
        } else if (byte == '"' || byte == '\\') {
            text += '\\';
            text += static_cast<char>(byte);
        } else if (byte >= 0x20 && byte <= 0x7E) {
            text += static_cast<char>(byte);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        }
    }
    return text + "\"";
}

// A failing case shows as its row of the table.
void PrintTo(const JoinCase& c, std::ostream* os) {
    *os << c.name << ": " << Quoted(c.input) << " in groups of " << c.groupSize << " gives "
        << Quoted(c.expected);
}

const std::string kNul(1, '\0');

const JoinCase kCases[] = {
    {"CompleteGroupsThenRest", "a\nb\nd\ne\nf\n", 2, "a,b\r\nd,e\r\nf,"},
    {"OneCompleteGroup", "a\nb\nd\n", 3, "a,b,d\r\n"},
    {"CrLfAndMissingFinalLineEnd", "a\r\nb", 1, "a\r\nb\r\n"},
    {"LastLineWithoutLineEnd", "a\nb", 2, "a,b\r\n"},
    {"GroupSizeZero", "a\nb\nd\n", 0, "a,b,d,"},
    {"GroupSizeMinusOne", "a\nb\nd\n", -1, "a,b,d,"},
    {"GroupSizeMinimum", "a\nb\nd\n", INT32_MIN, "a,b,d,"},
    {"GroupLargerThanInput", "a\nb\n", 5, "a,b,"},
    {"GroupSizeMaximum", "a\nb\n", INT32_MAX, "a,b,"},
    {"EmptyInput", "", 3, ""},
    {"EmptyLineKeepsItsPlace", "a\n\nb\n", 3, "a,,b\r\n"},
    {"EmptyLastLineOfGroup", "a\n\n", 2, "a,\r\n"},
    {"LoneLineFeedGroupOfOne", "\n", 1, "\r\n"},
    {"LoneLineFeedGroupOfTwo", "\n", 2, ","},
    {"LoneCrStaysInLine", "a\rb\n", 1, "a\rb\r\n"},
    {"CrCrLfKeepsOneCr", "a\r\r\nb\n", 2, "a\r,b\r\n"},
    {"CrAtEndOfFile", "a\r", 1, "a\r\r\n"},
    {"EndOfTextByteEndsInput",
     "a\nb\x1a"
     "d\n",
     2, "a,b\r\n"},
    {"EndOfTextFirst",
     "\x1a"
     "a\n",
     4, ""},
    {"OnlyEndOfTextBytes", "\x1a\x1a\x1a", 1, ""},
    {"CrBeforeEndOfText", "a\r\x1a\n", 1, "a\r\r\n"},
    {"NulIsAnOrdinaryByte", "ab" + kNul + "de\nf\n", 2, "ab" + kNul + "de,f\r\n"},
    {"NulAtLineStart", kNul + "x\na\n", 1,
     kNul + "x\r\n"
            "a\r\n"},
    {"ByteOrderMarkIsData",
     "\xEF\xBB\xBF"
     "a\n",
     1,
     "\xEF\xBB\xBF"
     "a\r\n"},
    {"Utf16LittleEndianIsJoinedInUnits",
     std::string("\xFF\xFE"
                 "a\0\r\0\n\0b\0\r\0\n\0",
                 14),
     2,
     std::string("\xFF\xFE"
                 "a\0,\0b\0\r\0\n\0",
                 12)},
    {"Utf16BigEndianIsJoinedInUnits",
     std::string("\xFE\xFF"
                 "\0a\0\n\0b\0\n",
                 10),
     1,
     std::string("\xFE\xFF"
                 "\0a\0\r\0\n\0b\0\r\0\n",
                 14)},
    {"HalfAMarkIsData", "\xFF", 1, "\xFF\r\n"},
    {"MarkAfterStartIsData", "\n\xFF\xFE\n", 1, "\r\n\xFF\xFE\r\n"},
    {"Utf16WithoutMarkIsBytes", std::string("a\0\n\0", 4), 1, std::string("a\0\r\n\0\r\n", 7)},
    {"OnlyCrsAreOneLine", "\r\r\r", 3, "\r\r\r,"},
    {"OnlyLineFeeds", "\n\n\n\n", 2, ",\r\n,\r\n"},
    {"ShiftJisBytesPassUnchanged", "\x95\x5C\n\x83\x5C\n", 2, "\x95\x5C,\x83\x5C\r\n"},
};

class JoinCaseTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinCaseTest, GivesExpectedBytesForEveryBlockSize) {
    const JoinCase& c = GetParam();
    EXPECT_EQ(PlainJoin(c.input, c.groupSize), c.expected) << "PlainJoin";
    for (const JoinVariant* variant : kVariants) {
        for (size_t blockSize :
             {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{7}, kJoinBlockSize}) {
            for (size_t sinkBufferSize : {size_t{1}, size_t{3}, size_t{4096}})
                EXPECT_EQ(Join(c.input, c.groupSize, blockSize, sinkBufferSize, *variant),
                          c.expected)
                    << variant->name << ", block " << blockSize << ", sink buffer "
                    << sinkBufferSize;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, JoinCaseTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    return std::string(info.param.name);
});

TEST(LineJoinerTest, LongLinesAreWrittenWhole) {
    const std::string line(300, 'x');
    const std::string longLine(3 * kJoinBlockSize + 11, 'y');
    for (const JoinVariant* variant : kVariants) {
        EXPECT_EQ(Join(line + "\n" + line + "\n", 1, 64, 4096, *variant),
                  line + "\r\n" + line + "\r\n")
            << variant->name;
        EXPECT_EQ(Join(longLine + "\r\nz", 2, kJoinBlockSize, 4096, *variant), longLine + ",z\r\n")
            << variant->name;
    }
}

TEST(LineJoinerTest, VariantNamedForTheBenchmarksIsRunOnlyWhereItExists) {
    const JoinVariant& portable = *kVariants.back();
    const struct {
        const char* named;
        const JoinVariant* chosen;
    } cases[] = {{nullptr, kVariants.front()},
                 {"portable", &portable},
                 {"no-such-join", kVariants.front()},
                 {"", kVariants.front()}};
    for (const auto& c : cases) {
        EXPECT_EQ(&ChooseJoinVariant(kVariants, c.named), c.chosen)
            << (c.named != nullptr ? c.named : "(not set)");
    }
}

TEST(LineJoinerTest, NothingIsTakenAfterEndOfText) {
    MemorySink sink;
    LineJoiner<ByteUnit> joiner(sink, 1, FastestJoinVariant().bytes);
    EXPECT_TRUE(joiner.Feed("a\n", 2));
    EXPECT_FALSE(
        joiner.Feed("b\x1a"
                    "c\n",
                    4));
    EXPECT_FALSE(joiner.Feed("d\n", 2));
    joiner.Finish();
    EXPECT_EQ(sink.Bytes(), "a\r\nb\r\n");
}

// Every split of the input into blocks must give what the whole input gives at once.
TEST(LineJoinerTest, MatchesReferenceOnRandomInputAtEveryBlockSize) {
    std::mt19937 random(20261215);
    const char alphabet[] = {'a', 'b', '\n', '\r', '\r', '\n', '\x1a', '\0', ',', '\x95', '\x5C'};
    for (int round = 0; round < 400; ++round) {
        std::string input(random() % 64, '\0');
        for (char& c : input)
            c = alphabet[random() % (round % 3 == 0 ? sizeof alphabet : sizeof alphabet - 1)];
        const int32_t groupSize = static_cast<int32_t>(random() % 6) - 1;
        const std::string expected = ReferenceJoin(input, groupSize);
        ASSERT_EQ(PlainJoin(input, groupSize), expected) << "PlainJoin, round " << round;
        for (const JoinVariant* variant : kVariants) {
            for (size_t blockSize = 1; blockSize <= 9; ++blockSize)
                ASSERT_EQ(Join(input, groupSize, blockSize, 2, *variant), expected)
                    << variant->name << ", round " << round << ", block " << blockSize;
        }
    }
}

// Line ends, CRs, NULs and Shift_JIS bytes between runs of ordinary bytes, so that whole chunks
// without a line end occur too; at most one end-of-text byte, so that most of the input counts.
std::string RandomLongInput(std::mt19937& random, size_t size, bool withEndOfText) {
    const char alphabet[] = {'a', '\n', '\r', '\r', '\n', '\0', ',', '\x95', '\x5C'};
    const size_t longestRun = 1 + random() % 200;
    std::string input;
    while (input.size() < size) {
        if (random() % 8 == 0)
            input.append(random() % longestRun, 'p');
        else
            input += alphabet[random() % sizeof alphabet];
    }
    input.resize(size);
    if (withEndOfText)
        input[random() % size] = '\x1a';
    return input;
}

// Longer inputs reach the variants' whole-chunk path; a sink buffer just above the least room a
// variant needs makes it stop and resume often, also right after a CR. Groups of about a chunk's
// bytes end at most once in a chunk.
TEST(LineJoinerTest, MatchesReferenceOnLongRandomInput) {
    const int32_t groupSizes[] = {-1, 0, 1, 2, 3, 4, 31, 32, 33, 63, 64, 65, 130};
    std::mt19937 random(1215);
    for (int round = 0; round < 300; ++round) {
        const std::string input = RandomLongInput(random, 64 + random() % 1500, round % 4 == 0);
        const int32_t groupSize = groupSizes[random() % std::size(groupSizes)];
        const std::string expected = ReferenceJoin(input, groupSize);
        ASSERT_EQ(PlainJoin(input, groupSize), expected) << "PlainJoin, round " << round;
        for (const JoinVariant* variant : kVariants) {
            for (size_t blockSize : {size_t{1}, size_t{7}, size_t{63}, size_t{64}, size_t{65},
                                     size_t{97}, size_t{128}, size_t{333}, kJoinBlockSize}) {
                for (size_t sinkBufferSize :
                     {size_t{2}, kMinJoinOutputRoom, kMinJoinOutputRoom + 37, size_t{4096}})
                    ASSERT_EQ(Join(input, groupSize, blockSize, sinkBufferSize, *variant), expected)
                        << variant->name << ", round " << round << ", block " << blockSize
                        << ", sink buffer " << sinkBufferSize;
            }
        }
    }
}

// Line ends that meet a chunk's edge: the CR of a CR LF that ends one chunk, with its LF first in
// the next, belongs to the line end whether that ends a group or not.
TEST(LineJoinerTest, CrLfAcrossChunkEdgesMatchesReference) {
    for (size_t before = 0; before < 140; ++before) {
        const std::string input =
            std::string(before, 'x') + "\r\ny\nz\r\n\r" + std::string(70, 'w');
        for (const int32_t groupSize : {1, 2, 3}) {
            const std::string expected = ReferenceJoin(input, groupSize);
            for (const JoinVariant* variant : kVariants) {
                for (size_t blockSize : {size_t{7}, size_t{64}, kJoinBlockSize})
                    ASSERT_EQ(Join(input, groupSize, blockSize, 4096, *variant), expected)
                        << variant->name << ", " << before << " bytes before, groups of "
                        << groupSize << ", block " << blockSize;
            }
        }
    }
}

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// A join may take each stretch of input its own way, by the length of its lines: a text whose
// lines change length from one stretch to the next joins as it does in one piece.
TEST(LineJoinerTest, LinesChangingLengthBetweenStretchesMatchReference) {
    const std::string input = Repeated("0123456789abcdefghijklmnopqrstuvwxyz\r\n", 60) +
                              Repeated("ab\r\n", 500) + Repeated(std::string(50, 'q') + "\n", 40) +
                              Repeated(std::string(300, 'r') + "\r\n", 8) + Repeated("c\n", 500);
    for (const int32_t groupSize : {1, 2, 3, 7}) {
        const std::string expected = ReferenceJoin(input, groupSize);
        for (const JoinVariant* variant : kVariants) {
            for (size_t blockSize : {size_t{1000}, size_t{1024}, size_t{3001}})
                ASSERT_EQ(Join(input, groupSize, blockSize, 4096, *variant), expected)
                    << variant->name << ", groups of " << groupSize << ", block " << blockSize;
        }
    }
}

// The byte before the input is not part of it, even where it is a CR: an LF first in the input
// ends its line on its own.
TEST(LineJoinerTest, LineFeedFirstInSpanTakesNoCrFromBeforeIt) {
    const std::string memory = "\r\n" + Repeated("ab\n", 99);
    const std::string input = memory.substr(1);
    for (const JoinVariant* variant : kVariants) {
        std::vector<char> output(2 * input.size() + kMinJoinOutputRoom);
        JoinProgress progress;
        const JoinSpanResult result = variant->bytes(memory.data() + 1, input.size(), output.data(),
                                                     output.size(), GroupRule(2), progress);
        EXPECT_EQ(result.consumed, input.size()) << variant->name;
        EXPECT_EQ(std::string(output.data(), result.written), ReferenceJoin(input, 2))
            << variant->name;
    }
}

// Lines are counted into groups only for a positive group size: otherwise the count that a
// stretch of input leaves for the next stays at 0.
TEST(LineJoinerTest, LinesAreNotCountedWithoutGroups) {
    const std::string input = Repeated("ab\r\n", 100);
    for (const JoinVariant* variant : kVariants) {
        for (const int32_t groupSize : {0, -1}) {
            std::vector<char> output(2 * input.size() + kMinJoinOutputRoom);
            JoinProgress progress;
            variant->bytes(input.data(), input.size(), output.data(), output.size(),
                           GroupRule(groupSize), progress);
            EXPECT_EQ(progress.linesInGroup, 0) << variant->name << ", groups of " << groupSize;
        }
    }
}

// Inputs of line ends alone: every byte of a chunk is an LF, or a CR left out, and with groups of
// one each LF becomes two bytes.
TEST(LineJoinerTest, InputsOfLineEndsOnlyMatchReference) {
    const std::string inputs[] = {Repeated("\n", 200), Repeated("\r\n", 150),
                                  Repeated("\r\n\n\n", 40)};
    for (const std::string& input : inputs) {
        for (const int32_t groupSize : {1, 2, 3, 64, 65, 0}) {
            const std::string expected = ReferenceJoin(input, groupSize);
            for (const JoinVariant* variant : kVariants) {
                for (size_t blockSize : {size_t{5}, size_t{64}, kJoinBlockSize})
                    ASSERT_EQ(Join(input, groupSize, blockSize, 4096, *variant), expected)
                        << variant->name << ", " << input.size() << " bytes, groups of "
                        << groupSize << ", block " << blockSize;
            }
        }
    }
}

}  // namespace
