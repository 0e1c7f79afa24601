#pragma once

#include <cstddef>

// Makes one call of a kind fail, for tests that fail each call of a run in turn: the `n`-th
// allocation with operator new (counted from 0) throws std::bad_alloc, the `n`-th thread start
// fails as when the system has no room for another thread, or the `n`-th read of a file at an
// offset fails with EIO, as a damaged disk's does. Only calls made while the object lives count;
// one object at a time.
class FailingCalls {
  public:
    enum Kind { allocation, threadStart, fileRead };

    FailingCalls(Kind kind, size_t n);
    ~FailingCalls();
    FailingCalls(const FailingCalls&) = delete;
    FailingCalls& operator=(const FailingCalls&) = delete;

    // Whether the call that was to fail was made.
    bool Failed() const;
};
