// Files of the fuzz drivers: the inputs a driver writes for its reader or as seeds of a
// libFuzzer corpus, and the inputs that lead with a byte naming the reader they go to.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes N bytes as the file PATH (created or replaced); false when it cannot be opened.
inline bool qdx_fuzz_WriteFile(const std::string& path, const uint8_t* bytes, size_t n)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    if (n) std::fwrite(bytes, 1, n, f);
    std::fclose(f);
    return true;
}

inline bool qdx_fuzz_WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return qdx_fuzz_WriteFile(path, bytes.data(), bytes.size());
}

// The input whose first byte is KIND (its low eight bits) and the rest BODY.
inline std::vector<uint8_t> qdx_fuzz_WithKind(int kind, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> v(1 + body.size());
    v[0] = (uint8_t)kind;
    std::copy(body.begin(), body.end(), v.begin() + 1);
    return v;
}
