// Threads and critical sections: the polling worker and its locks.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace pf
{

// Kernel thread id of a thread (never 0 for a live thread).
using ThreadId = std::uint64_t;

ThreadId current_thread_id();

// Windows thread priorities: -2 lowest, -1 below normal, 0 normal, 1 above
// normal, 2 highest (values outside are clamped).  Under Linux's normal
// scheduler a priority is a nice value of the thread; raising it above normal
// needs privileges and is quietly left at normal when refused.
enum ThreadPriority : int
{
    PRIORITY_LOWEST = -2,
    PRIORITY_BELOW_NORMAL = -1,
    PRIORITY_NORMAL = 0,
    PRIORITY_ABOVE_NORMAL = 1,
    PRIORITY_HIGHEST = 2,
};

constexpr std::uint32_t INFINITE_WAIT = 0xFFFFFFFFu;

class Thread
{
public:
    Thread();
    // Joins a thread that is still running: stop the work first.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts fn on a new thread with the given priority; false when a thread
    // is already running or could not be made.
    bool start(std::function<void()> fn, int priority = PRIORITY_NORMAL);
    // Waits at most timeout_ms for the thread to end; true when it ended (or
    // none was started).  After a true result the thread may be started again.
    bool join(std::uint32_t timeout_ms = INFINITE_WAIT);
    bool running() const;
    // Id of the running thread, 0 before it started and after it was joined.
    ThreadId id() const;
    // True when called on this thread.
    bool is_current() const;
    // The priority asked for and whether the system took it.
    int priority() const { return priority_; }
    bool priority_applied() const;

    // Sets the priority of the calling thread; false when refused.
    static bool set_current_priority(int priority);

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
    int priority_ = PRIORITY_NORMAL;
};

// A recursive lock, as a Windows critical section: the owner may enter again.
class CriticalSection
{
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter() { m_.lock(); }
    bool try_enter() { return m_.try_lock(); }
    void leave() { m_.unlock(); }

    // For std::lock_guard and friends.
    void lock() { m_.lock(); }
    bool try_lock() { return m_.try_lock(); }
    void unlock() { m_.unlock(); }

private:
    std::recursive_mutex m_;
};

// Holds a critical section for the lifetime of the guard.
class CsGuard
{
public:
    explicit CsGuard(CriticalSection& cs) : cs_(cs) { cs_.enter(); }
    ~CsGuard() { cs_.leave(); }
    CsGuard(const CsGuard&) = delete;
    CsGuard& operator=(const CsGuard&) = delete;

private:
    CriticalSection& cs_;
};

} // namespace pf
