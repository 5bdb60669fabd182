// The open list of the search: a bounded binary min-heap of 2000 items keyed by
// estimate + cost. Equal keys keep their order on the way up; on the way down the left child
// wins a tie. A full heap refuses the push (the caller counts the refusal).
#include "routing/rp_internal.h"

namespace {

void qdx_rp_HeapSiftUp(RouteHeap* h, int32_t i)
{
    HeapItem it = h->items[i];
    while (i > 0) {
        int32_t parent = (i - 1) / 2;
        if (h->items[parent].key <= it.key) break;
        h->items[i] = h->items[parent];
        i = parent;
    }
    h->items[i] = it;
}

void qdx_rp_HeapSiftDown(RouteHeap* h, int32_t i)
{
    HeapItem it = h->items[i];
    for (;;) {
        int32_t c = 2 * i + 1;
        if (c >= h->count) break;
        if (c + 1 < h->count && h->items[c + 1].key < h->items[c].key) c++;
        if (it.key <= h->items[c].key) break;
        h->items[i] = h->items[c];
        i = c;
    }
    h->items[i] = it;
}

}  // namespace

void qdx_rp_HeapInit(RouteHeap* h, int32_t capacity)
{
    h->count = 0;
    h->capacity = capacity > RP_HEAP_CAPACITY ? RP_HEAP_CAPACITY : capacity;
}

int32_t qdx_rp_HeapPush(RouteHeap* h, uint32_t state, uint32_t key, int16_t cache)
{
    if (h->count >= h->capacity) return RP_ERR_HEAP_FULL;
    h->items[h->count] = HeapItem{state, key, cache, 0};
    qdx_rp_HeapSiftUp(h, h->count++);
    return 0;
}

int32_t qdx_rp_HeapPopMin(RouteHeap* h, HeapItem* out)
{
    if (h->count <= 0) return -1;
    *out = h->items[0];
    h->items[0] = h->items[--h->count];
    if (h->count > 0) qdx_rp_HeapSiftDown(h, 0);
    return 0;
}

void qdx_rp_HeapDecreaseKey(RouteHeap* h, uint32_t state, uint32_t key)
{
    for (int32_t i = h->count - 1; i >= 0; i--) {
        if (h->items[i].state != state) continue;
        h->items[i].key = key;
        qdx_rp_HeapSiftUp(h, i);
        return;
    }
}
