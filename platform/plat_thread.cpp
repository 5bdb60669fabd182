// Threads, events and mutexes on the C++ standard library, with every time-out on the
// program clock (see plat_internal.h for how a driven clock ends a wait).
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/plat_internal.h"

// Builds thread handles, events and owned mutexes from one pattern: a small record whose state is
// guarded by its own lock, and a condition variable that is signalled when that state changes.
// Waiters go through qdx_plat_WaitFor with a predicate on the state, so a signal sent before the
// wait begins is not lost. A thread's entry wrapper stores its exit code in the record, where join
// reads it; only close touches the underlying std::thread to join or detach it.
struct QdxThread {
    std::thread thread;
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    uint32_t exitCode = 0;
};

namespace {

void runThread(QdxThread* t, QdxThreadProc fn, void* arg)
{
    uint32_t rc = fn(arg);
    std::lock_guard<std::mutex> g(t->lock);
    // The code is stored before the flag and under the same lock, so whoever sees finished also
    // sees the final exit code.
    t->exitCode = rc;
    t->finished = true;
    t->done.notify_all();
}

}  // namespace

QdxThread* qdx_plat_ThreadCreate(QdxThreadProc fn, void* arg)
{
    if (!fn) return nullptr;
    QdxThread* t = new QdxThread;
    try {
        t->thread = std::thread(runThread, t, fn, arg);
    } catch (...) {
        delete t;
        return nullptr;
    }
    return t;
}

uint32_t qdx_plat_ThreadJoin(QdxThread* t, uint32_t timeoutMs, uint32_t* exitCode)
{
    if (!t) return QDX_WAIT_FAILED;
    std::unique_lock<std::mutex> lk(t->lock);
    // Waits on the flag, not on std::thread::join, which has no time-out. The record stays valid
    // afterwards, so a join may be repeated until the handle is closed.
    if (!qdx_plat_WaitFor(lk, t->done, timeoutMs, [&] { return t->finished; })) return QDX_WAIT_TIMEOUT;
    if (exitCode) *exitCode = t->exitCode;
    return QDX_WAIT_OBJECT_0;
}

bool qdx_plat_ThreadIsRunning(QdxThread* t)
{
    if (!t) return false;
    std::lock_guard<std::mutex> g(t->lock);
    return !t->finished;
}

void qdx_plat_ThreadClose(QdxThread* t)
{
    if (!t) return;
    bool finished;
    {
        std::lock_guard<std::mutex> g(t->lock);
        finished = t->finished;
    }
    if (finished) {
        // The flag is raised while runThread still holds the record's lock; joining first makes
        // sure it has let go before the record is deleted.
        if (t->thread.joinable()) t->thread.join();
        delete t;
        return;
    }
    // Still running: the record must outlive the thread, which writes its exit code into
    // it, so it is kept (a few bytes) and the thread is left to end by itself.
    t->thread.detach();
}

uint32_t qdx_plat_CurrentThreadId() { return (uint32_t)::syscall(SYS_gettid); }
uint32_t qdx_plat_CurrentProcessId() { return (uint32_t)::getpid(); }

struct QdxEvent {
    std::mutex lock;
    std::condition_variable cv;
    bool manual;
    bool set;
};

QdxEvent* qdx_plat_EventCreate(bool manualReset, bool initiallySet)
{
    QdxEvent* e = new QdxEvent;
    e->manual = manualReset;
    e->set = initiallySet;
    return e;
}

void qdx_plat_EventSet(QdxEvent* e)
{
    if (!e) return;
    std::lock_guard<std::mutex> g(e->lock);
    // A flag, not a count: two sets before any wait release one waiter of an auto-reset event.
    e->set = true;
    if (e->manual)
        e->cv.notify_all();
    else
        e->cv.notify_one();
}

void qdx_plat_EventReset(QdxEvent* e)
{
    if (!e) return;
    std::lock_guard<std::mutex> g(e->lock);
    e->set = false;
}

uint32_t qdx_plat_EventWait(QdxEvent* e, uint32_t timeoutMs)
{
    if (!e) return QDX_WAIT_FAILED;
    std::unique_lock<std::mutex> lk(e->lock);
    if (!qdx_plat_WaitFor(lk, e->cv, timeoutMs, [&] { return e->set; })) return QDX_WAIT_TIMEOUT;
    // Cleared under the lock that saw it set, so one set satisfies a single wait.
    if (!e->manual) e->set = false;
    return QDX_WAIT_OBJECT_0;
}

void qdx_plat_EventDestroy(QdxEvent* e) { delete e; }

struct QdxMutex {
    std::mutex lock;
    std::condition_variable cv;
    std::thread::id owner;
    uint32_t depth = 0;
};

QdxMutex* qdx_plat_MutexCreate() { return new QdxMutex; }

uint32_t qdx_plat_MutexLock(QdxMutex* m, uint32_t timeoutMs)
{
    if (!m) return QDX_WAIT_FAILED;
    std::unique_lock<std::mutex> lk(m->lock);
    auto me = std::this_thread::get_id();
    // The depth test is needed because owner keeps its old value after release.
    if (m->depth > 0 && m->owner == me) {
        ++m->depth;
        return QDX_WAIT_OBJECT_0;
    }
    if (!qdx_plat_WaitFor(lk, m->cv, timeoutMs, [&] { return m->depth == 0; })) return QDX_WAIT_TIMEOUT;
    m->owner = me;
    m->depth = 1;
    return QDX_WAIT_OBJECT_0;
}

void qdx_plat_MutexUnlock(QdxMutex* m)
{
    if (!m) return;
    std::lock_guard<std::mutex> g(m->lock);
    // Only the owner releases; a stray unlock from another thread is ignored.
    if (m->depth == 0 || m->owner != std::this_thread::get_id()) return;
    // Two locks by one thread give depth 2; the first unlock leaves 1, and the second reaches 0
    // and wakes one waiter.
    if (--m->depth == 0) m->cv.notify_one();
}

void qdx_plat_MutexDestroy(QdxMutex* m) { delete m; }

void qdx_plat_EnterCriticalSection(QdxCriticalSection* cs)
{
    if (cs) cs->lock.lock();
}

void qdx_plat_LeaveCriticalSection(QdxCriticalSection* cs)
{
    if (cs) cs->lock.unlock();
}
