// Label placement: point names and road names found while a frame is rendered are placed
// here, without overlap, by class priority; after the map is drawn they are drawn on top.
// Labels are kept between frames and carried to their new screen positions when only the
// centre moved (same scale, heading, mode and colour scheme).
//
// List 0 holds point labels, list 1 road names. A new point label that overlaps placed
// point labels wins only when it outranks every one of them; it then takes the first slot
// and the others it beat are removed. Point labels also outrank road names (the drawing
// pass would hide a road name under a point label anyway), so a placed point label removes
// the road names it covers and no two placed labels ever overlap.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "mapview/md_internal.h"

namespace {

const int kIconSize = 16;
const int LABEL_HALO_OFFSETS[8][2] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}};

bool Overlaps(const PlacedLabel& l, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return qdx_md_RectsMeet(l.x1, l.y1, l.x2, l.y2, x1, y1, x2, y2);
}

// The placed labels' index is built again on its next use.
void DropLabelIndex()
{
    if (MapViewScratch* sc = qdx_md_Scratch()) sc->labelIndex.owner = nullptr;
}

// Takes a label out of its list; the index, if any, is the caller's to mend or drop.
void RemoveLabel(MapViewState* mv, int list, int index)
{
    int n = mv->labelCount[list];
    PlacedLabel* l = mv->labels[list];
    if (index < 0 || index >= n) return;
    std::memmove(&l[index], &l[index + 1], (size_t)(n - index - 1) * sizeof(PlacedLabel));
    std::memset(&l[n - 1], 0, sizeof(PlacedLabel));
    mv->labelCount[list] = (int16_t)(n - 1);
}

// A hash of a label's kept text: equal texts have equal hashes. A rotate and an xor a
// character keep it cheap; a collision only costs one full comparison.
uint32_t TextHashStep(uint32_t h, uint16_t c) { return std::rotl(h, 5) ^ c; }

uint32_t TextHash(const uint16_t* t)
{
    uint32_t h = 0;
    for (; *t; ++t) h = TextHashStep(h, *t);
    return h;
}

// The bucket of a text hash: its top bits after a multiply, which mixes in every character.
int HashBucket(uint32_t h)
{
    static_assert(MD_LABEL_HASH_BUCKETS == 256);
    return (int)((h * 0x9E3779B1u) >> 24);
}

// The grid cells a rectangle lies in. Whatever lies past an edge of the grid falls in that
// edge's cells, so two rectangles that meet always share a cell.
struct CellSpan {
    int c0, c1, r0, r1;
};

int CellOf(int32_t v, int shift, int n)
{
    v >>= shift;
    return v < 0 ? 0 : v >= n ? n - 1 : (int)v;
}

CellSpan CellsOf(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return CellSpan{CellOf(std::min(x1, x2), MD_LABEL_CELL_SHIFT_X, MD_LABEL_GRID_COLS),
                    CellOf(std::max(x1, x2), MD_LABEL_CELL_SHIFT_X, MD_LABEL_GRID_COLS),
                    CellOf(std::min(y1, y2), MD_LABEL_CELL_SHIFT_Y, MD_LABEL_GRID_ROWS),
                    CellOf(std::max(y1, y2), MD_LABEL_CELL_SHIFT_Y, MD_LABEL_GRID_ROWS)};
}

// Point label i, its hash already in textHash, heads its bucket's chain.
void ChainHash(MdLabelIndex* ix, int i)
{
    const int b = HashBucket(ix->textHash[i]);
    ix->hashNext[i] = ix->hashHead[b];
    ix->hashHead[b] = (int16_t)i;
}

void IndexLabel(MdLabelIndex* ix, int list, int i, const PlacedLabel& l)
{
    const CellSpan c = CellsOf(l.x1, l.y1, l.x2, l.y2);
    int16_t* used = ix->used[list];
    used[0] = (int16_t)std::min<int>(used[0], c.c0);
    used[1] = (int16_t)std::max<int>(used[1], c.c1);
    used[2] = (int16_t)std::min<int>(used[2], c.r0);
    used[3] = (int16_t)std::max<int>(used[3], c.r1);
    for (int row = c.r0; row <= c.r1; row++)
        for (int col = c.c0; col <= c.c1; col++)
            ix->cells[list][row * MD_LABEL_GRID_COLS + col][i >> 6] |= 1ull << (i & 63);
    if (list == 0) {
        ix->textHash[i] = TextHash(l.text);
        ChainHash(ix, i);
    }
}

// List 0's bucket chains again from its hashes, after its labels moved in the list.
void ChainHashes(MdLabelIndex* ix)
{
    std::fill(std::begin(ix->hashHead), std::end(ix->hashHead), (int16_t)-1);
    for (int i = 0; i < ix->count[0]; i++) ChainHash(ix, i);
}

// Runs f over the cells its list has indexed labels in (the others hold none of its bits).
template <class F>
void ForUsedCells(MdLabelIndex* ix, int list, F&& f)
{
    const int16_t* used = ix->used[list];
    for (int row = used[2]; row <= used[3]; row++)
        for (int col = used[0]; col <= used[1]; col++) f(ix->cells[list][row * MD_LABEL_GRID_COLS + col]);
}

// Label i leaves the index of its list as RemoveLabel takes it out of the list: in every
// cell its bit goes and the bits of the labels after it move down one, and so do their
// hashes. List 0's chains are left for ChainHashes.
void UnindexLabel(MdLabelIndex* ix, int list, int i)
{
    const int n = ix->count[list], w0 = i >> 6, words = (n + 63) >> 6;
    const uint64_t below = (1ull << (i & 63)) - 1;
    ForUsedCells(ix, list, [&](uint64_t* m) {
        m[w0] = (m[w0] & below) | ((m[w0] >> 1) & ~below);
        for (int w = w0 + 1; w < words; w++) {
            m[w - 1] |= m[w] << 63;
            m[w] >>= 1;
        }
    });
    if (list == 0) std::memmove(&ix->textHash[i], &ix->textHash[i + 1], (size_t)(n - i - 1) * sizeof ix->textHash[0]);
    ix->count[list] = (int16_t)(n - 1);
}

// The index of the current lists, built now when it holds others; null without working
// buffers (the lists are then searched whole).
MdLabelIndex* LabelIndex(MapViewState* mv)
{
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) return nullptr;
    MdLabelIndex* ix = &sc->labelIndex;
    if (ix->owner == mv && ix->count[0] == mv->labelCount[0] && ix->count[1] == mv->labelCount[1]) return ix;
    ix->owner = nullptr;
    for (int list = 0; list < 2; list++)
        if (mv->labelCount[list] < 0 || mv->labelCount[list] > MAX_MAP_LABELS) return nullptr;
    std::memset(ix->cells, 0, sizeof(ix->cells));
    std::fill(std::begin(ix->hashHead), std::end(ix->hashHead), (int16_t)-1);
    for (int list = 0; list < 2; list++) {
        int16_t* used = ix->used[list];
        used[0] = MD_LABEL_GRID_COLS, used[1] = -1, used[2] = MD_LABEL_GRID_ROWS, used[3] = -1;
        for (int i = 0; i < mv->labelCount[list]; i++) IndexLabel(ix, list, i, mv->labels[list][i]);
        ix->count[list] = mv->labelCount[list];
    }
    ix->owner = mv;
    return ix;
}

// Visits the labels of a list that share a cell with the rectangle, by rising index, until
// visit answers true (then true).
template <class Visit>
bool VisitNearLabels(const MdLabelIndex* ix, int list, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit&& visit)
{
    const int words = (ix->count[list] + 63) >> 6;  // the words that hold labels
    const CellSpan c = CellsOf(x1, y1, x2, y2);
    for (int w = 0; w < words; w++) {
        uint64_t near = 0;
        for (int row = c.r0; row <= c.r1; row++)
            for (int col = c.c0; col <= c.c1; col++) near |= ix->cells[list][row * MD_LABEL_GRID_COLS + col][w];
        for (; near; near &= near - 1)
            if (visit(w * 64 + std::countr_zero(near))) return true;
    }
    return false;
}

// Whether a placed label of either list meets the column x from row top to row bottom (top
// no lower than bottom): one column of cells, both lists.
bool ColumnMeetsLabel(const MapViewState* mv, const MdLabelIndex* ix, int32_t x, int32_t top, int32_t bottom)
{
    const int col = CellOf(x, MD_LABEL_CELL_SHIFT_X, MD_LABEL_GRID_COLS);
    const int r0 = CellOf(top, MD_LABEL_CELL_SHIFT_Y, MD_LABEL_GRID_ROWS);
    const int r1 = CellOf(bottom, MD_LABEL_CELL_SHIFT_Y, MD_LABEL_GRID_ROWS);
    for (int list = 0; list < 2; list++) {
        const int words = (ix->count[list] + 63) >> 6;
        const uint64_t(*cells)[MD_LABEL_MASK_WORDS] = ix->cells[list];
        for (int w = 0; w < words; w++) {
            uint64_t m = 0;
            for (int row = r0; row <= r1; row++) m |= cells[row * MD_LABEL_GRID_COLS + col][w];
            for (; m; m &= m - 1)
                if (Overlaps(mv->labels[list][w * 64 + std::countr_zero(m)], x, top, x, bottom)) return true;
        }
    }
    return false;
}

int32_t IconCode(int32_t classCode)
{
    if (classCode > 99999) return classCode / 100;
    if (classCode > 9999) return classCode / 10;
    return classCode;
}

}  // namespace

int qdx_md_GetSymbolSize(int flag, int32_t* width, int32_t* height)
{
    int size = flag ? 24 : 16;
    if (width) *width = size;
    if (height) *height = size;
    return size;
}

void qdx_md_BuildLabelRect(MdRect* r, int32_t width, int32_t height, int32_t x, int32_t y, int32_t iconHeight,
                           int withIcon)
{
    r->left = x - (width >> 1);
    r->right = r->left + width;
    if (withIcon) {
        r->top = y - (iconHeight >> 1);  // icon centred on the point, text below it
        r->bottom = y + height + iconHeight - (iconHeight >> 1);
    } else {
        r->top = y - (height >> 1);
        r->bottom = y + height - (height >> 1);
    }
}

int qdx_md_FindOverlappingLabel(const MdRect* r, int32_t* index, int list)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !r || !index || list < 0 || list > 1) return 0;
    for (int32_t i = *index < 0 ? 0 : *index; i < mv->labelCount[list]; i++)
        if (Overlaps(mv->labels[list][i], r->left, r->top, r->right, r->bottom)) {
            *index = i;
            return 1;
        }
    return 0;
}

int qdx_md_IsDuplicateLabel(const uint16_t* text, int count)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return 0;
    if (count > mv->labelCount[0]) count = mv->labelCount[0];
    for (int i = 0; i < count; i++) {
        const PlacedLabel& l = mv->labels[0][i];
        if (l.pointFlag && qdx_md_CompareWideText(l.text, text) == 0) return 1;
    }
    return 0;
}

int qdx_md_IsLabelTextPlaced(const uint16_t* text, const PlacedLabel* const* drawn, int count)
{
    for (int k = 0; k < count; k++)
        if (qdx_md_CompareWideText(drawn[k]->text, text) == 0) return 1;
    return 0;
}

int qdx_md_OverlapsDrawnLabel(const MdRect* r, const PlacedLabel* const* drawn, int count, int32_t dx, int32_t dy)
{
    for (int k = 0; k < count; k++) {
        MdRect d{drawn[k]->x1 + 1, drawn[k]->y1 + 1, drawn[k]->x2 - 1, drawn[k]->y2 - 1};
        // Drawn rectangles count one pixel smaller on every side, so touching is fine.
        qdx_md_OffsetRect(&d, -dx, -dy);
        if (qdx_md_RectsMeet(d.left, d.top, d.right, d.bottom, r->left, r->top, r->right, r->bottom)) return 1;
    }
    return 0;
}

int qdx_md_UseCentredLabel() { return 1; }

void qdx_md_SegmentLabelAnchor(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t* x, int32_t* y)
{
    *x = (int32_t)(((int64_t)ax + bx) >> 1);
    *y = (int32_t)(((int64_t)ay + by) >> 1);
}

int qdx_md_OffsetRect(MdRect* r, int32_t dx, int32_t dy)
{
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return 1;
}

int qdx_md_OffsetPoint(int32_t* x, int32_t* y, int32_t dx, int32_t dy)
{
    *x += dx;
    *y += dy;
    return 1;
}

int qdx_md_ReturnZero() { return 0; }

int qdx_md_FontPixelSize(int sizeCode)
{
    switch (sizeCode) {
    case 1: return 12;
    case 2: return 14;
    case 10: return 24;
    default: return 16;
    }
}

int qdx_md_HasClassIcon(int32_t classCode)
{
    return (classCode == 2201 || classCode == 2405 || classCode == 2406) ? 0 : 1;
}

bool qdx_md_IsNameEmpty(const uint16_t* text) { return !text || text[0] == 0; }

int qdx_md_CompareWideText(const uint16_t* a, const uint16_t* b)
{
    if (!a) return -1;
    if (!b) return 1;
    for (;; a++, b++) {
        if (*a != *b) return *a < *b ? -1 : 1;
        if (*a == 0) return 0;
    }
}

void qdx_md_TextWidth(const uint16_t* text, int pixelSize, int32_t* width, int32_t* height)
{
    int32_t w = 0;
    if (text)
        for (; *text; text++) w += *text < 256 ? pixelSize / 2 : pixelSize;
    if (width) *width = w;
    if (height) *height = pixelSize;
}

int qdx_md_MeasureLabelText(const uint16_t* text, int sizeCode, uint16_t* buffer, int bufferBytes,
                            int32_t* width, int32_t* height)
{
    if (!buffer || bufferBytes < 2) return 0;
    int cap = bufferBytes / 2 - 1;
    if (cap > 40) cap = 40;
    int i = 0;
    if (text)
        for (; i < cap && text[i]; i++) buffer[i] = text[i];
    buffer[i] = 0;
    qdx_md_TextWidth(buffer, qdx_md_FontPixelSize(sizeCode), width, height);
    return 1;
}

namespace {

PlacedLabel* FillLabel(PlacedLabel* p, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint16_t* kept,
                       int sizeCode, uint8_t iconFlag, int32_t classCode)
{
    std::memset(p, 0, sizeof(*p));
    p->x1 = x1;
    p->y1 = y1;
    p->x2 = x2;
    p->y2 = y2;
    p->sizeCode = (uint8_t)sizeCode;
    p->iconFlag = iconFlag;
    p->classCode = classCode;
    p->background = -1;
    p->symbolSize = (uint8_t)qdx_md_ReturnZero();
    std::memcpy(p->text, kept, sizeof(p->text));
    return p;
}

// Placement by searching the whole lists, where the map view has no working buffers for
// the index; the same rules as with it.
PlacedLabel* PlaceLabelByScan(MapViewState* mv, int list, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              const uint16_t* kept, int sizeCode, uint8_t iconFlag, int32_t classCode)
{
    const MdRect r{x1, y1, x2, y2};
    DropLabelIndex();  // whatever index there is does not follow the changes made here
    if (qdx_md_IsDuplicateLabel(kept, mv->labelCount[0])) return nullptr;
    int slot = -1;
    if (list == 0) {
        for (int32_t i = 0; qdx_md_FindOverlappingLabel(&r, &i, 0); i++) {
            if (qdx_md_CompareClassPriority(mv->labels[0][i].classCode, classCode) <= 0) return nullptr;
            if (slot < 0) slot = i;
        }
        if (slot >= 0)
            for (int i = mv->labelCount[0] - 1; i > slot; i--)
                if (Overlaps(mv->labels[0][i], x1, y1, x2, y2)) RemoveLabel(mv, 0, i);
        for (int i = mv->labelCount[1] - 1; i >= 0; i--)
            if (Overlaps(mv->labels[1][i], x1, y1, x2, y2)) RemoveLabel(mv, 1, i);
    } else {
        for (int l = 0; l < 2; l++) {
            int32_t i = 0;
            if (qdx_md_FindOverlappingLabel(&r, &i, l)) return nullptr;
        }
    }
    if (slot < 0) {
        slot = mv->labelCount[list];
        mv->labelCount[list] = (int16_t)(slot + 1);
    }
    return FillLabel(&mv->labels[list][slot], x1, y1, x2, y2, kept, sizeCode, iconFlag, classCode);
}

}  // namespace

PlacedLabel* qdx_md_AddPointLabel(const ViewTransform* view, int32_t sx, int32_t sy, const uint16_t* text,
                                  int sizeCode, int32_t classCode, int pointList)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || qdx_md_IsNameEmpty(text)) return nullptr;
    int list = pointList ? 0 : 1;
    if (mv->labelCount[list] >= MAX_MAP_LABELS) return nullptr;
    uint8_t iconFlag = (uint8_t)qdx_md_HasClassIcon(classCode);
    const int pixelSize = qdx_md_FontPixelSize(sizeCode);
    const int32_t h = pixelSize, icon = qdx_md_GetSymbolSize(0, nullptr, nullptr);
    MdLabelIndex* ix = LabelIndex(mv);
    // Any placed label a road name meets drops it, and most candidates meet one (the name
    // placed in the last frame among them): the column through the anchor, which the
    // rectangle holds whatever the text, is tried before the text is read, and the whole
    // rectangle before the text is kept and hashed for the duplicate test.
    MdRect r;
    if (ix && list == 1) {
        qdx_md_BuildLabelRect(&r, 0, h, sx, sy, icon, 0);
        if (ColumnMeetsLabel(mv, ix, sx, r.top, r.bottom)) return nullptr;
    }
    // The width of the first 40 characters (as qdx_md_MeasureLabelText gives it, without
    // the copy it makes).
    int32_t w = 0;
    for (int n = 0; n < 40 && text[n]; n++) w += text[n] < 256 ? pixelSize / 2 : pixelSize;
    qdx_md_BuildLabelRect(&r, w, h, sx, sy, icon, list == 0 && iconFlag);
    const int32_t x1 = r.left, y1 = r.top, x2 = r.right, y2 = r.bottom;
    if (ix && list == 1)
        for (int l = 0; l < 2; l++)
            if (VisitNearLabels(ix, l, x1, y1, x2, y2, [&](int i) { return Overlaps(mv->labels[l][i], x1, y1, x2, y2); }))
                return nullptr;
    // The kept characters and their hash (TextHash of the kept text).
    static_assert(MD_LABEL_TEXT_CHARS <= 40);
    uint16_t kept[MD_LABEL_TEXT_CHARS + 1] = {};
    uint32_t hash = 0;
    for (int n = 0; n < MD_LABEL_TEXT_CHARS && text[n]; n++) {
        kept[n] = text[n];
        hash = TextHashStep(hash, text[n]);
    }
    if (!ix) return PlaceLabelByScan(mv, list, x1, y1, x2, y2, kept, sizeCode, iconFlag, classCode);
    // The same name is shown once, whether as a point or as a road: only the point labels in
    // the hash's bucket can hold it.
    for (int i = ix->hashHead[HashBucket(hash)]; i >= 0; i = ix->hashNext[i]) {
        const PlacedLabel& l = mv->labels[0][i];
        if (ix->textHash[i] == hash && l.pointFlag && qdx_md_CompareWideText(l.text, kept) == 0) return nullptr;
    }
    int slot = -1;
    bool listZeroMoved = false;  // list 0's labels moved or one was replaced: its chains are built again
    if (list == 0) {
        bool beaten = VisitNearLabels(ix, 0, x1, y1, x2, y2, [&](int i) {
            const PlacedLabel& l = mv->labels[0][i];
            if (!Overlaps(l, x1, y1, x2, y2)) return false;
            if (qdx_md_CompareClassPriority(l.classCode, classCode) <= 0) return true;
            if (slot < 0) slot = i;
            return false;
        });
        if (beaten) return nullptr;
        // The labels it beat, and the road names it covers, go (from the back, as removing
        // one moves those after it).
        int gone[2][MAX_MAP_LABELS];
        int goneCount[2] = {0, 0};
        if (slot >= 0)
            VisitNearLabels(ix, 0, x1, y1, x2, y2, [&](int i) {
                if (i > slot && Overlaps(mv->labels[0][i], x1, y1, x2, y2)) gone[0][goneCount[0]++] = i;
                return false;
            });
        VisitNearLabels(ix, 1, x1, y1, x2, y2, [&](int i) {
            if (Overlaps(mv->labels[1][i], x1, y1, x2, y2)) gone[1][goneCount[1]++] = i;
            return false;
        });
        for (int l = 0; l < 2; l++)
            for (int k = goneCount[l] - 1; k >= 0; k--) {
                RemoveLabel(mv, l, gone[l][k]);
                UnindexLabel(ix, l, gone[l][k]);
            }
        listZeroMoved = slot >= 0;
    }
    if (slot < 0) {
        slot = mv->labelCount[list];
        mv->labelCount[list] = (int16_t)(slot + 1);
    } else {
        // The beaten label's bit goes from every cell before the winner's is set.
        ForUsedCells(ix, list, [slot](uint64_t* m) { m[slot >> 6] &= ~(1ull << (slot & 63)); });
    }
    PlacedLabel* p = FillLabel(&mv->labels[list][slot], x1, y1, x2, y2, kept, sizeCode, iconFlag, classCode);
    IndexLabel(ix, list, slot, *p);
    ix->count[list] = mv->labelCount[list];
    if (listZeroMoved) ChainHashes(ix);
    return p;
}

int qdx_md_RoadLabelRoom(const ViewTransform* view, int32_t minX, int32_t minY, int32_t maxX, int32_t maxY)
{
    const bool turned = view->mode == MD_VIEW_ROTATED;
    if (view->mode != MD_VIEW_NORTH_UP && !turned) return -1;
    const int64_t ux = view->unitsPerPixelX, uy = view->unitsPerPixelY;
    // Corners within 2^28 pixels of the centre and an anchor within 2^28 of the origin: no
    // projected corner is clamped, and the turned offsets are exact to far below a pixel.
    // From 16 units a pixel on every coordinate lies that near.
    constexpr int64_t far = (int64_t)1 << 28;
    if ((uint64_t)((int64_t)view->anchorX + far) > (uint64_t)(2 * far) ||
        (uint64_t)((int64_t)view->anchorY + far) > (uint64_t)(2 * far))
        return -1;
    if (ux < 16 || uy < 16) {
        auto near = [](int32_t v, int32_t centre, int64_t u) {
            return u > 0 && (uint64_t)((int64_t)v - centre + u * far) <= (uint64_t)(2 * u * far);
        };
        if (!near(minX, view->centreX, ux) || !near(maxX, view->centreX, ux) || !near(minY, view->centreY, uy) ||
            !near(maxY, view->centreY, uy))
            return -1;
    }
    const int64_t unit = 20 * (int64_t)(view->labelUnit > 0 ? view->labelUnit : 1);
    const int64_t dx = maxX >= minX ? (int64_t)maxX - minX : (int64_t)minX - maxX;
    const int64_t dy = maxY >= minY ? (int64_t)maxY - minY : (int64_t)minY - maxY;
    if (!turned) {
        // The projected width is floor((maxX - cx) / u) - floor((minX - cx) / u): floor(dx / u)
        // or one more; likewise the height.
        if (dx >= unit * ux || dy >= unit * uy) return 1;
        if (dx < (unit - 1) * ux && dy < (unit - 1) * uy) return 0;
        return -1;
    }
    // A turned view floors each corner's turned offsets, so the projected width lies within
    // a pixel of their exact spread (the spread's rounding errors far below the margin).
    const double px = (double)dx / (double)ux, py = (double)dy / (double)uy;
    const double c = std::abs((double)view->cosine), sn = std::abs((double)view->sine);
    const double spreadU = (c * px + sn * py) / 1024.0, spreadW = (sn * px + c * py) / 1024.0;
    const double margin = 1.0 / 256, u = (double)unit;
    if (spreadU >= u + margin || spreadW >= u + margin) return 1;
    if (spreadU <= u - 1 - margin && spreadW <= u - 1 - margin) return 0;
    return -1;
}

PlacedLabel* qdx_md_AddRoadLabel(const ViewTransform* view, const int32_t* geoXY, int pointCount,
                                 const MdRect* screenBox, const uint16_t* text, int32_t textColour,
                                 int32_t haloColour, int sizeCode)
{
    if (!view || !geoXY || pointCount < 2 || qdx_md_IsNameEmpty(text)) return nullptr;
    int32_t unit = 20 * (view->labelUnit > 0 ? view->labelUnit : 1);
    if (screenBox && screenBox->right - screenBox->left < unit && screenBox->bottom - screenBox->top < unit)
        return nullptr;
    int best = 0;
    int64_t bestLen = -1;
    for (int i = 0; i + 1 < pointCount; i++) {
        int64_t dx = (int64_t)geoXY[2 * i + 2] - geoXY[2 * i];
        int64_t dy = (int64_t)geoXY[2 * i + 3] - geoXY[2 * i + 1];
        int64_t len = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
        if (len > bestLen) {
            bestLen = len;
            best = i;
        }
    }
    int32_t gx, gy;
    qdx_md_SegmentLabelAnchor(geoXY[2 * best], geoXY[2 * best + 1], geoXY[2 * best + 2], geoXY[2 * best + 3], &gx, &gy);
    int32_t sx, sy;
    if (qdx_md_WorldToScreen(view, gx, gy, &sx, &sy) != 0) return nullptr;
    PlacedLabel* l = qdx_md_AddPointLabel(view, sx, sy, text, sizeCode, 0, 0);
    if (!l) return nullptr;
    l->geoX = gx;
    l->geoY = gy;
    l->textColour = textColour;
    l->background = haloColour;
    l->sizeCode = (uint8_t)sizeCode;
    l->pointFlag = 0;
    return l;
}

void qdx_md_ResetLabels()
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return;
    DropLabelIndex();
    std::memset(mv->labels, 0, sizeof(mv->labels));
    mv->labelCount[0] = mv->labelCount[1] = 0;
}

void qdx_md_ClearLabelFlags()
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return;
    for (int l = 0; l < 2; l++)
        for (int i = 0; i < MAX_MAP_LABELS; i++) mv->labels[l][i].drawn = 0;
}

void qdx_md_ResetRoadLabelMarks()
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return;
    std::memset(mv->symbolBoxes, 0, sizeof(mv->symbolBoxes));
    mv->roadLabelMarks = 0;
}

void qdx_md_ReprojectLabels(const ViewTransform* view, int keepRoadLabels)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !view) return;
    DropLabelIndex();  // the labels move
    const ViewTransform& last = mv->mainView;
    if (view->scale != last.scale || view->heading != last.heading || view->mode != last.mode ||
        view->colourScheme != last.colourScheme) {
        qdx_md_ResetLabels();
        return;
    }
    if (!keepRoadLabels) {
        std::memset(mv->labels[1], 0, sizeof(mv->labels[1]));
        mv->labelCount[1] = 0;
    }
    for (int list = 0; list < 2; list++) {
        int n = mv->labelCount[list];
        for (int i = 0; i < n; i++) {
            PlacedLabel& l = mv->labels[list][i];
            int32_t sx, sy;
            l.drawn = 0;
            if (qdx_md_WorldToScreen(view, l.geoX, l.geoY, &sx, &sy) != 0) {
                l.drawn = 1;  // removal mark
                continue;
            }
            int32_t w = l.x2 - l.x1;
            bool withIcon = list == 0 && l.iconFlag;
            int32_t h = l.y2 - l.y1 - (withIcon ? kIconSize : 0);
            MdRect r;
            qdx_md_BuildLabelRect(&r, w, h, sx, sy, kIconSize, withIcon);
            l.x1 = r.left;
            l.y1 = r.top;
            l.x2 = r.right;
            l.y2 = r.bottom;
            if (!Overlaps(l, view->left, view->top, view->right, view->bottom)) l.drawn = 1;
        }
        int k = 0;
        for (int i = 0; i < n; i++) {
            if (mv->labels[list][i].drawn) continue;
            if (k != i) mv->labels[list][k] = mv->labels[list][i];
            k++;
        }
        for (int i = k; i < n; i++) std::memset(&mv->labels[list][i], 0, sizeof(PlacedLabel));
        mv->labelCount[list] = (int16_t)k;
    }
}

void qdx_md_SortRecords(void* base, int count, int size, int (*compare)(const void* a, const void* b))
{
    if (!base || !compare || count <= 1 || size <= 0) return;
    uint8_t* b = static_cast<uint8_t*>(base);
    // Insertion: stable, no allocation; the lists sorted here are short. A record that fits
    // the local copy is compared with those before it until one does not follow it, then the
    // ones it passed move up whole; a larger one goes down by adjacent swaps. Both ask the
    // same questions of compare.
    uint8_t held[256];
    const size_t sz = (size_t)size;
    for (int i = 1; i < count; i++) {
        uint8_t* x = b + (size_t)i * sz;
        if (sz <= sizeof held) {
            int j = i;
            while (j > 0 && compare(x, b + (size_t)(j - 1) * sz) < 0) j--;
            if (j == i) continue;
            std::memcpy(held, x, sz);
            std::memmove(b + (size_t)(j + 1) * sz, b + (size_t)j * sz, (size_t)(i - j) * sz);
            std::memcpy(b + (size_t)j * sz, held, sz);
            continue;
        }
        for (int j = i; j > 0 && compare(b + (size_t)j * sz, b + (size_t)(j - 1) * sz) < 0; j--) {
            uint8_t* y = b + (size_t)j * sz;
            uint8_t* z = y - sz;
            for (size_t k = 0; k < sz; k++) std::swap(y[k], z[k]);
        }
    }
}

int qdx_md_CompareLabelClass(const void* a, const void* b)
{
    if (!a || !b) return 0;
    return qdx_md_CompareClassPriority(static_cast<const PlacedLabel*>(a)->classCode,
                                       static_cast<const PlacedLabel*>(b)->classCode);
}

void qdx_md_SortLabels()
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv) return;
    DropLabelIndex();
    qdx_md_SortRecords(mv->labels[0], mv->labelCount[0], (int)sizeof(PlacedLabel), qdx_md_CompareLabelClass);
}

SymbolBox* qdx_md_ReserveSymbolBox(int32_t sx, int32_t sy, int32_t value)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || mv->roadLabelMarks >= MD_MAX_SYMBOL_BOXES) return nullptr;
    const int half = kIconSize >> 1;
    for (int i = 0; i < mv->roadLabelMarks; i++) {
        const SymbolBox& b = mv->symbolBoxes[i];
        if (qdx_md_RectsMeet(b.x - half, b.y - half, b.x + half, b.y + half, sx - half, sy - half, sx + half,
                             sy + half))
            return nullptr;
    }
    SymbolBox* b = &mv->symbolBoxes[mv->roadLabelMarks++];
    *b = SymbolBox{sx, sy, value};
    return b;
}

void qdx_md_DrawLabelText(int32_t x, int32_t y, const uint16_t* text, int32_t colour, int32_t halo,
                          int sizeCode, int surface, const MdLabelSink* sink)
{
    if (!sink || !sink->drawText) return;
    // A halo in the text's own colour would hide the text: use its complement.
    if (halo == colour) halo = (int32_t)(~(uint32_t)colour & 0xFFFFFFu);
    if (sink->drawHaloText) return sink->drawHaloText(sink->user, x, y, text, colour, halo, sizeCode, surface);
    for (const auto& o : LABEL_HALO_OFFSETS)
        sink->drawText(sink->user, x + o[0], y + o[1], text, halo, -1, sizeCode, surface);
    sink->drawText(sink->user, x, y, text, colour, -1, sizeCode, surface);
}

void qdx_md_DrawLabels(int surface, const ViewTransform* view, const MdRect* viewRect, int32_t dx,
                       int32_t dy, int pointsOnly, const MdLabelSink* sink)
{
    MapViewState* mv = qdx_md_GetMapView();
    if (!mv || !view || !viewRect || !sink) return;
    const MapDisplayOptions* o = qdx_md_Options(mv);
    const PlacedLabel* drawn[2 * MAX_MAP_LABELS];
    uint32_t drawnHash[2 * MAX_MAP_LABELS];
    int drawnCount = 0;
    for (int list = 0; list < 2; list++)
        for (int i = 0; i < mv->labelCount[list]; i++) {
            PlacedLabel& l = mv->labels[list][i];
            if (pointsOnly && !l.pointFlag) continue;
            if (o->pointSwitch && l.pointFlag) continue;
            MdRect r{l.x1, l.y1, l.x2, l.y2};
            qdx_md_OffsetRect(&r, -dx, -dy);
            const int32_t x1 = r.left, y1 = r.top, x2 = r.right;
            if (!qdx_md_RectsMeet(r.left, r.top, r.right, r.bottom, viewRect->left, viewRect->top, viewRect->right,
                                  viewRect->bottom))
                continue;
            // A text drawn already, or a drawn rectangle met (one pixel smaller on every side,
            // so touching is fine): one pass over the drawn labels, their texts compared only
            // where the hashes agree.
            const uint32_t hash = TextHash(l.text);
            bool hidden = false;
            for (int k = 0; k < drawnCount && !hidden; k++) {
                const PlacedLabel& d = *drawn[k];
                hidden = (drawnHash[k] == hash && qdx_md_CompareWideText(d.text, l.text) == 0) ||
                         qdx_md_RectsMeet(d.x1 + 1, d.y1 + 1, d.x2 - 1, d.y2 - 1, l.x1, l.y1, l.x2, l.y2);
            }
            if (hidden) continue;
            l.drawn = 1;
            drawnHash[drawnCount] = hash;
            drawn[drawnCount++] = &l;
            int32_t tx = x1, ty = y1;
            if (l.pointFlag) {
                int32_t ix = (x1 + x2) / 2, iy = y1 + (kIconSize >> 1);
                if (l.iconFlag && sink->drawIcon &&
                    sink->drawIcon(sink->user, ix, iy, IconCode(l.classCode), l.symbolSize ? 1 : 0, surface))
                    ty = y1 + kIconSize;
            }
            int haloBit = l.pointFlag ? 1 : 2;
            if (o->labelHaloBits & haloBit)
                qdx_md_DrawLabelText(tx, ty, l.text, l.textColour,
                                     l.pointFlag ? view->labelColour5002 : view->labelColour5004, l.sizeCode,
                                     surface, sink);
            else if (sink->drawText)
                sink->drawText(sink->user, tx, ty, l.text, l.textColour, l.background, l.sizeCode, surface);
        }
    qdx_md_ClearLabelFlags();
}
