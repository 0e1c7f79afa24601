#pragma once

#include "core/SpanJoiner.h"

// The same join built for each instruction set; only the ones the processor has may run.
extern const LineEndScanner kPortableLineEndScanner;
#if defined(__x86_64__) || defined(__i386__)
#define STRANDEL_X86_LINE_END_SCANNERS 1
extern const LineEndScanner kSse2LineEndScanner;
extern const LineEndScanner kAvx2LineEndScanner;
#endif
