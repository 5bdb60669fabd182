// The handwriting recogniser library over zinnia, with the simplified-Chinese model of
// Debian's tegaki-zinnia-simplified-chinese. All state lives in the caller's work buffer: the
// zinnia handles, the stroke copy handed back by POS and the candidate list handed back by
// SUB. zinnia compares shapes in its own normalised box, so the ink is moved and scaled into a
// square of kBox units around its bounding box before it is classified; that keeps the result
// independent of the pad's size and of where in the pad the character was written.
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
constexpr int kWalkMax = IME_INK_MAX + 2;

struct ZinniaWork {
    uint32_t magic;
    zinnia_recognizer_t* recognizer;
    zinnia_character_t* character;
    InkPoint stroke[kWalkMax + 1];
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

const uint16_t* Recognize(void* handle, int, int most, const InkPoint* ink)
{
    ZinniaWork* w = Ready(handle);
    if (!w) return nullptr;
    w->candidates[0] = 0;
    if (!ink) return w->candidates;
    int n = 0;
    int minX = INT16_MAX, minY = INT16_MAX, maxX = INT16_MIN, maxY = INT16_MIN;
    for (; n < kWalkMax && !InkEnd(ink[n]); ++n) {
        if (StrokeEnd(ink[n])) continue;
        minX = std::min<int>(minX, ink[n].x), maxX = std::max<int>(maxX, ink[n].x);
        minY = std::min<int>(minY, ink[n].y), maxY = std::max<int>(maxY, ink[n].y);
    }
    if (minX > maxX) return w->candidates;  // no point at all
    int extent = std::max({maxX - minX, maxY - minY, 1});
    // Centre the character in the box, scaled to 80% of it.
    int offX = (kBox - (maxX - minX) * kBox * 8 / 10 / extent) / 2;
    int offY = (kBox - (maxY - minY) * kBox * 8 / 10 / extent) / 2;
    zinnia_character_clear(w->character);
    zinnia_character_set_width(w->character, kBox);
    zinnia_character_set_height(w->character, kBox);
    size_t stroke = 0;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (StrokeEnd(ink[i])) {
            if (any) ++stroke;
            any = false;
            continue;
        }
        int x = offX + (ink[i].x - minX) * kBox * 8 / 10 / extent;
        int y = offY + (ink[i].y - minY) * kBox * 8 / 10 / extent;
        zinnia_character_add(w->character, stroke, x, y);
        any = true;
    }
    most = std::clamp(most, 0, IME_RECOGNIZER_MAX_CANDIDATES);
    zinnia_result_t* result = zinnia_recognizer_classify(w->recognizer, w->character, (size_t)most);
    if (!result) return w->candidates;
    int kept = 0;
    for (size_t i = 0; i < zinnia_result_size(result) && kept < most; ++i) {
        // Values are UTF-8 characters; only one-character values of the basic plane count.
        const unsigned char* s = reinterpret_cast<const unsigned char*>(zinnia_result_value(result, i));
        uint32_t cp;
        if (s[0] < 0x80 && s[0] && !s[1]) cp = s[0];
        else if ((s[0] & 0xE0) == 0xC0 && s[1] && !s[2]) cp = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
        else if ((s[0] & 0xF0) == 0xE0 && s[1] && s[2] && !s[3])
            cp = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
        else continue;
        w->candidates[1 + kept++] = (uint16_t)cp;
    }
    zinnia_result_destroy(result);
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
