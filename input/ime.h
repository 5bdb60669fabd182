// Text input. So far: the region name dictionary ("tatotblx.pak" in the program folder), open
// from start-up to shut-down, with its district selection and follower lookup; the five-stroke
// table of the stroke keyboard; and the follow-on characters of the phrase library. Both
// tables are generated at build time from Debian's rime data and are read-only.
//
// The module's state is one record, InputState, in the block the engine context allocates
// for it (NaviContext::input, qdx_ime_InputStateSize bytes, zeroed).
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/ime_dict_format.h"

struct QdxFile;
struct NaviContext;

struct ImeFollower {
    uint16_t c, n;  // character, frequency
};

// The region name dictionary: the open file, its index, the selected district's character
// table and one first character's data. Every offset and count read from the file is checked
// against the file's size and these buffers before it is used.
struct ImeDictionary {
    QdxFile* file;   // open from start-up to shut-down; closed early by a damaged block
    int64_t size;
    uint8_t* index;  // indexCount entries of IME_DICT_INDEX_ENTRY_SIZE bytes (page allocation)
    int32_t indexCount;
    int32_t selection;     // -1 no district selected, 0 selected
    int32_t selectedEntry;
    uint32_t blockOffset;
    uint32_t dataArea;     // absolute offset of the selected block's data area
    uint32_t charCount;    // character entries held in charTable
    uint16_t cachedChar;   // 0 after a selection
    int32_t cachedEntry;   // -1 after a selection
    uint32_t cachedBytes;  // bytes of charData that came from the file
    uint8_t blockHeader[IME_DICT_BLOCK_HEADER_SIZE];
    uint8_t charTable[IME_DICT_CHAR_TABLE_MAX];
    uint8_t charData[IME_DICT_CHAR_DATA_MAX];
    ImeFollower distinct[IME_DICT_DISTINCT_MAX];  // the one-character lookup's distinct followers
};

// Everything of the text input, one record in the engine context's input block.
struct InputState {
    ImeDictionary dict;
};

// The bytes of the context's input block; a build error when InputState outgrows it.
size_t qdx_ime_InputStateSize();
// The input state of the current engine context, or null before the context is built.
InputState* qdx_ime_State();

// Result codes of opening the dictionary.
enum : int {
    IME_DICT_OK = 0,
    IME_DICT_CANNOT_OPEN = -1,
    IME_DICT_NO_MEMORY = -2,  // the index memory (or the input block) cannot be had
    IME_DICT_BAD_HEADER = -3, // not "MKFPV1", or an index that does not fit the file
};

// Opens the dictionary at a program path (an open one is closed first); one of the codes above.
int qdx_ime_OpenNameDictionary(const char* path);
void qdx_ime_CloseNameDictionary();
// The dictionary state; a closed, empty one before the context is built.
const ImeDictionary* qdx_ime_Dictionary();
// Selects a district for the lookups: the address of its index entry's region field, or null
// when no dictionary is open, the code is not in the index or its block cannot be read. A block
// whose header is not "MKFTL2" closes the dictionary until it is opened again.
const uint8_t* qdx_ime_SelectDictionaryRegion(int32_t districtCode);
// The characters that follow text (1 to 3 characters) in the selected district: at most
// capacity - 1 of them written to out and terminated; *count gets how many were found (it may
// pass capacity - 1). Returns min(found, capacity - 1); 0 with nothing found, no district
// selected, capacity below 2 or a text of another length.
int qdx_ime_GetNextCharCandidates(const uint16_t* text, int capacity, uint16_t* out, int* count);

// Five-stroke table. Codes are 'h' horizontal, 'i' vertical, 'j' left-falling, 'k' dot,
// 'l' turning. Layout: u32 entry count, u32 character count, then per entry 6 bytes of code
// string (1 to 5 codes, zero-terminated), u16 first character index, u16 character count,
// then the UCS-2 characters. Entries are sorted by code string in byte order and their
// characters follow each other without gaps, so every prefix names one contiguous run.
constexpr int IME_STROKE_MAX_CODES = 5;
constexpr size_t IME_STROKE_HEADER_SIZE = 8;
constexpr size_t IME_STROKE_ENTRY_SIZE = 10;

struct StrokeTable {
    const uint8_t* data;    // the layout above
    size_t size;
    const uint16_t* chars;  // the character array of data as 16-bit values, for the lists
};

// The table built into the program.
StrokeTable qdx_ime_BuiltinStrokeTable();
// The index of the first entry not below codes (the entry count when none): exact match of
// the binary search, else the last probed entry, moved one on when codes compare greater.
// -1 for a table whose header does not fit its size.
int qdx_ime_FindStrokeEntry(const StrokeTable* table, const char* codes);
// The characters whose stroke sequence begins with codes (1 to 5 of h..l), or null with
// *count 0 when none do, codes are empty or too long, or the table is damaged (a run
// outside the character array).
const uint16_t* qdx_ime_LookupStrokeCandidates(const StrokeTable* table, const char* codes, int* count);

// Follow-on characters. The outside phrase library is called as (character, capacity, buffer,
// mode) and returns how many characters it wrote from the start of buffer; the caller's
// buffer holds IME_FOLLOW_ON_MAX characters.
constexpr int IME_FOLLOW_ON_MAX = 50;
using PhraseLibraryNextChars = int (*)(uint16_t ch, int capacity, uint16_t* buffer, int mode);

// Our phrase library: up to min(capacity, 50) characters that most often follow ch inside a
// word, most frequent first; 0 for an unknown character or a capacity below 1.
int qdx_ime_PhraseNextChars(uint16_t ch, int capacity, uint16_t* buffer, int mode);
// Fills the follow-on buffer through a phrase library and returns the count clamped to 0..50,
// whatever the library claims.
int qdx_ime_GetFollowOnChars(PhraseLibraryNextChars library, uint16_t ch, uint16_t (&buffer)[IME_FOLLOW_ON_MAX]);

// Handwriting ink: pad client coordinates; (-1, -1) ends a stroke, (-2, -2) ends the ink.
struct InkPoint {
    int16_t x, y;
};
constexpr int IME_INK_MAX = 1024;           // raw points of one character
constexpr int IME_INK_RECOGNIZED_MAX = 800;  // raw points the recogniser is given
constexpr int IME_RECOGNIZER_WORK_SIZE = 50000;
constexpr int IME_RECOGNIZER_MAX_CANDIDATES = 17;

// Ends the raw ink for recognition after at most limit points: a stroke cut by the limit is
// ended with (-1, -1) there (taking the place of its last kept point when needed), then
// (-2, -2). ink must hold count + 2 points. Returns the index of the (-2, -2).
int qdx_ime_EndInkForRecognition(InkPoint* ink, int count, int limit);

// The handwriting recogniser library: the five entry points the handwriting pads call. The
// handle is the address of the caller's work buffer of IME_RECOGNIZER_WORK_SIZE bytes (8-byte
// aligned), which holds all of the recogniser's state.
struct RecognizerLibrary {
    // Prepares the recogniser in the work buffer; 0 on success.
    int (*HWRInitialize)(void* work, int a, int b, int c);
    void (*HWRRelease)(void* work);
    int (*GetRAMSize)();
    // The points of the stroke starting at first, in the recogniser's form, ending with a
    // point whose x is -1; null without a prepared recogniser or a stroke end within the ink limit.
    const InkPoint* (*POS)(void* handle, const InkPoint* first);
    // Recognises ink (strokes ended by (-1, -1), ink by (-2, -2)); returns the candidate count
    // followed by the candidate codes, best first (at most most candidates, at most 17).
    const uint16_t* (*SUB)(void* handle, int mode, int most, const InkPoint* ink);
};

// Zinnia with Debian's simplified-Chinese model.
extern const RecognizerLibrary IME_ZINNIA_RECOGNIZER;
