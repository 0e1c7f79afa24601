#include "tests/support/FailingCalls.h"

#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Calls of each kind left before the one that fails; negative when none is to fail.
std::atomic<long> g_callsLeft[3] = {{-1}, {-1}, {-1}};
std::atomic<bool> g_failed{false};

bool FailsNow(FailingCalls::Kind kind) {
    if (g_callsLeft[kind].load(std::memory_order_relaxed) < 0 ||
        g_callsLeft[kind].fetch_sub(1) != 0)
        return false;
    g_failed = true;
    return true;
}

void* Allocate(size_t size) {
    if (FailsNow(FailingCalls::allocation))
        throw std::bad_alloc();
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void* AllocateOrNull(size_t size) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

FailingCalls::FailingCalls(Kind kind, size_t n) {
    g_failed = false;
    g_callsLeft[kind] = static_cast<long>(n);
}

FailingCalls::~FailingCalls() {
    g_callsLeft[allocation] = -1;
    g_callsLeft[threadStart] = -1;
    g_callsLeft[fileRead] = -1;
}

bool FailingCalls::Failed() const {
    return g_failed;
}

// Every form of the program's allocations comes here, and every release goes to free(), so
// that a sanitizer's own allocator sees matching pairs.
void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

// Stands in front of the C library's thread start, which std::thread calls.
extern "C" int pthread_create(pthread_t* thread,
                              const pthread_attr_t* attributes,
                              void* (*start)(void*),
                              void* argument) {
    using Start = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Start real = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "pthread_create"));
    if (FailsNow(FailingCalls::threadStart))
        return EAGAIN;
    return real(thread, attributes, start, argument);
}

// Stands in front of the C library's read at an offset, under both of its names.
namespace {
ssize_t ReadAtOrFail(const char* name, int file, void* buffer, size_t size, off_t offset) {
    using Read = ssize_t (*)(int, void*, size_t, off_t);
    const Read real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, name));
    if (FailsNow(FailingCalls::fileRead)) {
        errno = EIO;
        return -1;
    }
    return real(file, buffer, size, offset);
}
}  // namespace

extern "C" ssize_t pread(int file, void* buffer, size_t size, off_t offset) {
    return ReadAtOrFail("pread", file, buffer, size, offset);
}
extern "C" ssize_t pread64(int file, void* buffer, size_t size, off_t offset) {
    return ReadAtOrFail("pread64", file, buffer, size, offset);
}
