#pragma once

#include <string>

class JoinView;

// The path of the first item of the most recent drop; empty until the first drop.
extern std::string g_droppedPath;

// The platform's description of one drop.
class DropHandle {
  public:
    // Sets `path` to the first item's path in the program's code page. Returns false when the
    // code page cannot hold that path exactly; `path` then names no file and is not used.
    virtual bool FirstPath(std::string& path) = 0;

  protected:
    ~DropHandle() = default;
};

// Keeps the first dropped item's path as the input of the next join and confirms the drop. A path
// that the code page cannot hold is not kept, and neither is the path of an earlier drop: the
// status text says why. When memory runs out the previous path stays and std::bad_alloc is thrown.
void TakeDroppedFile(DropHandle& drop, JoinView& view);
