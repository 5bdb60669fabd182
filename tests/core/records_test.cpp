// Stored places, tracks and saved routes files and their exchange copies: creation, round
// trips, saving by mask, counts beyond the arrays, damaged headers and refused imports.
#include "tests/core/params_fixture.h"

namespace {

using Records = ParamsFixture;

void setName(uint16_t* dst, const char16_t* s)
{
    for (int i = 0; s[i] && i < 19; i++) dst[i] = (uint16_t)s[i];
}

TEST_F(Records, NewAddressFileHasItsLayout)
{
    qdx_hmi_SetDefaultPlaceGroups(book.get());
    qdx_hmi_SetDefaultQuickPlaceLabels(book.get());
    ASSERT_EQ(qdx_hmi_LoadAddrParams(&pf), 0);
    std::vector<uint8_t> b = bytes(file("AddrParams.tlf"));
    ASSERT_EQ(b.size(), 432964u + 4 * 88);
    EXPECT_EQ(std::string((const char*)b.data()), "Wendmark Parameters Address");
    EXPECT_EQ(leS32(b, 36), -1);
    EXPECT_EQ(leS32(b, 40), 432964);
    EXPECT_EQ(leS32(b, 44), 20081009);
    const int32_t dir[9] = {1, 0, 2000, 84, 432000, 8, 20, 432084, 880};
    for (int i = 0; i < 9; i++) EXPECT_EQ(leS32(b, 48 + 4 * i), dir[i]) << i;
    EXPECT_EQ(leS16(b, 432084 + 44 * 1 + 4), 0x4F4F);  // "住" of group 1
    EXPECT_EQ(leS16(b, 432964 + 48), 0x5BB6);          // "家", first quick label
    EXPECT_EQ(book->groupCount, 8);
}

TEST_F(Records, PlacesGroupsAndQuickPlacesRoundTrip)
{
    qdx_hmi_SetDefaultPlaceGroups(book.get());
    book->count = 2;
    book->places[0].x = 11;
    setName(book->places[0].name, u"公司");
    book->places[1].groupId = 7;
    book->places[1].alertPrompt = 999;
    book->places[1].extra96[39] = 5;
    book->quick[3].x = 99;
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0xFFFF), 0);
    std::vector<uint8_t> first = bytes(file("AddrParams.tlf"));

    auto other = std::make_unique<AddressBook>();
    ParamFiles p2 = pf;
    p2.book = other.get();
    ASSERT_EQ(qdx_hmi_LoadAddrParams(&p2), 0);
    EXPECT_EQ(other->count, 2);
    EXPECT_EQ(other->places[0].name[0], u'公');
    EXPECT_EQ(other->places[1].alertPrompt, 999);
    EXPECT_EQ(other->quick[3].x, 99);
    ASSERT_EQ(qdx_hmi_SaveParams(&p2, 0xFFFF), 0);
    EXPECT_EQ(bytes(file("AddrParams.tlf")), first);
}

TEST_F(Records, TracksAndSavedRoutesRoundTripByteIdentical)
{
    tracks->count = 5;
    for (int i = 0; i < 5; i++) {
        tracks->slots[i].pointCount = (int16_t)(10 * i);
        tracks->slots[i].followed = i == 3;
        setName(tracks->slots[i].name, u"轨迹");
        tracks->slots[i].points[i * 100].x = -i;
    }
    tracks->recording.followed = 1;
    tracks->recording.points[0].y = 77;
    routes->count = 500;
    for (int i = 0; i < 500; i++) routes->routes[i].preference = i;
    routes->routes[499].avoid[0].flag = 2;
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x30 | 0x80), 0);
    std::vector<uint8_t> t1 = bytes(file("HisTrackParams.tlf")), r1 = bytes(file("RPParams.tlf"));
    std::memset(tracks.get(), 0, sizeof(TrackStore));
    std::memset(routes.get(), 0, sizeof(RouteStore));
    ASSERT_EQ(qdx_hmi_LoadTrackParams(&pf), 0);
    ASSERT_EQ(qdx_hmi_LoadRpParams(&pf), 0);
    EXPECT_EQ(tracks->followedCopy.pointCount, 30);
    EXPECT_EQ(routes->routes[499].preference, 499);
    std::filesystem::remove(file("HisTrackParams.tlf"));
    std::filesystem::remove(file("RPParams.tlf"));
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x30 | 0x80), 0);
    EXPECT_EQ(bytes(file("HisTrackParams.tlf")), t1);
    EXPECT_EQ(bytes(file("RPParams.tlf")), r1);
}

TEST_F(Records, MaskPlacesAndGroupsLeavesQuickPlaces)
{
    qdx_hmi_SetDefaultPlaceGroups(book.get());
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0xFFFF), 0);
    std::vector<uint8_t> before = bytes(file("AddrParams.tlf"));
    book->count = 1;
    book->places[0].x = 5;
    book->groups[7].id = 70;
    book->quick[0].x = 123;
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x48), 0);
    std::vector<uint8_t> after = bytes(file("AddrParams.tlf"));
    EXPECT_EQ(leS32(after, 84), 5);
    EXPECT_EQ(leS32(after, 432084 + 7 * 44), 70);
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + 432964, after.end()),
              std::vector<uint8_t>(before.begin() + 432964, before.end()));
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0xFFFF), 0);
    EXPECT_EQ(leS32(bytes(file("AddrParams.tlf")), 432964), 123);
}

TEST_F(Records, AddressDirectoryCountsAreCappedAndDamagedGroupsRebuilt)
{
    qdx_hmi_SetDefaultPlaceGroups(book.get());
    book->places[1999].groupId = 6;
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0xFFFF), 0);
    std::vector<uint8_t> b = bytes(file("AddrParams.tlf"));
    putS32(b, 52, 3000);   // place count
    putS32(b, 68, 25);     // group count
    b[432084 + 44 + 4] = 'x';  // group 1 renamed: the groups do not check
    writeBytes(file("AddrParams.tlf"), b);
    ASSERT_EQ(qdx_hmi_LoadAddrParams(&pf), 0);
    EXPECT_EQ(book->count, 2000);
    EXPECT_EQ(book->groupCount, 8);
    EXPECT_EQ(book->places[1999].groupId, 6);  // places keep their group ids
    EXPECT_EQ(leS16(bytes(file("AddrParams.tlf")), 432084 + 44 + 4), 0x4F4F);
    // A directory pointing past the end reads nothing beyond the file.
    putS32(b, 60, 432000);
    writeBytes(file("AddrParams.tlf"), b);
    ASSERT_EQ(qdx_hmi_LoadAddrParams(&pf), 0);
    EXPECT_LT(book->count, 2000);
}

// A file cut short keeps the places it still holds; the groups it lost are the defaults
// again (the eight defaults cannot be deleted, so fewer of them is damage), and the file is
// written whole again with the places that were read.
TEST_F(Records, AnAddressFileCutShortKeepsItsPlacesAndGetsTheDefaultGroupsBack)
{
    qdx_hmi_SetDefaultPlaceGroups(book.get());
    book->count = 3;
    for (int i = 0; i < 3; i++) setName(book->places[i].name, i == 0 ? u"家" : i == 1 ? u"公司" : u"学校");
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0xFFFF), 0);
    std::vector<uint8_t> b = bytes(file("AddrParams.tlf"));
    struct Case {
        const char* what;
        size_t size;
        int16_t places;
    };
    for (const Case& c : {Case{"inside the places", 84 + 216 * 2 + 100, 2}, Case{"inside the groups", 432084 + 44 * 3, 3}}) {
        SCOPED_TRACE(c.what);
        writeBytes(file("AddrParams.tlf"), std::vector<uint8_t>(b.begin(), b.begin() + (long)c.size));
        auto fresh = std::make_unique<AddressBook>();
        qdx_hmi_SetDefaultPlaceGroups(fresh.get());
        ParamFiles p2 = pf;
        p2.book = fresh.get();
        ASSERT_EQ(qdx_hmi_LoadAddrParams(&p2), 0);
        EXPECT_EQ(fresh->count, c.places);
        EXPECT_EQ(fresh->places[1].name[0], u'公');
        ASSERT_EQ(fresh->groupCount, 8);
        EXPECT_EQ(fresh->groups[7].id, 7);
        std::vector<uint8_t> after = bytes(file("AddrParams.tlf"));
        ASSERT_EQ(after.size(), (size_t)ADDR_FILE_SIZE);
        EXPECT_EQ(leS32(after, 52), c.places);
        EXPECT_EQ(leS32(after, 68), 8);
        EXPECT_EQ(leS16(after, 84 + 216 + 8), 0x516C);  // "公" of place 1
    }
}

TEST_F(Records, TrackFileIsCreatedCheckedAndCapped)
{
    ASSERT_EQ(qdx_hmi_LoadTrackParams(&pf), 0);
    std::vector<uint8_t> b = bytes(file("HisTrackParams.tlf"));
    ASSERT_EQ(b.size(), 48352u);
    EXPECT_EQ(std::string((const char*)b.data()), "Wendmark Parameters HistoryTrack");
    const int32_t s1[5] = {1, 5, 0, 68, 40220}, s2[5] = {1, 1, 1, 40308, 8044};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(leS32(b, 48 + 4 * i), s1[i]);
        EXPECT_EQ(leS32(b, 40288 + 4 * i), s2[i]);
    }
    tracks->count = 3;
    tracks->slots[1].pointCount = 4;
    tracks->slots[2].pointCount = 2;
    tracks->slots[2].followed = 1;
    tracks->slots[2].points[999].y = -8;
    tracks->recording.followed = 1;
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x30), 0);
    b = bytes(file("HisTrackParams.tlf"));
    putS32(b, 56, 7);  // section count beyond the five slots
    writeBytes(file("HisTrackParams.tlf"), b);
    std::memset(tracks.get(), 0, sizeof(TrackStore));
    ASSERT_EQ(qdx_hmi_LoadTrackParams(&pf), 0);
    EXPECT_EQ(tracks->count, 5);
    EXPECT_EQ(tracks->followedCopy.pointCount, 2);
    EXPECT_EQ(tracks->followedCopy.points[999].y, -8);
    EXPECT_EQ(tracks->recording.followed, 1);
    // No slot with points and the followed flag: the followed-track copy stays as it was.
    tracks->slots[2].followed = 0;
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x20), 0);
    tracks->followedCopy.pointCount = 77;
    ASSERT_EQ(qdx_hmi_LoadTrackParams(&pf), 0);
    EXPECT_EQ(tracks->followedCopy.pointCount, 77);
}

TEST_F(Records, ShortTrackFileKeepsWhatItHolds)
{
    tracks->count = 3;
    for (int i = 0; i < 3; i++) tracks->slots[i].pointCount = (int16_t)(i + 1);
    tracks->slots[0].points[0].x = 5;
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x30), 0);
    std::vector<uint8_t> b = bytes(file("HisTrackParams.tlf"));
    b.resize(68 + 8044 + 100);  // slot 1 is cut after its first 100 bytes
    b[68 + 1] = 0x7F;           // slot 0 claims 32k points
    writeBytes(file("HisTrackParams.tlf"), b);
    ASSERT_EQ(qdx_hmi_LoadTrackParams(&pf), 0);
    EXPECT_EQ(tracks->count, 3);
    EXPECT_EQ(tracks->slots[0].pointCount, 1000);  // cut to the point array
    EXPECT_EQ(tracks->slots[0].points[0].x, 5);
    EXPECT_EQ(tracks->slots[1].pointCount, 2);
    EXPECT_EQ(tracks->slots[2].pointCount, 0);
    EXPECT_EQ(bytes(file("HisTrackParams.tlf")).size(), b.size());  // not rewritten

    SavedRoute r{};
    std::vector<uint8_t> raw(1756, 0);
    putS32(raw, 600, 70);
    putS32(raw, 1748, -2);
    qdx_hmi_DecodeSavedRoute(raw.data(), &r);
    EXPECT_EQ(r.viaCount, 10);
    EXPECT_EQ(r.avoidCount, 0);
}

// A track cut by the end of the file keeps the points that are there and no more: a count
// that says more would draw the missing points at 0, 0. The track being recorded is read
// as far as it goes too, so that the next save does not write the empty one over it.
TEST_F(Records, ATrackCutByTheEndOfTheFileKeepsOnlyThePointsThatAreThere)
{
    tracks->count = 1;
    tracks->slots[0].pointCount = 50;
    tracks->recording.pointCount = 40;
    tracks->recording.followed = 1;
    for (int i = 0; i < 50; i++) tracks->slots[0].points[i] = tracks->recording.points[i] = GeoPoint{1000 + i, 2000 + i};
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x30), 0);
    const std::vector<uint8_t> whole = bytes(file("HisTrackParams.tlf"));
    struct Case {
        size_t cut;
        int16_t slotPoints, recordingPoints;
    } cases[] = {
        {68 + 44 + 8 * 20 + 3, 20, 0},  // inside slot 0's points, the recording track not in the file
        {40308 + 44 + 8 * 30, 50, 30},  // inside the recording track's points
        {40308 + 20, 50, 0},            // inside the recording track's head
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b(whole.begin(), whole.begin() + (long)c.cut);
        writeBytes(file("HisTrackParams.tlf"), b);
        std::memset(&tracks->recording, 0, sizeof tracks->recording);
        ASSERT_EQ(qdx_hmi_LoadTrackParams(&pf), 0);
        EXPECT_EQ(tracks->slots[0].pointCount, c.slotPoints) << c.cut;
        EXPECT_EQ(tracks->recording.pointCount, c.recordingPoints) << c.cut;
        const TrackRecord& t = c.recordingPoints ? tracks->recording : tracks->slots[0];
        const int16_t last = c.recordingPoints ? c.recordingPoints : c.slotPoints;
        EXPECT_EQ(t.points[last - 1].x, 1000 + last - 1) << c.cut;
    }
}

TEST_F(Records, TrackFileWithForeignHeaderStartsEmpty)
{
    tracks->count = 2;
    tracks->slots[0].pointCount = 9;
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x30), 0);
    struct { size_t off; int32_t v; } damages[] = {{44, 20070902}, {40, 48353}, {44, 0x0BF4EE53}};
    for (auto& d : damages) {
        ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x30), 0);
        std::vector<uint8_t> b = bytes(file("HisTrackParams.tlf"));
        putS32(b, d.off, d.v);
        writeBytes(file("HisTrackParams.tlf"), b);
        TrackStore keep = *tracks;
        ASSERT_EQ(qdx_hmi_LoadTrackParams(&pf), 0);
        EXPECT_EQ(tracks->count, 0) << d.off;
        EXPECT_EQ(tracks->slots[0].pointCount, 0) << d.off;
        EXPECT_EQ(leS32(bytes(file("HisTrackParams.tlf")), 44), 20070901) << d.off;
        *tracks = keep;
    }
}

// The name of copy k of a damaged file: ".bad", then ".bad2" up to ".bad9".
std::filesystem::path damagedCopy(const std::filesystem::path& path, int k)
{
    return path.string() + ".bad" + (k > 1 ? std::to_string(k) : std::string());
}

// A stored file that does not check is written anew at load, but never at the cost of what
// it held: its old bytes stay beside it as ".bad", those of a second damage as ".bad2" (no
// copy is written over an earlier one, and a folder under a name is stepped over), and when
// no copy can be made the file is left as it is. A file that checks leaves no copy.
TEST_F(Records, AFileThatDoesNotCheckKeepsItsOldBytesBesideTheFreshFile)
{
    struct Case {
        const char* name;
        size_t off;
        int32_t first, second;  // two damages of the same word, one after the other
        int (*load)(ParamFiles*);
    } cases[] = {
        {"HisTrackParams.tlf", 44, 20070902, 0x0BF4EE53, qdx_hmi_LoadTrackParams},
        {"HisTrackParams.tlf", 40, 48353, 0, qdx_hmi_LoadTrackParams},
        {"RPParams.tlf", 44, 20170901, 0x0BF4EE53, qdx_hmi_LoadRpParams},
        {"RPParams.tlf", 40, 878069, -1, qdx_hmi_LoadRpParams},
        {"NaviParams.tlf", 72, qdx_hmi_ParamsSizeStamp() + 4, 0, qdx_hmi_LoadNaviParams},
        // The name of group 1: the groups are rebuilt over the file's own.
        {"AddrParams.tlf", 432084 + 44 + 4, 0x78, 0x79, qdx_hmi_LoadAddrParams},
    };
    // One record in each store, put back after each case: memory takes what the fresh files hold.
    auto fillStores = [&] {
        qdx_hmi_SetDefaultPlaceGroups(book.get());
        book->count = 1;
        book->places[0].x = 31;
        tracks->count = 1;
        tracks->slots[0].pointCount = 9;
        routes->count = 1;
        routes->routes[0].destination.x = 42;
    };
    fillStores();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " +" + std::to_string(c.off));
        const std::filesystem::path path = file(c.name);
        auto copy = [&](int k) { return damagedCopy(path, k); };
        auto removeCopies = [&] {
            for (int k = 1; k <= 9; k++) std::filesystem::remove_all(copy(k));
        };
        removeCopies();
        ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0xFFFF), 0);
        const std::vector<uint8_t> good = bytes(path);
        ASSERT_FALSE(good.empty());
        c.load(&pf);
        EXPECT_FALSE(std::filesystem::exists(copy(1))) << "a file that checks left a copy";
        EXPECT_EQ(bytes(path), good);

        std::vector<std::vector<uint8_t>> kept;
        for (int32_t v : {c.first, c.second}) {
            std::vector<uint8_t> damaged = good;
            putS32(damaged, c.off, v);
            writeBytes(path, damaged);
            c.load(&pf);
            kept.push_back(damaged);
            for (size_t k = 0; k < kept.size(); k++) EXPECT_EQ(bytes(copy((int)k + 1)), kept[k]) << v << " copy " << k + 1;
            std::vector<uint8_t> fresh = bytes(path);
            EXPECT_NE(fresh, damaged) << v;
            // The fresh file checks: loading it again makes no copy and leaves it alone.
            c.load(&pf);
            EXPECT_FALSE(std::filesystem::exists(copy((int)kept.size() + 1))) << v;
            EXPECT_EQ(bytes(path), fresh) << v;
        }
        // The same damage found again is already kept: no other copy is made.
        writeBytes(path, kept[0]);
        c.load(&pf);
        EXPECT_FALSE(std::filesystem::exists(copy(3)));
        EXPECT_EQ(bytes(copy(1)), kept[0]);

        // A folder under the first name is stepped over.
        removeCopies();
        std::filesystem::create_directories(copy(1) / "x");
        writeBytes(path, kept[0]);
        c.load(&pf);
        EXPECT_EQ(bytes(copy(2)), kept[0]);
        // Every name taken, the last by a folder: no copy can be written, the file keeps its bytes.
        for (int k = 3; k <= 8; k++) writeBytes(copy(k), {(uint8_t)k});
        std::filesystem::create_directories(copy(9) / "x");
        writeBytes(path, kept[1]);
        c.load(&pf);
        EXPECT_EQ(bytes(path), kept[1]);
        removeCopies();
        fillStores();
    }
}

// A file whose header checks but whose directory this program never writes, or which was
// cut short, is read as far as it goes; its bytes are kept beside it, so that the next save
// (the one at exit writes every file from memory) cannot take the records the load could
// not reach with it.
TEST_F(Records, ADamagedDirectoryOrACutFileIsKeptBesideItBeforeASaveWritesOverIt)
{
    struct Case {
        const char* what;
        const char* name;
        size_t off;
        int32_t value;
        size_t cut;  // 0: the whole file
        int (*load)(ParamFiles*);
    } cases[] = {
        {"place count", "AddrParams.tlf", 52, -5, 0, qdx_hmi_LoadAddrParams},
        {"place offset", "AddrParams.tlf", 60, 0x7FFFFFF0, 0, qdx_hmi_LoadAddrParams},
        {"group size", "AddrParams.tlf", 80, 881, 0, qdx_hmi_LoadAddrParams},
        {"cut in the last quick place", "AddrParams.tlf", 0, 0, 432964 + 3 * 88 + 40, qdx_hmi_LoadAddrParams},
        {"track count", "HisTrackParams.tlf", 56, -1, 0, qdx_hmi_LoadTrackParams},
        {"track offset", "HisTrackParams.tlf", 60, -1000, 0, qdx_hmi_LoadTrackParams},
        {"recording section", "HisTrackParams.tlf", 40288 + 8, 0, 0, qdx_hmi_LoadTrackParams},
        {"cut in track 2", "HisTrackParams.tlf", 0, 0, 68 + 8044 + 100, qdx_hmi_LoadTrackParams},
        {"route count", "RPParams.tlf", 56, -1, 0, qdx_hmi_LoadRpParams},
        {"route offset", "RPParams.tlf", 60, 0x7FFF0000, 0, qdx_hmi_LoadRpParams},
        {"cut in route 2", "RPParams.tlf", 0, 0, 68 + 1756 + 10, qdx_hmi_LoadRpParams},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qdx_hmi_SetDefaultPlaceGroups(book.get());
        book->count = 2;
        setName(book->places[1].name, u"公司");
        tracks->count = 2;
        tracks->slots[1].pointCount = 9;
        routes->count = 2;
        routes->routes[1].destination.x = 42;
        ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0xFFFF), 0);
        const std::filesystem::path path = file(c.name), copy = path.string() + ".bad";
        std::filesystem::remove(copy);
        std::vector<uint8_t> damaged = bytes(path);
        if (c.cut) damaged.resize(c.cut);
        else putS32(damaged, c.off, c.value);
        writeBytes(path, damaged);
        c.load(&pf);
        EXPECT_EQ(bytes(copy), damaged);
        // Loaded again before any save (a start the user ends at once), the same damage is
        // not kept a second time.
        c.load(&pf);
        EXPECT_FALSE(std::filesystem::exists(damagedCopy(path, 2)));
        ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0xFFFF), 0);
        EXPECT_EQ(bytes(copy), damaged);
        // What the save wrote checks again and is no damage.
        std::filesystem::remove(copy);
        c.load(&pf);
        EXPECT_FALSE(std::filesystem::exists(copy));
    }
}

// A power cut during a save leaves its temporary file beside the stored one; the load at
// start-up clears them away (also those of the damaged copies) and touches nothing else.
// A file that damage made longer than the program writes it (bytes past its end): its
// records are read as they stand, and its bytes kept beside it before a save writes it anew.
TEST_F(Records, AFileGrownPastItsSizeIsReadAndKeptBesideIt)
{
    struct Case {
        const char* name;
        int (*load)(ParamFiles*);
        bool (*loaded)(const Records*);
    } cases[] = {
        {"AddrParams.tlf", qdx_hmi_LoadAddrParams,
         [](const Records* t) { return t->book->count == 2 && t->book->places[1].name[0] == u'公'; }},
        {"HisTrackParams.tlf", qdx_hmi_LoadTrackParams,
         [](const Records* t) { return t->tracks->count == 2 && t->tracks->slots[1].pointCount == 9; }},
        {"RPParams.tlf", qdx_hmi_LoadRpParams,
         [](const Records* t) { return t->routes->count == 2 && t->routes->routes[1].destination.x == 42; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qdx_hmi_SetDefaultPlaceGroups(book.get());
        book->count = 2;
        setName(book->places[1].name, u"公司");
        tracks->count = 2;
        tracks->slots[1].pointCount = 9;
        routes->count = 2;
        routes->routes[1].destination.x = 42;
        ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0xFFFF), 0);
        const std::filesystem::path path = file(c.name), copy = path.string() + ".bad";
        std::vector<uint8_t> grown = bytes(path);
        grown.insert(grown.end(), 4096, 0xA5);
        writeBytes(path, grown);
        std::memset(book->places, 0, sizeof book->places);
        book->count = 0;
        tracks->count = routes->count = 0;
        c.load(&pf);
        EXPECT_TRUE(c.loaded(this));
        EXPECT_EQ(bytes(copy), grown);
        std::filesystem::remove(copy);
    }
}

TEST_F(Records, LoadingRemovesWhatCutSavesLeftBesideTheStoredFiles)
{
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0xFFFF), 0);
    const char* leftovers[] = {"NaviParams.tlf.tmp.00112233aabb", "AddrParams.tlf.tmp.0123456789ab",
                               "HisTrackParams.tlf.bad.tmp.0123456789ab", "RPParams.tlf.tmp.abcdefabcdef",
                               "AddrParams.tlf.bad2.tmp.0123456789ab", "RPParams.tlf.bad9.tmp.abcdefabcdef"};
    for (const char* name : leftovers) writeBytes(file(name), std::vector<uint8_t>(4096, 7));
    writeBytes(file("NAVIMAP.TLF.tmp.0123456789ab"), {1});
    ASSERT_EQ(qdx_hmi_LoadParams(&pf), 0);
    for (const char* name : leftovers) EXPECT_FALSE(std::filesystem::exists(file(name))) << name;
    EXPECT_TRUE(std::filesystem::exists(file("NAVIMAP.TLF.tmp.0123456789ab")));
    for (const char* name : {"NaviParams.tlf", "AddrParams.tlf", "HisTrackParams.tlf", "RPParams.tlf"})
        EXPECT_TRUE(std::filesystem::exists(file(name))) << name;
}

// A run the user declines puts the files back as it found them, with the copy its load
// kept of a damaged file: that copy went under the next free name and is removed again, the
// copies of earlier damages stay; with every name taken the last one is put back as it was.
TEST_F(Records, PuttingTheFilesBackUndoesTheCopyALoadKept)
{
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0xFFFF), 0);
    const std::filesystem::path path = file("RPParams.tlf");
    std::vector<uint8_t> damaged = bytes(path);
    putS32(damaged, 44, 20170901);
    for (int taken : {0, 1, 9}) {
        SCOPED_TRACE(taken);
        for (int k = 1; k <= taken; k++) writeBytes(damagedCopy(path, k), {(uint8_t)k});
        writeBytes(path, damaged);
        ParamFilesBefore before;
        qdx_hmi_KeepParamFilesBefore(&pf, &before);
        qdx_hmi_LoadRpParams(&pf);
        const int next = taken < 9 ? taken + 1 : 9;
        EXPECT_EQ(bytes(damagedCopy(path, next)), damaged);
        EXPECT_NE(bytes(path), damaged);
        EXPECT_EQ(qdx_hmi_PutBackParamFilesBefore(&before), 0);
        EXPECT_EQ(bytes(path), damaged);
        for (int k = 1; k <= taken; k++) EXPECT_EQ(bytes(damagedCopy(path, k)), std::vector<uint8_t>{(uint8_t)k}) << k;
        if (taken < 9) {
            EXPECT_FALSE(std::filesystem::exists(damagedCopy(path, next)));
        }
        for (int k = 1; k <= 9; k++) std::filesystem::remove(damagedCopy(path, k));
    }
}

TEST_F(Records, SavedRoutesRoundTripAndRejectDamage)
{
    routes->count = 3;
    setName(routes->routes[2].name, u"回家");
    routes->routes[2].destination.x = 42;
    routes->routes[2].preference = 8;
    ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x80), 0);
    std::vector<uint8_t> b = bytes(file("RPParams.tlf"));
    ASSERT_EQ(b.size(), 878068u);
    EXPECT_EQ(leS32(b, 56), 3);
    EXPECT_EQ(leS32(b, 68 + 2 * 1756 + 656), 42);
    std::memset(routes.get(), 0, sizeof(RouteStore));
    ASSERT_EQ(qdx_hmi_LoadRpParams(&pf), 0);
    EXPECT_EQ(routes->count, 3);
    EXPECT_EQ(routes->routes[2].name[1], u'家');
    EXPECT_EQ(routes->routes[2].preference, 8);
    putS32(b, 56, 900);
    writeBytes(file("RPParams.tlf"), b);
    ASSERT_EQ(qdx_hmi_LoadRpParams(&pf), 0);
    EXPECT_EQ(routes->count, 500);
    putS32(b, 44, 0x0BF4EE53);
    writeBytes(file("RPParams.tlf"), b);
    ASSERT_EQ(qdx_hmi_LoadRpParams(&pf), 0);
    EXPECT_EQ(routes->count, 0);
    EXPECT_EQ(leS32(bytes(file("RPParams.tlf")), 44), 20070901);
}

TEST_F(Records, RouteExportWritesTheTickedRoutesAndImportChecksThem)
{
    routes->count = 4;
    for (int i = 0; i < 4; i++) routes->routes[i].preference = 10 + i;
    routes->exportTicks[1] = routes->exportTicks[3] = 1;
    routes->exportTicks[7] = 1;  // beyond the count: not written
    ASSERT_EQ(qdx_hmi_SaveRouteList(&pf), 1);  // the folder "Route" is made
    std::vector<uint8_t> b = bytes(root / "Navi" / "Route" / "RouteList.tlf");
    ASSERT_EQ(b.size(), 68u + 2 * 1756);
    EXPECT_EQ(leS32(b, 40), 878068);
    EXPECT_EQ(leS32(b, 44), 20070901);
    EXPECT_EQ(leS32(b, 56), 2);
    EXPECT_EQ(leS32(b, 64), 2 * 1756);

    ExchangeImport imp{};
    ASSERT_EQ(qdx_hmi_LoadRouteList(&pf, &imp), 1);
    EXPECT_EQ(imp.count, 2u);
    std::vector<uint8_t> rec(1756);
    ASSERT_EQ(qdx_hmi_ReadImportRecord(&imp, 1, rec.data()), 1);
    SavedRoute r;
    qdx_hmi_DecodeSavedRoute(rec.data(), &r);
    EXPECT_EQ(r.preference, 13);
    EXPECT_EQ(qdx_hmi_ReadImportRecord(&imp, 2, rec.data()), 0);
    qdx_hmi_CloseImport(&imp);

    struct { const char* what; size_t off; int32_t v; size_t cut; int ok; uint32_t count; } cases[] = {
        {"magic of the other exchange files", 44, 0x0BF4EE53, 0, 0, 0},
        {"count beyond the file", 56, 400, 0, 1, 2},
        {"count beyond the capacity", 56, 9999, 0, 1, 2},
        {"negative count", 56, -3, 0, 1, 0},
        {"data offset past the end", 60, 100000, 0, 0, 0},
        {"data offset inside the header", 60, 10, 0, 0, 0},
        {"truncated record", 0, 0, 68 + 1756 + 100, 1, 1},
        {"header only", 0, 0, 30, 0, 0},
    };
    for (auto& c : cases) {
        std::vector<uint8_t> d = b;
        if (c.off) putS32(d, c.off, c.v);
        if (c.cut) d.resize(c.cut);
        writeBytes(root / "Navi" / "Route" / "RouteList.tlf", d);
        ExchangeImport i2{};
        EXPECT_EQ(qdx_hmi_LoadRouteList(&pf, &i2), c.ok) << c.what;
        EXPECT_EQ(i2.count, c.count) << c.what;
        for (uint32_t k = 0; k < i2.count; k++) EXPECT_EQ(qdx_hmi_ReadImportRecord(&i2, k, rec.data()), 1);
        qdx_hmi_CloseImport(&i2);
    }
    routes->exportTicks[1] = routes->exportTicks[3] = 0;
    ASSERT_EQ(qdx_hmi_SaveRouteList(&pf), 1);
    b = bytes(root / "Navi" / "Route" / "RouteList.tlf");
    EXPECT_EQ(b.size(), 68u);
    EXPECT_EQ(leS32(b, 56), 0);
}

TEST_F(Records, AddressBookExportCarriesNoBytesOfPlacesPastTheCount)
{
    // Two places, then the second deleted as the list does it: the count drops, the slot's
    // bytes stay in memory.
    book->count = 2;
    book->places[0].x = 31;
    book->places[1].x = 77;
    book->places[1].name[0] = u'X';
    book->count = 1;
    ASSERT_EQ(qdx_hmi_ExportAddrBook(&pf), 1);
    std::vector<uint8_t> a = bytes(root / "Navi" / "AddrBook" / "AddrBook.tlf");
    ASSERT_EQ(a.size(), 68u + 432000);
    EXPECT_EQ(leS32(a, 68), 31);
    bool zero = true;
    for (size_t i = 68 + 216; i < a.size(); ++i) zero = zero && a[i] == 0;
    EXPECT_TRUE(zero) << "bytes past the counted places";
}

TEST_F(Records, AddressAndTrackExchangeFilesCheckTheirMagic)
{
    book->count = 1;
    book->places[0].x = 31;
    ASSERT_EQ(qdx_hmi_ExportAddrBook(&pf), 1);
    std::vector<uint8_t> a = bytes(root / "Navi" / "AddrBook" / "AddrBook.tlf");
    ASSERT_EQ(a.size(), 68u + 432000);
    EXPECT_EQ(leS32(a, 40), 432068);
    EXPECT_EQ(leS32(a, 44), 0x0BF4EE53);
    ExchangeImport imp{};
    ASSERT_EQ(qdx_hmi_ImportAddrBook(&pf, &imp), 1);
    EXPECT_EQ(imp.count, 1u);
    qdx_hmi_CloseImport(&imp);
    putS32(a, 44, 20070901);
    writeBytes(root / "Navi" / "AddrBook" / "AddrBook.tlf", a);
    EXPECT_EQ(qdx_hmi_ImportAddrBook(&pf, &imp), 0);

    tracks->count = 2;
    tracks->exportTicks[0] = 1;
    tracks->slots[0].pointCount = 3;
    ASSERT_EQ(qdx_hmi_SaveTrackHistory(&pf), 1);
    std::vector<uint8_t> t = bytes(root / "Navi" / "Track" / "HisTrack.tlf");
    ASSERT_EQ(t.size(), 68u + 8044);
    EXPECT_EQ(leS32(t, 40), 40288);
    ASSERT_EQ(qdx_hmi_LoadTrackHistory(&pf, &imp), 1);
    EXPECT_EQ(imp.count, 1u);
    qdx_hmi_CloseImport(&imp);
    std::filesystem::remove(root / "Navi" / "Track" / "HisTrack.tlf");
    EXPECT_EQ(qdx_hmi_LoadTrackHistory(&pf, &imp), 0);
}

}  // namespace
