#pragma once

#include "core/LeadBytes.h"

// The lead bytes of the code page that paths and texts are in: the ANSI code page on Windows,
// the locale's codeset elsewhere.
LeadBytes SystemLeadBytes();
