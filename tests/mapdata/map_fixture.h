// Small maps written with the map writer for the store's tests: a few tiles on several
// levels in three level indexes, blocks of pseudo-random bytes of assorted sizes, a
// subdivided level-2 tile with level-1 tiles under it, a category and a district sub-file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

struct MapWriter;

struct FixtureBlock {
    int32_t tile;
    int32_t type;
    std::vector<uint8_t> bytes;
};

struct MapFixture {
    std::string folder;  // host folder the files are in
    std::vector<FixtureBlock> blocks;
    int32_t subdividedTile;  // a level-2 tile with level-1 blocks under it
    int32_t plainTile;       // a level-2 tile with blocks and no level-1 tiles
    // The level-1 tiles under subdividedTile: grid (0, 0) with types 0, 1, 2, 3, 5; (1, 2)
    // with 0, 2, 5; (3, 3) with 1 and 3 only.
    int32_t level1Tiles[3];
};

// Deterministic bytes that compress a little (a run-length-ish pattern over a seed).
std::vector<uint8_t> qdx_test_BlockBytes(uint32_t seed, size_t n);

// Builds the standard small map into a fresh folder (a name under the working folder, or an
// absolute path); blockScale
// multiplies the block sizes.
// extra: further blocks (for example real roads elsewhere on the globe) written with it.
MapFixture qdx_test_WriteSmallMap(const std::string& name, uint32_t blockScale = 1,
                                  const std::vector<FixtureBlock>* extra = nullptr);

// File helpers.
std::vector<uint8_t> qdx_test_ReadFile(const std::string& path);
void qdx_test_WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Every block pair {stored, inflated} of the block tables of one level in an index file's
// bytes (the row heads, which hold offsets, are left alone), changed in place by patch.
void qdx_test_PatchBlockPairs(std::vector<uint8_t>& indexFile, int level, void (*patch)(uint8_t* pair));
// Rewrites the main file's header through fn and signs it again (new check block).
void qdx_test_ResignHeader(const std::string& folder, void (*fn)(uint8_t* header));
