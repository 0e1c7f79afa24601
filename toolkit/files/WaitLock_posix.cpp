#include "toolkit/files/WaitLock.h"

WaitLock::~WaitLock() {
    pthread_cond_destroy(&m_condition);
    pthread_mutex_destroy(&m_mutex);
}

void WaitLock::lock() {
    pthread_mutex_lock(&m_mutex);
}

void WaitLock::unlock() {
    pthread_mutex_unlock(&m_mutex);
}

void WaitLock::Wait() {
    pthread_cond_wait(&m_condition, &m_mutex);
}

void WaitLock::NotifyAll() {
    pthread_cond_broadcast(&m_condition);
}
