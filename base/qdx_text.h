// UTF-16 text (the program's wide strings) to UTF-8 for the host: message boxes, debug
// output, the speech engine, the developer tools.
//
// A surrogate pair becomes one four-byte character; a surrogate without its partner cannot
// be written in UTF-8 and becomes U+FFFD, so the output is always valid UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// At most maxUnits units of s are read, and never past its zero; null gives "".
inline std::string qdx_base_Utf16ToUtf8(const uint16_t* s, size_t maxUnits = SIZE_MAX)
{
    std::string out;
    for (size_t i = 0; s && i < maxUnits && s[i]; ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < maxUnits && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t)(s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += (char)(0xE0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xF0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3F));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

inline std::string qdx_base_Utf16ToUtf8(const char16_t* s, size_t maxUnits = SIZE_MAX)
{
    return qdx_base_Utf16ToUtf8(reinterpret_cast<const uint16_t*>(s), maxUnits);
}
