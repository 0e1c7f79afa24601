#include "toolkit/text/SystemCodePage.h"

#include <windows.h>

LeadBytes SystemLeadBytes() {
    LeadBytes set;
    CPINFO info;
    if (!GetCPInfo(CP_ACP, &info))
        return set;
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2)
        set.Add(info.LeadByte[i], info.LeadByte[i + 1]);
    return set;
}
