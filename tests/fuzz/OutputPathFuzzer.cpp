// Random byte paths, with and without the lead bytes of code page 932, must be named exactly as
// the plain reference names them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/OutputPath.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/ReferenceOutputPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const LeadBytes leadBytes = (data[0] & 1) ? LeadBytes::CodePage932() : LeadBytes();
    // A path is a zero-terminated string: nothing after a zero byte belongs to it.
    std::string path(reinterpret_cast<const char*>(data + 1), size - 1);
    path.resize(path.find('\0') == std::string::npos ? path.size() : path.find('\0'));

    const std::string output = MakeOutputPath(path, leadBytes);
    CheckSame(output, ReferenceOutputPath(path, leadBytes), "output path");
    return 0;
}
