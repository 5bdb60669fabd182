// The input-method dictionary file held for the name input.
#include "input/ime.h"

#include "platform/qdx_plat.h"

namespace {
ImeDictionary g_dict{};  // one per process, opened and closed on the user-interface thread
}

int qdx_ime_OpenNameDictionary(const char* path)
{
    qdx_ime_CloseNameDictionary();
    if (!path) return 0;
    QdxFile* f = qdx_plat_FileOpen(path, QDX_FILE_READ);
    if (!f) return 0;
    int64_t size = qdx_plat_FileSize(f);
    if (size <= 0) {
        qdx_plat_FileClose(f);
        return 0;
    }
    g_dict = ImeDictionary{f, size};
    return 1;
}

void qdx_ime_CloseNameDictionary()
{
    if (g_dict.file) qdx_plat_FileClose(g_dict.file);
    g_dict = ImeDictionary{};
}

const ImeDictionary* qdx_ime_Dictionary() { return &g_dict; }
