// A small hand-made map for the frame tests: objects held in memory and served through the
// map source table, one tile per category, with work buffers from the heap.
#pragma once

#include <cstdlib>
#include <vector>

#include "mapview/md_internal.h"

// obj points into xy and name of the same record. Those pointers stay null from Add until Seal
// sets them.
struct FixtureObject {
    MdMapObject obj;
    std::vector<int32_t> xy;
    std::u16string name;
    int layer;
};

struct FixtureMap {
    std::vector<FixtureObject> objects;
    // Counts objects handed to visitors, including one that cancels the walk. It is not reset
    // between walks.
    int visits = 0;

    // xy is a flat list of x, y pairs and must hold at least one, since Seal reads the first pair
    // unchecked.
    void Add(int layer, int32_t kind, int32_t classCode, std::vector<int32_t> xy, std::u16string name = u"",
             uint32_t attr = 0, int32_t oneWay = 0)
    {
        FixtureObject f{};
        f.xy = std::move(xy);
        f.name = std::move(name);
        f.layer = layer;
        f.obj.kind = kind;
        f.obj.classCode = classCode;
        f.obj.attr = attr;
        f.obj.oneWay = oneWay;
        objects.push_back(std::move(f));
    }
    // Pointers into the vectors are fixed once all objects are added.
    void Seal()
    {
        // Adding after this can move the records, and a short name may be stored inside its string
        // object, so o.name could then point to freed memory. Call Seal again after a later Add.
        for (FixtureObject& f : objects) {
            MdMapObject& o = f.obj;
            o.xy = f.xy.data();
            // Two numbers make a point: 8 numbers give a count of 4.
            o.count = (int32_t)f.xy.size() / 2;
            o.minX = o.maxX = f.xy[0];
            o.minY = o.maxY = f.xy[1];
            for (int i = 0; i < o.count; i++) {
                o.minX = std::min(o.minX, f.xy[2 * i]);
                o.maxX = std::max(o.maxX, f.xy[2 * i]);
                o.minY = std::min(o.minY, f.xy[2 * i + 1]);
                o.maxY = std::max(o.maxY, f.xy[2 * i + 1]);
            }
            // An empty name becomes a null pointer, not a pointer to an empty text.
            o.name = f.name.empty() ? nullptr : reinterpret_cast<const uint16_t*>(f.name.c_str());
        }
    }

    static int32_t Collect(void*, int category, const ViewTransform*, int32_t* tiles, int32_t* count)
    {
        // The view is ignored: category 1 gives tile 101 wherever the map is looked at.
        tiles[0] = 100 + category;
        *count = 1;
        return 0;
    }
    static int32_t Visit(void* user, int32_t, int layer, const ViewTransform*, MdItemFilter, MdObjectVisitor visit,
                         void* ctx)
    {
        FixtureMap* m = static_cast<FixtureMap*>(user);
        // The tile number, view and filter are ignored; objects come by layer alone, in the order
        // they were added.
        for (const FixtureObject& f : m->objects) {
            if (f.layer != layer) continue;
            m->visits++;
            if (visit(ctx, &f.obj)) return MD_ERR_CANCELLED;
        }
        return 0;
    }
    static void* Alloc(void*, uint32_t n) { return std::calloc(1, n); }
    static void Release(void*, void* p) { std::free(p); }

    MdMapSource Source()
    {
        static const MdMapSourceOps ops = {
            .collectTiles = Collect,
            .visitLayer = Visit,
            .alloc = Alloc,
            .release = Release,
        };
        // Carries a pointer to this map, so the map must stay in place while the source is used.
        return MdMapSource{&ops, this};
    }
};
