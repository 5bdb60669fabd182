// The edit buffer: one line of at most 67 UTF-16 characters drawn in a box, with the
// insertion point kept in a software caret record. It answers the two messages an edit
// control takes (limit the text, character input) so the search text field can drive
// either a system edit control or this buffer. No caret is drawn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/widgets/hmi_widgets.h"

constexpr int EDIT_TEXT_UNITS = 68;  // 67 characters and the terminator
constexpr int EDIT_MAX_CHARS = EDIT_TEXT_UNITS - 1;

// Messages of the edit line.
constexpr uint32_t EDIT_MSG_LIMIT_TEXT = 197;
constexpr uint32_t EDIT_MSG_CHAR = 258;     // WM_CHAR: the parameter is a character code
constexpr uint32_t EDIT_MSG_KEYDOWN = 256;  // WM_KEYDOWN: only the Delete key (0x2E) is taken
constexpr uintptr_t EDIT_VK_DELETE = 0x2E;

struct EditLine {
    int32_t notifyValue;
    int32_t top, left, width;
    intptr_t caretOwner;
    int32_t height;
    uint8_t caretPlaced;
    uint8_t active;
    uint8_t needsActive;
    int32_t fontKind;
    int32_t limit;  // 0 = none
    int16_t surface;
    void (*onChange)(int32_t value);
    uint16_t text[EDIT_TEXT_UNITS];
};

int qdx_hmi_CaretCreate(intptr_t owner, int width, int height);
void qdx_hmi_CaretDestroy();
int qdx_hmi_CaretHide();
int qdx_hmi_CaretShow();
int qdx_hmi_CaretSetPos(int x, int y);
int qdx_hmi_CaretGetPos(int* x, int* y);
void qdx_hmi_EditSetCaretMarked(int x, int y);
int qdx_hmi_EditPlaceCaret(intptr_t owner, int x, int y);

void qdx_hmi_EditReset(EditLine* line);
void qdx_hmi_EditSetLimit(EditLine* line, int n);
void qdx_hmi_EditSetText(EditLine* line, const uint16_t* text);
// Copies the text into dest of cap units.
void qdx_hmi_EditGetText(const EditLine* line, uint16_t* dest, size_t cap);
int qdx_hmi_EditCharIndexAtX(const EditLine* line, int x);
int qdx_hmi_EditTextWidth(const EditLine* line, const uint16_t* text, int chars);
int qdx_hmi_EditPlaceCaretAtEnd(EditLine* line);
int qdx_hmi_EditUpdateCaret(EditLine* line);
// head then tail, the tail cut so the result holds at most n characters (n <= 0: the
// capacity); always terminated within cap.
int qdx_hmi_EditJoinText(uint16_t* dest, const uint16_t* head, const uint16_t* tail, int n, size_t cap);
void qdx_hmi_EditInsert(EditLine* line, const uint16_t* s);
void qdx_hmi_EditBackspace(EditLine* line);
void qdx_hmi_EditDelete(EditLine* line);
// 197: limit; 258 (WM_CHAR): 8 backspace, other printable codes are typed; 256 with 0x2E:
// delete; any other message: param is the address of a zero-terminated wide text to insert.
int qdx_hmi_EditOnKey(EditLine* line, uint32_t message, uintptr_t param);
int qdx_hmi_EditDraw(EditLine* line);
int qdx_hmi_EditRedraw(EditLine* line);
void qdx_hmi_EditDestroyCaret(EditLine* line);
