// Writing the transit point database: data sets of stops, their member platforms and
// their names (layout in mapdata/pt_format.h), one per city, all in one data file.
//
// A stop record holds at most 8 members; a stop with more gets a continuation record for
// the next 8. The continuation is marked as an empty record (kind -1) so that a search over
// the stop table never reports it as a stop of its own; only the group reader follows it.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/qdx_bytes.h"
#include "mapdata/pt_format.h"
#include "tools/mapc/mapc.h"

namespace {

// One data set's bytes: header, stop table, name table, member table.
std::vector<uint8_t> EncodeSet(const std::vector<MapcStop>& setStops)
{
    struct Rec {
        int16_t kind;
        MapcPoint p;
        std::vector<uint16_t> members;
        uint16_t next;
        const std::u16string* name;
    };
    std::vector<Rec> recs;
    struct TransitMemberRecord {
        int16_t kind;
        uint16_t stop;
        MapcPoint p;
    };
    std::vector<TransitMemberRecord> mems;
    static const std::u16string kEmpty;
    // Main records first, continuations after them, so a stop's index is stable.
    std::vector<std::pair<size_t, size_t>> pending;  // (stop record, first member beyond 8)
    for (const MapcStop& s : setStops) {
        if (recs.size() >= 0xFFFE) break;
        Rec r{s.kind, s.p, {}, PT_NO_NEXT, &s.name};
        const size_t m0 = mems.size();
        for (size_t i = 0; i < s.members.size() && i < 16; i++) {
            uint16_t m = (uint16_t)mems.size();
            mems.push_back(TransitMemberRecord{s.kind, (uint16_t)recs.size(), s.members[i]});
            if (i < PT_STOP_MAX_MEMBERS) r.members.push_back(m);
        }
        if (s.members.size() > PT_STOP_MAX_MEMBERS) pending.push_back({recs.size(), m0 + PT_STOP_MAX_MEMBERS});
        recs.push_back(std::move(r));
    }
    for (auto& pm : pending) {
        if (recs.size() >= 0xFFFE) break;
        Rec c{PT_KIND_EMPTY, recs[pm.first].p, {}, PT_NO_NEXT, &kEmpty};
        size_t n = std::min<size_t>(setStops[pm.first].members.size(), 16) - PT_STOP_MAX_MEMBERS;
        for (size_t i = 0; i < n; i++) c.members.push_back((uint16_t)(pm.second + i));
        recs[pm.first].next = (uint16_t)recs.size();
        recs.push_back(std::move(c));
    }

    // Data set file: header, stop table, name table, member table.
    const uint32_t stops = PT_SET_HEADER_BYTES;
    const uint32_t names = stops + (uint32_t)recs.size() * PT_STOP_BYTES;
    const uint32_t members = names + (uint32_t)recs.size() * PT_NAME_BYTES;
    std::vector<uint8_t> d;
    d.assign(members + mems.size() * PT_MEMBER_BYTES, 0);
    qdx_core_PutLeU16(&d[PT_SET_STOP_COUNT], (uint16_t)recs.size());
    qdx_core_PutLeU32(&d[PT_SET_STOP_TABLE], stops);
    qdx_core_PutLeU32(&d[PT_SET_NAME_TABLE], names);
    qdx_core_PutLeU32(&d[PT_SET_MEMBER_TABLE], members);
    for (size_t i = 0; i < recs.size(); i++) {
        uint8_t* r = &d[stops + i * PT_STOP_BYTES];
        qdx_core_PutLeS16(r + PT_STOP_KIND, recs[i].kind);
        qdx_core_PutLeU16(r + PT_STOP_MEMBER_COUNT, (uint16_t)recs[i].members.size());
        for (size_t k = 0; k < recs[i].members.size(); k++) qdx_core_PutLeU16(r + PT_STOP_MEMBERS + 2 * k, recs[i].members[k]);
        qdx_core_PutLeU16(r + PT_STOP_NEXT, recs[i].next);
        qdx_core_PutLeS32(r + PT_STOP_X, recs[i].p.x);
        qdx_core_PutLeS32(r + PT_STOP_Y, recs[i].p.y);
        uint8_t* nm = &d[names + i * PT_NAME_BYTES];
        size_t chars = std::min<size_t>(recs[i].name->size(), PT_NAME_BYTES / 2 - 1);
        for (size_t k = 0; k < chars; k++) qdx_core_PutLeU16(nm + 2 * k, (uint16_t)(*recs[i].name)[k]);
    }
    for (size_t i = 0; i < mems.size(); i++) {
        uint8_t* m = &d[members + i * PT_MEMBER_BYTES];
        qdx_core_PutLeU16(m + PT_MEMBER_A, (uint16_t)mems[i].kind);
        qdx_core_PutLeU16(m + PT_MEMBER_B, mems[i].stop);
        qdx_core_PutLeS32(m + PT_MEMBER_X, mems[i].p.x);
        qdx_core_PutLeS32(m + PT_MEMBER_Y, mems[i].p.y);
    }

    return d;
}

}  // namespace

std::u16string qdx_mapc_TransitStopName(const MapcStop& stop)
{
    const std::u16string& name = stop.name;
    auto endsWith = [&name](const char16_t* w) {
        std::u16string_view t(w);
        return name.size() >= t.size() && std::u16string_view(name).substr(name.size() - t.size()) == t;
    };
    const char16_t* word = nullptr;
    size_t baseLen = name.size();  // the name before its kind word
    auto findWord = [&](const auto& words) {
        for (const char16_t* w : words)
            if (endsWith(w)) {
                word = w;
                baseLen = name.size() - std::u16string_view(w).size();
                return true;
            }
        return false;
    };
    if (stop.kind == PT_KIND_BUS) {
        if (!findWord(PT_BUS_NAME_WORDS)) word = u"公交站";
    } else if (stop.kind == PT_KIND_RAIL) {
        if (!findWord(PT_RAIL_NAME_WORDS)) word = stop.lightRail ? u"轻轨站" : u"地铁站";
    } else {
        return name;
    }
    // A picked stop goes on as the chosen point, which keeps the first 19 characters of a
    // name: the base is cut so that it and the whole word fit in them, and so also in the
    // stored name field with its terminator.
    constexpr size_t kPickedChars = 19;
    static_assert(kPickedChars <= PT_NAME_BYTES / 2 - 1);
    const size_t wordLen = std::u16string_view(word).size();
    size_t keep = std::min(baseLen, kPickedChars - wordLen);
    // Never keep half of a surrogate pair.
    if (keep > 0 && keep < baseLen && name[keep - 1] >= 0xD800 && name[keep - 1] <= 0xDBFF) --keep;
    return name.substr(0, keep) + word;
}

int qdx_mapc_EncodeTransitSets(const std::vector<MapcTransitSet>& sets, MapcTransitFiles* out)
{
    // Every data set goes into the one data file, each at its own offset.
    out->dataName = "PT0001.TLF";
    out->data.clear();
    std::vector<uint8_t>& x = out->index;
    x.assign(PT_HEADER_BYTES + sets.size() * PT_DIR_ENTRY_BYTES, 0);
    qdx_core_PutLeU32(&x[PT_HDR_SET_COUNT], (uint32_t)sets.size());
    qdx_core_PutLeU32(&x[PT_HDR_DIRECTORY], PT_HEADER_BYTES);
    for (size_t i = 0; i < sets.size(); i++) {
        uint8_t* e = &x[PT_HEADER_BYTES + i * PT_DIR_ENTRY_BYTES];
        qdx_core_PutLeU32(e + PT_DIR_CODE, sets[i].code);
        qdx_core_PutLeU32(e + PT_DIR_OFFSET, (uint32_t)out->data.size());
        std::memcpy(e + PT_DIR_TEXT, sets[i].text.data(), std::min<size_t>(sets[i].text.size(), PT_DIR_TEXT_BYTES));
        std::memcpy(e + PT_DIR_FILE, out->dataName.c_str(), out->dataName.size());
        std::vector<uint8_t> d = EncodeSet(sets[i].stops);
        out->data.insert(out->data.end(), d.begin(), d.end());
    }
    return 0;
}

int qdx_mapc_EncodeTransit(const MapcModel& model, MapcTransitFiles* out)
{
    return qdx_mapc_EncodeTransitSets({MapcTransitSet{1, "compiled from OpenStreetMap", model.stops}}, out);
}
