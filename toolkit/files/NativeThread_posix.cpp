#include "toolkit/files/NativeThread.h"

#include <sched.h>

#include <thread>

namespace {

void* RunWork(void* argument) {
    const auto& work = *static_cast<const NativeThread::Work*>(argument);
    work.run(work.context);
    return nullptr;
}

}  // namespace

// The default stack reserves RLIMIT_STACK, 8 MiB by default: more address space than the whole
// join needs otherwise.
bool NativeThread::Start(void (*run)(void*), void* context) {
    m_work = Work{run, context};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    m_started = pthread_attr_setstacksize(&attributes, kStackBytes) == 0 &&
                pthread_create(&m_handle, &attributes, RunWork, &m_work) == 0;
    pthread_attr_destroy(&attributes);
    return m_started;
}

void NativeThread::Join() {
    if (m_started)
        pthread_join(m_handle, nullptr);
    m_started = false;
}

// The processors of the affinity mask, which taskset or a container may narrow, rather than the
// machine's; the machine's only where the mask cannot be told (more than 1,024 processors).
unsigned ProcessorsAllowed() {
    cpu_set_t allowed;
    const int count = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                          ? CPU_COUNT(&allowed)
                          : static_cast<int>(std::thread::hardware_concurrency());
    return count > 1 ? static_cast<unsigned>(count) : 1;
}
