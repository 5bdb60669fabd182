// The accessor through which engine functions reach the engine context; start-up sets it.
#include "base/navi_context.h"

namespace {
NaviContext* g_context = nullptr;
}

NaviContext* qdx_md_GetNaviContext() { return g_context; }
void qdx_md_SetNaviContext(NaviContext* ctx) { g_context = ctx; }
