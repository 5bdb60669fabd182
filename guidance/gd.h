// Guidance: maneuvers, route following, prompts and voice output.
#pragma once

#include <cstdint>

// Bytes of the module's state record; start-up allocates exactly this much, zeroed, and the
// settings file's size stamp adds it in, so the value stays fixed whatever the record holds.
uint32_t qdx_gd_GuidanceStateSize();

struct NaviContext;

// Clears the guidance state and publishes the guidance output in the context.
void qdx_gd_InitGuidance(NaviContext* ctx);
// One guidance update; mode 1 re-initialises from the planned route and the position.
void qdx_gd_UpdateGuidance(int32_t mode);
// Guidance updates run since start (diagnostics and tests), and those with mode 1.
uint32_t qdx_gd_UpdateCount();
uint32_t qdx_gd_ReinitCount();
// Route progress for the position continuation: mode 1 locates (x, y) on the route within
// the distance, mode 0 advances it by the distance. 0 done, 1 no route guidance data, -1
// not on the route or at its end. Until route following comes there is no guidance data.
int32_t qdx_gd_TrackRouteProgress(int32_t distance, int32_t mode, int32_t* x, int32_t* y, int32_t reserved,
                                  int (*accept)(int32_t kind));
// Simulated driving along the planned route (the route demonstration).
int32_t qdx_gd_StartSimulation();
int32_t qdx_gd_StepSimulation(int32_t speed, int32_t* out);
int32_t qdx_gd_StopSimulation();
