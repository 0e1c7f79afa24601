#pragma once

#include <string>

class JoinView;

// The path of the first item of the most recent drop; empty until the first drop.
extern std::string g_droppedPath;

// The platform's description of one drop.
class DropHandle {
  public:
    // The length in bytes of the path of the first item, without its terminating zero.
    virtual size_t FirstPathLength() = 0;
    // Copies the first item's path and a terminating zero into `buffer` of `size` bytes.
    virtual void CopyFirstPath(char* buffer, size_t size) = 0;

  protected:
    ~DropHandle() = default;
};

// Keeps the first dropped item's path as the input of the next join and confirms the drop.
// When memory runs out the previous path stays and std::bad_alloc is thrown.
void TakeDroppedFile(DropHandle& drop, JoinView& view);
