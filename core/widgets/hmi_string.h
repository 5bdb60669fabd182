// String helpers every screen uses: byte (GBK or ASCII) and wide (UTF-16) copying, joining,
// comparing, measuring and case mapping, formatted printing (also a GBK format printed into
// a wide buffer), punctuation normalisation for name search, place-name texts of a map
// position with their caches, the page title, message boxes, the version text and edition
// test, and two device predicates.
//
// Every copy and join takes the destination's capacity (bytes or units, terminator
// included) and cuts at a whole character: a GBK pair is never split and nothing is written
// past the capacity. Wide texts are UCS-2, so every unit is a whole character.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "core/widgets/hmi_widgets.h"

bool qdx_hmi_StrIsEmpty(const char* s);
bool qdx_hmi_WideIsEmpty(const uint16_t* s);
int qdx_hmi_StrCompare(const char* a, const char* b);
int qdx_hmi_WideCompare(const uint16_t* a, const uint16_t* b);
// Low byte of each unit, at most limit - 1 units, terminated.
void qdx_hmi_WideToNarrowCopy(char* dest, const uint16_t* src, int limit);
// Each byte widened with its sign (for ASCII texts), at most limit - 1, terminated.
void qdx_hmi_NarrowToWideCopy(uint16_t* dest, const char* src, int limit);
// Byte texts: cut before a GBK lead byte whose pair would not fit. Return the length.
int qdx_hmi_StrCopy(char* dest, size_t cap, const char* src);
int qdx_hmi_StrAppend(char* dest, size_t cap, const char* src);
int qdx_hmi_WideCopy(uint16_t* dest, size_t cap, const uint16_t* src);
int qdx_hmi_WideCopySwapped(const uint16_t* src, uint16_t* dest, size_t cap);
int qdx_hmi_WideAppend(uint16_t* dest, size_t cap, const uint16_t* src);
// Copies at most n units of a non-empty source into dest (n + 1 units) and terminates;
// an empty or missing source leaves dest untouched. Returns the units copied.
int qdx_hmi_WideCopyLimited(uint16_t* dest, const uint16_t* src, int n);
// Clears n + 1 units of dest and copies the text whole when its width (1 for a character
// below 256, 2 for any other) is at most n, else its first n / 2 characters. Returns the
// units copied.
int qdx_hmi_CutTextWrap(const uint16_t* text, uint16_t* dest, int n);
int qdx_hmi_StrLength(const char* s);
int qdx_hmi_WideLength(const uint16_t* s);
int qdx_hmi_WideLengthWrap(const uint16_t* s);
// The longest prefix of a GBK text of at most maxBytes bytes that ends on a whole character.
int qdx_hmi_GbkCutLength(const char* s, int maxBytes);
void qdx_hmi_StrToUpper(char* s);
void qdx_hmi_StrToLower(char* s);
void qdx_hmi_WideToUpper(uint16_t* s);
void qdx_hmi_WideToLower(uint16_t* s);
// Upper-cased copy in one shared buffer, valid until the next call.
const uint16_t* qdx_hmi_UpperCaseCopy(const uint16_t* s);

// printf into a byte buffer; the result is cut at a whole GBK character. Returns the length.
int qdx_hmi_FormatText(char* dest, size_t cap, const char* format, ...);
// printf with a wide format into a wide buffer: %s takes a wide text, %S a byte text, %c a
// unit; numbers as printf. Returns the length.
int qdx_hmi_FormatWide(uint16_t* dest, size_t cap, const uint16_t* format, ...);
int qdx_hmi_FormatWideV(uint16_t* dest, size_t cap, const uint16_t* format, va_list args);
// Clears dest, converts the GBK format to wide and prints; 0 when the format cannot be
// converted, else 1.
int qdx_hmi_FormatWideFromGbk(uint16_t* dest, size_t cap, const char* gbkFormat, ...);

bool qdx_hmi_IsPointNear(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void qdx_hmi_NormalisePunctuation(uint16_t* text);

// The map data's version text: characters 0..2 and 7..10; dest holds at least 8 bytes.
void qdx_hmi_BuildVersionText(const char* mapVersion, char* dest);
bool qdx_hmi_IsEditionTagged(const char* mapVersion);

bool qdx_hmi_IsDeviceClass3();

// District names of a point (wide, DISTRICT_NAME_UNITS each). level in: -2 asks to stop at
// the city; out: the levels found. Returns the district code (or the city's code when
// stopping there), -1 when the point lies in no known district.
int32_t qdx_hmi_GetDistrictNames(int32_t x, int32_t y, uint16_t* province, uint16_t* city, uint16_t* district,
                                 int* level);
// The district names of the vehicle position; -1 without a usable GPS position.
int32_t qdx_hmi_GetCurrentDistrictNames(uint16_t* province, uint16_t* city, uint16_t* district, int* level);
// Place name of a point ("city district"), recomputed only when the point moved more than
// 3000 units from the cached one. Copies the cache into out; returns out->valid.
int qdx_hmi_GetPlaceNameNear(int32_t x, int32_t y, PlaceNameRecord* out);
// The region text when the point entered another region (changed 1), else null.
const uint16_t* qdx_hmi_GetRegionNameChange(int32_t x, int32_t y, int announce, int* changed);
void qdx_hmi_ResetPlaceNameCache();
// Title of the search district (grandparent, parent, district), rebuilt only when
// *districtCode changed; a code <= 0 becomes 10000 and is stored back. At most maxChars
// characters: a longer title keeps its end behind "..".
const uint16_t* qdx_hmi_GetPageTitle(int32_t* districtCode, int maxChars);

// Message box 800002 with the standard title and text (80 units at most); returns 800002.
int qdx_hmi_ShowMessage(const uint16_t* text);
int qdx_hmi_ShowMessageWithCallback(const uint16_t* text, void (*callback)(int), int value);
