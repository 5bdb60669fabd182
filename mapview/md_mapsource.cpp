// The frame passes' map source over the map data store: tile lists at the data level of
// the view's scale, and the parts of a tile's layer as the map data decodes them (into the
// map view's working buffers), turned into map objects. Tiles whose layer holds 0 or more than
// 3000 items are skipped whole, which bounds the work of one tile.
#include <climits>

#include "mapdata/geo.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_items.h"
#include "mapview/md_internal.h"

namespace {

const int kMaxItems = 3000;
static_assert((int)MD_MAX_PART_POINTS == (int)MDB_MAX_PART_POINTS, "the drawer's part limit is the decoder's");

// In 3D the visible ground is a trapezoid turned with the heading; of the tiles meeting its
// bounding box only those that meet the trapezoid itself are read.
void KeepTilesOnGround(const ViewTransform* view, int32_t* tiles, int32_t* count)
{
    GeoPoint ring[5];
    for (int i = 0; i < 5; i++) ring[i] = GeoPoint{view->groundX[i], view->groundY[i]};
    int32_t kept = 0;
    for (int32_t i = 0; i < *count; i++) {
        int32_t x0, y0, x1, y1;
        qdx_mdb_TileRectOfId(tiles[i], &x0, &y0, &x1, &y1);
        if (qdx_geo_RectPolygonRelation(x0, y0, x1, y1, 5, ring) != 0) tiles[kept++] = tiles[i];
    }
    *count = kept;
}

int32_t Collect(void* user, int category, const ViewTransform* view, int32_t* tiles, int32_t* count)
{
    MapDataStore* s = static_cast<MapDataStore*>(user);
    int32_t cap = *count;
    int32_t level = qdx_mdb_ScaleToLevel(view->scale, nullptr);
    // The visible ground's bounding box in 3D, the visible rectangle otherwise. Areas and
    // points start on level 2, whose tiles stand in for level 1.
    for (int32_t l = level; l <= 2 || l == level; l++) {
        *count = cap;
        int32_t rc = qdx_mdb_CollectTilesInRect(s, category >= 1 && category <= 4 ? category : 0, l, view->geoMinX,
                                                view->geoMinY, view->geoMaxX, view->geoMaxY, count, tiles);
        if (rc == MDB_OK && view->mode == MD_VIEW_3D) KeepTilesOnGround(view, tiles, count);
        if (rc == MDB_OK && *count > 0) return 0;
        if (l >= 2) break;
    }
    *count = 0;
    return MD_ERR_NO_TILES;
}

// A decoded part as the frame passes see it.
void ToMapObject(const MdbLayerPart& p, MdMapObject* o)
{
    *o = MdMapObject{};
    o->kind = p.kind;
    o->classCode = p.classCode;
    o->attr = p.attr;
    o->oneWay = p.oneWay;
    o->xy = p.xy;
    o->count = p.count;
    o->minX = p.minX, o->minY = p.minY, o->maxX = p.maxX, o->maxY = p.maxY;
    o->name = p.name;
    o->nameText = p.name ? nullptr : p.nameText;
    o->nameChars = p.name ? 0 : p.nameChars;
}

}  // namespace

void qdx_md_MapObjectOfPart(const MdbLayerPart* part, MdMapObject* obj) { ToMapObject(*part, obj); }

namespace {

struct LayerWalk {
    MdItemFilter keepItem;
    MdObjectVisitor visit;
    void* ctx;
};

bool KeepItem(void* user, int32_t kind, int32_t classCode)
{
    const LayerWalk* w = static_cast<const LayerWalk*>(user);
    return w->keepItem(w->ctx, kind, classCode) != 0;
}

int32_t VisitPart(void* user, const MdbLayerPart* part)
{
    const LayerWalk* w = static_cast<const LayerWalk*>(user);
    MdMapObject o;
    ToMapObject(*part, &o);
    return w->visit(w->ctx, &o) ? MD_ERR_CANCELLED : 0;
}

const int kRoadLayer = 2;

// Beside the side edges of a 3D view's screen by 8 pixels (see qdx_md_GroundSideEdges): a
// ground point is its turned map offsets floored, a crossing of the near row is cut to whole
// units and a pixel is rounded, each costing less than a pixel, so a road part whose box lies
// wholly beyond one of these edges has its screen box off the screen, and is culled before it
// draws or labels anything.
const double kSideMargin = 8;

// The frame draws nothing of a part whose box misses its view's geographic box, so such a
// part is passed over before its points are decoded; in 3D, whose visible ground is a
// trapezoid within that box, so is a road part beside the ground.
int32_t VisitLayer(void* user, int32_t tile, int layer, const ViewTransform* view, MdItemFilter keepItem,
                   MdObjectVisitor visit, void* ctx)
{
    MapViewScratch* sc = qdx_md_Scratch();
    if (!sc) return MD_ERR_NOT_READY;
    LayerWalk w{keepItem, visit, ctx};
    GeoRect keep{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    MdbKeepEdge edges[2];
    int edgeCount = 0;
    if (view) {
        keep = GeoRect{view->geoMinX, view->geoMinY, view->geoMaxX, view->geoMaxY};
        if (layer == kRoadLayer) edgeCount = qdx_md_GroundSideEdges(view, kSideMargin, edges);
    }
    // The road pass copies out only the names of the roads it labels.
    sc->parts.roadNamesInBlock = layer == kRoadLayer;
    const int32_t rc = qdx_mdb_VisitLayerPartsInArea(static_cast<MapDataStore*>(user), tile, layer, kMaxItems, &keep,
                                                     edges, edgeCount, keepItem ? KeepItem : nullptr, &sc->parts,
                                                     VisitPart, &w);
    sc->parts.roadNamesInBlock = false;
    return rc;
}

void* Alloc(void* user, uint32_t n) { return qdx_mdb_Alloc(static_cast<MapDataStore*>(user), n); }
void Release(void* user, void* p) { qdx_mdb_Free(static_cast<MapDataStore*>(user), p); }

const MdMapSourceOps kMapDataOps = {
    .collectTiles = Collect,
    .visitLayer = VisitLayer,
    .alloc = Alloc,
    .release = Release,
};

}  // namespace

MdMapSource qdx_md_MapDataSource(MapDataStore* store) { return MdMapSource{store ? &kMapDataOps : nullptr, store}; }
