// What the files of the text input share: the module's record, InputState, which lives in the
// engine context's input block, and the helpers its parts call in one another. Nothing
// outside input/ includes this header.
#pragma once

#include "input/ime.h"

struct CandidateCell {
    int32_t x1, y1, x2, y2;  // absolute screen coordinates
    uint16_t text[2];        // one character and its terminator
};

struct ImeFieldControl {
    TextFieldState* state;  // the installed record, kept until the next install
    ScreenButton* buttons;
    ImeTextChanged onTextChanged;
    ImeInputModeChanged onInputModeChanged;
    ImeSetFocusKey setFocusKey;
    ImeGetFocusKey getFocusKey;
    ImeRedraw redraw;
    int surface;
    int screenId;           // the screen that installed the record
    int fieldExists;
    int fieldMade;          // the drawn field was reset once
    int busy;               // a screen callback runs
    uint16_t holding[IME_FIELD_BUFFER];  // the text across a relayout
    int holdingSet;
    int fieldTextLength;
    int searchRequested;
    int areaPaints;         // paints of the handwriting area since it was placed
    int charLimit;          // characters the screen takes from the field; 0: what the field holds
};

struct ImePanelInput {
    int penDownKey;  // -1 when the pen went down beside every key
    int hardwareKey;
    int refused;     // the last character key left the field's text as it was
};

struct ImeStrokeState {
    char codes[IME_STROKE_MAX_CODES + 1];
    int codeCount;
    const uint16_t* list;  // a run of the stroke table, or the follow-on buffer
    int listCount;
    int page;              // from 1
    int pageCount;         // remembered by the page-key update, -1 at first
    int pickCount;
    int firstStrokeKey, firstCandidateKey, prevKey, nextKey, pageSize;
};

struct ImeHandwriting {
    int windowPlaced;
    int activePad;     // -1 for none
    int strokeInProgress;
    int committed;
    int commitInField;  // the character the writing delay committed went into the field
    InkPoint raw[IME_INK_MAX + 2];
    int rawCount;
    InkPoint processed[IME_INK_MAX + 2];
    int processedCount;
    int strokeCount;
    int strokeStart;   // index in raw of the current stroke's first point, -1 before one
    InkPoint last;
    int32_t padRects[IME_MAX_PADS][4];  // relative to the area's top-left corner
    int padCount;
    int recognizerReady;
    int capturePad;    // the pad holding the pen, -1 for none
    InkPoint recognized[IME_INK_MAX + 2];  // the ink handed to the recogniser
    alignas(8) uint8_t work[IME_RECOGNIZER_WORK_SIZE];
};

struct ImeCandidates {
    CandidateCell cells[IME_MAX_CELLS];
    int count;     // cells holding a candidate
    int capacity;  // the record's candidateCount; 8 before the first placement
    int pickCount;
    uint16_t followOn[IME_FOLLOW_ON_MAX];
};

// Everything of the text input, one record in the engine context's input block.
struct InputState {
    ImeDictionary dict;
    const ImeHostPort* port;
    ImeConfig config;
    PhraseLibraryNextChars phrase;
    const RecognizerLibrary* recognizer;
    ImeFieldControl field;
    ImePanelInput panel;
    ImeStrokeState stroke;
    ImeCandidates cand;
    ImeHandwriting hw;
    const ImeSearchLayout* layout;  // the last search-screen layout placed
    ImeSearchLayout storeLayout;    // the layout store's panel, when the screen placed that
    int initialised;
};

// The input state of the current engine context, or null before the context is built; the
// first call on a fresh (zeroed) block sets the defaults.
InputState* qdx_ime_State();

// Helpers shared by the parts.
// Into the field, when one exists; false when the field refused it (full, or too wide).
bool qdx_ime_InsertChar(InputState* s, uint16_t c);
// The field's text into out (IME_FIELD_BUFFER units); its length, 0 without a field.
size_t qdx_ime_ReadField(InputState* s, uint16_t* out);
void qdx_ime_NotifyInputMode(InputState* s);
void qdx_ime_NotifyRedraw(InputState* s);
void qdx_ime_SetKeyState(InputState* s, int index, int state);
void qdx_ime_ClearStrokeState(InputState* s);
void qdx_ime_DrawStrokePanel(InputState* s);
void qdx_ime_DrawCandidateCells(InputState* s);
// Fills the cells with the follow-on characters of the whole keyword (backspace on the
// keyword search screen's handwriting panel).
void qdx_ime_RefillFromKeyword(InputState* s);
void qdx_ime_CreateHandwriting(InputState* s);
void qdx_ime_DestroyHandwriting(InputState* s);
void qdx_ime_ResetInk(InputState* s);
