// Text conversion the data tools share.
#pragma once

#include <cstdint>
#include <string>

// UTF-8 to UTF-16, characters past U+FFFF as surrogate pairs. A stray continuation byte or a
// sequence cut short becomes U+FFFD, so a damaged name in a source never runs into the next
// character or past the end of the text.
inline std::u16string qdx_tools_Utf8ToUtf16(const char* s)
{
    std::u16string out;
    const unsigned char* p = (const unsigned char*)s;
    while (p && *p) {
        uint32_t c = *p++;
        int more = 0;
        if (c >= 0xF0) c &= 0x07, more = 3;
        else if (c >= 0xE0) c &= 0x0F, more = 2;
        else if (c >= 0xC0) c &= 0x1F, more = 1;
        else if (c >= 0x80) c = 0xFFFD;
        for (int i = 0; i < more; i++) {
            if ((*p & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (*p++ & 0x3F);
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back((char16_t)(0xD800 + (c >> 10)));
            out.push_back((char16_t)(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back((char16_t)c);
        }
    }
    return out;
}
