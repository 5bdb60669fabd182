// The sentence of one maneuver as voice items: per maneuver type and sub-type the prompt
// ids of the voice pack, and in text mode texts assembled in the text slots from prompt
// texts and road names. The scheduler puts the distance prompt in front and may chain a
// following maneuver after it.
//
// Every item a composer counts is written (an item with nothing to say is -1, which the
// player skips), and a slot text is cut at a whole character when it would pass its slot.
#include <cstring>

#include "guidance/gd_internal.h"
#include "guidance/vc_internal.h"

namespace {


struct Out {
    VoiceItem* items;
    int32_t capacity;
    int32_t n;
    int32_t textMode;
    bool Room() const { return n < capacity; }
    void Put(VoiceValue v)
    {
        if (n < capacity) items[n++] = VoiceItem{textMode, v};
    }
    void Id(int32_t id) { Put(qdx_vc_GetPromptText(id)); }
};

const char16_t* TextOf(VoiceState* v, int32_t id)
{
    if (!v || id < 0 || id >= (int32_t)VPK_PROMPTS) return u"";
    return v->prompts[id].text;
}

// A map name (UTF-16 units in the maneuver record) as a terminated text.
void qdx_gd_NameToWide(const uint16_t* name, char16_t out[GD_TEXT_CHARS + 1])
{
    int i = 0;
    for (; i < GD_TEXT_CHARS && name[i]; i++) out[i] = (char16_t)name[i];
    out[i] = 0;
}

bool SameAsCurrentRoad(const char16_t* name)
{
    GuidanceState* gd = qdx_gd_State();
    if (!gd) return false;
    for (int i = 0; i < GD_TEXT_CHARS; i++) {
        if ((uint16_t)name[i] != gd->currentRoad[i]) return false;
        if (!name[i]) return true;
    }
    return true;
}

char16_t* Slot(VoiceState* v, int offset)
{
    int i = v->prompt.slotIndex + offset;
    if (i < 0) i = 0;
    if (i > 2) i = 2;
    return v->prompt.slots[i];
}

VoiceValue SlotText(VoiceState* v, int offset, const char16_t* a, const char16_t* b, const char16_t* c = nullptr)
{
    char16_t* s = Slot(v, offset);
    qdx_gd_WideCopy(s, GD_SLOT_UNITS, a);
    qdx_gd_WideAppend(s, GD_SLOT_UNITS, b);
    qdx_gd_WideAppend(s, GD_SLOT_UNITS, c);
    return qdx_vc_TextValue(s);
}

// The road-name item: "onto <name>" when the name ahead is known and is another road.
VoiceValue RoadName(VoiceState* v, const Maneuver* m, int offset = 0)
{
    char16_t name[GD_TEXT_CHARS + 1];
    qdx_gd_NameToWide(m->nameAhead, name);
    if (!name[0] || SameAsCurrentRoad(name)) return VC_EMPTY;
    return SlotText(v, offset, TextOf(v, 11), name);
}

// A name of the maneuver, or the text of a prompt when it is empty.
void NameOr(VoiceState* v, const uint16_t* field, int32_t fallback, char16_t out[GD_TEXT_CHARS + 1])
{
    qdx_gd_NameToWide(field, out);
    if (!out[0]) qdx_gd_WideCopy(out, GD_TEXT_CHARS + 1, TextOf(v, fallback));
}

int32_t qdx_gd_ComposePromptBasic(VoiceState* v, const Maneuver* m, bool nearFlag, Out* o)
{
    int32_t code = m->turnCode;
    if (m->type == 13 && (m->subType & 0xF) == 4 && !nearFlag) {
        if (o->textMode) {
            char16_t name[GD_TEXT_CHARS + 1];
            NameOr(v, m->junctionName, 9, name);
            o->Put(SlotText(v, 0, TextOf(v, 10), name));
            o->Put(VC_EMPTY);
        } else {
            o->Id(224);
        }
        return o->n;
    }
    static const int32_t kIds[7] = {99, 101, 96, 129, 129, 95, 100};
    if (code < 0 || code > 6 || (code == 0 && nearFlag)) return 0;
    o->Id(kIds[code]);
    if (o->textMode && !nearFlag && o->capacity >= 2) o->Put(code == 4 ? VC_EMPTY : RoadName(v, m));
    return o->n;
}

int32_t qdx_gd_ComposePromptType1(VoiceState* v, const Maneuver* m, bool nearFlag, Out* o)
{
    int32_t code = m->turnCode;
    if (!nearFlag) o->Id(22);
    if (code == 4) o->Id(129);
    else if (code >= 8 && code <= 11) o->Id(39 + (code - 8));
    else if (code >= 12 && code <= 15) o->Id(40 + (code - 12));
    else o->Put(VC_EMPTY);  // a code with no words: the counted item says nothing
    if (o->textMode && !nearFlag && o->Room()) o->Put(RoadName(v, m));
    return o->n;
}

int32_t qdx_gd_ComposePromptType2(VoiceState* v, const Maneuver* m, Out* o)
{
    int32_t code = m->turnCode;
    if (code < 16 || code > 27) return 0;
    char16_t n2[GD_TEXT_CHARS + 1];
    NameOr(v, m->nameAhead, 30, n2);
    if (code <= 18) {
        static const int32_t kText[3] = {12, 14, 13};
        static const int32_t kClip[3] = {-1, 95, 96};
        if (o->textMode) {
            o->Put(SlotText(v, 0, TextOf(v, kText[code - 16]), n2));
            o->Put(VC_EMPTY);
        } else {
            if (kClip[code - 16] >= 0) o->Id(kClip[code - 16]);
            o->Id(76);
        }
    } else if (code <= 21) {
        o->Id(30);
        o->Id(73 + (code - 19));
        if (o->textMode) o->Put(RoadName(v, m));
    } else if (code <= 24) {
        o->Id(77 + (code - 22));
        if (o->textMode) o->Put(RoadName(v, m));
    } else {
        o->Id(30);
        o->Id(64 + (code - 25));
        if (o->textMode) o->Put(VC_EMPTY);
    }
    return o->n;
}

int32_t qdx_gd_ComposePromptType3(const Maneuver* m, Out* o)
{
    o->Id(m->subType != 0 ? 122 : 123);
    return o->n;
}

int32_t qdx_gd_ComposePromptType4(VoiceState* v, const Maneuver* m, bool nearFlag, Out* o)
{
    int32_t code = m->turnCode;
    if (code < 0 || code > 6) return 0;
    static const int32_t kD4[7] = {-1, 230, 96, 231, 231, 95, 228};
    switch (m->subType & 0xF) {
    case 0:
        if (kD4[code] >= 0) o->Id(kD4[code]);
        o->Id(125);
        if (o->textMode) {
            char16_t n2[GD_TEXT_CHARS + 1];
            NameOr(v, m->nameAhead, 15, n2);
            o->Put(SlotText(v, 0, n2, nullptr));
            if (!nearFlag) o->Put(VC_EMPTY);
        } else {
            o->Id(27);
        }
        return o->n;
    case 1:
    case 3:
        o->Id((m->subType & 0xF) == 1 ? 120 : 115);
        if (o->textMode && !nearFlag) o->Put(VC_EMPTY);
        return o->n;
    case 4: {
        // The junction's sub-type holds the exit the route takes in bits 12-15 and the ring's
        // exits in all in bits 8-11: the first four exits are told by their direction, a
        // later one by its number, never by the count of exits.
        int32_t marker = (m->subType >> 12) & 0xF, exitNo = marker;
        if (code == 4) {
            o->Id(110);
        } else if (marker <= 4) {
            static const int32_t kE[7] = {105, 109, 107, 110, 0, 106, 108};
            o->Id(kE[code]);
        } else if (exitNo <= 9) {
            o->Id(32);
            o->Id(84 + exitNo);
        }
        if (o->textMode && !nearFlag) o->Put(RoadName(v, m));
        // Only "no items" without a text: an exit past 9 in clip mode says nothing at all.
        return o->n;
    }
    default:
        return 0;
    }
}

int32_t qdx_gd_ComposePromptType5(VoiceState* v, const Maneuver* m, bool nearFlag, Out* o)
{
    int32_t code = m->turnCode;
    if (code < 0 || code > 6) return 0;
    static const int32_t kD5[7] = {51, 230, 96, 231, 231, 95, 228};
    switch (m->subType & 0xF) {
    case 0:
        // "Leave" is said whatever the direction: an exit that runs straight on while the fast
        // road bends away is still left, and "straight on, the main road" would keep the
        // driver on it.
        o->Id(kD5[code]);
        o->Id(229);
        if (o->textMode) {
            char16_t n3[GD_TEXT_CHARS + 1];
            NameOr(v, m->nameBehind, 15, n3);
            o->Put(SlotText(v, 0, n3, nullptr));
            if (!nearFlag && v->prompt.slotIndex == 0) o->Put(RoadName(v, m, 1));
        } else {
            o->Id(27);
        }
        return o->n;
    case 1:
        o->Id(121);
        if (o->textMode && !nearFlag) o->Put(RoadName(v, m));
        return o->n;
    case 3:
        o->Id(116);
        if (o->textMode && !nearFlag) o->Put(VC_EMPTY);
        return o->n;
    case 4: {
        if (!nearFlag) return 0;
        static const int32_t kText[7] = {99, 96, 96, 129, 129, 95, 95};
        static const int32_t kClip[7] = {99, 96, 96, 96, 95, 95, 95};
        o->Id(o->textMode ? kText[code] : kClip[code]);
        if (o->textMode) o->Put(VC_EMPTY);
        return o->n;
    }
    default:
        return 0;
    }
}

int32_t qdx_gd_ComposePromptType6(VoiceState* v, const Maneuver* m, bool nearFlag, Out* o)
{
    if (nearFlag) return 0;
    if (!o->textMode) {
        o->Id(38);
        return o->n;
    }
    char16_t name[GD_TEXT_CHARS + 1];
    NameOr(v, m->junctionName, 16, name);
    o->Put(SlotText(v, 0, name, TextOf(v, 17)));
    o->Put(VC_EMPTY);
    return o->n;
}

int32_t qdx_gd_ComposePromptType7(VoiceState* v, const Maneuver* m, bool nearFlag, bool chained, Out* o)
{
    if (nearFlag) return 0;
    bool arriving = !chained && m->distance < qdx_gd_ArrivalMetres(v->ctx) + 10;
    int32_t nibble = m->subType & 0xF;
    if (!o->textMode) {
        if (m->subType != 0) {
            o->Id(166);
        } else {
            o->Id(165);
            if (arriving) o->Id(174);
        }
        return o->n;
    }
    char16_t name[GD_TEXT_CHARS + 1];
    NameOr(v, m->junctionName, nibble ? 19 : 18, name);
    if (!arriving) {
        o->Put(SlotText(v, 0, TextOf(v, 10), name));
        o->Put(VC_EMPTY);
    } else {
        o->Put(SlotText(v, 0, TextOf(v, 20), name, TextOf(v, 21)));
        // The via point's own prompt is the one its distance prompts end on: it says the
        // point is near, which after "reached" would take the arrival back. The destination
        // goes on with the end of guidance.
        if (nibble)
            o->Put(VC_EMPTY);
        else
            o->Id(174);
    }
    return o->n;
}

}  // namespace

size_t qdx_gd_WideLength(const char16_t* t)
{
    size_t n = 0;
    if (t)
        while (t[n]) n++;
    return n;
}

char16_t* qdx_gd_WideCopy(char16_t* dst, size_t capacity, const char16_t* text)
{
    if (!dst || capacity == 0) return dst;
    dst[0] = 0;
    return qdx_gd_WideAppend(dst, capacity, text);
}

char16_t* qdx_gd_WideAppend(char16_t* dst, size_t capacity, const char16_t* text)
{
    if (!dst || capacity == 0 || !text) return dst;
    size_t n = 0;
    while (n < capacity && dst[n]) n++;
    if (n >= capacity) {  // an unterminated destination is cut to its capacity first
        dst[capacity - 1] = 0;
        return dst;
    }
    for (size_t i = 0; text[i]; i++) {
        bool pair = text[i] >= 0xD800 && text[i] < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        size_t need = pair ? 2 : 1;
        if (n + need > capacity - 1) break;  // never half a character
        dst[n++] = text[i];
        if (pair) dst[n++] = text[++i];
    }
    dst[n] = 0;
    return dst;
}

int32_t qdx_gd_ComposeManeuverPrompt(NaviContext* ctx, const Maneuver* m, int32_t nearFlag, int32_t chained,
                                     VoiceItem* items, int32_t capacity)
{
    VoiceState* v = qdx_vc_State();
    if (!ctx || !m || !items || capacity <= 0 || !v) return 0;
    int32_t textMode = qdx_vc_UsesTtsVoice() == 1 ? 1 : 0;
    for (int32_t i = 0; i < capacity; i++) items[i] = VoiceItem{textMode, VC_EMPTY};
    Out o{items, capacity, 0, textMode};
    bool nf = nearFlag != 0;
    switch (m->type) {
    case 0:
    case 12:
    case 13: return qdx_gd_ComposePromptBasic(v, m, nf, &o);
    case 1: return qdx_gd_ComposePromptType1(v, m, nf, &o);
    case 2: return qdx_gd_ComposePromptType2(v, m, &o);
    case 3: return qdx_gd_ComposePromptType3(m, &o);
    case 4: return qdx_gd_ComposePromptType4(v, m, nf, &o);
    case 5: return qdx_gd_ComposePromptType5(v, m, nf, &o);
    case 6: return qdx_gd_ComposePromptType6(v, m, nf, &o);
    case 7: return qdx_gd_ComposePromptType7(v, m, nf, chained != 0, &o);
    default: return 0;
    }
}
