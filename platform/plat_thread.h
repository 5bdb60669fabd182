// Threads, waits and process services as the navigator uses them: worker threads that stop
// when asked (there is no forced termination: a worker polls its stop flag or waits on an
// event, and the owner joins it with a time-out), events with automatic or manual reset,
// mutexes and critical sections, a named mutex that is seen across processes (the single
// instance test), large block allocation, a small file-backed registry, message boxes and
// the debug print.
//
// Every time-out here is measured on the program clock (plat_time.h), so a test that drives
// the clock also drives these waits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

enum : uint32_t {
    QDX_INFINITE = 0xFFFFFFFFu,  // wait without a time-out
    QDX_WAIT_OBJECT_0 = 0,       // the wait was satisfied
    QDX_WAIT_TIMEOUT = 258,      // the time-out passed first
    QDX_WAIT_FAILED = 0xFFFFFFFFu,
};

// ---- threads

struct QdxThread;  // a started thread; only this layer looks inside
typedef uint32_t (*QdxThreadProc)(void* arg);

// Starts fn(arg) on a new thread; null when no thread could be made.
QdxThread* qdx_plat_ThreadCreate(QdxThreadProc fn, void* arg);
// Waits for the thread to end: QDX_WAIT_OBJECT_0 (exit code stored when exitCode is given)
// or QDX_WAIT_TIMEOUT.
uint32_t qdx_plat_ThreadJoin(QdxThread* t, uint32_t timeoutMs, uint32_t* exitCode);
bool qdx_plat_ThreadIsRunning(QdxThread* t);
// Releases the handle. A thread still running is left to finish on its own (detached).
void qdx_plat_ThreadClose(QdxThread* t);
// A number that tells the calling thread apart from the others of the process.
uint32_t qdx_plat_CurrentThreadId();
uint32_t qdx_plat_CurrentProcessId();

// ---- events

struct QdxEvent;
QdxEvent* qdx_plat_EventCreate(bool manualReset, bool initiallySet);
void qdx_plat_EventSet(QdxEvent* e);
void qdx_plat_EventReset(QdxEvent* e);
// QDX_WAIT_OBJECT_0 when the event was set (an auto-reset event is reset by the wait that
// takes it), QDX_WAIT_TIMEOUT, or QDX_WAIT_FAILED for a null event.
uint32_t qdx_plat_EventWait(QdxEvent* e, uint32_t timeoutMs);
void qdx_plat_EventDestroy(QdxEvent* e);

// ---- mutexes (owned by a thread, taken again by the owner without blocking)

struct QdxMutex;
QdxMutex* qdx_plat_MutexCreate();
uint32_t qdx_plat_MutexLock(QdxMutex* m, uint32_t timeoutMs);  // QDX_WAIT_OBJECT_0 or QDX_WAIT_TIMEOUT
void qdx_plat_MutexUnlock(QdxMutex* m);
void qdx_plat_MutexDestroy(QdxMutex* m);

// A critical section lives inside the record that it guards; re-entrant like the mutex.
struct QdxCriticalSection {
    std::recursive_mutex lock;
};
void qdx_plat_EnterCriticalSection(QdxCriticalSection* cs);
void qdx_plat_LeaveCriticalSection(QdxCriticalSection* cs);

// ---- named mutex (across processes)

// Folder for the program's run-time files (named mutexes, window registrations). Default:
// $QDX_RUNTIME_DIR, else $XDG_RUNTIME_DIR/qdxnavi, else /tmp/qdxnavi-<uid>. Tests give each
// case a folder of its own.
void qdx_plat_SetRuntimeDir(const char* hostFolder);
const char* qdx_plat_GetRuntimeDir();
// Makes the run-time folder when it is missing (mode 0700). 0 when it is a folder of this
// user that nobody else may enter (not a link, owned by this user, mode 0700); otherwise -1
// with the reason in why (cap bytes). Nothing runs on a folder that fails this check.
int qdx_plat_CheckRuntimeDir(char* why, size_t cap);

struct QdxNamedMutex;
// Creates (not owned) the mutex of that name. *alreadyExisted tells whether a handle of the
// same name was already open, in this process or another. The name is kept to letters,
// digits, '_', '-' and '.'; any other character becomes '_'. Null when the run-time folder
// cannot be used (qdx_plat_CheckRuntimeDir tells why) or the lock file cannot be opened.
QdxNamedMutex* qdx_plat_NamedMutexCreate(const char* name, bool* alreadyExisted);
void qdx_plat_NamedMutexClose(QdxNamedMutex* m);

// ---- large blocks

// Page-granular blocks for the large records of start-up; zero-filled. Null when the memory
// cannot be had. BigFree returns the block to the system.
void* qdx_plat_BigAlloc(size_t bytes);
void qdx_plat_BigFree(void* p);

// ---- registry

// A small registry of values under key paths such as "Drivers\\BuiltIn\\GPS" in a hive
// ("HKLM" or "HKCU"), kept as a text file "registry.ini" in the program folder (the file
// root, plat_file.h), or at the host path given to qdx_plat_SetRegistryFile. Key paths and
// value names match without regard to case. Results: 0 on success, -1 when the value is
// missing or of the other type, -2 when the file cannot be written, -3 for a bad argument
// (a name with a line break, '=' or ']', or text too long for the caller's buffer).
enum { QDX_REG_OK = 0, QDX_REG_MISSING = -1, QDX_REG_WRITE_FAILED = -2, QDX_REG_BAD_ARGUMENT = -3 };
void qdx_plat_SetRegistryFile(const char* path);
int qdx_plat_RegGetDword(const char* hive, const char* key, const char* value, uint32_t* out);
int qdx_plat_RegSetDword(const char* hive, const char* key, const char* value, uint32_t v);
int qdx_plat_RegGetString(const char* hive, const char* key, const char* value, char* out, size_t cap);
int qdx_plat_RegSetString(const char* hive, const char* key, const char* value, const char* text);

// ---- messages to the user and the developer

enum : uint32_t {
    QDX_MB_OK = 0x00,
    QDX_MB_ICONERROR = 0x10,
    QDX_IDOK = 1,
};
struct QdxWindow;
// Shows a message box (UTF-8 texts) over the window, or, without a display, writes it to
// the log (stderr) and answers QDX_IDOK at once.
int qdx_plat_MessageBox(QdxWindow* owner, const char* text, const char* title, uint32_t flags);
// The system debug print: a line on stderr.
void qdx_plat_DebugPrint(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Ends the process at once with the exit code (no destructors, no atexit handlers).
[[noreturn]] void qdx_plat_ExitProcess(int code);
