// The network link cache of the route overlay (see mdb_roadnet.h).
//
// Pointers inside the cache point into its own item and reference areas, which only ever
// move down (eviction closes the gap left by the evicted run), so every pointer of a later
// entry is lowered by exactly the items and references that were removed before it.
#include <cstring>
#include <vector>

#include "mapdata/mdb_query.h"
#include "mapdata/mdb_roadnet.h"

namespace {

// Packs all three counts into one word: entries in bits 0-8, items in bits 9-18, references from
// bit 19 up. The word is replaced whole, so a caller that changes one count must pass the current
// values of the other two. With 2 entries, 3 items and 5 references the header is 2 + 1536 +
// 2621440 = 2622978.
void SetCounts(NetworkLinkCache* c, uint32_t entries, uint32_t items, uint32_t refs)
{
    c->header = (entries & 0x1FF) | ((items & 0x3FF) << 9) | (refs << 19);
}

// Appends a new entry; null when 128 are held.
AdjEntry* NewEntry(NetworkLinkCache* c, TileId tile, int32_t link, uint32_t kind)
{
    uint32_t n = qdx_mdb_AdjEntryCount(c);
    if (n >= ADJ_MAX_ENTRIES) return nullptr;
    // The slot may still hold an evicted entry, so it is overwritten whole. Only the kind is set
    // in the word here; the callers OR the count and ADJ_COMPLETE in once they know them.
    AdjEntry* e = &c->entries[n];
    *e = AdjEntry{kind << 16, (uint16_t)link, tile, nullptr, nullptr};
    SetCounts(c, n + 1, qdx_mdb_AdjItemsInUse(c), qdx_mdb_AdjRefsInUse(c));
    return e;
}

// Appends n references behind those in use and returns their place, or null when they don't fit.
// For n = 0 the result is still non-null, which is what tells a link resolved to nothing from one
// that was not resolved.
LinkRef* TakeRefs(NetworkLinkCache* c, const LinkRef* src, uint32_t n)
{
    uint32_t used = qdx_mdb_AdjRefsInUse(c);
    if (used + n > ADJ_MAX_REFS) return nullptr;
    LinkRef* at = &c->refs[used];
    if (n) std::memcpy(at, src, n * sizeof(LinkRef));
    SetCounts(c, qdx_mdb_AdjEntryCount(c), qdx_mdb_AdjItemsInUse(c), used + n);
    return at;
}

}  // namespace

// Resets the counts only. The old entries stay in memory but are no longer reachable through a
// lookup, so entry pointers handed out earlier must not be used after this.
void qdx_mdb_AdjCacheClear(NetworkLinkCache* c) { c->header = 0; }

AdjEntry* qdx_mdb_AdjCacheFind(NetworkLinkCache* c, TileId tile, int32_t link)
{
    for (uint32_t i = 0; i < qdx_mdb_AdjEntryCount(c); i++)
        if (c->entries[i].tile == tile && c->entries[i].link == link) return &c->entries[i];
    return nullptr;
}

// Tells whether an entry, even an incomplete one, can serve a route on the given tile. Kinds 1 and
// 2 always can, kind 4 needs its references, and kind 5 needs a resolved item on the level-4 tile
// that belongs to the route tile.
bool qdx_mdb_AdjEntryUsable(const AdjEntry* e, TileId tile)
{
    if (!e) return false;
    switch (qdx_mdb_AdjEntryKind(e)) {
    case 1:
    case 2: return true;
    case 4: return e->refs != nullptr;
    case 5: {
        if (!e->items) return false;
        TileId t4 = qdx_mdb_TileAtLevel(4, tile, nullptr);
        for (uint32_t i = 0; i < qdx_mdb_AdjEntryRefCount(e); i++)
            if (e->items[i].link4.tile == t4 && e->items[i].refs) return true;
        return false;
    }
    default: return false;
    }
}

// Measures what an entry occupies, in the form the evict function expects for n and d. For kind 5
// the entry's count is a number of items, and the references are summed over the resolved ones:
// three items with 4 references, none resolved and 2 give 3 items and 6 units. An index out of
// range gives 0 and 0.
void qdx_mdb_AdjEntrySize(const NetworkLinkCache* c, int32_t i, int32_t* items, int32_t* units)
{
    *items = *units = 0;
    if (i < 0 || (uint32_t)i >= qdx_mdb_AdjEntryCount(c)) return;
    const AdjEntry* e = &c->entries[i];
    uint32_t kind = qdx_mdb_AdjEntryKind(e), count = qdx_mdb_AdjEntryRefCount(e);
    if (kind == 1 || kind == 2 || kind == 4) {
        if (e->refs) *units = (int32_t)count;
    } else if (kind == 5 && e->items) {
        *items = (int32_t)count;
        for (uint32_t k = 0; k < count; k++)
            if (e->items[k].refs) *units += e->items[k].count;
    }
}

// Removes the b entries from index a on. n and d must be the sums of their sizes as
// qdx_mdb_AdjEntrySize reports them, because they decide how far later data and pointers move. A
// return of -1 leaves the cache as it was.
int32_t qdx_mdb_AdjCacheEvict(NetworkLinkCache* c, int32_t a, int32_t b, int32_t n, int32_t d)
{
    uint32_t entries = qdx_mdb_AdjEntryCount(c), items = qdx_mdb_AdjItemsInUse(c), refs = qdx_mdb_AdjRefsInUse(c);
    if (a < 0 || b < 0 || n < 0 || d < 0 || (uint32_t)n > items || (uint32_t)d > refs || (uint32_t)a > entries ||
        (uint32_t)(a + b) > entries)
        return -1;
    if (b == 0) return 0;
    // f and g become the start of the run in the item and reference areas. Summing the earlier
    // sizes works because entries, items and references are all appended in the same order. With
    // sizes (0,1), (3,6), (0,2) and a = 1, f is 0 and g is 1; the last entry's references move
    // from index 7 to index 1.
    int32_t f = 0, g = 0;
    for (int32_t i = 0; i < a; i++) {
        int32_t ni, nu;
        qdx_mdb_AdjEntrySize(c, i, &ni, &nu);
        f += ni, g += nu;
    }
    if ((uint32_t)(f + n) > items || (uint32_t)(g + d) > refs) return -1;
    std::memmove(&c->items[f], &c->items[f + n], (items - f - n) * sizeof(AdjItem));
    std::memmove(&c->refs[g], &c->refs[g + d], (refs - g - d) * sizeof(LinkRef));
    std::memmove(&c->entries[a], &c->entries[a + b], (entries - a - b) * sizeof(AdjEntry));
    uint32_t left = entries - (uint32_t)b;
    SetCounts(c, left, items - (uint32_t)n, refs - (uint32_t)d);
    for (uint32_t i = (uint32_t)a; i < left; i++) {
        AdjEntry* e = &c->entries[i];
        switch (qdx_mdb_AdjEntryKind(e)) {
        case 1:
        case 2:
            if (e->refs) e->refs -= d;
            break;
        case 4:
            if (e->refs) e->refs -= d;
            if (e->items) e->items -= n;
            break;
        case 5:
            if (e->items) {
                // The items have already been moved, so the pointer must be lowered before the
                // loop reads through it; the old address would reach another entry's items or
                // leftovers.
                e->items -= n;
                for (uint32_t k = 0; k < qdx_mdb_AdjEntryRefCount(e); k++)
                    if (e->items[k].refs) e->items[k].refs -= d;
            }
            break;
        default: break;
        }
    }
    return 0;
}

// Evicts the oldest entry when the table is full, so that a following NewEntry finds a slot. It
// does nothing while a slot is free.
int32_t qdx_mdb_AdjCacheTrim(NetworkLinkCache* c)
{
    if (qdx_mdb_AdjEntryCount(c) < ADJ_MAX_ENTRIES) return 0;
    int32_t ni, nu;
    qdx_mdb_AdjEntrySize(c, 0, &ni, &nu);
    return qdx_mdb_AdjCacheEvict(c, 0, 1, ni, nu);
}

// Evicting counts against the shortfall (what is asked beyond what is free): the evicted
// run must free that much, not the whole request, or a request just above the free room
// would fail while a small eviction could serve it.
int32_t qdx_mdb_AdjCacheReserve(NetworkLinkCache* c, int32_t n, int32_t r)
{
    // Comes before the free room is measured, since the trim may itself release items and
    // references. It takes effect even if the request fails afterwards.
    qdx_mdb_AdjCacheTrim(c);
    if (r > (int32_t)ADJ_MAX_REFS || n > (int32_t)ADJ_MAX_ITEMS) return -1;
    int32_t freeU = (int32_t)(ADJ_MAX_REFS - qdx_mdb_AdjRefsInUse(c)), freeI = (int32_t)(ADJ_MAX_ITEMS - qdx_mdb_AdjItemsInUse(c));
    if (freeU >= r && freeI >= n) return (int32_t)qdx_mdb_AdjEntryCount(c);
    // From here r and n are shortfalls: with 10 references free and 14 asked, r becomes 4. A side
    // that already has room becomes 0 and no longer limits the choice.
    r = r > freeU ? r - freeU : 0;
    n = n > freeI ? n - freeI : 0;
    int32_t sumI = 0, sumU = 0;
    uint32_t count = qdx_mdb_AdjEntryCount(c);
    for (uint32_t i = 0; i < count && i < ADJ_MAX_ENTRIES; i++) {
        int32_t ni, nu;
        qdx_mdb_AdjEntrySize(c, (int32_t)i, &ni, &nu);
        if (!((r > 0 && nu > 0) || (n > 0 && ni > 0))) return -1;  // holds nothing that is asked
        // One entry that covers the shortfall alone is preferred to the run of older ones before
        // it. For r = 4 and n = 0, entries of 1, 2 and 5 units lose only the third, while entries
        // of 1, 2 and 2 units are evicted together once the sum reaches 5.
        if (nu >= r && ni >= n) {
            if (qdx_mdb_AdjCacheEvict(c, (int32_t)i, 1, ni, nu) != 0) return -1;
            return (int32_t)qdx_mdb_AdjEntryCount(c);
        }
        sumI += ni, sumU += nu;
        if (sumU >= r && sumI >= n) {
            if (qdx_mdb_AdjCacheEvict(c, 0, (int32_t)i + 1, sumI, sumU) != 0) return -1;
            return (int32_t)qdx_mdb_AdjEntryCount(c);
        }
    }
    return -1;
}

// The counterpart of qdx_mdb_AdjCacheReserve for entries that take references but no items. It
// returns the entry count or -1, and an eviction shifts later entries, so entry pointers held
// across the call may go stale.
int32_t qdx_mdb_AdjCacheMakeRoom(NetworkLinkCache* c, int32_t r)
{
    qdx_mdb_AdjCacheTrim(c);
    if (r > (int32_t)ADJ_MAX_REFS) return -1;
    int32_t freeU = (int32_t)(ADJ_MAX_REFS - qdx_mdb_AdjRefsInUse(c));
    if (freeU >= r) return (int32_t)qdx_mdb_AdjEntryCount(c);
    r -= freeU;
    int32_t sumI = 0, sumU = 0;
    uint32_t count = qdx_mdb_AdjEntryCount(c);
    for (uint32_t i = 0; i < count; i++) {
        int32_t ni, nu;
        qdx_mdb_AdjEntrySize(c, (int32_t)i, &ni, &nu);
        if (nu == 0) return -1;
        if (nu >= r) {
            if (qdx_mdb_AdjCacheEvict(c, (int32_t)i, 1, ni, nu) != 0) return -1;
            return (int32_t)qdx_mdb_AdjEntryCount(c);
        }
        sumI += ni, sumU += nu;
        if (sumU >= r) {
            if (qdx_mdb_AdjCacheEvict(c, 0, (int32_t)i + 1, sumI, sumU) != 0) return -1;
            return (int32_t)qdx_mdb_AdjEntryCount(c);
        }
    }
    return -1;
}

// Looks the link up and builds its entry on a miss. A return of 0 can come with a null *out, for
// levels that have no entry form, so callers must test both. The entry lives in the cache and may
// move or vanish at the next call that evicts.
int32_t qdx_mdb_GetCachedNetworkLinks(NetworkLinkCache* c, MapDataStore* s, TileId tile, int32_t link, bool whole,
                                      TileId routeTile, int32_t routeLink, AdjEntry** out)
{
    if (out) *out = nullptr;
    if (!c || !out) return -1;
    AdjEntry* e = qdx_mdb_AdjCacheFind(c, tile, link);
    if (e && !whole && qdx_mdb_AdjEntryUsable(e, routeTile)) return *out = e, 0;
    if (e && (e->word & ADJ_COMPLETE)) return *out = e, 0;
    if (e) {
        // An incomplete entry is built again rather than kept beside a second one.
        int32_t ni, nu, at = (int32_t)(e - c->entries);
        // The size has to be read before the eviction; afterwards the slot holds the next entry or
        // stale data.
        qdx_mdb_AdjEntrySize(c, at, &ni, &nu);
        qdx_mdb_AdjCacheEvict(c, at, 1, ni, nu);
    }
    int32_t level = qdx_mdb_TileLevelOfId(tile);
    if (level == 1 || level == 2) {
        if (qdx_mdb_AdjCacheMakeRoom(c, 1) < 0) return -1;
        // On levels 1 and 2 the link is its own network link, so the entry holds a single
        // reference to itself.
        LinkRef self{(uint16_t)link, 0, (uint8_t)level, tile};
        AdjEntry* n = NewEntry(c, tile, link, (uint32_t)level);
        if (!n) return -1;
        n->refs = TakeRefs(c, &self, 1);
        n->word |= 1 | ADJ_COMPLETE;
        return *out = n, 0;
    }
    if (level == 4) {
        LinkRef refs[128];
        int32_t k = 0;
        // The links are collected on the stack first, so a failed lookup evicts nothing to make
        // room.
        if (qdx_mdb_NetworkLinksFromLevel4(s, tile, link, refs, 128, &k) != MDB_OK) return -1;
        if (qdx_mdb_AdjCacheMakeRoom(c, k) < 0) return -1;
        AdjEntry* n = NewEntry(c, tile, link, 4);
        if (!n) return -1;
        n->refs = TakeRefs(c, refs, (uint32_t)k);
        n->word |= (uint32_t)k | ADJ_COMPLETE;
        return *out = n, 0;
    }
    if (level != 5) return whole ? -1 : 0;
    // Level 5: per level-4 link an item with its network links; without the whole flag only
    // the level-4 link that carries the route link is resolved.
    LinkRef mid[128];
    int32_t nm = 0;
    if (qdx_mdb_NetworkLinksOfLink(s, tile, link, mid, 128, &nm) != MDB_OK) return -1;
    // Stays -1 when the route link has no known level-4 number; then no link matches and all items
    // are stored unresolved.
    int32_t route4 = -1;
    if (!whole) {
        int32_t l2, l4, l5;
        if (qdx_mdb_UpperLinkNumbers(s, routeTile, routeLink, &l2, &l4, &l5) == 0) route4 = l4;
    }
    std::vector<LinkRef> all;
    // -1 marks a link that was not resolved, 0 one that resolved to no network links. Only the
    // first makes the entry incomplete.
    std::vector<int32_t> counts((size_t)nm, -1);
    for (int32_t i = 0; i < nm; i++) {
        if (!whole && mid[i].link != route4) continue;
        LinkRef refs[512];
        int32_t k = 0;
        if (qdx_mdb_NetworkLinksFromLevel4(s, mid[i].tile, mid[i].link, refs, 512, &k) != MDB_OK) continue;
        // Caps the entry at 512 references in total. With 500 collected and 20 more found, the
        // loop stops and the remaining links keep -1.
        if (all.size() + (size_t)k > 512) break;
        counts[(size_t)i] = k;
        all.insert(all.end(), refs, refs + k);
    }
    // All room is made before the entry is created, because a later eviction would move the entry
    // and its areas while they are being filled.
    if (qdx_mdb_AdjCacheReserve(c, nm, (int32_t)all.size()) < 0) return -1;
    AdjEntry* n = NewEntry(c, tile, link, 5);
    if (!n) return -1;
    uint32_t itemsUsed = qdx_mdb_AdjItemsInUse(c);
    n->items = &c->items[itemsUsed];
    // Claims the item slots at the end of the area, keeping items in entry order as eviction
    // requires.
    SetCounts(c, qdx_mdb_AdjEntryCount(c), itemsUsed + (uint32_t)nm, qdx_mdb_AdjRefsInUse(c));
    bool complete = true;
    size_t at = 0;
    for (int32_t i = 0; i < nm; i++) {
        AdjItem& it = n->items[i];
        it.link4 = mid[i];
        it.count = (int16_t)(counts[(size_t)i] < 0 ? 0 : counts[(size_t)i]);
        // References are taken in item order from the packed list; the read position advances only
        // past resolved links, since the others put nothing into it.
        it.refs = counts[(size_t)i] < 0 ? nullptr : TakeRefs(c, all.data() + at, (uint32_t)counts[(size_t)i]);
        if (counts[(size_t)i] >= 0) at += (size_t)counts[(size_t)i];
        complete = complete && it.refs;
    }
    // For kind 5 the stored count is the number of items. Without ADJ_COMPLETE, a later call that
    // asks for the whole link builds the entry again.
    n->word |= (uint32_t)nm | (complete ? ADJ_COMPLETE : 0u);
    return *out = n, 0;
}
