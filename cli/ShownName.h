#pragma once

#include <cstddef>
#include <string>

// Tells how many bytes the character at the front of `text` takes when the terminal shows it as
// it is; 0 for a control character, or for bytes that form no character.
using PrintableBytes = size_t (*)(const char* text, size_t size);

// A name as the terminal can show it: as it is when every character in it is shown as it is and
// it does not start with a quote; otherwise quoted for the shell, as coreutils quotes file names
// ('a'$'\033''b'), so that it neither drives the terminal nor hides a byte.
std::string ShownName(const std::string& name, PrintableBytes printable);
