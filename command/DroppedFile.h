#pragma once

#include <string>
#include <vector>

class JoinView;

// The paths of the items of the most recent drop, in the order the system gave them; empty until
// the first drop.
extern std::vector<std::string> g_droppedPaths;

// The items of one drop, or of the command line that starts the program, as the system gave
// them.
struct DroppedItems {
    std::vector<std::string> paths;
    // False when a name holds what the program cannot hold exactly (on Windows a lone surrogate,
    // which UTF-8 lacks): `paths` would then name other files.
    bool allHeld = true;
};

// Keeps the dropped items' paths as the input of the next join and confirms the drop with their
// number. A drop with a name that cannot be held is not kept, and neither is an earlier drop:
// the status text says why. When memory runs out the previous paths stay and std::bad_alloc is
// thrown.
void TakeDroppedFiles(DroppedItems items, JoinView& view);
