// The warning point ahead on the vehicle's map screens and the user's last input, as the
// frame composer, the voice and the application's timer reach them.
#pragma once

#include <cstdint>

struct WarningPointResult;

// Last step of every composed map frame: scans, tracks and draws the warning point ahead.
void qdx_scr_UpdateWarningPoints(int8_t eventPanel);
// The scan's record for the spoken warning; returns the scan state (11: none).
int32_t qdx_scr_GetWarningPoint(WarningPointResult* out);
void qdx_scr_ResetWarningPoints();
// The picture of a warning kind (1..13) and speed limit: 0 for none.
int32_t qdx_scr_WarningPicture(int32_t kind, int32_t limitKmh);
// How many of the approach bar's segments show at a distance, against the first one seen.
int32_t qdx_scr_WarningBarSegments(double startDistance, double distance, int32_t segments);

uint32_t qdx_scr_NoteUserActivity();
void qdx_scr_ClearUserActivity();
// True once per minute without input while the vehicle drives faster than 15 km/h.
int32_t qdx_scr_IdleWhileDriving();
// Hands the timer's idle test and the warning reset to the application.
void qdx_scr_InstallMapPointServices();
