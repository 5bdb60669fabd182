// Keyword matching and character folding: whether a name matches a keyword and how well,
// in the three match kinds (a set of initial letters, an 8-bit substring, a UCS-2
// substring) and the fallback modes of a session (all words, ordered letters, letters in
// any order), and the small UCS-2 text helpers the search code shares.
//
// Names of Hong Kong and Macau are stored in traditional characters; callers that fold
// fold the keyword themselves, and the match folds a copy of the name, never the caller's
// text. The 8-bit substring search uses at most the first 20 bytes of the keyword (longer
// keywords match every name holding those 20 bytes), the UCS-2 one at most 64 characters.
#include <cstring>

#include "base/qdx_bytes.h"
#include "search/sch.h"
#include "search/sch_format.h"

namespace {

const int32_t kTextPatternMax = 20;
const int32_t kWidePatternMax = 64;
const uint16_t kQuote = '"';

template <typename C>
int32_t textLength(const C* t, int32_t cap)
{
    int32_t n = 0;
    while (n < cap && t[n]) n++;
    return n;
}

// First position of the pattern (cut to patternMax) in text at or after start, or -1.
template <typename C>
int32_t findFrom(const C* text, const C* pattern, int32_t start, int32_t patternMax)
{
    if (!text || !pattern) return -1;
    int32_t m = textLength(pattern, patternMax);
    if (m == 0) return -1;
    int32_t n = textLength(text, 1 << 20);
    if (start < 0) start = 0;
    for (int32_t i = start; i + m <= n; i++) {
        int32_t k = 0;
        while (k < m && text[i + k] == pattern[k]) k++;
        if (k == m) return i;
    }
    return -1;
}

// Words: runs between separators; a double quote opens a span to the next quote in which
// separators do not split, and the quotes belong to no word. Calls take(word index,
// character) for every character of a word; returns the number of words.
template <typename C, typename F>
int32_t walkWords(const C* text, C separator, F take)
{
    if (!text) return 0;
    int32_t words = 0;
    bool inWord = false, quoted = false;
    for (int32_t i = 0; text[i] && i < (1 << 20); i++) {
        C c = text[i];
        if (c == (C)kQuote) {
            quoted = !quoted;
            continue;
        }
        if (c == separator && !quoted) {
            if (inWord) words++;
            inWord = false;
            continue;
        }
        inWord = true;
        take(words, c);
    }
    if (inWord) words++;
    return words;
}

template <typename C>
int32_t getWord(const C* text, C separator, int32_t n, C* out, int32_t cap)
{
    if (!out || cap < 1) return -1;
    int32_t len = 0;
    int32_t words = walkWords(text, separator, [&](int32_t w, C c) {
        if (w == n && len < cap - 1) out[len++] = c;
    });
    out[len] = 0;
    if (n < 0 || n >= words) {
        out[0] = 0;
        return -1;
    }
    return len;
}

template <typename C>
int32_t matchAllWords(const C* name, const C* keyword, C separator, int32_t patternMax)
{
    int32_t words = walkWords(keyword, separator, [](int32_t, C) {});
    C word[128];
    for (int32_t i = 0; i < words; i++) {
        if (getWord(keyword, separator, i, word, 128) < 0) return 0;
        if (findFrom(name, word, 0, patternMax) < 0) return 0;
    }
    return 1;
}

int32_t scoreWide(const uint16_t* name, const uint16_t* keyword, bool anyOrder, int32_t* score)
{
    int32_t s = 0, prev = -1;
    for (int32_t i = 0; keyword[i] && i < kWidePatternMax; i++) {
        uint16_t one[2] = {keyword[i], 0};
        if (anyOrder) {
            if (findFrom(name, one, 0, 1) < 0) return 0;
            if (i > 0) s += 200;
            continue;
        }
        int32_t p = findFrom(name, one, prev + 1, 1);
        if (p < 0) return 0;
        s += p + 1;
        if (i > 0 && p != prev + 1) s += 100;
        prev = p;
    }
    *score = s;
    return 1;
}

// 8-bit scoring inside tab-separated parts of the initials text: meeting a tab before the
// letter restarts with the first keyword letter in the next part; what the abandoned
// attempt added stays in the score.
int32_t scoreText(const char* name, const char* keyword, bool anyOrder, int32_t* score)
{
    int32_t s = 0, i = 0, pos = 0, prev = -1, tab = 0;
    bool laterPart = false;
    int32_t guard = 0;
    while (keyword[i] && guard++ < 1 << 20) {
        char c = keyword[i];
        int32_t j = pos, found = -1;
        while (name[j] && name[j] != '\t') {
            if (name[j] == c) {
                found = j;
                break;
            }
            j++;
        }
        if (found >= 0) {
            if (anyOrder) {
                s += laterPart ? 1 : 0;
                if (i > 0) s += 200;
                pos = found;  // one name letter may serve several equal keyword letters
            } else {
                s += found + 1 - tab;
                if (i > 0 && found != prev + 1) s += 100;
                pos = found + 1;
            }
            prev = found;
            i++;
        } else if (name[j] == '\t') {
            tab = j;
            laterPart = true;
            pos = j + 1;
            prev = j;
            i = 0;
        } else {
            return 0;
        }
    }
    *score = s;
    return 1;
}

int32_t foldText(uint16_t* text, const SchCharPair* table, int32_t count)
{
    if (!text) return 0;
    int32_t replaced = 0;
    for (int32_t i = 0; text[i]; i++) {
        uint16_t to = qdx_sch_LookupCharPair(text[i], table, count);
        if (to) {
            text[i] = to;
            replaced++;
        }
    }
    return replaced;
}

}  // namespace

int32_t qdx_sch_FindText(const char* name, const char* keyword) { return findFrom(name, keyword, 0, kTextPatternMax); }

int32_t qdx_sch_FindWideText(const uint16_t* name, const uint16_t* keyword)
{
    return findFrom(name, keyword, 0, kWidePatternMax);
}

int32_t qdx_sch_FindWideTextFrom(const uint16_t* name, const uint16_t* keyword, int32_t start)
{
    return findFrom(name, keyword, start, kWidePatternMax);
}

const char* qdx_sch_NextTextPart(const char* text, char separator)
{
    if (!text) return nullptr;
    for (int32_t i = 0; text[i]; i++)
        if (text[i] == separator && text[i + 1] != separator) return text + i + 1;
    return nullptr;
}

int32_t qdx_sch_CountWords(const char* text, char separator)
{
    return walkWords(text, separator, [](int32_t, char) {});
}

int32_t qdx_sch_CountWideWords(const uint16_t* text, uint16_t separator)
{
    return walkWords(text, separator, [](int32_t, uint16_t) {});
}

int32_t qdx_sch_GetWord(const char* text, char separator, int32_t n, char* out, int32_t outSize)
{
    return getWord(text, separator, n, out, outSize);
}

int32_t qdx_sch_GetWideWord(const uint16_t* text, uint16_t separator, int32_t n, uint16_t* out, int32_t outChars)
{
    return getWord(text, separator, n, out, outChars);
}

int32_t qdx_sch_MatchAllWords(const void* name, const void* keyword, int32_t wide, uint16_t separator)
{
    if (!name || !keyword) return 0;
    if (wide)
        return matchAllWords((const uint16_t*)name, (const uint16_t*)keyword, separator, kWidePatternMax);
    return matchAllWords((const char*)name, (const char*)keyword, (char)separator, kTextPatternMax);
}

int32_t qdx_sch_ScoreKeywordMatch(const void* name, const void* keyword, int32_t wide, int32_t anyOrder,
                                  int32_t* outScore)
{
    int32_t score = SCH_NO_MATCH_SCORE;
    int32_t ok = 0;
    if (name && keyword) {
        ok = wide ? scoreWide((const uint16_t*)name, (const uint16_t*)keyword, anyOrder != 0, &score)
                  : scoreText((const char*)name, (const char*)keyword, anyOrder != 0, &score);
        if (!ok) score = SCH_NO_MATCH_SCORE;
    }
    if (outScore) *outScore = score;
    return ok;
}

int32_t qdx_sch_MatchKeyword(int32_t kind, const void* name, const void* keyword, const SearchSessionParams* params,
                             const int32_t* folding, char* outLetter, int32_t* outScore)
{
    if (outScore) *outScore = -1;
    bool wide = kind == SCH_MATCH_WIDE;
    if (!keyword) return 1;
    int32_t keyLength = wide ? qdx_sch_WideTextBytes((const uint16_t*)keyword) : (int32_t)std::strlen((const char*)keyword);
    if (keyLength == 0) return 1;
    if (!name) return 0;

    if (kind == SCH_MATCH_LETTER_SET) {
        const char* key = (const char*)keyword;
        for (const char* part = (const char*)name; part; part = qdx_sch_NextTextPart(part, '\t')) {
            // The terminator of the keyword is no letter: an empty part matches nothing.
            if (*part && std::strchr(key, *part)) {
                if (outLetter) *outLetter = *part;
                return 1;
            }
        }
        return 0;
    }

    uint16_t folded[SCH_NAME_CHARS];
    const void* subject = name;
    int32_t at = -1;
    if (kind == SCH_MATCH_TEXT) {
        at = qdx_sch_FindText((const char*)name, (const char*)keyword);
    } else if (wide) {
        if (folding && *folding) {
            qdx_sch_CopyWideText((const uint16_t*)name, folded, sizeof folded);
            qdx_sch_ToSimplified(folded);
            subject = folded;
        }
        at = qdx_sch_FindWideText((const uint16_t*)subject, (const uint16_t*)keyword);
    } else {
        return 0;
    }
    if (at >= 0) {
        if (outScore) *outScore = at;
        return 1;
    }
    if (!params) return 0;
    if (params->fallbackMode == 0 && params->separator[0])
        return qdx_sch_MatchAllWords(subject, keyword, wide, (uint8_t)params->separator[0]);
    if (params->fallbackMode == 1 || params->fallbackMode == 2) {
        int32_t score = 0;
        int32_t ok = qdx_sch_ScoreKeywordMatch(subject, keyword, wide, params->fallbackMode == 2, &score);
        if (outScore) *outScore = score;
        return ok;
    }
    return 0;
}

int32_t qdx_sch_CopyWideText(const uint16_t* source, uint16_t* destination, int32_t byteSize)
{
    if (!source || !destination || byteSize < 1 || byteSize > 2048) return 0;
    if (((uintptr_t)source & 1) || ((uintptr_t)destination & 1)) return 0;
    std::memset(destination, 0, (size_t)byteSize);
    int32_t max = byteSize / 2 - 1, n = 0;
    while (n < max && source[n]) {
        destination[n] = source[n];
        n++;
    }
    return n * 2;
}

int32_t qdx_sch_WideTextLength(const uint16_t* text) { return text ? textLength(text, 1 << 20) : 0; }

int32_t qdx_sch_WideTextBytes(const uint16_t* text) { return 2 * qdx_sch_WideTextLength(text); }

uint16_t qdx_sch_LookupCharPair(uint16_t code, const SchCharPair* table, int32_t count)
{
    int32_t lo = 0, hi = count - 1;
    while (table && lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        if (table[mid].from == code) return table[mid].to;
        if (table[mid].from < code) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}

int32_t qdx_sch_ToSimplified(uint16_t* text)
{
    return foldText(text, kSchTraditionalToSimplified, kSchTraditionalToSimplifiedCount);
}

int32_t qdx_sch_ToTraditional(uint16_t* text)
{
    return foldText(text, kSchSimplifiedToTraditional, kSchSimplifiedToTraditionalCount);
}

void qdx_sch_SetDefaultParams(SearchSessionParams* p)
{
    if (!p) return;
    std::memset(p, 0, sizeof *p);
    p->district = SCH_DEFAULT_DISTRICT;
    p->slots = SCH_DEFAULT_SLOTS;
    p->options[0] = p->options[1] = p->options[2] = 1;
}

void qdx_sch_ParamsFromRecord(const uint8_t* r, SearchSessionParams* p)
{
    if (!r || !p) return;
    std::memset(p, 0, sizeof *p);
    p->district = qdx_core_GetLeS32(r + SCH_REQ_DISTRICT);
    p->slots = qdx_core_GetLeS32(r + SCH_REQ_SLOTS);
    std::memcpy(p->options, r + SCH_REQ_OPTIONS, 3);
    p->fallbackMode = r[SCH_REQ_FALLBACK];
    std::memcpy(p->separator, r + SCH_REQ_SEPARATOR, 5);
    p->separator[4] = 0;  // a stored text without its terminator ends here
    p->useIndex = r[SCH_REQ_USE_INDEX];
    p->orderByScore = r[SCH_REQ_BY_SCORE];
    p->pauseMs = qdx_core_GetLeS32(r + SCH_REQ_PAUSE);
}

void qdx_sch_ParamsToRecord(const SearchSessionParams* p, uint8_t* r)
{
    if (!r || !p) return;
    std::memset(r, 0, SCH_REQ_SIZE);
    qdx_core_PutLeS32(r + SCH_REQ_DISTRICT, p->district);
    qdx_core_PutLeS32(r + SCH_REQ_SLOTS, p->slots);
    std::memcpy(r + SCH_REQ_OPTIONS, p->options, 3);
    r[SCH_REQ_FALLBACK] = p->fallbackMode;
    std::memcpy(r + SCH_REQ_SEPARATOR, p->separator, 5);
    r[SCH_REQ_SEPARATOR + 4] = 0;
    r[SCH_REQ_USE_INDEX] = p->useIndex;
    r[SCH_REQ_BY_SCORE] = p->orderByScore;
    qdx_core_PutLeS32(r + SCH_REQ_PAUSE, p->pauseMs);
}
