// The engine context that GPS calls made outside a started program (tests, benchmarks, fuzz
// drivers) reach, since the GPS input keeps its record in a block of the context.
#pragma once

#include "base/navi_context.h"
#include "positioning/gps.h"

#include <cstdio>
#include <cstdlib>

// A GPS record that a test gives an engine context and ends with itself: a context the test
// made (a member, a local) goes with its owner, and a record left in it would be lost.
class GpsTestRecord {
public:
    GpsTestRecord() = default;
    GpsTestRecord(const GpsTestRecord&) = delete;
    GpsTestRecord& operator=(const GpsTestRecord&) = delete;
    ~GpsTestRecord() { Release(); }

    // Gives ctx a record of this holder's when it has none (one it has is left alone).
    void Attach(NaviContext* ctx)
    {
        Release();
        if (ctx->gps) return;
        void* block = std::malloc(qdx_gps_ModuleSize());
        made_ = qdx_gps_CreateModule(block, qdx_gps_ModuleSize());
        if (!made_) {
            std::free(block);
            return;
        }
        ctx_ = ctx;
        ctx->gps = made_;
    }
    // Stops the record's workers and frees it; the context no longer points at it.
    void Release()
    {
        if (!made_) return;
        if (ctx_->gps == made_) ctx_->gps = nullptr;
        // A worker that would not end keeps its record: left allocated, not freed under it.
        if (qdx_gps_DestroyModule(made_)) std::free(made_);
        made_ = nullptr;
        ctx_ = nullptr;
    }

private:
    NaviContext* ctx_ = nullptr;
    GpsModule* made_ = nullptr;
};

namespace gpstest {
inline NaviContext& OwnContext()
{
    static NaviContext own{};
    return own;
}
}  // namespace gpstest

// The current engine context, or the tests' own, made current when none is.
inline NaviContext* GpsTestCurrentContext()
{
    NaviContext* ctx = qdx_md_GetNaviContext();
    if (!ctx) {
        ctx = &gpstest::OwnContext();
        qdx_md_SetNaviContext(ctx);
    }
    return ctx;
}

// The engine context the GPS calls of a test reach: the current one, or the tests' own,
// given a record when it has none. Any other context comes with its record (a program's, or
// a GpsTestRecord its test holds): one made here for it would be lost with it.
inline NaviContext* GpsTestContext()
{
    NaviContext* ctx = GpsTestCurrentContext();
    if (!ctx->gps) {
        if (ctx != &gpstest::OwnContext()) {
            std::fprintf(stderr, "GpsTestContext: the current context has no GPS record; give it one with a GpsTestRecord\n");
            std::abort();
        }
        // The tests' own context lives as long as the process, and so does its record.
        static GpsTestRecord* record = new GpsTestRecord;
        record->Attach(ctx);
    }
    return ctx;
}
