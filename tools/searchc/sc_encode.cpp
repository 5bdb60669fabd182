// Encoders of the search data files and tile layers (layouts in search/sch_format.h).
//
// Choices of our own inside the layouts: points of interest are grouped by district and
// category in ascending order and cut into blocks of a fixed number of records; every
// part is stored in the map's block form (zlib, then the map's scrambling variant 4); the
// block buffer size is the first buffer term alone (the largest stored part plus what it
// inflates to). UCS-2 texts start on even offsets: an 8-bit text before one is padded
// with a zero to an even length. District records are written level by level so that
// each record's children are consecutive, and boundaries deepest level first, so that a
// point gets its county before its city.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <set>

#include "base/qdx_bytes.h"
#include "mapdata/mdb.h"
#include "mapdata/mdb_blocks.h"
#include "search/sch_format.h"
#include "tools/mapwriter/mapwriter.h"
#include "tools/searchc/searchc.h"

namespace {

// Builds the search files and tile blocks in memory and hands them to a map writer. Bytes is the
// common output buffer: tables are reserved as zeros, data is appended behind them, and the
// entries are filled in once their offsets are known. The helpers for name records, item records
// and item texts are shared between the encoders so that the layouts agree. qdx_sc_AddToMap drives
// the whole: tile layers first, then the code tables, then the data files per province. Encoders
// return 0, or 1 with the error text set, and the first failure ends the run.
const int32_t kVariant = 4;

// A growing little-endian buffer in which size() is the offset of whatever is appended next.
// Appending may move the bytes, so a pointer taken from b.data() must be taken again after any
// append; the put methods avoid this by working with offsets.
struct Bytes {
    std::vector<uint8_t> b;
    size_t size() const { return b.size(); }
    void u8(uint8_t v) { b.push_back(v); }
    void u16(uint16_t v)
    {
        uint8_t t[2];
        qdx_core_PutLeU16(t, v);
        b.insert(b.end(), t, t + 2);
    }
    void u32(uint32_t v)
    {
        uint8_t t[4];
        qdx_core_PutLeU32(t, v);
        b.insert(b.end(), t, t + 4);
    }
    void s32(int32_t v) { u32((uint32_t)v); }
    void zeros(size_t n) { b.insert(b.end(), n, 0); }
    void wide(const std::u16string& s)  // with its terminator
    {
        for (char16_t c : s) u16((uint16_t)c);
        u16(0);
    }
    // The padding counts only this text, so it keeps the next text on an even offset only if this
    // one began on an even offset. "ab" takes 3 bytes with its zero and gets a fourth; "abc" takes
    // 4 and gets none.
    void text(const std::string& s, bool padEven)
    {
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        if (padEven && ((s.size() + 1) & 1)) b.push_back(0);
    }
    void align(size_t n)
    {
        while (b.size() % n) b.push_back(0);
    }
    // Overwrites bytes that must already exist, usually reserved with zeros(); neither put method
    // grows the buffer or checks the offset.
    void putU32(size_t at, uint32_t v) { qdx_core_PutLeU32(b.data() + at, v); }
    void putU16(size_t at, uint16_t v) { qdx_core_PutLeU16(b.data() + at, v); }
    void append(const std::vector<uint8_t>& o) { b.insert(b.end(), o.begin(), o.end()); }
};

// The limit n counts UTF-16 units and leaves out the terminator that wide() adds.
std::u16string cut(const std::u16string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// Compresses one part into stored. An empty part is an error, and so is a part above 65535 bytes
// before or after compression, because the block tables hold these lengths in 16-bit fields.
bool encodePart(const std::vector<uint8_t>& plain, std::vector<uint8_t>* stored, std::string* error)
{
    uint8_t* out = nullptr;
    size_t n = 0;
    if (plain.empty() || qdx_mw_EncodeBlock(plain.data(), plain.size(), kVariant, &out, &n) != MW_OK) {
        *error = "cannot compress a block part";
        return false;
    }
    // The encoder's buffer is copied and released here, ahead of the size check, so that the error
    // return below does not leak it.
    stored->assign(out, out + n);
    qdx_mw_FreeBuffer(out);
    if (stored->size() > 0xFFFF || plain.size() > 0xFFFF) {
        *error = "a block part outgrows 64 KB; use fewer records per block";
        return false;
    }
    return true;
}

// Appends a 16-byte head followed by the initials and the name. Both lengths include the
// terminator: initials of 2 letters and a name of 2 characters are stored as 3 and 6. The initials
// go in unpadded, since their length field counts just the text and one zero. The cuts to 1000 and
// 2000 keep both lengths far inside 16 bits.
void nameRecord(Bytes* part, ScPoint p, const std::string& initials, const std::u16string& name, uint32_t location)
{
    std::u16string n = name.size() > 1000 ? name.substr(0, 1000) : name;
    std::string t = initials.size() > 2000 ? initials.substr(0, 2000) : initials;
    part->s32(p.x);
    part->s32(p.y);
    part->u16((uint16_t)(t.size() + 1));
    part->u16((uint16_t)(2 * (n.size() + 1)));
    part->u32(location);
    part->text(t, false);
    part->wide(n);
}

// The text area of an item: name, [initials], telephone, address; offsets within it.
struct ItemTexts {
    std::vector<uint8_t> area;
    // Sizes in bytes with terminators; the initials' size also includes their padding zero. A
    // missing telephone or address has size 0.
    uint16_t nameBytes, phoneBytes, addressBytes, initialsBytes;
    // Counted from the start of the area, which is where the name begins.
    int16_t phoneAt, addressAt;
};

// Lays the texts one after another and reads each offset and size off the growing buffer. With
// initials, a 3-character name takes 8 bytes and the initials "ab" take 4 with padding, so the
// telephone starts at 12.
ItemTexts itemTexts(const ScPoi& poi, bool withInitials)
{
    Bytes a;
    ItemTexts t{};
    // 126 characters and the terminator take 254 bytes, the largest even size that the 8-bit
    // length in itemRecord can hold. A higher limit would wrap that length.
    std::u16string name = cut(poi.name, 126);
    a.wide(name);
    t.nameBytes = (uint16_t)a.size();
    if (withInitials) {
        std::string ini = poi.initials.size() > 250 ? poi.initials.substr(0, 250) : poi.initials;
        a.text(ini, true);
        t.initialsBytes = (uint16_t)(a.size() - t.nameBytes);
    }
    // Set even when there is no telephone; the size is then 0 and the address gets the same
    // offset.
    t.phoneAt = (int16_t)a.size();
    if (!poi.phone.empty()) a.wide(cut(poi.phone, 60));
    t.phoneBytes = (uint16_t)(a.size() - (size_t)t.phoneAt);
    t.addressAt = (int16_t)a.size();
    if (!poi.address.empty()) a.wide(cut(poi.address, 500));
    t.addressBytes = (uint16_t)(a.size() - (size_t)t.addressAt);
    t.area = a.b;
    return t;
}

// Writes 40 bytes, which has to equal SCH_ITEM_SIZE: callers compute text offsets and copy records
// by that constant. What textAt is measured from is the caller's choice and differs between the
// data file and the tile layer.
void itemRecord(Bytes* items, const ScPoi& poi, const ItemTexts& t, int32_t textAt)
{
    items->u32((uint32_t)poi.category);
    items->s32(poi.p.x);
    items->s32(poi.p.y);
    items->s32(poi.district);
    items->s32(textAt);
    items->s32((int32_t)t.area.size());
    items->u16(0);  // the name starts the area
    items->u16(0);
    items->u16((uint16_t)t.phoneAt);
    items->u16((uint16_t)t.addressAt);
    // Both casts keep the full value because itemTexts cuts the name to 254 bytes and the
    // telephone to 122.
    items->u8((uint8_t)t.nameBytes);
    items->u8((uint8_t)t.phoneBytes);
    items->u16(t.initialsBytes);
    items->u32(t.addressBytes & SCH_DF_ADDRESS_MASK);
}

struct BlockParts {
    std::vector<uint8_t> names, items;  // stored
    // Lengths before compression, kept because the block table and the buffer size need them next
    // to the stored sizes.
    uint32_t namesLength, itemsLength;
    int32_t records;
};

}  // namespace

// Encodes in two stages: first all blocks are built and compressed in memory while the index
// postings are collected, then the file is laid out as header, group table, block table, parts and
// the optional name index. out is assigned only on success. Empty input still gives a valid layout
// with no groups and only the unused block slot 0.
int qdx_sc_EncodePoiFile(const std::vector<ScPoi>& input, const ScFileOptions& options, std::vector<uint8_t>* out,
                         std::string* error)
{
    // An item's number within its block is stored in 8 bits, in the name record and in the
    // postings. At most 255 records per block means the highest number is 254.
    int32_t per = std::clamp(options.recordsPerBlock, 1, 255);
    std::vector<ScPoi> pois = input;
    // The loop below finds groups as runs of equal neighbours, so equal keys must be adjacent.
    // Stability keeps the input order inside a group.
    std::stable_sort(pois.begin(), pois.end(), [](const ScPoi& a, const ScPoi& b) {
        return a.district != b.district ? a.district < b.district : a.category < b.category;
    });
    struct PoiGroupEntry {
        // first is the number of the group's first block, counted from 1, and count is a number of
        // blocks, not of records.
        int32_t district, category, first, count;
    };
    std::vector<PoiGroupEntry> groups;
    std::vector<BlockParts> blocks;
    // Index: character -> position -> names (block, item).
    std::map<uint16_t, std::map<uint8_t, std::vector<std::pair<uint16_t, uint8_t>>>> postings;
    for (size_t i = 0; i < pois.size();) {
        size_t j = i;
        while (j < pois.size() && pois[j].district == pois[i].district && pois[j].category == pois[i].category) j++;
        PoiGroupEntry g{pois[i].district, pois[i].category, (int32_t)blocks.size() + 1, 0};
        // Blocks do not cross group borders, so the last one of a group may be short: 600 records
        // at 255 per block give 255, 255 and 90.
        for (size_t k = i; k < j; k += (size_t)per) {
            size_t end = std::min(j, k + (size_t)per);
            int32_t number = (int32_t)blocks.size() + 1;
            // Postings store the block number as 16 bits, and the location word has room for 16
            // bits between its low byte and the item number.
            if (number > 0xFFFF) {
                *error = "too many blocks for 16-bit block numbers";
                return 1;
            }
            Bytes names, items, areas;
            int32_t n = (int32_t)(end - k);
            for (size_t m = k; m < end; m++) {
                int32_t item = (int32_t)(m - k);
                // The location packs the block number from bit 8 and the item from bit 24: block
                // 3, item 5 becomes 0x05000300.
                nameRecord(&names, pois[m].p, pois[m].initials, pois[m].name,
                           ((uint32_t)number << 8) | ((uint32_t)item << 24));
                ItemTexts t = itemTexts(pois[m], false);
                // Text offsets count from the start of the items part, where all n fixed records
                // come before the first text. This needs n up front, and the offset must be taken
                // before this item's area is appended.
                itemRecord(&items, pois[m], t, (int32_t)(n * SCH_ITEM_SIZE + areas.size()));
                areas.append(t.area);
                // Positions are stored in 8 bits, so characters past the first 256 are not
                // indexed. A character that occurs twice in a name is posted once under each
                // position.
                for (size_t c = 0; c < pois[m].name.size() && c < 256; c++)
                    postings[(uint16_t)pois[m].name[c]][(uint8_t)c].push_back({(uint16_t)number, (uint8_t)item});
            }
            items.append(areas.b);
            BlockParts bp;
            bp.records = n;
            bp.namesLength = (uint32_t)names.size();
            bp.itemsLength = (uint32_t)items.size();
            if (!encodePart(names.b, &bp.names, error) || !encodePart(items.b, &bp.items, error)) return 1;
            blocks.push_back(std::move(bp));
            g.count++;
        }
        groups.push_back(g);
        i = j;
    }

    // The reader's buffer has to hold a stored part and its plain form together: 3000 stored bytes
    // that inflate to 9000 need 12000.
    uint32_t buffer = 4;
    for (const BlockParts& bp : blocks)
        buffer = std::max({buffer, (uint32_t)bp.names.size() + bp.namesLength, (uint32_t)bp.items.size() + bp.itemsLength});
    Bytes f;
    f.zeros(SCH_POI_HEADER_SIZE);
    std::memcpy(f.b.data(), "QDX point-of-interest file 1", 28);
    uint32_t groupAt = (uint32_t)f.size();
    for (const PoiGroupEntry& g : groups) {
        f.s32(g.district);
        f.s32(g.category);
        f.s32(0);
        f.s32(g.first);
        f.s32(g.count);
    }
    uint32_t blockAt = (uint32_t)f.size();
    // One slot more than there are blocks: slot 0 stays zero, so the block numbers, which start at
    // 1, index the table directly.
    f.zeros((blocks.size() + 1) * SCH_POI_BLOCK_SIZE);
    // Each offset is read from f.size() just before its part is appended, which is exactly where
    // the part lands. Entries are addressed by offset because the appends can move the buffer.
    for (size_t i = 0; i < blocks.size(); i++) {
        size_t e = blockAt + (i + 1) * SCH_POI_BLOCK_SIZE;
        BlockParts& bp = blocks[i];
        f.putU32(e + SCH_BLK_RECORDS, (uint32_t)bp.records);
        f.putU32(e + SCH_BLK_NAME_OFFSET, (uint32_t)f.size());
        f.putU16(e + SCH_BLK_NAME_STORED, (uint16_t)bp.names.size());
        f.putU16(e + SCH_BLK_NAME_LENGTH, (uint16_t)bp.namesLength);
        f.append(bp.names);
        f.putU32(e + SCH_BLK_ITEM_OFFSET, (uint32_t)f.size());
        f.putU16(e + SCH_BLK_ITEM_STORED, (uint16_t)bp.items.size());
        f.putU16(e + SCH_BLK_ITEM_LENGTH, (uint16_t)bp.itemsLength);
        f.append(bp.items);
    }
    f.align(4);
    // Taken only after the last part has been appended, as the header fields are written through a
    // raw pointer.
    uint8_t* h = f.b.data();
    qdx_core_PutLeU32(h + SCH_POI_GROUP_TABLE, groupAt);
    qdx_core_PutLeU32(h + SCH_POI_GROUP_COUNT, (uint32_t)groups.size());
    qdx_core_PutLeU32(h + SCH_POI_BLOCK_TABLE, blockAt);
    qdx_core_PutLeU32(h + SCH_POI_BLOCK_COUNT, (uint32_t)blocks.size() + 1);
    qdx_core_PutLeU32(h + SCH_POI_BUFFER_TERM1, buffer);

    // When the index is left out, its offset and its present flag keep the zeros of the header.
    if (options.nameIndex && !postings.empty()) {
        uint32_t entries = 0, maxEntries = 0, maxPostings = 0;
        bool fits = true;
        for (auto& [ch, byPos] : postings) {
            (void)ch;
            uint32_t p = 0;
            for (auto& [pos, list] : byPos) {
                (void)pos;
                p += (uint32_t)list.size();
            }
            // Tested before this character's entries are added, because entries is then the index
            // of its first entry, which the directory stores in 16 bits. A start of 65535 still
            // fits; 65536 does not.
            if (entries > 0xFFFF) fits = false;
            entries += (uint32_t)byPos.size();
            maxEntries = std::max(maxEntries, (uint32_t)byPos.size());
            maxPostings = std::max(maxPostings, p);
        }
        // An index that does not fit is no error: the file is written without it.
        if (fits) {
            // The index is built in a buffer of its own, so the offsets in its header count from
            // base and not from the start of the file.
            uint32_t base = (uint32_t)f.size();
            Bytes ix;
            ix.zeros(SCH_INDEX_HEADER_SIZE);
            uint32_t dirAt = (uint32_t)ix.size();
            ix.zeros(SCH_INDEX_DIR_COUNT * SCH_INDEX_DIR_ENTRY);
            uint32_t entryAt = (uint32_t)ix.size();
            uint32_t entryIndex = 0, postingIndex = 0;
            Bytes plist;
            for (auto& [ch, byPos] : postings) {
                // The directory is addressed by the character's code, and characters that occur in
                // no name keep a count of 0. The maps iterate in ascending order, so a character's
                // entries lie together, sorted by position, from entryIndex on.
                ix.putU16(dirAt + ch * SCH_INDEX_DIR_ENTRY, (uint16_t)byPos.size());
                ix.putU16(dirAt + ch * SCH_INDEX_DIR_ENTRY + 2, (uint16_t)entryIndex);
                for (auto& [pos, list] : byPos) {
                    std::sort(list.begin(), list.end());
                    // The position takes the low 8 bits and the number of names the bits above:
                    // position 2 with 300 names gives 300 * 256 + 2 = 76802. The second word
                    // counts postings, not bytes.
                    ix.u32((uint32_t)pos | ((uint32_t)list.size() << 8));
                    ix.u32(postingIndex);
                    for (auto& [b, i] : list) {
                        // Each posting takes 4 bytes: block, item and position. They collect in a
                        // separate buffer because their place is known only after the last entry
                        // has been written.
                        plist.u16(b);
                        plist.u8(i);
                        plist.u8(pos);
                    }
                    postingIndex += (uint32_t)list.size();
                    entryIndex++;
                }
            }
            uint32_t postingAt = (uint32_t)ix.size();
            (void)entryAt;
            ix.append(plist.b);
            qdx_core_PutLeU16(ix.b.data() + SCH_IX_USABLE, 1);
            qdx_core_PutLeU32(ix.b.data() + SCH_IX_DIRECTORY, dirAt);
            qdx_core_PutLeU32(ix.b.data() + SCH_IX_ENTRIES, entryAt);
            qdx_core_PutLeU32(ix.b.data() + SCH_IX_POSTINGS, postingAt);
            qdx_core_PutLeU32(ix.b.data() + SCH_IX_ENTRY_CAPACITY, maxEntries);
            qdx_core_PutLeU32(ix.b.data() + SCH_IX_POSTING_CAPACITY, maxPostings);
            f.append(ix.b);
            // The append above may have moved the file's bytes, so the header pointer is taken
            // again.
            h = f.b.data();
            qdx_core_PutLeU32(h + SCH_POI_INDEX_OFFSET, base);
            qdx_core_PutLeU32(h + SCH_POI_INDEX_PRESENT, 1);
        }
    }
    *out = std::move(f.b);
    return 0;
}

// Works in three passes, since each layer needs offsets from the one before. Name parts are
// compressed first, then the crossing lists are appended uncompressed and their file offsets go
// into the road records, and only then can the road parts be compressed and placed. Blocks are
// numbered from 1, as in the point-of-interest file.
int qdx_sc_EncodeCrossingFile(const std::vector<ScRoad>& input, const ScFileOptions& options, std::vector<uint8_t>* out,
                              std::string* error)
{
    int32_t per = std::clamp(options.recordsPerBlock, 1, 255);
    std::vector<ScRoad> roads = input;
    std::stable_sort(roads.begin(), roads.end(), [](const ScRoad& a, const ScRoad& b) { return a.district < b.district; });
    struct Block {
        std::vector<uint8_t> names, roadPart;  // stored; the road part before its list offsets are known
        Bytes roadPlain;
        uint32_t namesLength;
        int32_t count;
        // Index into the sorted roads, so the second pass can find the block's roads again in the
        // order of their name records.
        size_t firstRoad;
    };
    struct CrossingGroupEntry {
        int32_t district, first, count;
    };
    std::vector<CrossingGroupEntry> groups;
    std::vector<Block> blocks;
    for (size_t i = 0; i < roads.size();) {
        size_t j = i;
        while (j < roads.size() && roads[j].district == roads[i].district) j++;
        CrossingGroupEntry g{roads[i].district, (int32_t)blocks.size() + 1, 0};
        for (size_t k = i; k < j; k += (size_t)per) {
            size_t end = std::min(j, k + (size_t)per);
            int32_t number = (int32_t)blocks.size() + 1;
            Block b;
            Bytes names;
            for (size_t m = k; m < end; m++)
                nameRecord(&names, roads[m].p, roads[m].initials, roads[m].name,
                           ((uint32_t)number << 8) | ((uint32_t)(m - k) << 24));
            b.namesLength = (uint32_t)names.size();
            if (!encodePart(names.b, &b.names, error)) return 1;
            b.count = (int32_t)(end - k);
            b.firstRoad = k;
            blocks.push_back(std::move(b));
            g.count++;
        }
        groups.push_back(g);
        i = j;
    }
    Bytes f;
    f.zeros(SCH_CRS_HEADER_SIZE);
    std::memcpy(f.b.data(), "QDX road-crossing file 1", 24);
    uint32_t groupAt = (uint32_t)f.size();
    for (const CrossingGroupEntry& g : groups) {
        f.s32(g.district);
        f.s32(0);
        f.s32(g.first);
        f.s32(g.count);
    }
    uint32_t blockAt = (uint32_t)f.size();
    f.zeros((blocks.size() + 1) * SCH_CRS_BLOCK_SIZE);
    // The crossing lists first (plain), so that the road parts can name their offsets.
    uint32_t listArea = 4, buffer = 4;
    for (Block& b : blocks) {
        for (int32_t r = 0; r < b.count; r++) {
            const ScRoad& road = roads[b.firstRoad + (size_t)r];
            Bytes list, texts;
            // A longer list is cut, and the count stored in the road record is the cut one.
            size_t n = std::min<size_t>(road.crossings.size(), 0x7FFF);
            // Text offsets count from the start of the list, and the texts follow the fixed
            // records. The four 32-bit values written per crossing must therefore fill
            // SCH_CROSSING_SIZE exactly.
            uint32_t textBase = (uint32_t)(n * SCH_CROSSING_SIZE);
            for (size_t c = 0; c < n; c++) {
                const ScCrossing& x = road.crossings[c];
                list.s32(x.p.x);
                list.s32(x.p.y);
                list.u32(textBase + (uint32_t)texts.size());
                texts.wide(cut(x.name, 126));
                list.u32(textBase + (uint32_t)texts.size());
                // Padded so that the name of the next crossing starts on an even offset again.
                texts.text(x.initials.size() > 250 ? x.initials.substr(0, 250) : x.initials, true);
            }
            list.append(texts.b);
            // An offset in the whole file. A road without crossings still gets one, with a count
            // and a size of 0.
            uint32_t listAt = (uint32_t)f.size();
            f.append(list.b);
            listArea = std::max(listArea, (uint32_t)list.size());
            Bytes rec;
            rec.zeros(SCH_ROAD_RECORD_SIZE);
            rec.putU16(SCH_ROAD_CROSSINGS, (uint16_t)n);
            rec.putU32(SCH_ROAD_LIST_OFFSET, listAt);
            rec.putU32(SCH_ROAD_LIST_BYTES, (uint32_t)list.size());
            b.roadPlain.append(rec.b);
        }
        // Possible only now: every list offset inside the records is final once the block's lists
        // are in the file.
        if (!encodePart(b.roadPlain.b, &b.roadPart, error)) return 1;
        buffer = std::max({buffer, (uint32_t)b.names.size() + b.namesLength,
                           (uint32_t)b.roadPart.size() + (uint32_t)b.roadPlain.size()});
    }
    for (size_t i = 0; i < blocks.size(); i++) {
        size_t e = blockAt + (i + 1) * SCH_CRS_BLOCK_SIZE;
        Block& b = blocks[i];
        f.putU32(e + SCH_CBLK_ROADS, (uint32_t)b.count);
        f.putU32(e + SCH_CBLK_NAME_OFFSET, (uint32_t)f.size());
        f.putU16(e + SCH_CBLK_NAME_STORED, (uint16_t)b.names.size());
        f.putU16(e + SCH_CBLK_NAME_LENGTH, (uint16_t)b.namesLength);
        f.append(b.names);
        f.putU32(e + SCH_CBLK_ROAD_OFFSET, (uint32_t)f.size());
        // No plain length is written for the road part; it is the road count times
        // SCH_ROAD_RECORD_SIZE.
        f.putU16(e + SCH_CBLK_ROAD_STORED, (uint16_t)b.roadPart.size());
        f.append(b.roadPart);
    }
    f.align(4);
    uint8_t* h = f.b.data();
    qdx_core_PutLeU32(h + SCH_CRS_GROUP_TABLE, groupAt);
    qdx_core_PutLeU32(h + SCH_CRS_GROUP_COUNT, (uint32_t)groups.size());
    qdx_core_PutLeU32(h + SCH_CRS_BLOCK_TABLE, blockAt);
    qdx_core_PutLeU32(h + SCH_CRS_BLOCK_COUNT, (uint32_t)blocks.size() + 1);
    qdx_core_PutLeU32(h + SCH_CRS_BUFFER_TERM1, buffer);
    qdx_core_PutLeU32(h + SCH_CRS_LIST_AREA, listArea);
    *out = std::move(f.b);
    return 0;
}

// Writes the records in level order from the root, then an index sorted by code, then initials too
// long for their record and, for districts, the boundaries. Records that cannot be reached from
// the root through their parent codes are left out.
int qdx_sc_EncodeCodeTable(const std::vector<ScCode>& input, bool districtFile, std::vector<uint8_t>* out,
                           std::string* error)
{
    if (input.empty()) {
        *error = "a code table needs its root record";
        return 1;
    }
    // Level-by-level order from the root so that children are consecutive.
    std::map<int32_t, std::vector<size_t>> children;
    // The first record serves as root if none has level 0. If several do, the last one is taken
    // and the others are dropped.
    size_t root = 0;
    for (size_t i = 0; i < input.size(); i++) {
        if (input[i].level == 0) root = i;
        else children[input[i].parent].push_back(i);
    }
    for (auto& [p, list] : children) {
        (void)p;
        std::sort(list.begin(), list.end(), [&](size_t a, size_t b) { return input[a].code < input[b].code; });
    }
    std::vector<size_t> order{root};
    std::map<int32_t, std::pair<int32_t, int32_t>> firstChild;  // code -> (first index, count)
    // order is both the work queue and the output order. A root with two children puts them at 1
    // and 2, and the first child's own children start at 3.
    for (size_t q = 0; q < order.size(); q++) {
        const ScCode& c = input[order[q]];
        auto it = children.find(c.code);
        // Children below a record of level 8 or deeper are not written.
        if (it == children.end() || c.level >= 8) continue;
        // Must be recorded before the insert, while order.size() is still the index the first
        // child will get.
        firstChild[c.code] = {(int32_t)order.size(), (int32_t)it->second.size()};
        order.insert(order.end(), it->second.begin(), it->second.end());
    }
    if (order.size() > 0x7FFF) {
        *error = "too many records for a code table";
        return 1;
    }
    size_t n = order.size();
    uint32_t recordsAt = SCH_CODE_HEADER_SIZE;
    uint32_t indexAt = recordsAt + (uint32_t)n * SCH_CODE_RECORD_SIZE;
    uint32_t textsAt = indexAt + (uint32_t)n * SCH_CODE_INDEX_ENTRY;
    Bytes f;
    // The records and the index have known sizes and are reserved in one step; the zeros also
    // serve as terminators for the names and initials copied into the records.
    f.zeros(textsAt);
    std::vector<std::pair<int32_t, uint32_t>> index;
    for (size_t k = 0; k < n; k++) {
        const ScCode& c = input[order[k]];
        uint8_t* r = f.b.data() + recordsAt + k * SCH_CODE_RECORD_SIZE;
        qdx_core_PutLeS32(r + SCH_CR_CODE, c.code);
        qdx_core_PutLeS32(r + SCH_CR_PARENT, c.parent);
        // 31 characters and the terminator fill the 64 bytes that the name shares with the
        // initials.
        std::u16string name = cut(c.name, 31);
        // Every reader shows a district's name only up to its first blank (the place it
        // would keep a parent's name after), so a name that holds blanks of its own, such
        // as "La Condamine", keeps them as no-break spaces, which draw as blanks.
        if (districtFile) std::replace(name.begin(), name.end(), u' ', u'\u00A0');
        for (size_t i = 0; i < name.size(); i++) qdx_core_PutLeU16(r + SCH_CR_NAME + 2 * i, (uint16_t)name[i]);
        r[SCH_CR_LEVEL] = c.level;
        auto fc = firstChild.find(c.code);
        qdx_core_PutLeU16(r + SCH_CR_CHILDREN, fc == firstChild.end() ? 0 : (uint16_t)fc->second.second);
        qdx_core_PutLeU16(r + SCH_CR_FIRST_CHILD, fc == firstChild.end() ? 0 : (uint16_t)fc->second.first);
        qdx_core_PutLeS32(r + SCH_CR_CENTRE_X, c.centre.x);
        qdx_core_PutLeS32(r + SCH_CR_CENTRE_Y, c.centre.y);
        qdx_core_PutLeU16(r + SCH_CR_HIDDEN_USE1, (uint16_t)c.hiddenUse1);
        qdx_core_PutLeU16(r + SCH_CR_HIDDEN_USE2, (uint16_t)c.hiddenUse2);
        size_t nameBytes = 2 * (name.size() + 1);
        // The initials go right behind the name when both fit with their terminators. A name of 4
        // characters takes 10 bytes and leaves room for 53 letters and a zero; longer initials
        // move behind the index.
        if (nameBytes + c.initials.size() + 1 <= 64) {
            r[SCH_CR_TEXT_OUTSIDE] = 0;
            qdx_core_PutLeU16(r + SCH_CR_TEXT_INSIDE, (uint16_t)nameBytes);
            std::memcpy(r + SCH_CR_NAME + nameBytes, c.initials.data(), c.initials.size());
        } else {
            uint32_t at = (uint32_t)f.size();
            f.text(c.initials, false);
            // Appending the text may have moved the buffer, so the record pointer is computed
            // again before it is used.
            r = f.b.data() + recordsAt + k * SCH_CODE_RECORD_SIZE;
            r[SCH_CR_TEXT_OUTSIDE] = 1;
            qdx_core_PutLeU32(r + SCH_CR_TEXT_OFFSET, at);
            qdx_core_PutLeU32(r + SCH_CR_TEXT_BYTES, (uint32_t)c.initials.size() + 1);
        }
        index.push_back({c.code, (uint32_t)k});
    }
    // Records stand in level order, so this separate list, ascending by code, is what makes a
    // search by code possible.
    std::sort(index.begin(), index.end());
    for (size_t k = 0; k < n; k++) {
        qdx_core_PutLeS32(f.b.data() + indexAt + k * SCH_CODE_INDEX_ENTRY, index[k].first);
        qdx_core_PutLeU32(f.b.data() + indexAt + k * SCH_CODE_INDEX_ENTRY + 4, index[k].second);
    }
    uint8_t* h = f.b.data();
    qdx_core_PutLeU32(h, 0x31544443);  // "CDT1"
    qdx_core_PutLeU32(h + SCH_CT_RECORDS, recordsAt);
    // The root at index 0 is not counted: 5 records store a count of 4.
    qdx_core_PutLeU16(h + SCH_CT_COUNT, (uint16_t)(n - 1));
    qdx_core_PutLeU16(h + SCH_CT_RECORD_SIZE, SCH_CODE_RECORD_SIZE);
    qdx_core_PutLeU32(h + SCH_CT_INDEX, indexAt);
    qdx_core_PutLeU32(h + SCH_CT_INDEX_BYTES, (uint32_t)n * SCH_CODE_INDEX_ENTRY);
    if (districtFile) {
        std::vector<size_t> withRings;
        for (size_t k = 0; k < n; k++)
            if (!input[order[k]].rings.empty() && input[order[k]].rings[0].size() > 3) withRings.push_back(order[k]);
        std::stable_sort(withRings.begin(), withRings.end(), [&](size_t a, size_t b) { return input[a].level > input[b].level; });
        f.align(4);
        uint32_t tableAt = (uint32_t)f.size();
        // Reserved ahead of the ring data, so the entries lie together while the rings, which vary
        // in size, follow them.
        f.zeros(withRings.size() * SCH_BOUNDARY_ENTRY_SIZE);
        for (size_t i = 0; i < withRings.size(); i++) {
            const ScCode& c = input[withRings[i]];
            size_t rings = std::min<size_t>(c.rings.size(), SCH_MAX_RINGS);
            int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
            // The bounding box comes from the first ring alone; further rings do not widen it.
            for (const ScPoint& p : c.rings[0]) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
            Bytes ring;
            // The ring head has a fixed size with room for the point counts of all rings; the
            // points then follow ring after ring without separators, so the counts are needed to
            // tell them apart.
            ring.zeros(SCH_RING_DATA);
            ring.putU16(SCH_RING_COUNT, (uint16_t)rings);
            for (size_t r = 0; r < rings; r++) {
                size_t pts = std::min<size_t>(c.rings[r].size(), 0x7FFF);
                ring.putU16(SCH_RING_POINTS + 2 * r, (uint16_t)pts);
                for (size_t k = 0; k < pts; k++) {
                    ring.s32(c.rings[r][k].x);
                    ring.s32(c.rings[r][k].y);
                }
            }
            uint32_t ringAt = (uint32_t)f.size();
            f.append(ring.b);
            // Computed after the ring was appended, because that append may move the table.
            uint8_t* e = f.b.data() + tableAt + i * SCH_BOUNDARY_ENTRY_SIZE;
            const int32_t v[7] = {c.code, x0, y0, x1, y1, (int32_t)ringAt, (int32_t)ring.size()};
            for (int k = 0; k < 7; k++) qdx_core_PutLeS32(e + 4 * k, v[k]);
        }
        h = f.b.data();
        qdx_core_PutLeU32(h + SCH_CT_BOUNDARIES, tableAt);
        qdx_core_PutLeU32(h + SCH_CT_BOUNDARY_BYTES, (uint32_t)(withRings.size() * SCH_BOUNDARY_ENTRY_SIZE));
    }
    *out = std::move(f.b);
    return 0;
}

namespace {

// The buffer must be empty, as the fields are written from its first byte. The total size, the
// counts and the area offsets stay zero here and are filled in by the caller once the contents are
// complete.
void blockHeader(Bytes* b, int32_t tile, int32_t type, int32_t level, uint8_t kind)
{
    int32_t x0, y0, x1, y1;
    qdx_mdb_TileRectOfId(tile, &x0, &y0, &x1, &y1);
    b->zeros(MDB_BLOCK_HEADER_BYTES);
    uint8_t* h = b->b.data();
    qdx_core_PutLeU32(h + MDB_BH_TILE, (uint32_t)tile);
    qdx_core_PutLeS32(h + MDB_BH_RECT, x0);
    qdx_core_PutLeS32(h + MDB_BH_RECT + 4, y0);
    qdx_core_PutLeS32(h + MDB_BH_RECT + 8, x1);
    qdx_core_PutLeS32(h + MDB_BH_RECT + 12, y1);
    h[MDB_BH_BLOCK_TYPE] = (uint8_t)type;
    h[MDB_BH_VERSION] = MDB_BLOCK_VERSION;
    qdx_core_PutLeU16(h + MDB_BH_LEVEL, (uint16_t)level);
    h[MDB_BH_KIND] = kind;
}

}  // namespace

int qdx_sc_EncodeTileLayers(const ScData& data, std::vector<ScBlock>* blocks, std::string* error)
{
    // Points of interest: level-1 tiles, one group per category.
    std::map<int32_t, std::map<int32_t, std::vector<const ScPoi*>>> byTile;
    // The maps hold pointers into data, so nothing is copied, and their order makes the blocks
    // come out by ascending tile and the groups by ascending category.
    for (const ScPoi& p : data.pois) byTile[qdx_mdb_TileIdOfPoint(1, p.p.x, p.p.y)][p.category].push_back(&p);
    for (auto& [tile, byCategory] : byTile) {
        Bytes b;
        blockHeader(&b, tile, 6, 1, SCH_GROUP_KIND_POI);
        size_t groups = byCategory.size(), items = 0;
        for (auto& [c, list] : byCategory) {
            (void)c;
            items += list.size();
        }
        if (groups > 0xFFFF || items > 0xFFFF) {
            *error = "too many points of interest in one tile";
            return 1;
        }
        uint32_t dirAt = (uint32_t)b.size();
        b.zeros(groups * MDB_ITEM_BYTES);
        uint32_t itemsAt = (uint32_t)b.size();
        b.zeros(items * SCH_ITEM_SIZE);
        uint32_t textsAt = (uint32_t)b.size();
        size_t g = 0, k = 0;
        for (auto& [category, list] : byCategory) {
            uint8_t* d = b.b.data() + dirAt + g * MDB_ITEM_BYTES;
            // Points at the group's first item: after a group of 3 items, the next group starts at
            // itemsAt + 3 * SCH_ITEM_SIZE.
            qdx_core_PutLeU32(d + MDB_ITEM_OFFSET, itemsAt + (uint32_t)(k * SCH_ITEM_SIZE));
            qdx_core_PutLeU16(d + MDB_ITEM_KIND, SCH_GROUP_KIND_POI);
            qdx_core_PutLeU32(d + MDB_ITEM_PARTS, (uint32_t)list.size());
            qdx_core_PutLeU32(d + MDB_ITEM_CLASS, (uint32_t)category);
            for (const ScPoi* p : list) {
                ItemTexts t = itemTexts(*p, true);
                Bytes rec;
                // Here the text offset counts from the start of the block's text area, unlike in
                // the data file. It is taken before the area is appended, so it names the place
                // where that area will begin.
                itemRecord(&rec, *p, t, (int32_t)(b.size() - textsAt));
                std::memcpy(b.b.data() + itemsAt + k * SCH_ITEM_SIZE, rec.b.data(), SCH_ITEM_SIZE);
                b.append(t.area);
                k++;
            }
            g++;
        }
        uint8_t* h = b.b.data();
        qdx_core_PutLeU32(h + MDB_BH_SIZE, (uint32_t)b.size());
        qdx_core_PutLeS32(h + MDB_BH_TABLE, (int32_t)itemsAt);
        qdx_core_PutLeS32(h + MDB_BH_TEXTS, (int32_t)textsAt);
        qdx_core_PutLeU16(h + MDB_BH_COUNT, (uint16_t)groups);
        qdx_core_PutLeU16(h + MDB_BH_COUNT2, (uint16_t)items);
        qdx_core_PutLeU16(h + MDB_BH_DIRECTORY, (uint16_t)dirAt);
        qdx_core_PutLeU16(h + MDB_BH_DIR_COUNT, (uint16_t)groups);
        blocks->push_back({tile, 6, std::move(b.b)});
    }
    // Warning points: level-2 tiles, one group.
    std::map<int32_t, std::vector<const ScWarning*>> warnTiles;
    for (const ScWarning& w : data.warnings) warnTiles[qdx_mdb_TileIdOfPoint(2, w.p.x, w.p.y)].push_back(&w);
    for (auto& [tile, list] : warnTiles) {
        if (list.size() > 0xFFFF) {
            *error = "too many warning points in one tile";
            return 1;
        }
        Bytes b;
        blockHeader(&b, tile, 8, 2, SCH_GROUP_KIND_WARNING);
        uint32_t dirAt = (uint32_t)b.size();
        b.zeros(MDB_ITEM_BYTES);
        uint32_t itemsAt = (uint32_t)b.size();
        b.zeros(list.size() * SCH_WARN_ITEM_BYTES);
        uint32_t textsAt = (uint32_t)b.size();
        for (size_t i = 0; i < list.size(); i++) {
            uint8_t rec[SCH_WARN_ITEM_BYTES];
            qdx_core_PutLeU32(rec + SCH_WARN_KIND, list[i]->kind);
            qdx_core_PutLeS32(rec + SCH_WARN_X, list[i]->p.x);
            qdx_core_PutLeS32(rec + SCH_WARN_Y, list[i]->p.y);
            qdx_core_PutLeU32(rec + SCH_WARN_ATTRIBUTES, 0);
            qdx_core_PutLeU16(rec + SCH_WARN_ATTRIBUTE1, (uint16_t)list[i]->attribute1);
            qdx_core_PutLeU16(rec + SCH_WARN_ATTRIBUTE2, (uint16_t)list[i]->attribute2);
            // This offset counts from the start of the block, not from the text area as for points
            // of interest.
            qdx_core_PutLeU32(rec + SCH_WARN_NAME_OFFSET, (uint32_t)b.size());
            std::memcpy(b.b.data() + itemsAt + i * SCH_WARN_ITEM_BYTES, rec, sizeof rec);
            b.wide(cut(list[i]->name, 63));
        }
        uint8_t* d = b.b.data() + dirAt;
        qdx_core_PutLeU32(d + MDB_ITEM_OFFSET, itemsAt);
        qdx_core_PutLeU16(d + MDB_ITEM_KIND, SCH_GROUP_KIND_WARNING);
        qdx_core_PutLeU32(d + MDB_ITEM_PARTS, (uint32_t)list.size());
        uint8_t* h = b.b.data();
        qdx_core_PutLeU32(h + MDB_BH_SIZE, (uint32_t)b.size());
        qdx_core_PutLeS32(h + MDB_BH_TABLE, (int32_t)itemsAt);
        qdx_core_PutLeS32(h + MDB_BH_TEXTS, (int32_t)textsAt);
        qdx_core_PutLeU16(h + MDB_BH_COUNT, 1);
        qdx_core_PutLeU16(h + MDB_BH_COUNT2, (uint16_t)list.size());
        qdx_core_PutLeU16(h + MDB_BH_DIRECTORY, (uint16_t)dirAt);
        qdx_core_PutLeU16(h + MDB_BH_DIR_COUNT, 1);
        blocks->push_back({tile, 8, std::move(b.b)});
    }
    return 0;
}

// Takes four consecutive sub-file numbers starting at firstSubFile. The tile layers are encoded
// before the writer is touched, but a failure after that leaves in w whatever was already added.
int qdx_sc_AddToMap(MapWriter* w, const ScData& data, const ScFileOptions& options, uint16_t firstSubFile,
                    std::vector<std::string>* notes, std::string* error)
{
    std::vector<ScBlock> blocks;
    if (qdx_sc_EncodeTileLayers(data, &blocks, error) != 0) return 1;
    const uint16_t poiFile = firstSubFile, districtFile = (uint16_t)(firstSubFile + 1),
                   categoryFile = (uint16_t)(firstSubFile + 2), warningFile = (uint16_t)(firstSubFile + 3);
    int32_t rc = qdx_mw_AddSubFile(w, poiFile, "NAVIPOI.TLF");
    // Each step runs only while rc is still MW_OK, so the error text reports the code of the first
    // refusal.
    if (rc == MW_OK) rc = qdx_mw_SetIndexSubFile(w, 2, poiFile);
    if (rc == MW_OK) rc = qdx_mw_AddSubFile(w, warningFile, "NAVIWARN.TLF");
    if (rc == MW_OK) rc = qdx_mw_SetIndexSubFile(w, 3, warningFile);
    for (size_t i = 0; rc == MW_OK && i < blocks.size(); i++)
        rc = qdx_mw_AddBlock(w, blocks[i].tile, blocks[i].type, blocks[i].bytes.data(), blocks[i].bytes.size());
    if (rc != MW_OK) {
        *error = "the map writer refused the search layers (code " + std::to_string(rc) + ")";
        return 1;
    }
    std::vector<uint8_t> districts, categories;
    if (qdx_sc_EncodeCodeTable(data.districts, true, &districts, error) != 0) return 1;
    if (qdx_sc_EncodeCodeTable(data.categories, false, &categories, error) != 0) return 1;
    // The hook, when set, may change the encoded bytes before the writer receives them; the data
    // files below pass through it too.
    if (options.patch) {
        options.patch("NAVIDIST.TLF", &districts);
        options.patch("NAVICODE.TLF", &categories);
    }
    rc = qdx_mw_AddSubFile(w, districtFile, "NAVIDIST.TLF");
    if (rc == MW_OK) rc = qdx_mw_SetSubFileBytes(w, districtFile, districts.data(), districts.size());
    if (rc == MW_OK) rc = qdx_mw_SetRoleSubFile(w, MW_ROLE_DISTRICT, districtFile, 0);
    if (rc == MW_OK) rc = qdx_mw_AddSubFile(w, categoryFile, "NAVICODE.TLF");
    if (rc == MW_OK) rc = qdx_mw_SetSubFileBytes(w, categoryFile, categories.data(), categories.size());
    if (rc == MW_OK) rc = qdx_mw_SetRoleSubFile(w, MW_ROLE_POI_CATEGORY, categoryFile, 0);
    if (rc != MW_OK) {
        *error = "the map writer refused the code tables (code " + std::to_string(rc) + ")";
        return 1;
    }
    // One point-of-interest and one road-crossing file per province.
    std::map<int32_t, std::vector<ScPoi>> poisByProvince;
    std::map<int32_t, std::vector<ScRoad>> roadsByProvince;
    // The province is the district code without its last four digits: 110105 / 10000 = 11, which
    // leads to POI11.TLF. A single-digit province is padded, so 5 becomes POI05.TLF.
    for (const ScPoi& p : data.pois) poisByProvince[p.district / 10000].push_back(p);
    for (const ScRoad& r : data.roads) roadsByProvince[r.district / 10000].push_back(r);
    for (auto& [province, list] : poisByProvince) {
        std::vector<uint8_t> bytes;
        if (qdx_sc_EncodePoiFile(list, options, &bytes, error) != 0) return 1;
        char name[32];
        std::snprintf(name, sizeof name, "POI%02d.TLF", (int)province);
        if (options.patch) options.patch(name, &bytes);
        if (qdx_mw_AddDataFile(w, name, bytes.data(), bytes.size()) != MW_OK) {
            *error = std::string("the map writer refused ") + name;
            return 1;
        }
        if (notes) notes->push_back(std::string(name) + ": " + std::to_string(list.size()) + " points of interest");
    }
    // The country-wide file of the name search, which searches without a district: the
    // session takes a district code of -1 into the file name unchanged.
    if (!data.pois.empty()) {
        std::vector<uint8_t> bytes;
        // All provinces go through one encoder call here, so the limit on block numbers applies to
        // their total.
        if (qdx_sc_EncodePoiFile(data.pois, options, &bytes, error) != 0) return 1;
        const char* name = "POI-1.TLF";
        if (options.patch) options.patch(name, &bytes);
        if (qdx_mw_AddDataFile(w, name, bytes.data(), bytes.size()) != MW_OK) {
            *error = std::string("the map writer refused ") + name;
            return 1;
        }
        if (notes) notes->push_back(std::string(name) + ": " + std::to_string(data.pois.size()) + " points of interest");
    }
    // Roads get files per province only; there is no country-wide counterpart.
    for (auto& [province, list] : roadsByProvince) {
        std::vector<uint8_t> bytes;
        if (qdx_sc_EncodeCrossingFile(list, options, &bytes, error) != 0) return 1;
        char name[32];
        std::snprintf(name, sizeof name, "RDCRS%02d.TLF", (int)province);
        if (options.patch) options.patch(name, &bytes);
        if (qdx_mw_AddDataFile(w, name, bytes.data(), bytes.size()) != MW_OK) {
            *error = std::string("the map writer refused ") + name;
            return 1;
        }
        if (notes) notes->push_back(std::string(name) + ": " + std::to_string(list.size()) + " named roads");
    }
    return 0;
}
