#include "command/DroppedFile.h"

#include <cstring>

#include "command/JoinView.h"
#include "command/StatusTexts.h"

std::vector<std::string> g_droppedPaths;

void TakeDroppedFiles(DroppedItems items, JoinView& view) {
    if (!items.allHeld) {
        // In its place the name would be that of another file, and an older drop is not what the
        // user asked for now: the next join has no input.
        g_droppedPaths.clear();
        view.SetStatusText(kStatusNameNotHeld);
        return;
    }
    // A path ends at its first zero byte, as the system reads it.
    for (std::string& path : items.paths)
        path.resize(std::strlen(path.c_str()));
    // Made before the paths change, so that running out of memory leaves the old ones.
    const size_t count = items.paths.size();
    const std::string text =
        count == 1 ? std::string(kStatusFileDropped) : WithNumbers(kStatusFilesDropped, count);
    g_droppedPaths.swap(items.paths);
    view.SetStatusText(text.c_str());
}
