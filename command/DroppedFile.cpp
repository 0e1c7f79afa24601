#include "command/DroppedFile.h"

#include <cstring>

#include "command/JoinView.h"
#include "command/StatusTexts.h"

std::string g_droppedPath;

void TakeDroppedFile(DropHandle& drop, JoinView& view) {
    // Filled beside the old path, so that running out of memory leaves that path as it was.
    std::string path;
    if (!drop.FirstPath(path)) {
        // In its place the code page would name another file, and an older drop is not what the
        // user asked for now: the next join has no input.
        g_droppedPath.clear();
        view.SetStatusText(kStatusNameNotHeld);
        return;
    }
    path.resize(std::strlen(path.c_str()));
    g_droppedPath.swap(path);
    view.SetStatusText(kStatusFileDropped);
}
