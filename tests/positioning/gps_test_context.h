// The engine context that GPS calls made outside a started program (tests, benchmarks, fuzz
// drivers) reach, since the GPS input keeps its record in a block of the context.
#pragma once

#include "base/navi_context.h"
#include "positioning/gps.h"

#include <cstdlib>

// The engine context the GPS calls of a test reach: the current one, or a context of the
// tests' own, given a GPS record when it has none. A record is never freed (a program's
// take-down of its context may end one, so each context gets its own).
inline NaviContext* GpsTestContext()
{
    static NaviContext own{};
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!ctx) {
        ctx = &own;
        qdx_md_SetNaviContext(ctx);
    }
    if (!ctx->gps) ctx->gps = qdx_gps_CreateModule(std::malloc(qdx_gps_ModuleSize()), qdx_gps_ModuleSize());
    return ctx;
}
