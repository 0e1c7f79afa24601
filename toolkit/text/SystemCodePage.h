#pragma once

#include "core/LeadBytes.h"

// The lead bytes of the code page that paths are in: UTF-8 on Windows, which needs none, the
// locale's codeset elsewhere.
LeadBytes SystemLeadBytes();
