// A save cut off at any point leaves the old or the new file: a child process saves two
// alternating states in a loop and is killed at random points, a hundred times; after each
// kill every file must equal one of the two states byte for byte.
#include "tests/core/params_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

namespace {

using KillTest = ParamsFixture;

void applyState(ParamsFixture* f, int which)
{
    f->rec->skin = (int16_t)(which + 1);
    f->rec->volume = which ? 100 : 65000;
    std::memset(f->rec->routeHistory, which ? 0x33 : 0x44, sizeof f->rec->routeHistory);
    f->book->count = (int16_t)(which ? 1999 : 3);
    for (int i = 0; i < PLACE_CAPACITY; i++) f->book->places[i].x = which ? i : -i;
    f->book->groups[3].id = which ? 30 : 31;
}

TEST_F(KillTest, EveryFileIsTheOldOrTheNewState)
{
    qdx_hmi_SetDefaultPlaceGroups(book.get());
    ASSERT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    std::vector<uint8_t> navi[2], addr[2];
    for (int s = 0; s < 2; s++) {
        applyState(this, s);
        ASSERT_EQ(qdx_hmi_SaveParams(&pf, 0x107 | 0x48), 0);
        navi[s] = bytes(file("NaviParams.tlf"));
        addr[s] = bytes(file("AddrParams.tlf"));
    }
    ASSERT_NE(navi[0], navi[1]);
    ASSERT_NE(addr[0], addr[1]);

    int cutMidSave = 0;
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delay(0, 15000);  // microseconds
    for (int round = 0; round < 100; round++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int s = 0;; s ^= 1) {
                applyState(this, s);
                qdx_hmi_SaveParams(&pf, 0x107 | 0x48);
            }
        }
        usleep((useconds_t)delay(rng));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        std::vector<uint8_t> n = bytes(file("NaviParams.tlf")), a = bytes(file("AddrParams.tlf"));
        ASSERT_TRUE(n == navi[0] || n == navi[1]) << "round " << round;
        ASSERT_TRUE(a == addr[0] || a == addr[1]) << "round " << round;
        // A save's temporary file has a name of its own ("<name>.tmp.<random>").
        bool left = false;
        for (const auto& e : std::filesystem::directory_iterator(file("NaviParams.tlf").parent_path()))
            if (e.path().filename().string().find(".tlf.tmp.") != std::string::npos) {
                left = true;
                std::filesystem::remove(e.path());
            }
        cutMidSave += left;
    }
    // How many kills landed inside a save (a temporary file was left behind).
    RecordProperty("cut_mid_save", cutMidSave);
    std::printf("kills inside a save: %d of 100\n", cutMidSave);
    // Kills that all fell between saves would show nothing about a save cut short.
    EXPECT_GT(cutMidSave, 0) << "no kill landed inside a save";
    // And the survivor loads.
    EXPECT_EQ(qdx_hmi_LoadNaviParams(&pf), 0);
    EXPECT_TRUE(rec->skin == 1 || rec->skin == 2);
}

}  // namespace
