// The largest single allocation a test program asks for while the probe is armed. A request
// above the ceiling is refused as if memory had run out (std::bad_alloc), so a reader that
// takes a size from a file without checking it fails its test at once instead of taking
// gigabytes. Link tests/alloc_probe.cpp into the test program to use it.
#pragma once

#include <cstddef>

struct AllocProbe {
    // Arms the probe for the life of the object: the ceiling in bytes, the peak from zero.
    explicit AllocProbe(size_t ceiling);
    ~AllocProbe();
    size_t Peak() const;
};
