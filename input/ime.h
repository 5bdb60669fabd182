// Text input. So far only the input-method dictionary ("tatotblx.pak" in the program
// folder), opened when the main window is made and closed when it closes.
// The dictionary's contents are read by the name input of this module; until that comes the
// file is only held open and its size known.
#pragma once

#include <cstdint>

struct QdxFile;

struct ImeDictionary {
    QdxFile* file;  // open while the main window is up
    int64_t size;
};

// Opens the dictionary at a program path; 1 when it is open, 0 when it is missing or empty.
// An already open dictionary is closed first.
int qdx_ime_OpenNameDictionary(const char* path);
void qdx_ime_CloseNameDictionary();
const ImeDictionary* qdx_ime_Dictionary();
