#pragma once

#include <string>

#include "cli/Messages.h"

// The operating system's error numbers, one implementation per platform.

// The cause the user is told for an error number; Cause::other where the system's own words
// tell it best.
Cause CauseOfSystemError(long error);

// The system's own description of an error number in `language` where the system has it, as
// text for the terminal; empty when the system has none.
std::string SystemErrorText(long error, Language language);
