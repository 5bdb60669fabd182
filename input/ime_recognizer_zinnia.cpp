// The handwriting recogniser library over zinnia, with the simplified-Chinese model of
// Debian's tegaki-zinnia-simplified-chinese. All state lives in the caller's work buffer: the
// zinnia handles, the stroke copy handed back by POS, the ink in zinnia's box, the candidates
// gathered over the writing orders tried, and the candidate list handed back by SUB. zinnia
// compares shapes in its own normalised box, so the ink is moved and scaled into a square of
// kBox units around its bounding box before it is classified; that keeps the result independent
// of the pad's size and of where in the pad the character was written.
//
// zinnia's features tie each stroke to its place in the writing order, and the ink this model
// was trained on does not always keep the standard order: it writes 山 with its bottom stroke
// first, 门 with its left stroke before the dot, 辶 before what it carries. A person who writes
// the standard order would not find such characters at all. So the ink is classified as written
// and in the nearby orders (each stroke moved up to kMoveReach places, and the last one to
// kMoveReach strokes written first), and each character keeps its best score over them. A
// writing's scores sit higher or lower as a whole, so each is taken relative to the mean of
// that writing's first candidates; a reordered writing's score loses kReorderPenalty, so the
// order as written wins a near tie. A reordering is the same strokes in another order, so it
// names only characters of the ink's stroke count (the stroke table's counts).
// The ink is walked with a bound (the raw ink's 1024 points and its two terminators), so ink
// that lacks its terminators is cut there rather than read past its end.
#include "input/ime.h"

#include <zinnia.h>

#include <algorithm>
#include <cstring>
#include <new>

#ifndef QDX_ZINNIA_MODEL
#error "QDX_ZINNIA_MODEL names the zinnia model file"
#endif

namespace {

constexpr uint32_t kMagic = 0x52574851;  // "QHWR"
constexpr int kBox = 1000;
constexpr int kScaled = 600;  // the character's larger side in the box
constexpr int kWalkMax = IME_INK_MAX + 2;
constexpr int kMoveReach = 3;
// Characters of more strokes are classified as written only: the orders tried grow with the
// strokes and each costs a full classification.
constexpr int kReorderStrokes = 20;
constexpr float kReorderPenalty = 0.5f;
constexpr int kPerWriting = IME_RECOGNIZER_MAX_CANDIDATES;
constexpr int kGathered = 64;  // best candidates kept over all the writings tried

struct InkStroke {
    int16_t first, count;  // into ZinniaWork::points
};

struct Candidate {
    uint16_t code;
    float score;
};

struct ZinniaWork {
    uint32_t magic;
    zinnia_recognizer_t* recognizer;
    zinnia_character_t* character;
    InkPoint stroke[kWalkMax + 1];
    InkPoint points[kWalkMax];  // the ink in zinnia's box, stroke markers left out
    InkStroke strokes[kWalkMax];
    int16_t order[kReorderStrokes];
    Candidate gathered[kGathered];
    uint16_t candidates[1 + IME_RECOGNIZER_MAX_CANDIDATES];
};
static_assert(sizeof(ZinniaWork) <= IME_RECOGNIZER_WORK_SIZE, "the recogniser state fits its work buffer");

ZinniaWork* Ready(void* handle)
{
    auto* w = static_cast<ZinniaWork*>(handle);
    return w && w->magic == kMagic ? w : nullptr;
}

bool StrokeEnd(InkPoint p) { return p.x == -1 && p.y == -1; }
bool InkEnd(InkPoint p) { return p.x == -2 && p.y == -2; }

int Initialize(void* work, int, int, int)
{
    if (!work) return -1;
    auto* w = new (work) ZinniaWork{};
    w->recognizer = zinnia_recognizer_new();
    w->character = zinnia_character_new();
    if (!w->recognizer || !w->character || !zinnia_recognizer_open(w->recognizer, QDX_ZINNIA_MODEL)) {
        if (w->recognizer) zinnia_recognizer_destroy(w->recognizer);
        if (w->character) zinnia_character_destroy(w->character);
        *w = ZinniaWork{};
        return -1;
    }
    w->magic = kMagic;
    return 0;
}

void Release(void* work)
{
    ZinniaWork* w = Ready(work);
    if (!w) return;
    zinnia_recognizer_destroy(w->recognizer);
    zinnia_character_destroy(w->character);
    *w = ZinniaWork{};
}

int RamSize() { return IME_RECOGNIZER_WORK_SIZE; }

// The stroke as it is: zinnia takes the raw points, so the recogniser's form is a copy.
const InkPoint* Stroke(void* handle, const InkPoint* first)
{
    ZinniaWork* w = Ready(handle);
    if (!w || !first) return nullptr;
    for (int i = 0; i < kWalkMax; ++i) {
        if (InkEnd(first[i])) return nullptr;
        w->stroke[i] = first[i];
        if (StrokeEnd(first[i])) return w->stroke;
    }
    return nullptr;
}

// The ink moved and scaled into zinnia's box, as strokes of points; empty strokes are left out.
// Returns the stroke count.
int PlaceInk(ZinniaWork* w, const InkPoint* ink)
{
    int n = 0;
    int minX = INT16_MAX, minY = INT16_MAX, maxX = INT16_MIN, maxY = INT16_MIN;
    for (; n < kWalkMax && !InkEnd(ink[n]); ++n) {
        if (StrokeEnd(ink[n])) continue;
        minX = std::min<int>(minX, ink[n].x), maxX = std::max<int>(maxX, ink[n].x);
        minY = std::min<int>(minY, ink[n].y), maxY = std::max<int>(maxY, ink[n].y);
    }
    if (minX > maxX) return 0;  // no point at all
    int extent = std::max({maxX - minX, maxY - minY, 1});
    // Centre the character in the box, its larger side kScaled units: the model's characters
    // sit in their box with a wide margin, and a character that fills the box is misread.
    int offX = (kBox - (maxX - minX) * kScaled / extent) / 2;
    int offY = (kBox - (maxY - minY) * kScaled / extent) / 2;
    int points = 0, strokes = 0;
    w->strokes[0] = InkStroke{0, 0};
    for (int i = 0; i < n; ++i) {
        if (StrokeEnd(ink[i])) {
            if (w->strokes[strokes].count > 0) w->strokes[++strokes] = InkStroke{(int16_t)points, 0};
            continue;
        }
        w->points[points].x = (int16_t)(offX + (ink[i].x - minX) * kScaled / extent);
        w->points[points].y = (int16_t)(offY + (ink[i].y - minY) * kScaled / extent);
        ++points;
        ++w->strokes[strokes].count;
    }
    if (w->strokes[strokes].count > 0) ++strokes;  // a last stroke without its end marker
    return strokes;
}

// The code of a one-character UTF-8 value of the basic plane, or 0.
uint16_t CodeOf(const char* value)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(value);
    if (!s) return 0;
    if (s[0] < 0x80 && s[0] && !s[1]) return s[0];
    if ((s[0] & 0xE0) == 0xC0 && s[1] && !s[2]) return (uint16_t)(((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu));
    if ((s[0] & 0xF0) == 0xE0 && s[1] && s[2] && !s[3])
        return (uint16_t)(((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu));
    return 0;
}

// A candidate's score into the gathered list, sorted best first: a character keeps its best
// score, and a full list drops its worst.
void Gather(ZinniaWork* w, int* count, uint16_t code, float score)
{
    int at = 0;
    while (at < *count && w->gathered[at].code != code) ++at;
    if (at < *count) {
        if (w->gathered[at].score >= score) return;
    } else if (*count < kGathered) {
        at = (*count)++;
    } else {
        at = kGathered - 1;
        if (w->gathered[at].score >= score) return;
    }
    for (; at > 0 && w->gathered[at - 1].score < score; --at) w->gathered[at] = w->gathered[at - 1];
    w->gathered[at] = Candidate{code, score};
}

// One writing of the strokes, in w->order when reordered, classified and gathered.
void Classify(ZinniaWork* w, int strokes, bool reordered, int* count)
{
    zinnia_character_clear(w->character);
    zinnia_character_set_width(w->character, kBox);
    zinnia_character_set_height(w->character, kBox);
    for (int s = 0; s < strokes; ++s) {
        const InkStroke& st = w->strokes[reordered ? w->order[s] : s];
        for (int i = 0; i < st.count; ++i)
            zinnia_character_add(w->character, (size_t)s, w->points[st.first + i].x, w->points[st.first + i].y);
    }
    zinnia_result_t* result = zinnia_recognizer_classify(w->recognizer, w->character, kPerWriting);
    if (!result) return;
    size_t size = zinnia_result_size(result);
    float mean = 0;
    for (size_t i = 0; i < size; ++i) mean += zinnia_result_score(result, i);
    if (size) mean /= (float)size;
    for (size_t i = 0; i < size; ++i) {
        uint16_t code = CodeOf(zinnia_result_value(result, i));
        // A reordering says the writer wrote this character's strokes in another order, so
        // it can only name a character of as many strokes as the ink holds.
        if (!code || (reordered && qdx_ime_StrokeCount(code) != strokes)) continue;
        Gather(w, count, code, zinnia_result_score(result, i) - mean - (reordered ? kReorderPenalty : 0));
    }
    zinnia_result_destroy(result);
}

void Identity(ZinniaWork* w, int strokes)
{
    for (int s = 0; s < strokes; ++s) w->order[s] = (int16_t)s;
}

const uint16_t* Recognize(void* handle, int, int most, const InkPoint* ink)
{
    ZinniaWork* w = Ready(handle);
    if (!w) return nullptr;
    w->candidates[0] = 0;
    if (!ink) return w->candidates;
    int strokes = PlaceInk(w, ink);
    if (!strokes) return w->candidates;
    int count = 0;
    Classify(w, strokes, false, &count);
    if (strokes <= kReorderStrokes) {
        // Stroke `from` written at place `to`. Moving a stroke one place on is moving the next
        // one back, so that pair is tried once.
        for (int from = 0; from < strokes; ++from)
            for (int to = std::max(0, from - kMoveReach); to <= std::min(strokes - 1, from + kMoveReach); ++to) {
                if (to == from || to == from + 1) continue;
                Identity(w, strokes);
                int16_t moved = w->order[from];
                if (to < from) std::memmove(w->order + to + 1, w->order + to, sizeof(int16_t) * (size_t)(from - to));
                else std::memmove(w->order + from, w->order + from + 1, sizeof(int16_t) * (size_t)(to - from));
                w->order[to] = moved;
                Classify(w, strokes, true, &count);
            }
        // The last strokes written first; the ones already tried as a single move are skipped.
        for (int last = 1; last <= kMoveReach && last < strokes; ++last) {
            if ((last == 1 || last == strokes - 1) && strokes - 1 <= kMoveReach) continue;
            for (int s = 0; s < strokes; ++s) w->order[s] = (int16_t)((s + strokes - last) % strokes);
            Classify(w, strokes, true, &count);
        }
    }
    most = std::clamp(most, 0, IME_RECOGNIZER_MAX_CANDIDATES);
    int kept = std::min(most, count);
    for (int i = 0; i < kept; ++i) w->candidates[1 + i] = w->gathered[i].code;
    w->candidates[0] = (uint16_t)kept;
    return w->candidates;
}

}  // namespace

const RecognizerLibrary IME_ZINNIA_RECOGNIZER = {
    .HWRInitialize = Initialize,
    .HWRRelease = Release,
    .GetRAMSize = RamSize,
    .POS = Stroke,
    .SUB = Recognize,
};
