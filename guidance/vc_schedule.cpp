// Whether a spoken guidance prompt is due at this position update, and its items: the
// distance prompt of the band the next maneuver lies in, the maneuver's sentence, and a
// maneuver that follows close behind it. Bands are 100 m wide; a prompt is spoken in the
// first half of a band that is a step of the speed class's profile, once per maneuver.
//
// Guidance sets itself up anew on a new route, a reset or a jump of the vehicle (its count of
// initialisations moves, or its update mode is non-zero); the scheduler's memory of the last
// prompted maneuver starts over then, so that the maneuver ahead after a jump is announced
// at once rather than at a step band the jump may have left behind. Its tables and state
// live in the voice record.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/navi_context.h"
#include "base/navi_display.h"
#include "base/navi_position.h"
#include "guidance/gd_internal.h"
#include "guidance/vc_internal.h"
#include "mapdata/geo.h"

namespace {


bool DemoRunning(const NaviContext* ctx) { return ctx->displayOptions && ctx->displayOptions->demoState == 2; }

int32_t Unit(const NaviContext* ctx)
{
    int32_t u = ctx->displayOptions ? ctx->displayOptions->distanceUnit : 0;
    return u == 7 ? 0 : u;
}

double UnitFactor(int32_t unit) { return unit == 6 ? 3.2808 : unit == 8 ? 1.0936 : 1.0; }

const PromptDistanceTable* TableFor(const VoiceState* v, int32_t unit)
{
    for (const PromptDistanceTable& t : v->prompt.tables)
        if (t.unit == unit && t.count > 0) return &t;
    return nullptr;
}

void ForgetLastPrompted(PromptState* p)
{
    p->lastNode = 0;
    p->lastTile = 0;
    p->mark = -1;
    p->lastType = 14;
    p->lastSubType = 0;
}

// Starts the memory over when guidance was set up anew since the last call.
void FollowGuidanceResets(NaviContext* ctx, VoiceState* v)
{
    GuidanceState* gd = ctx->guidance;
    PromptState* p = &v->prompt;
    if (!p->initialised || gd->inits != p->seenInits || gd->updates < p->seenUpdates) {
        qdx_gd_ResetPromptState(ctx);
        ForgetLastPrompted(p);
        p->initialised = true;
    }
    p->seenInits = gd->inits;
    p->seenUpdates = gd->updates;
}

bool Qualifies(const Maneuver& m) { return m.distance >= 0 && !(m.type == 13 && !(m.subType & 0x8000)); }

void Remember(PromptState* p, const Maneuver& m)
{
    p->lastNode = m.node;
    p->lastTile = m.incomingTile;
    p->lastType = (uint32_t)m.type;
    p->lastSubType = m.subType;
}

}  // namespace

int32_t qdx_gd_ResetPromptState(NaviContext* ctx)
{
    VoiceState* v = qdx_vc_State();
    if (!ctx || !ctx->guidance || !v) return -1;
    PromptState* p = &v->prompt;
    p->slots[0][0] = 0;
    p->slotIndex = 0;
    p->nearDone = 0;
    if (ctx->displayOptions) ctx->displayOptions->distanceUnit = 0;
    static const int16_t kSteps[3][4] = {{3, 5, 10, 20}, {3, 5, 10, 20}, {1, 3, 5, 10}};
    static const int16_t kLevels[4] = {0, 1, 2, 2};
    for (int i = 0; i < 3; i++) {
        PromptStepProfile& s = p->profiles[i];
        s = PromptStepProfile{};
        s.id = (int16_t)(3 - i);
        s.count = 4;
        for (int k = 0; k < 4; k++) {
            s.steps[k] = kSteps[i][k];
            s.levels[k] = kLevels[k];
        }
    }
    PromptDistanceTable& t = p->tables[0];
    t = PromptDistanceTable{};
    t.unit = 0;
    t.count = 23;
    for (int j = 0; j <= 20; j++) t.rows[j] = PromptDistanceRow{(int16_t)(100 * j), (int16_t)(100 * j + 100), 131 + j};
    t.rows[21] = PromptDistanceRow{2100, 2300, 151};
    t.rows[22] = PromptDistanceRow{2300, 32767, GD_PROMPT_FAR};
    p->tables[1] = t;
    p->tables[1].unit = 6;
    p->tables[2] = t;
    p->tables[2].unit = 8;
    return 0;
}

int32_t qdx_gd_PromptStepForDistance(NaviContext* ctx, int32_t distance, int32_t* row)
{
    if (row) *row = -1;
    VoiceState* v = qdx_vc_State();
    if (!ctx || !v) return -1;
    int32_t unit = Unit(ctx);
    const PromptDistanceTable* t = TableFor(v, unit);
    if (!t) return -1;
    int32_t d = (int32_t)(distance * UnitFactor(unit));
    if (d <= t->rows[0].from) return -1;
    if (d > t->rows[t->count - 1].to) {
        if (row) *row = t->count - 1;
        return GD_PROMPT_FAR;
    }
    for (int32_t j = 0; j < t->count && j < 32; j++)
        if (d > t->rows[j].from && d <= t->rows[j].to) {
            if (row) *row = j;
            return t->rows[j].prompt;
        }
    return -1;
}

int32_t qdx_gd_IsPromptDue(NaviContext* ctx, int32_t speedClass, int32_t distance, int32_t speed)
{
    VoiceState* v = qdx_vc_State();
    if (!ctx || !v) return -1;
    if (DemoRunning(ctx)) {
        if (speed >= 360) return -1;
        if (speed > 108) speedClass = 3;
    }
    int32_t row = -1;
    int32_t prompt = qdx_gd_PromptStepForDistance(ctx, distance, &row);
    if (row < 0) return -1;
    for (const PromptStepProfile& s : v->prompt.profiles) {
        if (s.id != speedClass) continue;
        for (int k = 0; k < s.count && k < 8; k++) {
            if (s.steps[k] != row) continue;
            int32_t flags = qdx_vc_PromptFlags(ctx), level = s.levels[k];
            if ((level == 2 && (flags & 0x8000)) || (level == 1 && (flags & 0x4000)) || (level == 0 && (flags & 0x2000)))
                return -1;
            return prompt;
        }
        return -1;
    }
    return -1;
}

int32_t qdx_gd_FirstPromptDistance(NaviContext* ctx)
{
    VoiceState* v = qdx_vc_State();
    if (!ctx || !v) return -1;
    const PromptDistanceTable* t = TableFor(v, Unit(ctx));
    if (!t) return -1;
    for (int32_t j = 0; j < t->count && j < 32; j++)
        if (t->rows[j].prompt == GD_PROMPT_FAR) return t->rows[j].from;
    return -1;
}

int32_t qdx_gd_IsDistanceStepDue(NaviContext* ctx, int32_t distance, int32_t speed)
{
    int32_t r = distance % 100;
    if (r >= 1 && r <= 50) return 1;
    return ctx && DemoRunning(ctx) && speed >= 180 && r >= 1 && r <= 100 ? 1 : 0;
}

int32_t qdx_gd_SchedulePrompts(NaviContext* ctx, VoiceItem* items, int32_t capacity, int32_t force)
{
    VoiceState* v = qdx_vc_State();
    if (!ctx || !ctx->guidance || !ctx->position || !items || capacity < 2 || !v) return 0;
    FollowGuidanceResets(ctx, v);
    PromptState* p = &v->prompt;
    const CurrentPosition* pos = ctx->position;
    if (qdx_loc_MatchClass(pos) != 2 || qdx_loc_RouteRelation(pos) != 1) return 0;
    // km/h; while the demonstration drives, its step distance x 3.6, as the simulation sets it.
    int32_t speed = DemoRunning(ctx) ? pos->speed : pos->speed / 1000;
    if (DemoRunning(ctx) && speed >= 360) return 0;
    // The destination was reached by the update before this call, which cleared the window:
    // its sentence is due now. Within the window it is spoken only from 5 m above the arrival
    // distance down to it, a stretch a car at a fix a second mostly drives past unheard.
    GuidanceState* gd = ctx->guidance;
    if (gd->arrivalPending) {
        gd->arrivalPending = false;
        const Maneuver m = gd->arrival;
        if (gd->arrivalReinits != gd->reinits || p->mark == 174) return 0;
        int32_t n = qdx_gd_ComposeManeuverPrompt(ctx, &m, 0, 0, items, capacity);
        if (n > 0) p->mark = 174;
        return n;
    }
    int32_t textMode = qdx_vc_UsesTtsVoice() == 1 ? 1 : 0;
    p->slotIndex = 0;

    const GuidanceOutput& out = ctx->guidance->output;
    int32_t count = out.count < 0 ? 0 : out.count > GD_MAX_MANEUVERS ? GD_MAX_MANEUVERS : out.count;
    if (count == 0) return 0;
    int32_t chosen = -1;
    for (int32_t i = 0; i < count && chosen < 0; i++)
        if (Qualifies(out.maneuvers[i])) chosen = i;
    bool qualified = chosen >= 0;
    if (!qualified) chosen = count - 1;
    const Maneuver& m = out.maneuvers[chosen];
    int32_t D = m.distance;
    int32_t farLimit = qdx_gd_FirstPromptDistance(ctx);
    if (farLimit < 0) return 0;

    bool lastIsPlainType13 = p->lastType == 13 && !(p->lastSubType & 0x8000);
    bool sameJunction = m.node == p->lastNode && m.incomingTile == p->lastTile;
    bool isNew = force || ctx->guidance->mode != 0 ||
                 (!lastIsPlainType13 && (!sameJunction || m.subType != p->lastSubType));
    if (isNew) {
        // Still at the junction just prompted: wait until the vehicle has left it.
        if (D > qdx_gd_ArrivalMetres(ctx) + 20 && m.type != GD_MANEUVER_ROUTE_POINT && p->lastNode > 0 &&
            qdx_geo_Distance(pos->x, pos->y, p->lastX, p->lastY) < 30.0)
            return 0;
        p->nearDone = 0;
    }
    if (!sameJunction) {
        Remember(p, m);
        p->lastX = m.point.x;
        p->lastY = m.point.y;
        if (D > farLimit || !qualified) {
            bool silent = p->mark > farLimit;
            p->mark = D;
            if (silent) return 0;
        } else {
            p->mark = D;
        }
    }

    // The destination: its sentence once, close to it.
    if (m.type == GD_MANEUVER_ROUTE_POINT && m.node == -1 && D < qdx_gd_ArrivalMetres(ctx) + 10) {
        if (D >= qdx_gd_ArrivalMetres(ctx) + 5) return 0;
        int32_t target = m.subType != 0 ? 166 : 174;
        if (p->mark == target) return 0;
        int32_t n = qdx_gd_ComposeManeuverPrompt(ctx, &m, 0, 0, items, capacity);
        if (n > 0) p->mark = target;
        return n;
    }

    RoadLinkInfo* link = &v->link;
    if (!ctx->mapDataStore || qdx_gd_ReadRoadLink(ctx->mapDataStore, pos->tile, pos->link, link) != 0) return 0;
    int32_t speedClass = qdx_gd_LinkSpeedClass(link->speedKmh, link->fast);

    int32_t P = -1;
    if (isNew) {
        if (D > farLimit || !qualified) {
            items[0] = VoiceItem{textMode, GD_PROMPT_FAR};
            Remember(p, m);
            p->mark = D;
            return 1;
        }
        if (D <= 0) return 0;
        P = qdx_gd_PromptStepForDistance(ctx, D, nullptr);
        if (p->nearEnable && D < 30 && !p->nearDone) {
            p->nearDone = 1;
            return qdx_gd_ComposeManeuverPrompt(ctx, &m, 1, 0, items, capacity - 1);
        }
    } else {
        if (p->nearEnable && D < 30 && !p->nearDone && (!DemoRunning(ctx) || speed < 108)) {
            p->nearDone = 1;
            return qdx_gd_ComposeManeuverPrompt(ctx, &m, 1, 0, items, capacity - 1);
        }
        if (D < 40) return 0;
        if (D > farLimit || !qualified) {
            int32_t flags = qdx_vc_PromptFlags(ctx), interval = flags & 0xFF;
            if (interval == 0 || D < farLimit + 1200 || p->mark - D < interval * 1000) return 0;
            items[0] = VoiceItem{textMode, GD_PROMPT_FAR};
            Remember(p, m);
            p->mark = D;
            return (flags & 0x8000) ? 0 : 1;
        }
        if (!qdx_gd_IsDistanceStepDue(ctx, D, speed)) return 0;
        P = qdx_gd_IsPromptDue(ctx, speedClass, D, speed);
        if (P < 0) return 0;
        if (sameJunction && std::abs(P - p->mark) < 2) return 0;
        if ((m.type == 6 || (m.type == 13 && ((m.subType & 0xF) == 4 || (m.subType & 0xF) == 8))) && P != 141)
            return 0;
    }
    if (P < 0) return 0;

    items[0] = VoiceItem{textMode, P};
    int32_t composed = qdx_gd_ComposeManeuverPrompt(ctx, &m, 0, 0, items + 1, capacity - 1);
    if (composed <= 0) return 0;
    int32_t n = 1 + composed;

    // A maneuver close behind this one is said in the same breath.
    int32_t gap, reach;
    if (speedClass == 1) {
        gap = 200;
        reach = 400;
    } else if (speedClass == 2 || speedClass == 3) {
        gap = 250;
        reach = 650;
    } else {
        return -1;
    }
    if (chosen + 1 < count) {
        const Maneuver& next = out.maneuvers[chosen + 1];
        const Maneuver& second = out.maneuvers[count > 1 ? 1 : 0];
        bool secondPlain13 = second.type == 13 && !(second.subType & 0x8000);
        if (m.type != GD_MANEUVER_ROUTE_POINT && next.distance - D < gap && next.distance < reach &&
            !(m.type == 4 && next.type == 5) && !secondPlain13 && n + 2 <= capacity) {
            int32_t keep = n;
            if (textMode) {
                p->slotIndex = 1;
                n--;
            }
            items[n] = VoiceItem{textMode, GD_PROMPT_LINK};
            int32_t more = qdx_gd_ComposeManeuverPrompt(ctx, &next, 0, 1, items + n + 1, capacity - n - 1);
            if (more <= 0) return 0;
            n += 1 + more;
            (void)keep;
        }
    }
    if (P == 136 && n < capacity) items[n++] = VoiceItem{textMode, GD_PROMPT_AFTER_500};
    p->mark = P;
    Remember(p, m);
    return n;
}

int32_t qdx_gd_CollectPromptItems(NaviContext* ctx, VoiceValue* values, int32_t capacity, int32_t force)
{
    VoiceItem items[GD_PROMPT_ITEMS];
    int32_t cap = capacity < GD_PROMPT_ITEMS ? capacity : (int32_t)GD_PROMPT_ITEMS;
    if (!values || cap <= 0) return 0;
    int32_t n = qdx_gd_SchedulePrompts(ctx, items, cap, force);
    if (n <= 0) return 0;
    for (int32_t i = 0; i < n; i++) values[i] = items[i].value;
    return n;
}
