// Lookups in the style tables: palette colours by day or night, style rows by kind, the
// render rule of a feature class at a display level, special fill and text styles, the
// level group index, and the class priority that orders point labels.
//
// Lookups never fail loudly: an absent rule yields the first record of its group, an
// absent special code fill style 0, an absent text rule text style 2, an index out of
// range a null style (the callers skip the element or use their own default).
#include "gfx/gfx.h"
#include "mapview/md_internal.h"

static constexpr int32_t CLASS_PRIORITY_CODES[27] = {
    2201, 2202, 2203, 2204, 2205, 2001, 2002, 2003, 2004, 1807, 1801, 1802, 1803, 1804,
    1805, 1806, 1601, 1602, 1603, 1604, 1606, 1607, 1608, 1609, 1610, 1611, 1605,
};
// The place classes the map compiler writes, largest place first: city, town, village,
// hamlet (and smaller settlements).
static constexpr int32_t PLACE_RANK_CODES[4] = {4001, 4004, 4005, 4006};

// The place of every class of the two lists above (the first list first) in a table over the
// codes' range, so that comparing two classes looks up two places in place of walking the
// lists; -1 for a code in neither.
static constexpr int32_t FIXED_RANK_FIRST = 1601, FIXED_RANK_LAST = 4006;
struct FixedClassRanks {
    int8_t of[FIXED_RANK_LAST - FIXED_RANK_FIRST + 1];
    constexpr FixedClassRanks() : of()
    {
        for (int8_t& r : of) r = -1;
        int rank = 0;
        for (int32_t c : CLASS_PRIORITY_CODES) {
            if (of[c - FIXED_RANK_FIRST] < 0) of[c - FIXED_RANK_FIRST] = (int8_t)rank;
            rank++;
        }
        for (int32_t c : PLACE_RANK_CODES) {
            if (of[c - FIXED_RANK_FIRST] < 0) of[c - FIXED_RANK_FIRST] = (int8_t)rank;
            rank++;
        }
    }
};
static constexpr FixedClassRanks FIXED_CLASS_RANKS;

static constexpr bool InFixedRange(const int32_t* codes, int n)
{
    for (int i = 0; i < n; i++)
        if (codes[i] < FIXED_RANK_FIRST || codes[i] > FIXED_RANK_LAST) return false;
    return true;
}
static_assert(InFixedRange(CLASS_PRIORITY_CODES, 27) && InFixedRange(PLACE_RANK_CODES, 4));

static int FixedClassRank(int32_t code)
{
    const uint32_t i = (uint32_t)code - (uint32_t)FIXED_RANK_FIRST;
    return i < sizeof FIXED_CLASS_RANKS.of ? FIXED_CLASS_RANKS.of[i] : -1;
}

uint32_t qdx_md_GetPaletteColor(int index)
{
    const MapViewState* mv = qdx_md_GetMapView();
    bool night = mv && mv->colourScheme == 1;
    if (!mv || index < 0 || index >= MD_COLOR_ROWS) return night ? 0xFFFFFFu : 0x000000u;
    return night ? mv->styles.nightColours[index] : mv->styles.dayColours[index];
}

const void* qdx_md_GetStyle(int kind, int index)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || index < 0) return nullptr;
    switch (kind) {
    case MD_STYLE_PEN:
    case MD_STYLE_PEN_ROAD_ALT:
    case MD_STYLE_PEN_ROAD: return index < MD_PEN_ROWS ? &mv->styles.pens[index] : nullptr;
    case MD_STYLE_FILL: return index < MD_FILL_ROWS ? &mv->styles.fills[index] : nullptr;
    case MD_STYLE_TEXT: return index < MD_TEXT_ROWS ? &mv->styles.texts[index] : nullptr;
    default: return nullptr;
    }
}

static int32_t LevelCount(const MapViewState* mv)
{
    int32_t n = mv->env.scaleLevelCount;
    if (n < 0) return 0;
    return n > MD_MAX_SCALE_LEVELS ? MD_MAX_SCALE_LEVELS : n;
}

int32_t qdx_md_GetLevelGroup(int level)
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (!mv || level < 0 || level >= LevelCount(mv)) return 0;
    return mv->styles.levelGroups[level];
}

static bool IsPenKind(int kind)
{
    return kind == MD_STYLE_PEN || kind == MD_STYLE_PEN_ROAD_ALT || kind == MD_STYLE_PEN_ROAD;
}

const RenderRecord* qdx_md_GetRenderRecord(int start, int32_t code, int level, int kind)
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !IsPenKind(kind) || start < 0 || start >= mv->styles.recordCount) return nullptr;
    const RenderRecord* recs = mv->styles.records;
    int32_t group = 0;
    if (kind == MD_STYLE_PEN) {
        start = 0;
    } else {
        if (level >= LevelCount(mv) || level < 0) return &recs[start];
        group = mv->styles.levelGroups[level];
    }
    for (int i = start; i < mv->styles.recordCount && recs[i].groupCode == group; i++) {
        // Scale groups match road kinds by their last two digits, whatever the hundreds.
        bool match = group == 0 ? recs[i].classCode == code : recs[i].classCode % 100 == code % 100;
        if (match) return &recs[i];
    }
    return &recs[start];
}

int32_t qdx_md_GetRenderStyleIndices(int start, int32_t code, int level, int kind, int16_t* mainPen,
                                     int16_t* outlinePen, int16_t* secondPen)
{
    int16_t dummy;
    if (!mainPen) mainPen = &dummy;
    if (!outlinePen) outlinePen = &dummy;
    if (!secondPen) secondPen = &dummy;
    *mainPen = *outlinePen = *secondPen = 0;
    const MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !IsPenKind(kind) || start < 0 || start >= mv->styles.recordCount) return -1;
    int32_t group = 0;
    if (kind == MD_STYLE_PEN) {
        start = 0;
    } else {
        if (level < 0 || level >= LevelCount(mv)) return -1;
        group = mv->styles.levelGroups[level];
    }
    for (int i = start; i < mv->styles.recordCount; i++) {
        const RenderRecord& r = mv->styles.records[i];
        if (r.groupCode != group) return -1;
        if (r.classCode == code) {
            *mainPen = r.mainPen;
            *outlinePen = r.outlinePen;
            *secondPen = r.secondPen;
            return 0;
        }
    }
    return 0;
}

int32_t qdx_md_GetSpecialStyleIndex(int32_t code, int level, int16_t* fillIndex)
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (fillIndex) *fillIndex = 0;
    if (!mv) return -1;
    for (int i = 0; i < mv->styles.specialCount; i++)
        if (mv->styles.specials[i].code == code) {
            if (fillIndex) *fillIndex = mv->styles.specials[i].fillStyle;
            return 0;
        }
    return -1;
}

const FillStyle* qdx_md_GetSpecialFillStyle(int32_t code, int level)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return nullptr;
    int16_t idx = 0;
    qdx_md_GetSpecialStyleIndex(code, level, &idx);
    // A file may name a row the table does not have; the first row stands in.
    if (idx < 0 || idx >= MD_FILL_ROWS) idx = 0;
    return &mv->styles.fills[idx];
}

int32_t qdx_md_GetSpecialStyleParam(int32_t code, int level, int16_t* textIndex)
{
    const MapViewState* mv = qdx_md_GetMapView();
    if (textIndex) *textIndex = 2;
    if (!mv) return -1;
    for (int i = 0; i < mv->styles.textRuleCount; i++)
        if (mv->styles.textRules[i].code == code) {
            if (textIndex) *textIndex = mv->styles.textRules[i].textStyle;
            return 0;
        }
    return -1;
}

int qdx_md_CompareClassPriority(int32_t a, int32_t b)
{
    if (b == -1) return -1;
    if (a == -1) return 1;
    const MapDisplayOptions* o = qdx_md_Options(qdx_md_GetMapView());
    int n = o->classCount;
    if (n > MD_MAX_DISPLAY_CLASSES) n = MD_MAX_DISPLAY_CLASSES;
    for (int i = 0; i < n; i++) {
        if (a == o->classCodes[i]) return -1;
        if (b == o->classCodes[i]) return 1;
    }
    // Then the fixed list, and after it the place names of our map compiler by rank (a
    // town's name wins over the hamlets around it): the one found first wins, a first.
    const int ra = FixedClassRank(a), rb = FixedClassRank(b);
    if (ra < 0) return rb < 0 ? 0 : 1;
    return rb < 0 || ra <= rb ? -1 : 1;
}

int32_t qdx_md_Trace(int32_t value, const char* message)
{
    (void)message;
    return value;
}

void qdx_md_IndexRenderRecords()
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return;
    MapStyleTables* s = &mv->styles;
    int32_t codes[MD_MAX_LEVEL_GROUPS];
    int n = 0;
    for (int i = 0; i < s->recordCount && n < MD_MAX_LEVEL_GROUPS; i++) {
        int32_t g = s->records[i].groupCode;
        if (g > 0 && (n == 0 || codes[n - 1] != g)) codes[n++] = g;
    }
    for (int j = 0; j < MD_MAX_LEVEL_GROUPS; j++) s->levelGroups[j] = 0;
    if (n == 0) return;
    int32_t levels = LevelCount(mv);
    for (int j = 0; j < levels; j++) {
        int32_t t = mv->env.scaleLevels[j];
        int32_t entry = codes[n - 1];
        if (t <= codes[0]) {
            entry = codes[0];
        } else if (t >= codes[n - 1]) {
            entry = codes[n - 1];
        } else {
            for (int k = 0; k + 1 < n; k++)
                if (codes[k] < t && t <= codes[k + 1]) {
                    entry = codes[k + 1];
                    break;
                }
        }
        s->levelGroups[j] = entry;
    }
}

void qdx_md_ApplyFillStyle(int surface, const FillStyle* fill)
{
    if (!fill) return;
    qdx_gfx_SetPenBrush((int32_t)qdx_md_GetPaletteColor(fill->outlineColour), (int32_t)qdx_md_GetPaletteColor(fill->fillColour),
                        fill->outlineWidth, surface);
}

void qdx_md_ApplyLineStylePen(int surface, const PenStyle* pen)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !pen) return;
    qdx_gfx_SetMapPen(&mv->raster, pen->colour, pen->width, pen->pattern, -1, 0);
}

int32_t qdx_md_SetRouteLineStyle(const ViewTransform* view, int32_t code)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || mv->styles.recordCount <= 0) return -1;
    const RenderRecord* r = qdx_md_GetRenderRecord(0, code, 0, MD_STYLE_PEN);
    if (!r) return -1;
    const PenStyle* main = static_cast<const PenStyle*>(qdx_md_GetStyle(MD_STYLE_PEN, r->mainPen));
    if (!main) return 0;
    const PenStyle* outline =
        r->outlineFlag ? static_cast<const PenStyle*>(qdx_md_GetStyle(MD_STYLE_PEN, r->outlinePen)) : nullptr;
    if (view && view->mode == MD_VIEW_3D)
        qdx_gfx_BuildRowWidthTable(&mv->raster, true, view->top, view->bottom, main->width);
    qdx_gfx_SetMapPen(&mv->raster, main->colour, main->width, main->pattern, outline ? outline->colour : -1,
                      outline ? outline->width : 0);
    return 0;
}
