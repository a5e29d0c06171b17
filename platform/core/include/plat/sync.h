#pragma once
// Synchronisation objects in the shapes the system's code expects: a waitable mutex, events
// (manual and auto reset), semaphores, waits with time limits and waits on several objects;
// and a recursive critical section.
#include <cstdint>
#include <mutex>
#include <span>

#include "plat/status.h"

namespace plat {

// Results of waits: kWaitObject0 + index of the object that ended the wait, or kTimeout.
constexpr int kWaitObject0 = 0;

// An object a thread can wait for. All waitables share one lock of the layer, so that a
// wait on several objects sees their states consistently.
class Waitable {
public:
    virtual ~Waitable() = default;
    // Waits until the object is signalled and takes it (auto-reset event, semaphore count,
    // mutex ownership). kWaitObject0 or kTimeout.
    int Wait(uint32_t timeoutMs = kInfinite);

protected:
    Waitable() = default;
    Waitable(const Waitable&) = delete;
    Waitable& operator=(const Waitable&) = delete;
    // Called under the shared lock: true when signalled for the calling thread; `take` then
    // consumes the signal.
    virtual bool Ready() const = 0;
    virtual void Take() = 0;
    static void Changed();  // wakes the waiters (called after a state change)
    static std::mutex& StateLock();

    friend int WaitAny(std::span<Waitable* const>, uint32_t);
    friend int WaitAll(std::span<Waitable* const>, uint32_t);
};

// Waits until one object is signalled (the lowest index wins) and takes it.
int WaitAny(std::span<Waitable* const> objects, uint32_t timeoutMs = kInfinite);
// Waits until all are signalled at once and takes them all. kWaitObject0 or kTimeout.
int WaitAll(std::span<Waitable* const> objects, uint32_t timeoutMs = kInfinite);

class Event : public Waitable {
public:
    explicit Event(bool manualReset = false, bool initiallySet = false)
        : manual_(manualReset), set_(initiallySet) {}
    void Set();
    void Reset();
    bool IsSet() const;

private:
    bool Ready() const override { return set_; }
    void Take() override {
        if (!manual_) set_ = false;
    }
    const bool manual_;
    bool set_;
};

class Semaphore : public Waitable {
public:
    Semaphore(long initialCount, long maximumCount);
    // Adds count; false (nothing changed) when that would exceed the maximum or count <= 0.
    bool Release(long count = 1, long* previous = nullptr);
    long Count() const;

private:
    bool Ready() const override { return count_ > 0; }
    void Take() override { --count_; }
    long count_;
    const long max_;
};

// A mutex owned by one thread at a time, recursive for its owner, usable in the waits above.
class Mutex : public Waitable {
public:
    explicit Mutex(bool initiallyOwned = false);
    // false when the calling thread does not own it.
    bool Release();
    // BasicLockable, so std::lock_guard<plat::Mutex> works.
    void lock() { Wait(kInfinite); }
    void unlock() { Release(); }

private:
    bool Ready() const override;
    void Take() override;
    uint64_t owner_ = 0;
    unsigned depth_ = 0;
};

// A recursive lock without timeouts (Windows' critical section).
class CriticalSection {
public:
    void Enter() { m_.lock(); }
    bool TryEnter() { return m_.try_lock(); }
    void Leave() { m_.unlock(); }
    void lock() { m_.lock(); }
    bool try_lock() { return m_.try_lock(); }
    void unlock() { m_.unlock(); }

private:
    std::recursive_mutex m_;
};

}  // namespace plat
