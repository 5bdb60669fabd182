// The map file fuzz target, shared by the libFuzzer entry and the mutation loop driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

int qdx_fuzz_MapFileInput(const uint8_t* data, size_t size);
// The files of the small map the inputs replace, in the order byte 0 selects them.
const std::vector<std::vector<uint8_t>>& qdx_fuzz_MapSeeds();
