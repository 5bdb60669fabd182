// The GPS configuration file "NAVICONFIG.txt": two lines of key=value that set the
// receiver's port ("COMMPORT") and baud rate ("BAUDRATE"), in either order.
//
// The file is read the way the devices read it: each line as up to 49 characters (a longer
// line goes on as the next one), its line end removed, blanks in front of the key and the
// value skipped and each cut at its first blank. Only the first two lines count. Values are
// stored as read; the reader later treats a rate of 0 as 4800 and an empty name as "COM2:".
#include "positioning/gps_internal.h"

#include "platform/plat_file.h"

#include <cstring>

namespace {

constexpr int LINE_CHARS = 49;

struct LineReader {
    const char* p;
    const char* end;
};

// The next line as fgets with a 50-byte buffer gives it; false at the end of the text.
bool NextLine(LineReader* r, char* out)
{
    if (r->p >= r->end) return false;
    int n = 0;
    while (r->p < r->end && n < LINE_CHARS) {
        char c = *r->p++;
        out[n++] = c;
        if (c == '\n') break;
    }
    out[n] = '\0';
    while (n > 0 && (out[n - 1] == '\n' || out[n - 1] == '\r')) out[--n] = '\0';
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Skips leading blanks and cuts at the first blank (or at `stop`).
void Trimmed(const char* from, char stop, char* out, size_t cap)
{
    while (IsBlank(*from)) ++from;
    size_t n = 0;
    while (from[n] && from[n] != stop && !IsBlank(from[n]) && n < cap - 1) {
        out[n] = from[n];
        ++n;
    }
    out[n] = '\0';
}

}  // namespace

int qdx_gps_ReadPortConfig(const char* path, char* portName, int32_t* baudRate)
{
    if (!path || !portName || !baudRate) return 0;
    // Only the first two lines of at most 49 characters matter, plus their line ends.
    char text[2 * (LINE_CHARS + 2) + 1];
    QdxFile* f = qdx_plat_FileOpen(path, QDX_FILE_READ);
    if (!f) return 0;
    int32_t got = qdx_plat_FileRead(f, text, sizeof text - 1);
    qdx_plat_FileClose(f);
    if (got < 0) return 0;
    LineReader r{text, text + got};
    for (int line = 0; line < 2; ++line) {
        char buf[LINE_CHARS + 1];
        if (!NextLine(&r, buf)) return 0;
        const char* eq = std::strchr(buf, '=');
        char key[LINE_CHARS + 1], value[LINE_CHARS + 1];
        Trimmed(buf, '=', key, sizeof key);
        if (eq)
            Trimmed(eq + 1, '=', value, sizeof value);
        else
            value[0] = '\0';
        if (std::strcmp(key, "COMMPORT") == 0) {
            size_t n = 0;
            for (; n < 7 && value[n]; ++n) portName[n] = value[n];
            portName[n] = '\0';
        } else if (std::strcmp(key, "BAUDRATE") == 0) {
            *baudRate = qdx_gps_IntPrefix(value);
        } else {
            return 0;  // what the first line set stays
        }
    }
    return 1;
}
