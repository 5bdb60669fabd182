// The layout checker over the picture sizes the resource builder really gives
// (data/resbuild/pictures.txt): in every set, every item of every screen the layout sheet
// knows has a size, lies on the screen, and no two enabled buttons of one screen overlap
// unless the screen places them so on purpose (listed with the screen).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/laysheet/laysheet.h"

namespace {

PictureTable realPictures()
{
    PictureTable t;
    std::string error;
    EXPECT_TRUE(qdx_res_ReadPictureTable(std::string(QDX_SOURCE_DIR) + "/data/resbuild/pictures.txt", &t, &error))
        << error;
    return t;
}

std::string describe(const SheetRect& r)
{
    return "slot " + std::to_string(r.slot) + " picture " + std::to_string(r.picture) + " at " + std::to_string(r.x) +
           "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

void checkScreens(const PictureTable& table, int16_t mirror)
{
    for (int i = 0; i < LAYOUT_SET_COUNT; i++) {
        LayoutSetId set = LayoutSetId(i);
        const LayoutSet& s = kLayoutSets[set];
        qdx_sheet_LoadPictureSizes(table, set);
        qdx_lay_Sources()->mirrorTextEntry = mirror;
        qdx_lay_RunSet(set);
        ASSERT_EQ(qdx_lay_LastTableError().result, LAYOUT_TABLE_OK) << s.name;
        for (int k = 0; k < kSheetScreenCount; k++) {
            const SheetScreen& screen = kSheetScreens[k];
            SCOPED_TRACE(std::string(s.name) + " " + screen.name + (mirror ? " mirrored" : ""));
            std::vector<SheetRect> rects;
            std::string error;
            ASSERT_TRUE(qdx_sheet_ScreenRects(screen, set, &rects, &error)) << error;
            for (const SheetRect& r : rects) {
                EXPECT_TRUE(r.w > 0 && r.h > 0) << "no size: " << describe(r);
                bool corner = r.x >= 0 && r.y >= 0 && r.x < s.width && r.y < s.height;
                bool whole = r.x + r.w <= s.width && r.y + r.h <= s.height;
                EXPECT_TRUE(corner && (whole || (r.flags & SHEET_OVERHANG))) << "off the screen: " << describe(r);
            }
            for (size_t a = 0; a < rects.size(); a++)
                for (size_t b = a + 1; b < rects.size(); b++) {
                    const SheetRect &p = rects[a], &q = rects[b];
                    if (p.flags != SHEET_BUTTON || q.flags != SHEET_BUTTON) continue;
                    bool overlap = p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
                    if (overlap && !qdx_sheet_OverlapAllowed(screen, p.slot, q.slot))
                        ADD_FAILURE() << "overlap: " << describe(p) << " / " << describe(q);
                }
        }
    }
}

TEST(RealPictureSizes, EveryScreenOfEverySetFitsAndKeepsItsButtonsApart)
{
    PictureTable table = realPictures();
    checkScreens(table, 0);
    checkScreens(table, 1);
    qdx_lay_Sources()->mirrorTextEntry = 0;
}

}  // namespace
