// The five stored tracks (oldest first: a new track goes to the end, and with five the
// oldest drops out) and the track being recorded. The core's recorder collects the points
// from the fixes into the track being recorded; storing copies it into the stored tracks.
// Nothing here writes HisTrackParams.tlf: the caller's next save does.
#include <cstdio>
#include <cstring>

#include "core/files/hmi_params.h"
#include "core/hmi_context.h"
#include "core/hmi_system.h"
#include "core/hmi_texts.h"
#include "core/widgets/hmi_string.h"
#include "positioning/gps.h"
#include "screens/destinations/scr_exchange.h"
#include "screens/scr_state.h"

namespace {

constexpr int TEXT_UNNAMED = 2;  // of the miscellaneous texts
// The name buffers here are 20 units long, so 19 characters leave room for the terminating zero.
constexpr int NAME_CHARS = 19;

bool nameTaken(const TrackStore* ts, const uint16_t* name, int from)
{
    for (int i = from; i < qdx_scr_TrackCount(); ++i)
        if (qdx_hmi_WideCompare(ts->slots[i].name, name) == 0) return true;
    return false;
}

void setName(uint16_t* out, const uint16_t* name)
{
    // Clearing all 20 units first terminates the copy and leaves nothing of a longer old name
    // behind. It also means that name must not point into out, or it would be wiped before it is
    // read.
    std::memset(out, 0, 20 * sizeof(uint16_t));
    for (int i = 0; i < NAME_CHARS && name[i]; ++i) out[i] = name[i];
}

void defaultName(const TrackStore* ts, uint16_t* out)
{
    const NaviParamRecord* p = qdx_hmi_GetParamRecord();
    uint16_t name[40] = {};
    // The status word is the GPS reader's to write: read under the records' guard.
    qdx_gps_LockRecords();
    // A missing parameter record counts as no fix. The result is kept in a local so that the guard
    // is released before any text is built.
    bool noFix = !p || p->gpsState != 0;
    qdx_gps_UnlockRecords();
    if (noFix) {
        // No live fixes: "未命名" with the first number no stored track has; with five the
        // oldest, which is about to drop out, does not count.
        const uint16_t* base = qdx_hmi_TextW(&qdx_hmi_MessageTexts()->misc[TEXT_UNNAMED]);
        // At most four names are compared, so one of the five numbers is free. With five tracks
        // where slots 1 to 4 end in 2 to 5, number 1 is free even if slot 0 bears it.
        int from = qdx_scr_TrackCount() >= TRACK_SLOTS ? 1 : 0;
        for (int k = 1; k <= TRACK_SLOTS; ++k) {
            std::memset(name, 0, sizeof name);
            qdx_hmi_WideCopy(name, 30, base);
            uint16_t digit[2] = {(uint16_t)('0' + k), 0};
            qdx_hmi_WideAppend(name, 30, digit);
            if (!nameTaken(ts, name, from)) break;
        }
    } else {
        const char16_t* stamp = qdx_hmi_TrackTimeStamp();
        for (int i = 0; i < 39 && stamp[i]; ++i) name[i] = (uint16_t)stamp[i];
    }
    setName(out, name);
}

void removeEmpty(TrackStore* ts, TrackListState& list)
{
    // The index stays put after a removal because the next track has moved into it. With three
    // tracks and slot 1 empty, slot 2 moves to 1, the old slot 2 is zeroed and the count becomes
    // 2.
    for (int i = 0; i < qdx_scr_TrackCount();) {
        if (ts->slots[i].pointCount > 0) {
            ++i;
            continue;
        }
        int n = qdx_scr_TrackCount();
        std::memmove(&ts->slots[i], &ts->slots[i + 1], sizeof(TrackRecord) * (size_t)(n - 1 - i));
        // The marks go by slot index, so they shift together with the tracks.
        std::memmove(&list.marks[i], &list.marks[i + 1], (size_t)(n - 1 - i));
        std::memset(&ts->slots[n - 1], 0, sizeof(TrackRecord));
        list.marks[n - 1] = 0;
        ts->count = (int16_t)(n - 1);
    }
}

void store(TrackStore* ts, const uint16_t* name)
{
    TrackListState& list = qdx_scr_ExchangeState()->trackList;
    TrackRecord& rec = ts->recording;
    setName(rec.name, name);
    int n = qdx_scr_TrackCount();
    if (n < TRACK_SLOTS) {
        ts->slots[n] = rec;
        // In the recording this field is the recorder's switch. Copied as it is, it would make the
        // stored track a followed one.
        ts->slots[n].followed = 0;
        ts->count = (int16_t)(n + 1);
    } else {
        std::memmove(&ts->slots[0], &ts->slots[1], sizeof(TrackRecord) * (TRACK_SLOTS - 1));
        std::memmove(&list.marks[0], &list.marks[1], TRACK_SLOTS - 1);
        ts->slots[TRACK_SLOTS - 1] = rec;
        ts->slots[TRACK_SLOTS - 1].followed = 0;
        list.marks[TRACK_SLOTS - 1] = 0;
        ts->count = TRACK_SLOTS;
    }
    removeEmpty(ts, list);
}

}  // namespace

TrackStore* qdx_scr_Tracks() { return qdx_hmi_System()->tracks; }

int32_t qdx_scr_TrackCount()
{
    // The stored count is clamped to 0 up to TRACK_SLOTS, so loops bounded by this result stay
    // inside the slots.
    const TrackStore* ts = qdx_scr_Tracks();
    if (!ts || ts->count < 0) return 0;
    return ts->count > TRACK_SLOTS ? TRACK_SLOTS : ts->count;
}

int32_t qdx_scr_TrackFindByName(const uint16_t* name)
{
    const TrackStore* ts = qdx_scr_Tracks();
    // With duplicate names the lowest slot, that is the oldest track, is returned.
    for (int32_t i = 0; ts && name && i < qdx_scr_TrackCount(); ++i)
        if (qdx_hmi_WideCompare(ts->slots[i].name, name) == 0) return i;
    return -1;
}

void qdx_scr_TrackSetRecording(bool on)
{
    TrackStore* ts = qdx_scr_Tracks();
    if (!ts) return;
    ts->recording.followed = on ? 1 : 0;
    // Starting drops the points collected before; stopping keeps them, so that they can still be
    // stored.
    if (on) ts->recording.pointCount = 0;
}

void qdx_scr_TrackStoreRecorded()
{
    TrackStore* ts = qdx_scr_Tracks();
    if (!ts) return;
    // A recording without points is not stored, so with five tracks it cannot push out the oldest.
    // After a store the points remain in the recording, and a second call would store them again.
    if (ts->recording.pointCount < 1) return;
    uint16_t name[20];
    defaultName(ts, name);
    store(ts, name);
}

void qdx_scr_TrackDefaultName(uint16_t* out)
{
    const TrackStore* ts = qdx_scr_Tracks();
    if (!out) return;
    if (!ts) {
        std::memset(out, 0, 20 * sizeof(uint16_t));
        return;
    }
    defaultName(ts, out);
}

void qdx_scr_TrackStoreRecordedAs(const uint16_t* name)
{
    TrackStore* ts = qdx_scr_Tracks();
    if (!ts || !name) return;
    if (ts->recording.pointCount < 1) return;
    // The given name is taken without a check for duplicates.
    store(ts, name);
}

void qdx_scr_TrackStoreRecordedHook(const char16_t* name)
{
    if (!name) {
        qdx_scr_TrackStoreRecorded();
        return;
    }
    // The zeroed array keeps a terminator after the at most 19 units copied.
    uint16_t wide[20] = {};
    for (int i = 0; i < NAME_CHARS && name[i]; ++i) wide[i] = (uint16_t)name[i];
    qdx_scr_TrackStoreRecordedAs(wide);
}

void qdx_scr_TrackDelete(int32_t k)
{
    TrackStore* ts = qdx_scr_Tracks();
    TrackListState& list = qdx_scr_ExchangeState()->trackList;
    int32_t n = qdx_scr_TrackCount();
    if (!ts || k < 0 || k >= n) return;
    std::memmove(&ts->slots[k], &ts->slots[k + 1], sizeof(TrackRecord) * (size_t)(n - 1 - k));
    std::memmove(&list.marks[k], &list.marks[k + 1], (size_t)(n - 1 - k));
    std::memset(&ts->slots[n - 1], 0, sizeof(TrackRecord));
    list.marks[n - 1] = 0;
    ts->count = (int16_t)(n - 1);
    // Unlike storing, deleting requests the save itself. The list's selection and row count are
    // left to the caller.
    qdx_scr_SaveStored(SAVE_TRACK_SLOTS);
    if (NaviParamRecord* p = qdx_hmi_GetParamRecord()) p->mapRedraw = 1;
}
