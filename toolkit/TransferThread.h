#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// The one helper thread that reads ahead and writes behind for every open file, so that reading,
// the program's own work on the bytes and writing overlap on two processor cores. It runs while
// a file is attached. A thread that waits for a transfer makes it itself when nobody else is at
// it, so that everything still works, only without overlap, where the helper cannot run.
class TransferThread {
  public:
    // One file's queue of transfers. Each member is called with the lock held except Transfer.
    // A channel's transfers are made one at a time, so that they happen in order.
    class Channel {
      public:
        // Claims the next transfer, when there is one to make now. Never called while a transfer
        // of the channel runs, nor once the channel has stopped.
        virtual bool ClaimTransfer() = 0;
        // Makes the claimed transfer, without the lock.
        virtual void Transfer() = 0;
        // Takes in the outcome of the transfer just made.
        virtual void EndTransfer() = 0;

      protected:
        ~Channel() = default;

      private:
        friend class TransferThread;
        bool m_transferRunning = false;
        bool m_stopped = false;
    };

    using Lock = std::unique_lock<std::mutex>;

    // What a channel moves at a time, and how many of them it keeps: the page cache takes writes
    // of this size quickest on the machines measured, and four each way keep both threads busy.
    static constexpr size_t kBlockBytes = 256 * 1024;
    static constexpr size_t kBlocks = 4;

    static TransferThread& Instance();

    // Starts the helper with the first channel. Writers are served before readers: a full
    // queue of writes stalls the program, while a reader with blocks in hand does not.
    void Attach(Channel& channel, bool writes);
    // Stops the channel; the helper ends with the last channel.
    void Detach(Channel& channel);

    // From here on the channel's transfers are made by nobody but its owner, which may touch
    // all of its state: none is claimed any more, and the one running has ended.
    void Stop(Lock& lock, Channel& channel);

    // Whether a helper thread may start with the next first channel. Without it every transfer
    // is made by the thread that needs it, as on a single processor core.
    void AllowHelper(bool allowed);

    Lock Locked() { return Lock(m_mutex); }

    // Tells the helper that a channel may have a transfer to make.
    void Wake(Lock& lock);

    // Makes a transfer that can be claimed, of any channel, as the helper would; otherwise
    // waits until some transfer has ended. Either way the caller checks its condition again
    // afterwards. The caller must know that its condition can come true: that a transfer it
    // waits for runs or can be claimed.
    void TransferOrWait(Lock& lock);

  private:
    // Something that happens again and again, and that a thread can wait for.
    struct Event {
        // Counted up under the lock, and read without it while spinning.
        std::atomic<uint64_t> count{0};
        std::condition_variable wakes;
        int sleepers = 0;  // only a sleeper needs to be woken
    };

    TransferThread() = default;
    void Serve();
    // Makes a transfer that can be claimed, if any; writers come first.
    bool MakeAnyTransfer(Lock& lock);
    void Signal(Event& event);
    // Returns once `event` has happened after the call: it spins briefly first, with the lock
    // released, since waking a sleeping thread costs more than the short wait that usually
    // suffices.
    void Await(Lock& lock, Event& event);

    std::mutex m_mutex;
    std::vector<Channel*> m_writers;
    std::vector<Channel*> m_readers;
    std::thread m_helper;
    bool m_helperAllowed = true;
    bool m_stopping = false;
    Event m_workDue;        // for the helper: a channel may have a transfer to make
    Event m_transferEnded;  // for a thread that waits for a transfer
};
