/*
 * Runs a function on its own thread with a Windows-style priority, a known id and a join that can
 * time out. The handle and the running thread share one State object, through which the thread
 * announces that it has started and finished. start returns only after the first announcement, and
 * a timed join waits for the second. A handle can be started again only after a successful join.
 */
#include "platform/thread.h"

#include <cerrno>
#include <chrono>
#include <sys/resource.h>
#include <unistd.h>

namespace pf
{

ThreadId current_thread_id()
{
    thread_local const ThreadId id = static_cast<ThreadId>(::gettid());
    return id;
}

// Held by shared pointer from both sides, so the thread can still record its end after its handle
// is gone.
struct Thread::State
{
    std::mutex m;
    std::condition_variable cv;
    bool started = false;
    bool done = false;
    ThreadId id = 0;
    bool priority_ok = true;
};

Thread::Thread() = default;

Thread::~Thread()
{
    // Destroying a std::thread that is still joinable ends the program, so it must be joined or
    // detached first. Joining means the destructor waits for the function to finish.
    if (thread_.joinable())
    {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach(); // a thread that drops its own handle
        else
            thread_.join();
    }
}

bool Thread::set_current_priority(int priority)
{
    if (priority < PRIORITY_LOWEST)
        priority = PRIORITY_LOWEST;
    if (priority > PRIORITY_HIGHEST)
        priority = PRIORITY_HIGHEST;
    // Each Windows step is worth five nice levels, measured from the
    // process's own nice value.
    errno = 0;
    // -1 is also a valid nice value, so only errno, cleared beforehand, tells it from an error.
    int base = ::getpriority(PRIO_PROCESS, 0);
    if (base == -1 && errno != 0)
        base = 0;
    int nice = base - 5 * priority;
    if (nice > 19)
        nice = 19;
    if (nice < -20)
        nice = -20;
    // Linux applies this to the one thread whose id is given. Raising priority usually needs a
    // privilege, and false reports the refusal.
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice) == 0;
}

bool Thread::start(std::function<void()> fn, int priority)
{
    if (thread_.joinable() || !fn)
        return false;
    auto state = std::make_shared<State>();
    priority_ = priority;
    state_ = state; // before the thread runs, so it can ask is_current() at once
    try
    {
        thread_ = std::thread(
            [state, fn = std::move(fn), priority]()
            {
                {
                    std::lock_guard<std::mutex> lock(state->m);
                    state->id = current_thread_id();
                    // A refused priority is only recorded for priority_applied; the function runs
                    // anyway.
                    state->priority_ok = priority == PRIORITY_NORMAL || set_current_priority(priority);
                    state->started = true;
                }
                state->cv.notify_all();
                fn();
                {
                    std::lock_guard<std::mutex> lock(state->m);
                    state->done = true;
                }
                state->cv.notify_all();
            });
    }
    catch (const std::system_error&)
    {
        state_.reset();
        return false;
    }
    // The id is known before start returns, so the caller can compare with it.
    std::unique_lock<std::mutex> lock(state->m);
    // The predicate covers a thread that signalled before this wait began. The function may
    // already be finished when start returns.
    state->cv.wait(lock, [&] { return state->started; });
    return true;
}

bool Thread::join(std::uint32_t timeout_ms)
{
    if (!thread_.joinable())
        return true;
    if (thread_.get_id() == std::this_thread::get_id())
        return false; // waiting for itself would never end
    if (timeout_ms != INFINITE_WAIT)
    {
        std::unique_lock<std::mutex> lock(state_->m);
        // On a timeout the thread and its state are kept, so join can be called again.
        if (!state_->cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return state_->done; }))
            return false;
    }
    thread_.join();
    // From here id returns 0 and running returns false.
    state_.reset();
    return true;
}

bool Thread::running() const
{
    if (!state_)
        return false;
    std::lock_guard<std::mutex> lock(state_->m);
    return !state_->done;
}

ThreadId Thread::id() const
{
    return state_ ? state_->id : 0;
}

bool Thread::is_current() const
{
    return state_ && state_->id == current_thread_id();
}

bool Thread::priority_applied() const
{
    return !state_ || state_->priority_ok;
}

} // namespace pf
