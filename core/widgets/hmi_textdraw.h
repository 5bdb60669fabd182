// Text drawing and layout helpers: the size model shared by measuring and drawing, text in a
// rectangle with alignment and cutting, wrapped paragraphs, outlined, shadowed and boxed
// texts, the callout label, keyword highlighting and the scrolling label of focused texts,
// and the few file helpers screens use to read their record files.
//
// Widths are counted in half-width units: two for every unit from U+0100 up, one for the
// rest. When a line is cut the threshold is U+0080 instead, so a cut never leaves a line
// wider than the measure said.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/widgets/hmi_widgets.h"
#include "platform/plat_file.h"

enum : int {
    TEXT_CENTRE_H = 1,
    TEXT_CENTRE_V = 2,
};

// Result of qdx_hmi_ReadFileChecked when fewer items arrived than asked for.
constexpr int HMI_FILE_SHORT_READ = -1;

int qdx_hmi_FontSizeForKind(int kind);
int qdx_hmi_GlyphSizeArg(int kind);
int qdx_hmi_HalfWidthUnits(const uint16_t* text);
void qdx_hmi_TextExtent(const uint16_t* text, int kind, int* width, int* height);
int qdx_hmi_UnitsPerLine(int width, int size);
int qdx_hmi_LinesPerBox(int height, int size);

// Copies the whole text when it fits units, else its first units / 2 characters; the
// destination holds at least units / 2 + 1 (or the whole text + 1) units. Returns the
// characters copied.
int qdx_hmi_CutText(const uint16_t* source, uint16_t* dest, int units);
// Copies from start while the running units stay below units; returns the rest of the
// text, or null when all was copied. dest holds at least units + 1 units.
const uint16_t* qdx_hmi_CutLine(const uint16_t* text, uint16_t* dest, int units, int start);

const uint16_t* qdx_hmi_DrawTextInRect(int flags, int x1, int y1, int x2, int y2, const uint16_t* text,
                                       int32_t colour, int32_t background, int kind, int surface);
void qdx_hmi_DrawWideText(int flags, int x1, int y1, int x2, int y2, const uint16_t* text, int32_t colour,
                          int32_t background, int kind, int surface);
void qdx_hmi_DrawTextOutlined(int flags, int x1, int y1, int x2, int y2, const uint16_t* text, int32_t colour,
                              int32_t background, int kind, int surface);
void qdx_hmi_DrawTextShadowed(int level, int flags, int x1, int y1, int x2, int y2, const uint16_t* text,
                              int32_t colour, int32_t shadow, int kind, int surface);
void qdx_hmi_DrawTextBoxed(int flags, int x1, int y1, int x2, int y2, const uint16_t* text, int32_t colour,
                           int32_t fill, int32_t outline, int kind, int surface);
void qdx_hmi_DrawCallout(int flags, int x, int y, const uint16_t* text, int32_t colour, int32_t fill,
                         int32_t pen, int extraWidth, int kind, int surface);
int qdx_hmi_DrawWrappedText(int surface, const uint16_t* text, int kind, int32_t colour, int32_t background,
                            int firstLine, int x1, int y1, int x2, int y2);
int qdx_hmi_DrawTextParagraph(int surface, const uint16_t* text, int kind, int32_t colour, int32_t background,
                              int firstLine, int x1, int y1, int x2, int y2, int lineHeight);
void qdx_hmi_DrawTextHighlighted(int flags, int x1, int y1, int x2, int y2, const uint16_t* text,
                                 const uint16_t* keyword, int32_t colour, int32_t background,
                                 int32_t keywordColour, int kind, int surface);

// The scrolling label: a text longer than its box scrolls 3 s after it was first drawn,
// one step per 500 ms tick, bouncing at the ends.
void qdx_hmi_DrawScrollingLabel(int flags, int x1, int y1, int x2, int y2, const uint16_t* text,
                                const uint16_t* keyword, int32_t colour, int32_t background,
                                int32_t keywordColour, int kind, int surface);
void qdx_hmi_DrawScrollingTextWrap(int flags, int x1, int y1, int x2, int y2, const uint16_t* text,
                                   int32_t colour, int32_t background, int kind, int surface);
// Starts the scrolling label's 500 ms timer (SCROLL_TIMER_ID) when a text too long for its
// box is first drawn; its ticks redraw nothing until the text has shown 3 s.
void qdx_hmi_StartScrollTimer();
// The 500 ms timer of the scrolling label; the framework calls it on timer SCROLL_TIMER_ID.
void qdx_hmi_OnScrollTimer();
void qdx_hmi_StopScrolling();

int qdx_hmi_FindIgnoreCase(const uint16_t* text, const uint16_t* keyword);
bool qdx_hmi_WideEndsWith(const uint16_t* text, const uint16_t* tail);
void qdx_hmi_StripBrackets(uint16_t* text);
// A map text to wide: converted when the map's text encoding is GBK, else it already is
// UTF-16 and is copied. out holds one unit per input byte (or unit) plus the terminator.
void qdx_hmi_GbkToWideByEncoding(const void* text, int isGbk, uint16_t* out);
void qdx_hmi_MapTextToWide(const void* text, int isGbk, uint16_t* out);
void qdx_hmi_FoldTextA(uint16_t* text);
void qdx_hmi_FoldTextB(uint16_t* text);

int qdx_hmi_OpenFile(const char* path, const char* mode, QdxFile** out);
// Reads count items of size bytes. Returns the count asked for, HMI_FILE_SHORT_READ when
// fewer arrived (the caller then recreates the file with defaults), 0 without a file.
int qdx_hmi_ReadFileChecked(void* buffer, size_t size, size_t count, QdxFile* file);
int qdx_hmi_CreateFolder(const char* path);
const char* qdx_hmi_GetAppDir();
