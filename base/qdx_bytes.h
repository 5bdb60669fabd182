// Little-endian field helpers and a bounded read cursor, shared by every file reader and
// by the tools that write the same files. File layouts are read at explicit offsets with
// these helpers; no record is ever cast onto file bytes.
//
// The cursor checks the remaining length before each read and keeps the first failure,
// so a reader can fetch a run of fields and test `ok` once at the end: a truncated or
// damaged file then gives one clean error and nothing is read past the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint16_t qdx_core_GetLeU16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
inline int16_t qdx_core_GetLeS16(const uint8_t* p) { return (int16_t)qdx_core_GetLeU16(p); }
inline uint32_t qdx_core_GetLeU32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
inline int32_t qdx_core_GetLeS32(const uint8_t* p) { return (int32_t)qdx_core_GetLeU32(p); }
inline uint64_t qdx_core_GetLeU64(const uint8_t* p)
{
    return (uint64_t)qdx_core_GetLeU32(p) | ((uint64_t)qdx_core_GetLeU32(p + 4) << 32);
}
inline uint32_t qdx_core_GetBeU32(const uint8_t* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
}
inline uint16_t qdx_core_GetBeU16(const uint8_t* p) { return (uint16_t)((p[0] << 8) | p[1]); }

inline void qdx_core_PutLeU16(uint8_t* p, uint16_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
inline void qdx_core_PutLeS16(uint8_t* p, int16_t v) { qdx_core_PutLeU16(p, (uint16_t)v); }
inline void qdx_core_PutLeU32(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}
inline void qdx_core_PutLeS32(uint8_t* p, int32_t v) { qdx_core_PutLeU32(p, (uint32_t)v); }
inline void qdx_core_PutLeU64(uint8_t* p, uint64_t v)
{
    qdx_core_PutLeU32(p, (uint32_t)v);
    qdx_core_PutLeU32(p + 4, (uint32_t)(v >> 32));
}

// A read window over bytes the caller owns.
struct ByteCursor {
    const uint8_t* data;
    size_t size;
    size_t pos;
    bool ok;  // false from the first read that did not fit
};

inline ByteCursor qdx_core_MakeCursor(const void* data, size_t size)
{
    return ByteCursor{static_cast<const uint8_t*>(data), data ? size : 0, 0, data != nullptr || size == 0};
}

// True when n more bytes can be read; marks the cursor failed otherwise.
inline bool qdx_core_CursorNeed(ByteCursor* c, size_t n)
{
    if (!c->ok || c->pos > c->size || n > c->size - c->pos) {
        c->ok = false;
        return false;
    }
    return true;
}

inline bool qdx_core_CursorSeek(ByteCursor* c, size_t pos)
{
    if (!c->ok || pos > c->size) {
        c->ok = false;
        return false;
    }
    c->pos = pos;
    return true;
}

inline bool qdx_core_CursorSkip(ByteCursor* c, size_t n)
{
    if (!qdx_core_CursorNeed(c, n)) return false;
    c->pos += n;
    return true;
}

inline uint8_t qdx_core_CursorU8(ByteCursor* c)
{
    if (!qdx_core_CursorNeed(c, 1)) return 0;
    return c->data[c->pos++];
}

inline uint16_t qdx_core_CursorU16(ByteCursor* c)
{
    if (!qdx_core_CursorNeed(c, 2)) return 0;
    uint16_t v = qdx_core_GetLeU16(c->data + c->pos);
    c->pos += 2;
    return v;
}

inline uint32_t qdx_core_CursorU32(ByteCursor* c)
{
    if (!qdx_core_CursorNeed(c, 4)) return 0;
    uint32_t v = qdx_core_GetLeU32(c->data + c->pos);
    c->pos += 4;
    return v;
}

inline int16_t qdx_core_CursorS16(ByteCursor* c) { return (int16_t)qdx_core_CursorU16(c); }
inline int32_t qdx_core_CursorS32(ByteCursor* c) { return (int32_t)qdx_core_CursorU32(c); }

// Copies n bytes out, or clears the destination and fails when they are not there.
inline bool qdx_core_CursorBytes(ByteCursor* c, void* out, size_t n)
{
    if (!qdx_core_CursorNeed(c, n)) {
        if (out && n) std::memset(out, 0, n);
        return false;
    }
    if (n) std::memcpy(out, c->data + c->pos, n);
    c->pos += n;
    return true;
}

// Points at n bytes inside the buffer without copying, or null when they are not there.
inline const uint8_t* qdx_core_CursorView(ByteCursor* c, size_t n)
{
    if (!qdx_core_CursorNeed(c, n)) return nullptr;
    const uint8_t* p = c->data + c->pos;
    c->pos += n;
    return p;
}
