// Times each join variant that this processor can run in memory, on 256 KiB blocks of
// made-up text with very short, short, middling and long lines and each kind of line end, and
// each UTF-16 join on UTF-16 lines of about 30 bytes, beside memcpy of the same blocks. The runs
// are interleaved block by block, so that other load on the machine touches all of them alike, and
// the speeds are printed in GB/s of input. Built for Windows too, so that the 32-bit program's
// joins are timed as they ship, under Wine.
//
// usage: strandel-join-speed [--rounds N] [--mib SIZE] [--group N] [--variants NAME,...]
//   --variants  times only the variants of these names (of bytes and of UTF-16 alike)

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/GroupRule.h"
#include "core/JoinVariant.h"

namespace {

constexpr size_t kBlockSize = 256 * 1024;

struct TextKind {
    const char* lines;
    size_t shortest;
    size_t longest;
};

// Line lengths without the line end, spread evenly between the shortest and the longest.
constexpr TextKind kTextKinds[] = {{"~6B", 2, 10},   {"~20B", 10, 30},   {"~30B", 20, 40},
                                   {"~50B", 40, 60}, {"~100B", 80, 120}, {"~2KiB", 1536, 2560}};

enum class LineEnds { kLf, kCrLf, kMixed };

struct LineEndKind {
    const char* name;
    LineEnds ends;
};

constexpr LineEndKind kLineEndKinds[] = {{"LF", LineEnds::kLf},
                                         {"CR LF", LineEnds::kCrLf},
                                         {"mixed", LineEnds::kMixed}};

// Printable ASCII and Shift_JIS pairs, none of them a line end or the end-of-text byte.
std::string MakeText(const TextKind& kind, LineEnds ends, size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string text;
    text.reserve(size + kind.longest + 2);
    while (text.size() < size) {
        const size_t length = kind.shortest + random() % (kind.longest - kind.shortest + 1);
        const size_t lineStart = text.size();
        while (text.size() - lineStart < length) {
            if (random() % 8 == 0) {
                text += static_cast<char>(0x81 + random() % 0x1F);
                text += static_cast<char>(0x40 + random() % 0x3F);
            } else {
                text += static_cast<char>(0x20 + random() % 0x5F);
            }
        }
        text.resize(lineStart + length);
        if (ends == LineEnds::kCrLf || (ends == LineEnds::kMixed && random() % 2 == 0))
            text += '\r';
        text += '\n';
    }
    text.resize(size);
    return text;
}

// The text as UTF-16LE, a unit for each byte: as many line ends, and no other unit U+000A,
// U+000D or U+001A.
std::string Widen(const std::string& text) {
    std::string units;
    units.reserve(2 * text.size());
    for (const char byte : text) {
        units += byte;
        units += '\0';
    }
    return units;
}

// UTF-16 lines of 8 to 22 units, as the end-to-end benchmark's.
constexpr TextKind kUtf16LineKind = {"utf16", 7, 21};

using Clock = std::chrono::steady_clock;

// Input and output stay in memory that has been touched before the timing starts.
struct Workload {
    std::string text;
    std::vector<char> output = std::vector<char>(2 * kBlockSize + kMinJoinOutputRoom);
};

// Joins the block of input at `block` and returns the seconds that took; the progress carries
// over to the next block as in a join of the whole text.
double JoinBlock(JoinSpanFunction* joinSpan,
                 const char* block,
                 Workload& work,
                 GroupRule groupRule,
                 JoinProgress& progress) {
    size_t written = 0;
    const Clock::time_point start = Clock::now();
    for (size_t done = 0; done < kBlockSize;) {
        const JoinSpanResult result = joinSpan(block + done, kBlockSize - done, work.output.data(),
                                               work.output.size(), groupRule, progress);
        done += result.consumed;
        written += result.written;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Keeps the output alive in the compiler's eyes.
    if (written == 0)
        std::abort();
    return seconds;
}

double CopyBlock(const char* block, Workload& work) {
    const Clock::time_point start = Clock::now();
    std::memcpy(work.output.data(), block, kBlockSize);
    asm volatile("" : : "r"(work.output.data()) : "memory");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The seconds of each block: [workload][0] memcpy's, then one per variant. Each block is copied
// and joined by every variant in turn before the next, so that a moment of other load on the
// machine falls on a few blocks of one, which the median then leaves out.
std::vector<std::vector<std::vector<double>>> TimeBlocks(
    const std::vector<const JoinVariant*>& variants,
    JoinSpanFunction* JoinVariant::*unitJoin,
    std::vector<Workload>& workloads,
    int rounds,
    GroupRule groupRule) {
    std::vector<std::vector<std::vector<double>>> times(
        workloads.size(), std::vector<std::vector<double>>(variants.size() + 1));
    for (int round = 0; round < rounds; ++round) {
        for (size_t w = 0; w < workloads.size(); ++w) {
            std::vector<JoinProgress> progress(variants.size());
            for (size_t at = 0; at < workloads[w].text.size(); at += kBlockSize) {
                const char* block = workloads[w].text.data() + at;
                times[w][0].push_back(CopyBlock(block, workloads[w]));
                for (size_t v = 0; v < variants.size(); ++v) {
                    times[w][v + 1].push_back(JoinBlock(variants[v]->*unitJoin, block, workloads[w],
                                                        groupRule, progress[v]));
                }
            }
        }
    }
    return times;
}

void PrintHeader(const char* lines, const std::vector<const JoinVariant*>& variants) {
    std::printf("%-7s %-6s %8s", lines, "ends", "memcpy");
    for (const JoinVariant* variant : variants)
        std::printf(" %8s", variant->name);
    std::printf("\n");
}

void PrintRow(const char* lines, const char* ends, const std::vector<std::vector<double>>& times) {
    std::printf("%-7s %-6s", lines, ends);
    for (const std::vector<double>& blocks : times)
        std::printf(" %8.2f", kBlockSize / Median(blocks) / 1e9);
    std::printf("\n");
}

// The variants whose join of a unit no later one shares: the AVX-512 variants join UTF-16 with the
// AVX2 chunks, which are timed once, under their own name.
std::vector<const JoinVariant*> WithJoinOfTheirOwn(const std::vector<const JoinVariant*>& variants,
                                                   JoinSpanFunction* JoinVariant::*unitJoin) {
    std::vector<const JoinVariant*> own;
    for (auto variant = variants.begin(); variant != variants.end(); ++variant) {
        const auto sameJoin = [&](const JoinVariant* later) {
            return later->*unitJoin == (*variant)->*unitJoin;
        };
        if (std::none_of(variant + 1, variants.end(), sameJoin))
            own.push_back(*variant);
    }
    return own;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: strandel-join-speed [--rounds N] [--mib SIZE] [--group N] "
                 "[--variants NAME,...]\n");
    return 2;
}

// The variants whose names are in the comma-separated `names`; all of them when it is empty.
template <class Variant>
std::vector<const Variant*> Named(const std::vector<const Variant*>& variants,
                                  const std::string& names) {
    if (names.empty())
        return variants;
    std::vector<const Variant*> named;
    for (const Variant* variant : variants) {
        if (("," + names + ",").find("," + std::string(variant->name) + ",") != std::string::npos)
            named.push_back(variant);
    }
    return named;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    size_t mib = 8;
    int32_t groupSize = 3;
    std::string names;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc)
            return Usage();
        const std::string option = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (option == "--rounds" && value > 0)
            rounds = static_cast<int>(value);
        else if (option == "--mib" && value > 0)
            mib = static_cast<size_t>(value);
        else if (option == "--group")
            groupSize = static_cast<int32_t>(value);
        else if (option == "--variants")
            names = argv[i + 1];
        else
            return Usage();
    }

    const std::vector<const JoinVariant*> available = AvailableJoinVariants();
    const std::vector<const JoinVariant*> variants = Named(available, names);
    const std::vector<const JoinVariant*> utf16Variants =
        Named(WithJoinOfTheirOwn(available, &JoinVariant::utf16LittleEndian), names);
    if (variants.empty() && utf16Variants.empty()) {
        std::fprintf(stderr, "strandel-join-speed: no variant of these names runs here: %s\n",
                     names.c_str());
        return 2;
    }
    std::vector<Workload> workloads;
    std::vector<Workload> utf16Workloads;
    for (const TextKind& kind : kTextKinds) {
        for (const LineEndKind& ends : kLineEndKinds)
            workloads.push_back({MakeText(kind, ends.ends, mib << 20, 20 + workloads.size())});
    }
    for (const LineEndKind& ends : kLineEndKinds) {
        utf16Workloads.push_back(
            {Widen(MakeText(kUtf16LineKind, ends.ends, mib << 19, 40 + utf16Workloads.size()))});
    }

    const GroupRule groupRule(groupSize);
    const auto times = TimeBlocks(variants, &JoinVariant::bytes, workloads, rounds, groupRule);
    const auto utf16Times = TimeBlocks(utf16Variants, &JoinVariant::utf16LittleEndian,
                                       utf16Workloads, rounds, groupRule);

    std::printf(
        "GB/s of input, from the median time of a %zu KiB block over %d interleaved rounds of "
        "%zu MiB, groups of %d\n",
        kBlockSize / 1024, rounds, mib, groupSize);
    if (!variants.empty()) {
        PrintHeader("lines", variants);
        for (size_t w = 0; w < workloads.size(); ++w) {
            PrintRow(kTextKinds[w / std::size(kLineEndKinds)].lines,
                     kLineEndKinds[w % std::size(kLineEndKinds)].name, times[w]);
        }
    }
    if (!utf16Variants.empty()) {
        PrintHeader("UTF-16", utf16Variants);
        for (size_t w = 0; w < utf16Workloads.size(); ++w)
            PrintRow(kUtf16LineKind.lines, kLineEndKinds[w].name, utf16Times[w]);
    }
    return 0;
}
