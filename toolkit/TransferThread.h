#pragma once

#include <atomic>
#include <condition_variable>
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
    TransferThread() = default;
    void Serve();
    Channel* ClaimAny();
    void MakeTransfer(Lock& lock, Channel& channel);
    // Spins briefly until `counter` moves past `seen`, with the lock released: waking a sleeping
    // thread costs more than the short wait that usually suffices.
    bool SpinUntilMoved(Lock& lock, const std::atomic<uint64_t>& counter, uint64_t seen);

    std::mutex m_mutex;
    std::vector<Channel*> m_channels;  // writers first
    size_t m_writers = 0;
    std::thread m_helper;
    bool m_helperAllowed = true;
    bool m_stopping = false;
    std::condition_variable m_helperWakes;
    bool m_helperAsleep = false;
    std::condition_variable m_transferEnded;
    int m_waitersAsleep = 0;
    // Counted up under the lock and read without it while spinning.
    std::atomic<uint64_t> m_wakeCalls{0};
    std::atomic<uint64_t> m_transfersEnded{0};
};
