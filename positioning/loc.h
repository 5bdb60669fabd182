// Map matching: snapping GPS fixes to roads and publishing the current position.
#pragma once

#include <cstdint>

// Bytes of the module's state record; start-up allocates exactly this much, zeroed, and the
// settings file's size stamp adds it in, so the value stays fixed whatever the record holds.
uint32_t qdx_loc_MatchStateSize();
