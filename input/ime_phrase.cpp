// Follow-on characters: our stand-in for the outside phrase library, over a table generated
// at build time (tools/imegen) from the word weights of Debian's rime pinyin dictionary, and
// the call that fills the follow-on buffer through any phrase library. The library's count
// is never trusted: a library that claims more than the 50-character buffer holds, or a
// negative count, is clamped, so the candidate row never reads past its buffer.
#include "input/ime.h"

#include <algorithm>

#include "ime_follow_table.inc"

int qdx_ime_PhraseNextChars(uint16_t ch, int capacity, uint16_t* buffer, int mode)
{
    if (!buffer || capacity < 1) return 0;
    const uint16_t* end = kFollowKeys + sizeof kFollowKeys / sizeof kFollowKeys[0];
    const uint16_t* key = std::lower_bound(kFollowKeys, end, ch);
    if (key == end || *key != ch) return 0;
    size_t k = (size_t)(key - kFollowKeys);
    uint32_t n = kFollowStarts[k + 1] - kFollowStarts[k];
    n = std::min<uint32_t>(n, (uint32_t)std::min(capacity, IME_FOLLOW_ON_MAX));
    std::copy_n(kFollowChars + kFollowStarts[k], n, buffer);
    return (int)n;
}

int qdx_ime_GetFollowOnChars(PhraseLibraryNextChars library, uint16_t ch, uint16_t (&buffer)[IME_FOLLOW_ON_MAX])
{
    if (!library) return 0;
    int n = library(ch, IME_FOLLOW_ON_MAX, buffer, 1);
    return std::clamp(n, 0, IME_FOLLOW_ON_MAX);
}
