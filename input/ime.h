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

#include "base/navi_button.h"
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

struct InputState;  // the module's record (ime_internal.h)

// The bytes of the context's input block; a build error when InputState outgrows it.
size_t qdx_ime_InputStateSize();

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
// The number of strokes of a character of the table's set (GB 2312), 0 for any other.
int qdx_ime_StrokeCount(uint16_t code);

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

// ---- the text field and its input panel ----
//
// A search screen's text field (at most 19 characters) with the input panel under it: soft
// keyboards of letters and of digits with punctuation, the five-stroke keyboard with its
// candidate row, and the handwriting pads with their candidate cells. The panel's keys are
// buttons of the screen's button store, in the groups the screen's TextFieldState names. The
// field itself is the application's drawn edit line, reached with everything else the panel
// needs of the application through the ImeHostPort the application installs.

enum : int16_t {
    PANEL_HANDWRITING = 0,
    PANEL_LETTERS = 1,
    PANEL_DIGITS = 2,  // digits and punctuation
    PANEL_STROKES = 3,
};

// Screens with a text field whose behaviour differs.
constexpr int IME_SCREEN_KEYWORD_SEARCH = 770016;
constexpr int IME_SCREEN_NAME_EDIT = 800008;

constexpr int IME_FIELD_MAX_CHARS = 19;
constexpr int IME_FIELD_BUFFER = 22;  // wide characters of the set and read buffers
constexpr int IME_MAX_PADS = 15;
constexpr int IME_MAX_CELLS = 15;
constexpr int IME_STROKE_KEYS = 5;
constexpr int IME_STROKE_PAGE_MAX = 26;
constexpr uint32_t IME_WRITING_TIMER = 2;

// One screen's field record: 23 signed 16-bit values, nothing else (a hardware-key mapping
// copies it byte for byte). Button indexes are indexes into the screen's button store.
struct TextFieldState {
    int16_t kind;
    int16_t panelHidden;
    int16_t handwritingAreaCount;
    int16_t panelType;
    int16_t useEditWindow;
    int16_t buttonEnd;
    int16_t handwritingAreaButton;
    int16_t fieldButton;
    int16_t fieldButtonCount;
    int16_t functionKeyFirst, functionKeyCount;
    int16_t digitKeyFirst, digitKeyCount;
    int16_t punctKeyFirst, punctKeyCount;
    int16_t letterKeyFirst, letterKeyCount;
    int16_t letterKey2First, letterKey2Count;
    int16_t padFirst, padCount;
    int16_t candidateFirst, candidateCount;
};
static_assert(sizeof(TextFieldState) == 46, "the field record is 23 16-bit values");

// Key kinds of the panel.
enum : int {
    KEY_FUNCTION = 0,
    KEY_LETTER = 1,
    KEY_LETTER2 = 2,
    KEY_DIGIT = 3,
    KEY_PUNCT = 4,
    KEY_CANDIDATE = 5,
    KEY_STROKE = 6,
    KEY_STROKE_SPACE = 7,
    KEY_STROKE_CANDIDATE = 8,
    KEY_STROKE_PREV = 9,
    KEY_STROKE_NEXT = 10,
    KEY_NONE = 11,
};

// Hardware key codes the panel takes (indexes of the key table).
enum : int {
    IME_KEY_OK = 0,
    IME_KEY_BACKSPACE = 21,
    IME_KEY_DIGIT0 = 22,
    IME_KEY_LETTER_A = 32,
    IME_KEY_LETTER_Z = 57,
};

using ImeTextChanged = void (*)(const uint16_t* text);
using ImeInputModeChanged = void (*)(int panelHidden, int panelType);
using ImeSetFocusKey = void (*)(int index);
using ImeGetFocusKey = void (*)(int* index);
using ImeRedraw = void (*)();

// What the text input needs of the application. A null slot means the service is absent: the
// panel then does the least harmless thing (draws nothing, finds no follow-on characters).
struct ImeHostPort {
    // The drawn edit line of the field: placed on (x, y, width, height) of a surface; first:
    // reset it, caret index 19 and an empty text. Typing inserts a text at the caret and stops
    // where the text would no longer fit the width.
    void (*fieldCreate)(int x, int y, int width, int height, int surface, int first);
    void (*fieldDestroy)();
    void (*fieldSetText)(const uint16_t* text);
    void (*fieldGetText)(uint16_t* out, size_t cap);
    void (*fieldType)(const uint16_t* text);
    void (*fieldBackspace)();
    void (*fieldRedraw)();
    // Screens.
    int (*currentScreenId)();
    void (*redrawCurrentScreen)();
    void (*requestFullRedraw)();
    void (*clearButtonDrawFlags)();  // the next screen draws all its buttons afresh
    bool (*relayoutActive)();        // an orientation, skin or browse relayout is under way
    // Drawing on a surface: an inclusive rectangle with a fill and a border of width 1
    // (negative: none), a text centred in a rectangle, a picture with the standard colour key.
    void (*fillRect)(int x1, int y1, int x2, int y2, int32_t fill, int32_t border, int surface);
    void (*drawTextCentred)(int x1, int y1, int x2, int y2, const uint16_t* text, int32_t colour, int fontKind,
                            int surface);
    void (*drawPicture)(int x, int y, int w, int h, PictureRef picture, int surface);
    void (*drawLine)(int x1, int y1, int x2, int y2, int width, int32_t colour, int surface);
    // Simplified and traditional characters, in place.
    void (*toSimplified)(uint16_t* text);
    void (*toTraditional)(uint16_t* text);
    // The panel type remembered in the settings (the name edit screen keeps its own).
    void (*storePanelType)(int nameEdit, int32_t panelType);
    // The keyword search screen's keyword buffer and its search district.
    void (*setKeyword)(const uint16_t* text);
    void (*getKeyword)(uint16_t* out, size_t cap);
    int32_t (*searchDistrict)();
    // The writing-delay timer of the handwriting pads.
    void (*setTimer)(uint32_t id, uint32_t ms);
    void (*killTimer)(uint32_t id);
};

// Device configuration values of the text input.
struct ImeConfig {
    int textInputVariant;  // 0..5 (0: no handwriting)
    int traditionalText;   // 1: texts are shown in traditional characters
    int screenClass;
    int screenWidth;
    int screenHeight;
    int writingDelayMs;    // 500 until the configuration is read
    int sevenCells;        // the 480-wide landscape layouts show 7 candidate cells instead of 8
};

// Installs the application's services and configuration (start-up; tests install their own).
void qdx_ime_SetHostPort(const ImeHostPort* port, const ImeConfig* config);
// The follow-on library of every screen but the keyword search (ours by default).
void qdx_ime_SetPhraseLibrary(PhraseLibraryNextChars library);

// The text field controller.
int qdx_ime_InstallTextField(ScreenButton* buttons, TextFieldState* state, ImeTextChanged onTextChanged,
                             ImeInputModeChanged onInputModeChanged, ImeSetFocusKey setFocusKey,
                             ImeGetFocusKey getFocusKey, ImeRedraw redraw, int surface);
void qdx_ime_LayoutTextField();
void qdx_ime_RelayoutTextField(TextFieldState* state);
int qdx_ime_CloseTextField();
int qdx_ime_SetFieldText(const uint16_t* text);
// The installed field takes at most n characters (1..19; the field's own bound otherwise),
// for a screen that keeps no more of the text: typing stops there instead of the screen
// dropping the characters past it later. Install undoes it.
void qdx_ime_LimitFieldText(int n);
int qdx_ime_SetFieldTextCaret(const uint16_t* text);
// buffer holds at least 20 wide characters; 0 with an empty text when no field exists.
int qdx_ime_StoreFieldText(uint16_t* buffer);
void qdx_ime_ShowTextField(int x, int y, int width, int height, const uint16_t* text);
void qdx_ime_DrawTextField();
int qdx_ime_ShowEdit(int value);
// 1 when the last character key the panel took left the field's text as it was (the field
// was full, or the screen took the character back at its own limit): the next press of a
// multi-press key then has nothing of its own to take back.
int qdx_ime_LastKeyRefused();
// 1 while the digit keys type strokes (the stroke keyboard of a screen whose keys reach the
// panel): each press is a stroke of its own, not a step through the key's letters.
int qdx_ime_DigitKeysTypeStrokes();
// The change notification: every key of the panel ends with it.
void qdx_ime_RefreshCandidates();
// Characters in the field after the last change notification (screens may reset it), and the
// flag of the search key that makes the next notification reach the screen.
int qdx_ime_FieldTextLength();
void qdx_ime_SetFieldTextLength(int length);
int qdx_ime_SearchRequested();
void qdx_ime_ClearSearchRequested();

// The panel's keys.
int qdx_ime_PanelPenDown(int x, int y);
int qdx_ime_PanelPenUp(int x, int y);
int qdx_ime_PanelPenMove(int x, int y);
int qdx_ime_PanelKey(int code);
int qdx_ime_PanelKeyKind(int index);
int qdx_ime_DispatchPanelKey(int index);
int qdx_ime_MapKeyToPanelKey(int code);
void qdx_ime_PanelFunctionKey(int index);
void qdx_ime_PanelLetterKey(int index);
void qdx_ime_PanelLetterKey2(int index);
void qdx_ime_PanelDigitKey(int index);
void qdx_ime_PanelPunctKey(int index);
void qdx_ime_DrawPanel();

// The stroke keyboard's keys, set by the search-screen layout; -1 while no layout placed them.
void qdx_ime_SetStrokeKeys(int firstStrokeKey, int firstCandidateKey, int prevKey, int nextKey, int pageSize);
void qdx_ime_StrokeKey(int code);
void qdx_ime_StrokeBackspace();
void qdx_ime_PickStrokeCandidate(int key);
void qdx_ime_StrokePrevPage();
void qdx_ime_StrokeNextPage();
void qdx_ime_UpdateCandidatePageKeys();
// The typed codes (zero-terminated) and the page of the stroke row, for the screens' drawing.
const char* qdx_ime_TypedStrokes();
int qdx_ime_StrokePage();

// The candidate cells of the handwriting panel and the follow-on characters.
void qdx_ime_PickCandidate(int key);
void qdx_ime_EmptyCandidateCells();
// Cell i's character (0 when empty) and the number of cells holding one.
uint16_t qdx_ime_CandidateCell(int i);
int qdx_ime_CandidateCount();

// Handwriting: the recogniser (ours over zinnia unless another is set), the writing pads
// over the pad buttons of the handwriting area, and the ink of the current character. The
// panel's pen hooks hand the pads their pen events; the application's timer IME_WRITING_TIMER
// calls qdx_ime_OnWritingTimer.
void qdx_ime_SetRecognizer(const RecognizerLibrary* library);
int qdx_ime_LoadRecognizer();
void qdx_ime_UnloadRecognizer();
void qdx_ime_ShowHandwriting();  // paints the pads (after every screen redraw)
int qdx_ime_PadPenDown(int pad, int x, int y);  // pad client coordinates
int qdx_ime_PadPenMove(int pad, int x, int y);
int qdx_ime_PadPenUp(int pad, int x, int y);
void qdx_ime_OnWritingTimer();
// The raw ink of the current character and its point count, for the pads' drawing and tests.
const InkPoint* qdx_ime_RawInk(int* count);

// ---- the search screens' panel layout ----
//
// The panel is 114 consecutive buttons from the first panel index a, in this order (relative):
// 0 keyboard background, 1 handwriting area, 2-3 writing pads, 4 the text field, 5-11 function
// keys 0-6 (mode, clear, space, backspace, hide/show, no action, search), 12-37 letters A-Z,
// 38-47 digits 0-9, 48-63 punctuation, 64-77 candidate cells, 78-79 stroke panel decorations,
// 80-84 stroke keys, 85 no key, 86-111 stroke candidates, 112-113 previous and next page.
constexpr int IME_PANEL_BUTTONS = 114;
enum : int {
    IME_REL_BACKGROUND = 0,
    IME_REL_AREA = 1,
    IME_REL_PADS = 2,
    IME_REL_FIELD = 4,
    IME_REL_FUNCTION = 5,
    IME_REL_LETTERS = 12,
    IME_REL_DIGITS = 38,
    IME_REL_PUNCT = 48,
    IME_REL_CELLS = 64,
    IME_REL_STROKE_DECOR = 78,
    IME_REL_STROKES = 80,
    IME_REL_STROKE_CANDIDATES = 86,
    IME_REL_PREV = 112,
    IME_REL_NEXT = 113,
};

// A key's place (x, y, w, h) and its four pictures (normal, second, third, disabled).
struct ImeKeyLook {
    int16_t x, y, w, h;
    PictureRef normal, second, third, disabled;
};

// The layout values of one screen resolution.
struct ImeSearchLayout {
    ImeKeyLook keys[IME_PANEL_BUTTONS];
    ImeKeyLook spaceHandwriting, spaceKeyboard;          // key 7 on each kind of panel
    ImeKeyLook backspaceHandwriting, backspaceKeyboard;  // key 8
    ImeKeyLook hideShown, hideHidden;                    // key 9's pictures
    ImeKeyLook mode[4];                                  // key 5's picture sets by panel type
    int candidateCells;  // 7, 8, 12 or 14
    int strokePageSize;  // 14, 18 or 20
};

// The candidate cells and stroke page size of a screen size (the layout's own choice).
void qdx_ime_PanelCounts(int width, int height, int sevenCells, int* cells, int* strokePage);
void qdx_ime_FillFieldGeometry(TextFieldState* state, int buttonEnd, int firstPanelButton);
// Places the 114 buttons; (x, y, width, height) is the text field. Returns a + 114.
int qdx_ime_LayoutSearchScreen(ScreenButton* buttons, int a, int x, int y, int width, int height,
                               const ImeSearchLayout* layout);
void qdx_ime_LayoutSoftKeyboard(ScreenButton* buttons, int panelHidden, int panelType, int a);
// The panel's places and pictures as the layout set last run gives them (the layout
// store's input panel, soft keyboard and stroke keyboard records and the skin's pictures).
void qdx_ime_BuildPanelLayout(ImeSearchLayout* out);
// Places the 114 panel buttons from the layout store, with (x, y, width, height) the text
// field; returns a + 114 (a unchanged when the buttons would not fit).
int qdx_ime_LayoutInputPanel(ScreenButton* buttons, int a, int x, int y, int width, int height);
