// The stream feed of the receiver thread: blocks of received text (a socket or a replay
// file delivers them in pieces of up to 512 bytes, cut anywhere) are put back together into
// sentences for the parser.
//
// The unfinished end of one block is kept and put in front of the next. A line is complete
// when its last '$' has a '*' after it with the two checksum characters, or when the
// receiver ended it with a line feed after a '$'. So a sentence cut inside its checksum
// waits for the rest, and a whole sentence that simply has no checksum is not glued to the
// next one (the pair would fail the checksum and both would be lost). Of an unfinished line
// only the part from its first '$' is kept: noise in front of a sentence is dropped. A
// checksum followed at once by the next '$' ends a line as a line feed does.
//
// The external-source flag marks a receiver that was just started; its first block ends the
// "no data" state: the status becomes "no fix" and the application is told once.
#include "positioning/gps_internal.h"

#include <cstring>

namespace {

GpsStreamFeed& Feed() { return qdx_gps_Module()->feed; }

// Complete: ended by the receiver's line feed after a '$', or its last sentence start has a
// '*' after it with the two checksum characters behind. A line cut inside its checksum is
// not complete yet.
bool IsComplete(const char* line, int32_t n)
{
    const char* last = nullptr;
    for (int32_t i = n - 1; i >= 0 && !last; --i)
        if (line[i] == '$') last = line + i;
    if (!last) return false;
    if (line[n - 1] == '\n') return true;
    const char* star = static_cast<const char*>(std::memchr(last, '*', (size_t)(line + n - last)));
    return star && line + n - star >= 3;
}

// True when the first n bytes of text end in a checksum ("*hh") and the next sentence's '$'
// follows at once: a receiver that leaves out the line end must not glue two sentences into
// one line, however the blocks were cut.
bool EndsChecksumBeforeNext(const char* text, int32_t n, int32_t available)
{
    return n >= 3 && n < available && text[n - 3] == '*' && text[n] == '$';
}

void HandleLine(const char* line, int32_t n)
{
    if (n <= 0) return;
    if (IsComplete(line, n)) {
        int32_t len = n;
        while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) --len;
        if (len > 0) {
            char text[GPS_FEED_LINE_MAX + 1];
            std::memcpy(text, line, (size_t)len);
            text[len] = '\0';
            qdx_gps_ParseNmeaSentence(text, len);
        }
        return;
    }
    // An unfinished line waits for the rest, from its first '$' on: what stands before that
    // can never become part of a sentence, and kept in front it could push the sentence
    // past the line limit. A line without any '$' is dropped for the same reason.
    const char* from = static_cast<const char*>(std::memchr(line, '$', (size_t)n));
    int32_t k = 0;
    if (from)
        for (; from + k < line + n && from[k] != '\r' && from[k] != '\n' && from[k] != '\0'; ++k) Feed().pending[k] = from[k];
    Feed().pending[k] = '\0';
}

void CutKeptText()
{
    Feed().pending[0] = '\0';
    int32_t pos = 0;
    while (pos < Feed().keptLength) {
        int32_t n = 0;
        while (pos + n < Feed().keptLength && n < GPS_FEED_LINE_MAX) {
            ++n;
            if (Feed().kept[pos + n - 1] == '\n' || EndsChecksumBeforeNext(Feed().kept + pos, n, Feed().keptLength - pos))
                break;
        }
        HandleLine(Feed().kept + pos, n);
        pos += n;
    }
    int32_t len = (int32_t)std::strlen(Feed().pending);
    std::memcpy(Feed().kept, Feed().pending, (size_t)len + 1);
    Feed().keptLength = len;
}

}  // namespace

void qdx_gps_PrepareExternalSource(GpsFix* fix, int16_t* status)
{
    qdx_gps_BindFix(fix, status);
    Feed().externalSource = 1;
}

void qdx_gps_EndExternalSource()
{
    if (!Feed().externalSource) return;
    GpsModule* m = qdx_gps_Module();
    qdx_gps_WriteStatus(GPS_STATUS_NO_FIX);
    if (m->host.markExternalSourceEnded) m->host.markExternalSourceEnded();
    Feed().externalSource = 0;
}

void qdx_gps_FeedNmea(const char* text, int32_t length)
{
    qdx_gps_EndExternalSource();
    if (!text || length < 0) length = 0;
    // A block larger than the room left is taken in parts; each part is cut into lines
    // before the next is appended, so the kept text never overflows.
    do {
        int32_t room = GPS_FEED_KEPT_SIZE - 1 - Feed().keptLength;
        int32_t take = length < room ? length : room;
        if (take > 0) std::memcpy(Feed().kept + Feed().keptLength, text, (size_t)take);
        Feed().keptLength += take;
        Feed().kept[Feed().keptLength] = '\0';
        text += take;
        length -= take;
        CutKeptText();
    } while (length > 0);
}

void qdx_gps_ResetStreamFeed()
{
    Feed().kept[0] = '\0';
    Feed().keptLength = 0;
    Feed().pending[0] = '\0';
}
