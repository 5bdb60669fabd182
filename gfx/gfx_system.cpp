// The thin system wrappers of the port layer: the debug and memory-error message boxes,
// listing files by pattern, and polling the main window's queue for one key or pen input
// while a long operation runs.
#include "gfx/gfx.h"
#include "base/qdx_text.h"
#include "platform/qdx_plat.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kMbIconWarning = 0x30;

std::string GbkToUtf8(const char* gbk, size_t maxBytes)
{
    std::string cut(gbk ? gbk : "");
    if (cut.size() > maxBytes) cut.resize(maxBytes);
    std::vector<uint16_t> wide(cut.size() + 1, 0);
    qdx_gfx_GbkToUnicode(cut.c_str(), wide.data());
    return qdx_base_Utf16ToUtf8(wide.data());
}

char Fold(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c; }

// '*' and '?' as the file system's patterns have them; letters without regard to case.
bool Matches(const char* pat, const char* name)
{
    if (!*pat) return !*name;
    if (*pat == '*') {
        for (const char* n = name;; ++n) {
            if (Matches(pat + 1, n)) return true;
            if (!*n) return false;
        }
    }
    if (!*name) return false;
    if (*pat == '?' || Fold(*pat) == Fold(*name)) return Matches(pat + 1, name + 1);
    return false;
}

struct ListState {
    const char* pattern;
    char* records;
    int capacity;
    int count;
};

}  // namespace

void qdx_gfx_DebugPopup(const char* gbk)
{
    GfxPort* p = qdx_gfx_Port();
    qdx_plat_MessageBox(p ? p->window : nullptr, GbkToUtf8(gbk, 768).c_str(), "DEBUG POPUP MESSAGE", QDX_MB_OK);
}

void qdx_gfx_ShowMemoryError(int kind)
{
    const char* text = kind == 1 ? "Memory Alloc Fail during Initialize." : kind == 2 ? "POI Index Exceed Max length." : nullptr;
    if (!text) return;
    GfxPort* p = qdx_gfx_Port();
    qdx_plat_MessageBox(p ? p->window : nullptr, text, "Memory Error", kMbIconWarning);
}

int qdx_gfx_ListFiles(const char* gbkPattern, char* records, int capacity)
{
    if (!gbkPattern || !records || capacity <= 0) return 0;
    // Host names are UTF-8; the program's names are GBK both ways.
    std::string pattern = GbkToUtf8(gbkPattern, 1024);
    size_t cut = pattern.find_last_of("\\/");
    // "*.dll" lists the working folder, "\\*.dll" the program folder.
    std::string folder = cut == std::string::npos ? std::string(".") : cut == 0 ? pattern.substr(0, 1) : pattern.substr(0, cut);
    std::string leaf = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    ListState st{leaf.c_str(), records, capacity, 0};
    qdx_plat_ListDir(folder.c_str(), [](const char* name, bool, void* user) {
        auto* s = static_cast<ListState*>(user);
        if (!Matches(s->pattern, name)) return true;
        char* rec = s->records + (size_t)261 * s->count;
        uint16_t wide[261];
        char gbk[2 * 261 + 1];
        qdx_gfx_Utf8ToUtf16(name, 261, wide);
        qdx_gfx_UnicodeToGbk(wide, gbk);
        // A name longer than the record is cut; the rest of the record stays zero.
        const size_t n = strnlen(gbk, 260);
        std::memset(rec, 0, 261);
        std::memcpy(rec, gbk, n);
        return ++s->count < s->capacity;
    }, &st);
    return st.count;
}

int qdx_gfx_KeyIndex(int virtualKey)
{
    GfxPort* p = qdx_gfx_Port();
    if (!p || !p->keyTable) return -1;
    for (int i = 0; i < p->keyRows; ++i)
        if ((uint16_t)p->keyTable[i] == (uint16_t)virtualKey) return i;
    return -1;
}

bool qdx_gfx_IsDirectionKeyIndex(int code) { return code >= 24 && code <= 31; }

int qdx_gfx_PollInput(GfxPolledInput* out)
{
    *out = GfxPolledInput{-1, -1, 0, 0};
    GfxPort* p = qdx_gfx_Port();
    if (!p || !p->window) return 0;
    QdxMsg m{};
    if (!qdx_plat_PeekMessage(&m, p->window, WM_KEYDOWN, WM_MOUSEWHEEL, QDX_PM_REMOVE)) return 0;
    const int x = qdx_plat_LoWord((uintptr_t)m.lparam), y = (int16_t)qdx_plat_HiWord((uintptr_t)m.lparam);
    switch (m.message) {
    case WM_KEYUP:
        *out = GfxPolledInput{0, (int16_t)qdx_gfx_KeyIndex((int)m.wparam), 0, 0};
        return 1;
    case WM_LBUTTONDOWN:
        *out = GfxPolledInput{1, 0, x, y};
        return 1;
    case WM_LBUTTONUP:
        *out = GfxPolledInput{2, 0, x, y};
        return 1;
    case WM_MOUSEMOVE:
        *out = GfxPolledInput{1, -1, x, y};
        return 0;
    default:
        return 0;
    }
}
