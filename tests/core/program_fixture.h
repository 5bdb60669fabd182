// A program folder the whole start-up accepts: the small test map with its sub-files, the
// layout and colour containers of the given screen sizes, the demo folder's fonts (built by
// the font tool with the tests), and the other data files that start-up only checks for
// (written empty: their readers are not part of these tests).
#pragma once

#include <string>
#include <utility>
#include <vector>

// Writes into hostFolder (created; an existing map there is replaced). False with a
// message when a part could not be written.
bool qdx_test_WriteProgramFolder(const std::string& hostFolder, const std::vector<std::pair<int, int>>& sizes,
                                 std::string* error);
// The names start-up checks besides the map and the layout container, for the cases that
// take one away.
const std::vector<std::string>& qdx_test_CheckedDataFiles();
