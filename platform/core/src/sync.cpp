/*
 * Waits on one or several objects through a single mutex and a single condition variable that all
 * of them share. A state change is made under that mutex and then announced to every waiter. Each
 * waiter tests its own objects again and takes what it waited for before it lets go of the mutex,
 * so no other thread can get in between.
 */
#include "plat/sync.h"

#include <chrono>
#include <condition_variable>

#include "plat/thread.h"

namespace plat {
namespace {

// Allocated and never deleted, so threads still waiting while static objects are destroyed keep a
// live variable.
std::condition_variable& Cv() {
    static std::condition_variable* cv = new std::condition_variable;
    return *cv;
}

// Waits under the state lock until ready() holds or the time runs out.
template <class Pred>
bool WaitFor(std::unique_lock<std::mutex>& lock, uint32_t timeoutMs, Pred ready) {
    if (timeoutMs == kInfinite) {
        Cv().wait(lock, ready);
        return true;
    }
    // The predicate is tested before the clock matters, so a timeout of 0 polls.
    return Cv().wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

}  // namespace

std::mutex& Waitable::StateLock() {
    static std::mutex* m = new std::mutex;
    return *m;
}

void Waitable::Changed() {
    // Waiters for different objects share the variable; waking just one could pick a thread this
    // change does not concern.
    Cv().notify_all();
}

int Waitable::Wait(uint32_t timeoutMs) {
    Waitable* self = this;
    return WaitAny(std::span<Waitable* const>(&self, 1), timeoutMs);
}

int WaitAny(std::span<Waitable* const> objects, uint32_t timeoutMs) {
    if (objects.empty()) return kInvalidArgument;
    std::unique_lock lock(Waitable::StateLock());
    int found = -1;
    WaitFor(lock, timeoutMs, [&] {
        // The lowest ready index wins, and only that object is taken.
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->Ready()) {
                found = static_cast<int>(i);
                return true;
            }
        return false;
    });
    if (found < 0) return kTimeout;
    objects[found]->Take();
    return kWaitObject0 + found;
}

int WaitAll(std::span<Waitable* const> objects, uint32_t timeoutMs) {
    if (objects.empty()) return kInvalidArgument;
    std::unique_lock lock(Waitable::StateLock());
    bool ok = WaitFor(lock, timeoutMs, [&] {
        for (auto* o : objects)
            if (!o->Ready()) return false;
        return true;
    });
    if (!ok) return kTimeout;
    // Nothing is taken until all are ready at once, so a timeout leaves every object untouched.
    for (auto* o : objects) o->Take();
    return kWaitObject0;
}

void Event::Set() {
    {
        std::lock_guard lock(StateLock());
        set_ = true;
    }
    Changed();
}

void Event::Reset() {
    std::lock_guard lock(StateLock());
    set_ = false;
}

bool Event::IsSet() const {
    std::lock_guard lock(StateLock());
    return set_;
}

Semaphore::Semaphore(long initialCount, long maximumCount)
    : count_(initialCount < 0 ? 0 : initialCount), max_(maximumCount < 1 ? 1 : maximumCount) {
    if (count_ > max_) count_ = max_;
}

bool Semaphore::Release(long count, long* previous) {
    {
        std::lock_guard lock(StateLock());
        if (previous) *previous = count_;
        // Subtracting avoids overflow in count_ + count. With max_ 5 and count_ 3, releasing 3 is
        // refused whole, though previous still receives 3.
        if (count <= 0 || count > max_ - count_) return false;
        count_ += count;
    }
    Changed();
    return true;
}

long Semaphore::Count() const {
    std::lock_guard lock(StateLock());
    return count_;
}

Mutex::Mutex(bool initiallyOwned) {
    if (initiallyOwned) {
        owner_ = CurrentThreadId();
        depth_ = 1;
    }
}

// Called with the state lock held, so it must not lock again.
bool Mutex::Ready() const {
    return depth_ == 0 || owner_ == CurrentThreadId();
}

void Mutex::Take() {
    owner_ = CurrentThreadId();
    ++depth_;
}

bool Mutex::Release() {
    {
        std::lock_guard lock(StateLock());
        if (depth_ == 0 || owner_ != CurrentThreadId()) return false;
        if (--depth_ == 0) owner_ = 0;
    }
    Changed();
    return true;
}

}  // namespace plat
