#include "command/DroppedFile.h"

#include <cstring>

#include "command/JoinView.h"
#include "command/StatusTexts.h"

std::string g_droppedPath;

void TakeDroppedFile(DropHandle& drop, JoinView& view) {
    const size_t length = drop.FirstPathLength();
    // Filled beside the old path, so that running out of memory leaves that path as it was.
    std::string path(length + 1, '\0');
    drop.CopyFirstPath(&path[0], length + 1);
    path.resize(std::strlen(path.c_str()));
    g_droppedPath.swap(path);
    view.SetStatusText(kStatusFileDropped);
}
