// Windows, per-thread message queues, sends across threads, timers and the back buffer.
//
// Lock order: a queue lock may be held while the window list lock (g_winLock) is taken,
// never the other way round, and no lock is held while a window procedure runs; each queue has its own lock and condition variable. A
// message sent across threads is a shared record, so a sender that gave up on its time-out
// leaves nothing dangling when the receiver runs the message later.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/plat_host.h"
#include "platform/plat_internal.h"

namespace {

// Travels through the posted queue like any other message, so the front request runs on the
// window's own thread. takeOne consumes it there, and qdx_plat_PostMessage refuses this number so
// that a caller's message cannot be mistaken for the request.
constexpr uint32_t INTERNAL_FRONT = 0xBFF0;  // bring-to-front request; never reaches a procedure

// One cross-thread send, held by both the sender and the receiving queue through a shared_ptr. The
// window, message and parameters are filled in before the record is queued; the flags and the
// result change only under the record's own lock.
struct SentMessage {
    QdxWindow* window;
    // The address alone would pass the alive check if a new window had been allocated at the same
    // place; runSent compares this number as well, so the message cannot reach that newcomer.
    uint32_t windowId;  // a later window may reuse the address of a destroyed one
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    // Separates a message that was really handled from one whose window was gone: both set done,
    // but only a handled one makes the send return 1.
    bool ran = false;
    bool abandoned = false;  // the sender gave up on a stop: the message is not run at all
    bool taken = false;      // the receiving thread has begun to run it
    intptr_t result = 0;
};

// A timer stores no messages. takeOne makes up a WM_TIMER when it finds one due, so ticks never
// pile up in the queue.
struct Timer {
    QdxWindow* window;
    uint32_t id;
    uint32_t interval;
    // Tick of the next firing on the wrapping 32-bit clock. Compare it through a signed
    // difference, never with a plain less-than: at tick 0xFFFFFFF0 a due of 0x10 lies 32 ms ahead.
    uint32_t due;
};

}  // namespace

// Everything one thread can receive. Posted and sent messages are real entries, while quit, paint
// and timers are mere state from which takeOne builds a message when nothing more urgent is there.
// Other threads add to it under the lock and notify cv; the owning thread takes things out in
// qdx_plat_GetMessage and qdx_plat_PeekMessage.
struct QdxThreadQueue {
    std::mutex lock;
    std::condition_variable cv;
    std::deque<QdxMsg> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    // Holds a window at most once, so several invalidations before the next paint become a single
    // WM_PAINT.
    std::vector<QdxWindow*> paintPending;
    bool quit = false;
    int quitCode = 0;
};

namespace {

// Guards the window list, the classes, the display settings and the error text below, and also
// most window fields, such as size, title and pixels.
std::mutex g_winLock;
std::vector<QdxWindow*> g_windows;
std::vector<std::pair<std::string, QdxWndProc>> g_classes;
uint32_t g_nextWindowId = 1;
// Used for windows created from now on; each window remembers the backend it was opened with, so a
// later switch leaves it alone.
const QdxDisplayBackend* g_backend = &qdx_plat_NoneBackend;
int g_screenW = 800, g_screenH = 480;
std::atomic<bool> g_displayTurns{false};
std::string g_windowError;
unsigned g_windowsOpened = 0;  // windows of this process that opened on their display

// Shared ownership: each window holds its creator's queue too, so the queue outlives the thread if
// a window is still around.
thread_local std::shared_ptr<QdxThreadQueue> t_queue;

// The queue comes into being on first use, so a thread that never creates a window, reads messages
// or posts a quit has none.
std::shared_ptr<QdxThreadQueue> currentQueue()
{
    if (!t_queue) t_queue = std::make_shared<QdxThreadQueue>();
    return t_queue;
}

// The caller must hold g_winLock. The pointer is only compared, never followed, so a null pointer
// or one to a deleted window is fine here.
bool aliveLocked(QdxWindow* w) { return w && std::find(g_windows.begin(), g_windows.end(), w) != g_windows.end(); }

// Returns a counted reference, so the caller can lock the queue after g_winLock is released, even
// if the window is destroyed in between.
std::shared_ptr<QdxThreadQueue> queueOf(QdxWindow* w)
{
    std::lock_guard<std::mutex> g(g_winLock);
    if (!aliveLocked(w)) return nullptr;
    return w->queue;
}

// Doubles as the alive test for callers that hold no lock: null means that the window is gone.
QdxWndProc procOf(QdxWindow* w)
{
    std::lock_guard<std::mutex> g(g_winLock);
    return aliveLocked(w) ? w->proc : nullptr;
}

thread_local bool t_inSend = false;

// Runs a window procedure with the thread's in-send state set for its duration.
intptr_t callProc(QdxWndProc proc, bool sent, QdxWindow* w, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    // Calls nest: a procedure handling a sent message may itself dispatch a posted one. The inner
    // call then reports false, and the saved value makes the outer one report true again
    // afterwards.
    bool outer = t_inSend;
    t_inSend = sent;
    intptr_t r = proc(w, message, wparam, lparam);
    t_inSend = outer;
    return r;
}

// Runs on the receiving thread with no queue lock held. It claims the record, looks up the
// procedure, calls it and wakes the sender. If the window is gone, it still sets done, with ran
// false, so that the sender does not wait for nothing.
void runSent(const std::shared_ptr<SentMessage>& s)
{
    QdxWndProc proc = nullptr;
    {
        std::lock_guard<std::mutex> g(s->lock);
        if (s->abandoned) return;
        // Set under the same lock as the abandoned check, so a sender with a give-up function sees
        // either a message it can still drop on time-out or one it must wait for.
        s->taken = true;
    }
    {
        std::lock_guard<std::mutex> g(g_winLock);
        if (aliveLocked(s->window) && s->window->id == s->windowId) proc = s->window->proc;
    }
    intptr_t r = proc ? callProc(proc, true, s->window, s->message, s->wparam, s->lparam) : 0;
    std::lock_guard<std::mutex> g(s->lock);
    s->result = r;
    s->ran = proc != nullptr;
    s->done = true;
    s->cv.notify_all();
}

// A null filter accepts every window, and a range of 0 to 0 accepts every message number.
bool matches(const QdxMsg& m, QdxWindow* filter, uint32_t first, uint32_t last)
{
    if (filter && m.window != filter) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

bool inRange(uint32_t msg, uint32_t first, uint32_t last)
{
    return (first == 0 && last == 0) || (msg >= first && msg <= last);
}

// The title and backend are copied under the lock and used after it is released, so the backend's
// own code does not run inside g_winLock.
void handleFront(QdxWindow* w)
{
    const QdxDisplayBackend* b = nullptr;
    std::string title;
    {
        std::lock_guard<std::mutex> g(g_winLock);
        if (!aliveLocked(w)) return;
        w->frontRequests.fetch_add(1);
        b = w->backend;
        title = w->title;
    }
    qdx_plat_DebugPrint("window \"%s\" brought to the front", title.c_str());
    if (b && b->bringToFront) b->bringToFront(w);
}

// Returns a copy of the list, so that backends can be pumped without g_winLock, which is not
// recursive and which most window functions take.
std::vector<QdxWindow*> windowsOf(const std::shared_ptr<QdxThreadQueue>& q)
{
    std::vector<QdxWindow*> out;
    std::lock_guard<std::mutex> g(g_winLock);
    for (QdxWindow* w : g_windows)
        if (w->queue == q) out.push_back(w);
    return out;
}

// One pass over everything the queue can deliver. Returns 1 (message in out), 0 (quit),
// or -1 (nothing now). Sent messages and internal requests are handled on the way and the
// queue lock is released while they run.
int takeOne(const std::shared_ptr<QdxThreadQueue>& q, std::unique_lock<std::mutex>& lk, QdxMsg* out,
            QdxWindow* filter, uint32_t first, uint32_t last, bool remove)
{
    for (;;) {
        // Sent messages come first and ignore the filter and range, because another thread may be
        // blocked until they have run. The loop then starts over, since anything may have changed
        // while the lock was free.
        if (!q->sent.empty()) {
            auto s = q->sent.front();
            q->sent.pop_front();
            lk.unlock();
            runSent(s);
            lk.lock();
            continue;
        }
        bool again = false;
        for (auto it = q->posted.begin(); it != q->posted.end(); ++it) {
            if (it->message == INTERNAL_FRONT) {
                QdxWindow* w = it->window;
                // Erased before the lock is released: once other threads can post, the iterator
                // may no longer be valid, which is also why the scan restarts afterwards.
                q->posted.erase(it);
                lk.unlock();
                handleFront(w);
                lk.lock();
                again = true;
                break;
            }
            if (!matches(*it, filter, first, last)) continue;
            // Takes g_winLock while the queue lock is held, which is the permitted order.
            if (!procOf(it->window)) {  // the window is gone: drop its message
                q->posted.erase(it);
                again = true;
                break;
            }
            *out = *it;
            if (remove) q->posted.erase(it);
            return 1;
        }
        if (again) continue;
        // Quit is a flag and not a queued entry, so every posted message that fits the filter is
        // delivered before it. The window filter does not hold it back.
        if (q->quit && inRange(WM_QUIT, first, last)) {
            *out = QdxMsg{nullptr, WM_QUIT, (uintptr_t)q->quitCode, 0, qdx_plat_GetTickCount()};
            if (remove) q->quit = false;
            return 0;
        }
        // Paint is offered only when no posted message fits, so drawing happens after a burst of
        // messages has been worked off.
        if (inRange(WM_PAINT, first, last)) {
            for (auto it = q->paintPending.begin(); it != q->paintPending.end(); ++it) {
                if (filter && *it != filter) continue;
                *out = QdxMsg{*it, WM_PAINT, 0, 0, qdx_plat_GetTickCount()};
                if (remove) q->paintPending.erase(it);
                return 1;
            }
        }
        // Timers come last. Among several that are due, the one set first in the list wins, not
        // the one longest overdue.
        if (inRange(WM_TIMER, first, last)) {
            uint32_t now = qdx_plat_GetTickCount();
            for (Timer& t : q->timers) {
                if (filter && t.window != filter) continue;
                if ((int32_t)(now - t.due) < 0) continue;
                *out = QdxMsg{t.window, WM_TIMER, t.id, 0, now};
                if (remove) {
                    // Counting from the old due keeps the rhythm: with interval 100 and due 1000,
                    // a pass at 1030 sets 1100. A pass at 1350 also gets 1100, which is past
                    // already, so the next line makes it 1450 and the missed ticks are skipped.
                    t.due += t.interval;
                    // A loop that fell far behind gets one message, not a burst.
                    if ((int32_t)(now - t.due) >= 0) t.due = now + t.interval;
                }
                return 1;
            }
        }
        return -1;
    }
}

// Lets the display of each window of the queue deliver its input, and gathers the earliest
// deadline any of them names. It must be called without the queue lock, since posting to this
// queue takes that lock. Returns true when a backend reports that it posted something, so the
// caller should look at the queue again.
bool pumpBackends(const std::shared_ptr<QdxThreadQueue>& q, uint32_t* deadline, bool* hasDeadline, uint32_t* pollMs,
                  bool* scripted)
{
    bool posted = false;
    for (QdxWindow* w : windowsOf(q)) {
        const QdxDisplayBackend* b = w->backend;
        if (!b || !b->pump) continue;
        uint32_t d = 0;
        bool hd = false;
        if (b->pump(w, &d, &hd, pollMs)) posted = true;
        if (hd) {
            if (b->scripted) *scripted = true;
            // Signed difference, so the earlier deadline is found across a wrap of the tick count
            // too.
            if (!*hasDeadline || (int32_t)(d - *deadline) < 0) *deadline = d;
            *hasDeadline = true;
        }
    }
    return posted;
}

}  // namespace

// ---- display set-up

int qdx_plat_SetDisplayBackend(const char* name)
{
    const QdxDisplayBackend* all[] = {&qdx_plat_NoneBackend, &qdx_plat_HeadlessBackend, &qdx_plat_SdlBackend};
    for (const QdxDisplayBackend* b : all)
        if (name && std::strcmp(name, b->name) == 0) {
            std::lock_guard<std::mutex> g(g_winLock);
            g_backend = b;
            return 0;
        }
    return -1;
}

const char* qdx_plat_GetDisplayBackend()
{
    std::lock_guard<std::mutex> g(g_winLock);
    return g_backend->name;
}

void qdx_plat_SetScreenSize(int width, int height)
{
    // Out-of-range sizes are ignored and the old size stays. The same limit of 8192 applies when a
    // window is created or moved.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return;
    std::lock_guard<std::mutex> g(g_winLock);
    g_screenW = width;
    g_screenH = height;
}

void qdx_plat_GetScreenSize(int* width, int* height)
{
    std::lock_guard<std::mutex> g(g_winLock);
    if (width) *width = g_screenW;
    if (height) *height = g_screenH;
}

void qdx_plat_SetDisplayTurns(bool turns) { g_displayTurns.store(turns); }
bool qdx_plat_DisplayTurns() { return g_displayTurns.load(); }

const char* qdx_plat_GetWindowError()
{
    std::lock_guard<std::mutex> g(g_winLock);
    // A copy for each thread: the returned pointer stays valid until the same thread calls this
    // again, even if another thread's window creation changes the shared text.
    static thread_local std::string copy;
    copy = g_windowError;
    return copy.c_str();
}

extern "C" __attribute__((visibility("default"))) int qdx_plat_HostWindowFailed(char* err, size_t cap)
{
    std::lock_guard<std::mutex> g(g_winLock);
    // Reports a failure only if no window ever opened in this process; once one has, a later
    // failed creation is not reported here, even after that first window is destroyed.
    if (g_windowsOpened > 0 || g_windowError.empty()) return 0;
    if (err && cap) std::snprintf(err, cap, "%s", g_windowError.c_str());
    return 1;
}

// ---- windows

int qdx_plat_RegisterClass(const char* className, QdxWndProc proc)
{
    if (!className || !*className || !proc) return -1;
    std::lock_guard<std::mutex> g(g_winLock);
    for (auto& c : g_classes)
        if (c.first == className) {
            // Windows that already exist keep the procedure they copied at creation; only later
            // ones get the new one.
            c.second = proc;
            return 0;
        }
    g_classes.emplace_back(className, proc);
    return 0;
}

// Binds the new window to the calling thread's queue, so that thread must read its messages. The
// display is opened before the window is listed, which means a failed open has only the record to
// delete. WM_CREATE is a direct call made once the window is listed, so the procedure can already
// use the window functions on it.
QdxWindow* qdx_plat_CreateWindow(const char* className, const char* title, int x, int y, int width, int height)
{
    QdxWndProc proc = nullptr;
    const QdxDisplayBackend* backend;
    {
        std::lock_guard<std::mutex> g(g_winLock);
        // Each attempt starts with no error, so the text describes the latest creation only. An
        // unknown class or an oversized window returns null and leaves it empty.
        g_windowError.clear();
        for (auto& c : g_classes)
            if (className && c.first == className) proc = c.second;
        backend = g_backend;
        // A width or height of zero or less selects the whole screen size for both, not just for
        // the missing one.
        if (width <= 0 || height <= 0) {
            width = g_screenW;
            height = g_screenH;
        }
    }
    if (!proc || width > 8192 || height > 8192) return nullptr;
    QdxWindow* w = new QdxWindow;
    w->className = className;
    w->title = title ? title : "";
    w->proc = proc;
    w->queue = currentQueue();
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    // The class background is white: a window shows white until something is drawn.
    w->pixels.assign((size_t)width * height, 0xFFFF);
    w->userData = nullptr;
    w->visible = true;
    w->backend = backend;
    w->backendState = nullptr;
    w->frontRequests = 0;
    char err[512] = "";
    if (backend->open && backend->open(w, err, sizeof err) != 0) {
        std::lock_guard<std::mutex> g(g_winLock);
        g_windowError = err;
        delete w;
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> g(g_winLock);
        // Numbers start at 1, which leaves 0 free to mean no window in qdx_plat_GetWindowRef.
        w->id = g_nextWindowId++;
        g_windows.push_back(w);
        ++g_windowsOpened;
    }
    qdx_plat_RegisterWindowGlobally(w);
    proc(w, WM_CREATE, 0, 0);
    qdx_plat_InvalidateWindow(w);
    return w;
}

// Works in a fixed order: WM_DESTROY while the window still counts as alive, then off the list so
// that no new message finds it, then out of its queue, then the display closed and the memory
// freed. Freeing sooner would leave queue entries pointing at nothing. Destroying a window already
// gone does nothing.
void qdx_plat_DestroyWindow(QdxWindow* w)
{
    QdxWndProc proc = procOf(w);
    if (!proc) return;
    proc(w, WM_DESTROY, 0, 0);
    {
        std::lock_guard<std::mutex> g(g_winLock);
        auto it = std::find(g_windows.begin(), g_windows.end(), w);
        if (it == g_windows.end()) return;  // destroyed from inside WM_DESTROY
        g_windows.erase(it);
    }
    qdx_plat_UnregisterWindowGlobally(w);
    {
        std::lock_guard<std::mutex> g(w->queue->lock);
        auto& t = w->queue->timers;
        t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.window == w; }), t.end());
        auto& p = w->queue->paintPending;
        p.erase(std::remove(p.begin(), p.end(), w), p.end());
        auto& m = w->queue->posted;
        m.erase(std::remove_if(m.begin(), m.end(), [&](const QdxMsg& x) { return x.window == w; }), m.end());
        // Senders still waiting learn at once that the window is gone.
        auto& sent = w->queue->sent;
        for (auto it = sent.begin(); it != sent.end();) {
            if ((*it)->window != w) {
                ++it;
                continue;
            }
            // A sender that timed out holds no reference any more: the queue's is the last,
            // and the record must outlive the lock taken on it here.
            std::shared_ptr<SentMessage> s = *it;
            it = sent.erase(it);
            std::lock_guard<std::mutex> sg(s->lock);
            s->done = true;
            s->ran = false;
            s->cv.notify_all();
        }
    }
    if (w->backend && w->backend->close) w->backend->close(w);
    delete w;
}

bool qdx_plat_IsWindow(QdxWindow* w)
{
    std::lock_guard<std::mutex> g(g_winLock);
    return aliveLocked(w);
}

int qdx_plat_MoveWindow(QdxWindow* w, int x, int y, int width, int height, bool repaint)
{
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return -1;
    {
        std::lock_guard<std::mutex> g(g_winLock);
        if (!aliveLocked(w)) return -1;
        if (width != w->width || height != w->height) {
            // The overlapping top-left part is kept and the rest is white. Going from 800x480 to
            // 400x600 copies 480 rows of 400 pixels and leaves rows 480 to 599 white. Copying goes
            // row by row because the row length changes with the width.
            std::vector<uint16_t> next((size_t)width * height, 0xFFFF);
            for (int row = 0; row < std::min(height, w->height); ++row)
                std::memcpy(&next[(size_t)row * width], &w->pixels[(size_t)row * w->width],
                            sizeof(uint16_t) * (size_t)std::min(width, w->width));
            w->pixels.swap(next);
        }
        w->x = x;
        w->y = y;
        w->width = width;
        w->height = height;
    }
    if (w->backend && w->backend->present) w->backend->present(w, 0, 0, width, height);
    if (repaint) qdx_plat_InvalidateWindow(w);
    return 0;
}

void qdx_plat_GetWindowRect(QdxWindow* w, int* x, int* y, int* width, int* height)
{
    std::lock_guard<std::mutex> g(g_winLock);
    bool ok = aliveLocked(w);
    if (x) *x = ok ? w->x : 0;
    if (y) *y = ok ? w->y : 0;
    if (width) *width = ok ? w->width : 0;
    if (height) *height = ok ? w->height : 0;
}

void qdx_plat_ShowWindow(QdxWindow* w, int32_t cmd)
{
    std::lock_guard<std::mutex> g(g_winLock);
    if (aliveLocked(w)) w->visible = cmd != QDX_SW_HIDE;
}

void qdx_plat_SetWindowTopmost(QdxWindow* w)
{
    // One full-screen window per program: the z-order has nothing to rearrange.
    (void)w;
}

// Only marks the window: WM_PAINT follows when its own thread next finds nothing more urgent.
// Works from any thread.
void qdx_plat_InvalidateWindow(QdxWindow* w)
{
    auto q = queueOf(w);
    if (!q) return;
    std::lock_guard<std::mutex> g(q->lock);
    if (std::find(q->paintPending.begin(), q->paintPending.end(), w) == q->paintPending.end())
        q->paintPending.push_back(w);
    q->cv.notify_all();
}

void qdx_plat_SetWindowUserData(QdxWindow* w, void* data)
{
    std::lock_guard<std::mutex> g(g_winLock);
    if (aliveLocked(w)) w->userData = data;
}

void* qdx_plat_GetWindowUserData(QdxWindow* w)
{
    std::lock_guard<std::mutex> g(g_winLock);
    return aliveLocked(w) ? w->userData : nullptr;
}

uint32_t qdx_plat_GetForegroundRequests(QdxWindow* w)
{
    std::lock_guard<std::mutex> g(g_winLock);
    return aliveLocked(w) ? w->frontRequests.load() : 0;
}

bool qdx_plat_RequestFront(uint32_t windowId)
{
    QdxWindow* target = nullptr;
    std::shared_ptr<QdxThreadQueue> q;
    {
        std::lock_guard<std::mutex> g(g_winLock);
        for (QdxWindow* w : g_windows)
            if (w->id == windowId) {
                target = w;
                q = w->queue;
            }
    }
    if (!target) return false;
    // Taken only after g_winLock has been released; holding both in this order would reverse the
    // lock order and could deadlock with takeOne. The counted reference keeps the queue alive in
    // between.
    std::lock_guard<std::mutex> g(q->lock);
    q->posted.push_back(QdxMsg{target, INTERNAL_FRONT, 0, 0, qdx_plat_GetTickCount()});
    q->cv.notify_all();
    return true;
}

QdxWindow* qdx_plat_WindowById(uint32_t windowId)
{
    std::lock_guard<std::mutex> g(g_winLock);
    for (QdxWindow* w : g_windows)
        if (w->id == windowId) return w;
    return nullptr;
}

// Returns the window only if qdx_plat_AllowMessageFromOtherPrograms has listed this message for
// it. An unknown window and an unlisted message both give null.
QdxWindow* qdx_plat_WindowAdmittingFromOutside(uint32_t windowId, uint32_t message)
{
    std::lock_guard<std::mutex> g(g_winLock);
    for (QdxWindow* w : g_windows)
        if (w->id == windowId)
            return std::find(w->outsideMessages.begin(), w->outsideMessages.end(), message) != w->outsideMessages.end()
                       ? w
                       : nullptr;
    return nullptr;
}

int qdx_plat_AllowMessageFromOtherPrograms(QdxWindow* w, uint32_t message)
{
    // Only numbers from WM_USER to QDX_POST_MESSAGE_LAST can be opened up, so system messages such
    // as WM_CLOSE cannot be admitted this way.
    if (message < WM_USER || message > QDX_POST_MESSAGE_LAST) return -1;
    std::lock_guard<std::mutex> g(g_winLock);
    if (!aliveLocked(w)) return -1;
    if (std::find(w->outsideMessages.begin(), w->outsideMessages.end(), message) == w->outsideMessages.end())
        w->outsideMessages.push_back(message);
    return 0;
}

QdxWindowRef qdx_plat_GetWindowRef(QdxWindow* w)
{
    std::lock_guard<std::mutex> g(g_winLock);
    return QdxWindowRef{qdx_plat_CurrentProcessId(), aliveLocked(w) ? w->id : 0};
}

// ---- messages

bool qdx_plat_PostMessage(QdxWindow* w, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    if (message == INTERNAL_FRONT) return false;
    auto q = queueOf(w);
    if (!q) return false;
    std::lock_guard<std::mutex> g(q->lock);
    q->posted.push_back(QdxMsg{w, message, wparam, lparam, qdx_plat_GetTickCount()});
    q->cv.notify_all();
    return true;
}

namespace {

// How often a waiting sender asks whether it should give up.
constexpr uint32_t SEND_GIVE_UP_POLL_MS = 5;

// Delivers a message and waits for its answer. Returns 1 when a procedure ran it, 0 when the
// window was gone or the time ran out, and -1 when giveUp ended the wait.
int sendAcross(QdxWindow* w, uint32_t message, uintptr_t wparam, intptr_t lparam, uint32_t timeoutMs,
               bool (*giveUp)(), intptr_t* result)
{
    auto q = queueOf(w);
    if (!q) return 0;
    // Queueing to itself would block the thread on a message only it can run. t_queue is read
    // directly so that a thread without a queue does not get one just by sending.
    if (q == t_queue) {  // the window's own thread: a plain call
        QdxWndProc proc = procOf(w);
        intptr_t r = proc ? callProc(proc, true, w, message, wparam, lparam) : 0;
        if (result) *result = r;
        return proc ? 1 : 0;
    }
    auto s = std::make_shared<SentMessage>();
    s->window = w;
    // Should the window vanish just before this, the number is 0, which no window has, and runSent
    // will not call a procedure.
    s->windowId = qdx_plat_GetWindowRef(w).windowId;
    s->message = message;
    s->wparam = wparam;
    s->lparam = lparam;
    {
        std::lock_guard<std::mutex> g(q->lock);
        q->sent.push_back(s);
        q->cv.notify_all();
    }
    std::unique_lock<std::mutex> lk(s->lock);
    auto done = [&] { return s->done; };
    if (!giveUp) {
        // Without a give-up function, a time-out ends only the waiting: the record stays queued
        // and the message may still run later. Pointers passed in the parameters must therefore
        // stay valid beyond a timed-out send.
        if (!qdx_plat_WaitFor(lk, s->cv, timeoutMs, done)) return 0;
    } else {
        // The receiving thread may be the one waiting for this sender to stop: the sender
        // keeps asking, and a stop ends the send at once, with the message dropped unrun.
        // The time-out drops a message that has not been taken up by then, and a message
        // already running is waited for to its end: what it reads of the sender's records is
        // never written meanwhile, and it never runs after the sender has gone on.
        uint32_t start = qdx_plat_GetTickCount();
        while (!s->done) {
            if (giveUp()) {
                s->abandoned = true;
                return -1;
            }
            uint32_t waited = qdx_plat_GetTickCount() - start;
            // Once the receiver has taken the message, the time-out no longer counts and the
            // slices go on until it is done.
            bool timed = timeoutMs != QDX_INFINITE && !s->taken;
            if (timed && waited >= timeoutMs) {
                s->abandoned = true;
                return 0;
            }
            uint32_t slice = SEND_GIVE_UP_POLL_MS;
            // The last slice is shortened to what is left: with a time-out of 12 ms and 10 ms
            // waited, it is 2 ms and not 5. The check above guarantees that the subtraction cannot
            // go below zero.
            if (timed && timeoutMs - waited < slice) slice = timeoutMs - waited;
            // The stop is part of what ends the wait, so a driven clock that stands still
            // does not hold the sender either.
            qdx_plat_WaitFor(lk, s->cv, slice, [&] { return s->done || giveUp(); });
        }
    }
    if (result) *result = s->result;
    return s->ran ? 1 : 0;
}

}  // namespace

int qdx_plat_SendMessageTimeout(QdxWindow* w, uint32_t message, uintptr_t wparam, intptr_t lparam,
                                uint32_t flags, uint32_t timeoutMs, intptr_t* result)
{
    (void)flags;
    return sendAcross(w, message, wparam, lparam, timeoutMs, nullptr, result);
}

int qdx_plat_SendMessageTimeoutUnless(QdxWindow* w, uint32_t message, uintptr_t wparam, intptr_t lparam,
                                      uint32_t timeoutMs, bool (*giveUp)(), intptr_t* result)
{
    return sendAcross(w, message, wparam, lparam, timeoutMs, giveUp, result);
}

// Waits without limit. A return of 0 may be the procedure's answer or mean that the window is
// gone; qdx_plat_SendMessageTimeout tells the two apart.
intptr_t qdx_plat_SendMessage(QdxWindow* w, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    intptr_t r = 0;
    qdx_plat_SendMessageTimeout(w, message, wparam, lparam, 0, QDX_INFINITE, &r);
    return r;
}

// Returns 1 for a message, 0 for quit and -1 for a null out. Each round tries the queue, then
// pumps the displays, and only then sleeps until the nearest of a display deadline, a timer and
// the poll interval.
int qdx_plat_GetMessage(QdxMsg* out, QdxWindow* filter)
{
    if (!out) return -1;
    auto q = currentQueue();
    std::unique_lock<std::mutex> lk(q->lock);
    for (;;) {
        int r = takeOne(q, lk, out, filter, 0, 0, true);
        if (r >= 0) return r;
        uint32_t deadline = 0, pollMs = QDX_INFINITE;
        bool hasDeadline = false, scripted = false;
        lk.unlock();
        bool posted = pumpBackends(q, &deadline, &hasDeadline, &pollMs, &scripted);
        lk.lock();
        if (posted) continue;
        // Read after pumping, so the time the backends took is not added to the wait.
        uint32_t now = qdx_plat_GetTickCount();
        for (const Timer& t : q->timers)
            if (!filter || t.window == filter) {
                if (!hasDeadline || (int32_t)(t.due - deadline) < 0) deadline = t.due;
                hasDeadline = true;
            }
        uint32_t wait = pollMs;
        if (hasDeadline) {
            // A deadline already reached gives a wait of 0. Without the signed check the
            // subtraction would wrap into a wait of weeks.
            uint32_t until = (int32_t)(deadline - now) > 0 ? deadline - now : 0;
            wait = std::min(wait, until);
        }
        auto ready = [&] { return !q->sent.empty() || !q->posted.empty() || q->quit || !q->paintPending.empty(); };
        if (qdx_plat_ClockIsDriven() && scripted && hasDeadline) {
            // A scripted display on the driven clock: give other threads a moment of real
            // time to deliver, then jump the clock to the next deadline (script or timer).
            if (!q->cv.wait_for(lk, std::chrono::milliseconds(2), ready)) qdx_plat_ClockAdvanceTo(deadline);
            continue;
        }
        qdx_plat_WaitFor(lk, q->cv, wait, ready);
    }
}

// Never waits. It looks once, pumps the displays if nothing was there, and looks again only if
// they posted something. Pending quit also returns true, with WM_QUIT in out.
bool qdx_plat_PeekMessage(QdxMsg* out, QdxWindow* filter, uint32_t first, uint32_t last, uint32_t remove)
{
    if (!out) return false;
    auto q = currentQueue();
    std::unique_lock<std::mutex> lk(q->lock);
    int r = takeOne(q, lk, out, filter, first, last, remove == QDX_PM_REMOVE);
    if (r >= 0) return true;
    uint32_t deadline = 0, pollMs = QDX_INFINITE;
    bool hasDeadline = false, scripted = false;
    lk.unlock();
    bool posted = pumpBackends(q, &deadline, &hasDeadline, &pollMs, &scripted);
    lk.lock();
    if (!posted) return false;
    return takeOne(q, lk, out, filter, first, last, remove == QDX_PM_REMOVE) >= 0;
}

// Looks the procedure up at the time of the call, so a message whose window was destroyed after it
// was fetched is dropped and gives 0.
intptr_t qdx_plat_DispatchMessage(const QdxMsg* msg)
{
    if (!msg || !msg->window) return 0;
    QdxWndProc proc = procOf(msg->window);
    return proc ? callProc(proc, false, msg->window, msg->message, msg->wparam, msg->lparam) : 0;
}

bool qdx_plat_InSendMessage() { return t_inSend; }

// Acts on the calling thread's queue only, so it must be called from the thread whose loop should
// end. A second call before the loop sees the first replaces the code.
void qdx_plat_PostQuitMessage(int code)
{
    auto q = currentQueue();
    std::lock_guard<std::mutex> g(q->lock);
    q->quit = true;
    q->quitCode = code;
    q->cv.notify_all();
}

intptr_t qdx_plat_DefWindowProc(QdxWindow* w, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    (void)wparam;
    (void)lparam;
    if (message == WM_CLOSE) qdx_plat_DestroyWindow(w);
    return 0;
}

uint32_t qdx_plat_SetTimer(QdxWindow* w, uint32_t id, uint32_t intervalMs)
{
    auto q = queueOf(w);
    if (!q) return 0;
    // With an interval of 0 the due tick would never move on, and the timer would fire on every
    // pass.
    if (intervalMs == 0) intervalMs = 1;
    std::lock_guard<std::mutex> g(q->lock);
    uint32_t due = qdx_plat_GetTickCount() + intervalMs;
    // Setting a timer that exists restarts it: the new interval counts from now, and the old due
    // tick is forgotten.
    for (Timer& t : q->timers)
        if (t.window == w && t.id == id) {
            t.interval = intervalMs;
            t.due = due;
            q->cv.notify_all();
            return id ? id : 1;
        }
    q->timers.push_back(Timer{w, id, intervalMs, due});
    q->cv.notify_all();
    return id ? id : 1;
}

// Since WM_TIMER is never stored in the queue, no tick of this timer can be fetched after it is
// removed here.
bool qdx_plat_KillTimer(QdxWindow* w, uint32_t id)
{
    auto q = queueOf(w);
    if (!q) return false;
    std::lock_guard<std::mutex> g(q->lock);
    auto& t = q->timers;
    auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.window == w && x.id == id; });
    if (it == t.end()) return false;
    t.erase(it);
    return true;
}

// ---- pixels

int qdx_plat_LockWindowPixels(QdxWindow* w, QdxPixels* out)
{
    if (!out) return -1;
    std::lock_guard<std::mutex> g(g_winLock);
    if (!aliveLocked(w)) return -1;
    *out = QdxPixels{w->pixels.data(), w->width, w->height, w->width};
    return 0;
}

void qdx_plat_UnlockWindowPixels(QdxWindow* w, int x, int y, int cx, int cy)
{
    const QdxDisplayBackend* b;
    int width, height;
    {
        std::lock_guard<std::mutex> g(g_winLock);
        if (!aliveLocked(w)) return;
        b = w->backend;
        width = w->width;
        height = w->height;
    }
    // Clips the changed area to the window. With x -10 and cx 50, x0 is 0 and x1 is 40, so 40
    // columns are presented; an area wholly outside, or with a negative size, presents nothing.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width, x + std::max(0, cx)), y1 = std::min(height, y + std::max(0, cy));
    if (x1 <= x0 || y1 <= y0) return;
    if (b && b->present) b->present(w, x0, y0, x1 - x0, y1 - y0);
}

int qdx_plat_SaveWindowPng(QdxWindow* w, const char* hostPath)
{
    // Held while the file is written, so the pixels cannot be resized or freed halfway; other
    // window calls wait meanwhile.
    std::lock_guard<std::mutex> g(g_winLock);
    if (!aliveLocked(w) || !hostPath) return -1;
    return qdx_plat_WritePng565(hostPath, w->pixels.data(), w->width, w->height, w->width);
}

int qdx_plat_MessageBox(QdxWindow* owner, const char* text, const char* title, uint32_t flags)
{
    const QdxDisplayBackend* b = nullptr;
    {
        std::lock_guard<std::mutex> g(g_winLock);
        // An owner that is null or gone falls back to the current backend. One without a message
        // box only logs the text and answers QDX_IDOK at once, so nothing blocks.
        b = aliveLocked(owner) ? owner->backend : g_backend;
    }
    if (b && b->messageBox) return b->messageBox(owner, text ? text : "", title ? title : "", flags);
    qdx_plat_DebugPrint("message box [%s]%s: %s", title ? title : "", (flags & QDX_MB_ICONERROR) ? " (error)" : "",
                        text ? text : "");
    return QDX_IDOK;
}

// ---- the "none" backend: a back buffer and nothing else (tests)

const QdxDisplayBackend qdx_plat_NoneBackend = {
    .name = "none",
    .open = nullptr,
    .close = nullptr,
    .present = nullptr,
    .pump = nullptr,
    .bringToFront = nullptr,
    .messageBox = nullptr,
    .scripted = false,
};
