// The handwriting recogniser over zinnia: real ink of 30 common characters, written stroke by
// stroke from their centre lines in the standard order, is recognised among the first eight
// candidates (the cells of most screens), also where the model knows another order; bad ink (no
// terminators, thousands of points, empty strokes, no points) gives a clear empty result; and
// the raw ink handed over is cut at its limit with the cut stroke ended cleanly.
#include "input/ime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Work {
    alignas(8) unsigned char bytes[IME_RECOGNIZER_WORK_SIZE];
};

// The medians of a character file as pad ink (a 256-pixel pad, y down), strokes ended by
// (-1, -1), the ink by (-2, -2).
std::vector<InkPoint> LoadInk(const std::string& name)
{
    std::ifstream in(std::string(QDX_SOURCE_DIR) + "/tests/input/fixtures/ink/" + name + ".json");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    size_t p = s.find("\"medians\"");
    std::vector<InkPoint> ink;
    if (p == std::string::npos) return ink;
    p = s.find('[', p);
    int depth = 0;
    std::vector<int> nums;
    int lastX = 0, lastY = 0;
    bool first = true;
    for (; p < s.size(); ++p) {
        char c = s[p];
        if (c == '[') ++depth;
        else if (c == ']') {
            if (depth == 3 && nums.size() >= 2) {
                // The pen's samples between the centre line's points, about every 4 pad pixels.
                int x = nums[0], y = 900 - nums[1];
                if (!first) {
                    int steps = std::max(std::abs(x - lastX), std::abs(y - lastY)) / 16;
                    for (int k = 1; k < steps; ++k)
                        ink.push_back(InkPoint{(int16_t)((lastX + (x - lastX) * k / steps) / 4),
                                               (int16_t)((lastY + (y - lastY) * k / steps) / 4)});
                }
                ink.push_back(InkPoint{(int16_t)(x / 4), (int16_t)(y / 4)});
                lastX = x, lastY = y, first = false;
                nums.clear();
            }
            if (depth == 2) {
                ink.push_back(InkPoint{-1, -1});
                first = true;
            }
            if (--depth == 0) break;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t used = 0;
            nums.push_back(std::stoi(s.substr(p), &used));
            p += used - 1;
        }
    }
    ink.push_back(InkPoint{-2, -2});
    return ink;
}

class Recognizer : public ::testing::Test {
protected:
    void SetUp() override
    {
        const RecognizerLibrary& lib = IME_ZINNIA_RECOGNIZER;
        EXPECT_EQ(lib.GetRAMSize(), IME_RECOGNIZER_WORK_SIZE);
        ASSERT_EQ(lib.HWRInitialize(work.bytes, 0, 0, 0), 0);
    }
    void TearDown() override { IME_ZINNIA_RECOGNIZER.HWRRelease(work.bytes); }
    Work work;
};

TEST_F(Recognizer, RealInkOfCommonCharactersIsAmongTheFirstCandidates)
{
    const char* names[] = {"北", "京", "上", "海", "路", "街", "大", "中", "山", "东", "西", "南", "门", "站", "口",
                           "广", "场", "新", "人", "民", "天", "安", "市", "区", "道", "桥", "河", "湖", "公", "园"};
    int missed = 0;
    for (const char* name : names) {
        std::vector<InkPoint> ink = LoadInk(name);
        ASSERT_GT(ink.size(), 3u) << name;
        // The expected code from the name's UTF-8 bytes.
        const unsigned char* u = reinterpret_cast<const unsigned char*>(name);
        uint16_t want = (uint16_t)(((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F));
        // Each stroke in the recogniser's form comes back whole, with its end marker.
        const InkPoint* stroke = IME_ZINNIA_RECOGNIZER.POS(work.bytes, ink.data());
        ASSERT_NE(stroke, nullptr);
        int i = 0;
        while (!(stroke[i].x == -1)) {
            EXPECT_EQ(stroke[i].x, ink[i].x);
            ++i;
        }
        const uint16_t* res = IME_ZINNIA_RECOGNIZER.SUB(work.bytes, 511, 17, ink.data());
        ASSERT_NE(res, nullptr);
        ASSERT_LE(res[0], 17);
        int rank = 0;
        for (int k = 1; k <= res[0]; ++k)
            if (res[k] == want) rank = k;
        std::printf("%s rank %d of %d\n", name, rank, res[0]);
        EXPECT_TRUE(rank >= 1 && rank <= 8) << name << " rank " << rank;
        missed += rank == 0;
    }
    EXPECT_EQ(missed, 0);
}

TEST_F(Recognizer, KnowsTheModelsOwnWritingOrders)
{
    // The model knows 山 with its bottom stroke first and 道 with 辶 first; written in the
    // standard order (middle stroke, bottom, right; 辶 last) they are still found.
    for (const char* name : {"山", "道"}) {
        std::vector<InkPoint> ink = LoadInk(name);
        const unsigned char* u = reinterpret_cast<const unsigned char*>(name);
        uint16_t want = (uint16_t)(((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F));
        const uint16_t* res = IME_ZINNIA_RECOGNIZER.SUB(work.bytes, 511, 17, ink.data());
        ASSERT_NE(res, nullptr);
        EXPECT_NE(std::find(res + 1, res + 1 + std::min<int>(res[0], 3), want), res + 1 + std::min<int>(res[0], 3))
            << name;
    }
    // Reordering the strokes of a long character names no short one: 山 fits the first strokes
    // of many characters once they are moved, but has three strokes, not twelve or thirteen.
    for (const char* name : {"道", "路", "街", "新"}) {
        std::vector<InkPoint> ink = LoadInk(name);
        const uint16_t* res = IME_ZINNIA_RECOGNIZER.SUB(work.bytes, 511, 17, ink.data());
        ASSERT_NE(res, nullptr);
        EXPECT_EQ(std::find(res + 1, res + 1 + res[0], 0x5C71), res + 1 + res[0]) << name;
    }
    // Empty strokes between the real ones do not count as strokes of their own.
    std::vector<InkPoint> ink = LoadInk("山");
    std::vector<InkPoint> gaps = {{-1, -1}};
    for (InkPoint p : ink) {
        gaps.push_back(p);
        if (p.x == -1) gaps.push_back(p);
    }
    const uint16_t* plain = IME_ZINNIA_RECOGNIZER.SUB(work.bytes, 511, 17, ink.data());
    std::vector<uint16_t> first(plain, plain + 1 + plain[0]);
    const uint16_t* gapped = IME_ZINNIA_RECOGNIZER.SUB(work.bytes, 511, 17, gaps.data());
    EXPECT_EQ(std::vector<uint16_t>(gapped, gapped + 1 + gapped[0]), first);
}

TEST_F(Recognizer, BadInkGivesAClearResult)
{
    // Thousands of points and no terminators at all: walked only as far as the raw ink holds.
    std::vector<InkPoint> flood(5000, InkPoint{10, 10});
    for (size_t i = 0; i < flood.size(); ++i) flood[i] = InkPoint{(int16_t)(i % 200), (int16_t)(i / 25)};
    EXPECT_EQ(IME_ZINNIA_RECOGNIZER.POS(work.bytes, flood.data()), nullptr);
    const uint16_t* res = IME_ZINNIA_RECOGNIZER.SUB(work.bytes, 511, 17, flood.data());
    ASSERT_NE(res, nullptr);
    EXPECT_LE(res[0], 17);

    // Only terminators, empty strokes, and a stroke that is never ended.
    std::vector<InkPoint> empty = {{-2, -2}};
    EXPECT_EQ(IME_ZINNIA_RECOGNIZER.SUB(work.bytes, 511, 17, empty.data())[0], 0);
    std::vector<InkPoint> strokesOnly = {{-1, -1}, {-1, -1}, {-2, -2}};
    EXPECT_EQ(IME_ZINNIA_RECOGNIZER.SUB(work.bytes, 511, 17, strokesOnly.data())[0], 0);
    std::vector<InkPoint> unended = {{5, 5}, {50, 5}, {-2, -2}};
    EXPECT_EQ(IME_ZINNIA_RECOGNIZER.POS(work.bytes, unended.data()), nullptr);
    EXPECT_LE(IME_ZINNIA_RECOGNIZER.SUB(work.bytes, 511, 1, unended.data())[0], 1);  // the warm-up's form
    EXPECT_EQ(IME_ZINNIA_RECOGNIZER.SUB(work.bytes, 511, 17, nullptr)[0], 0);

    // A recogniser that was never prepared answers nothing.
    Work blank{};
    EXPECT_EQ(IME_ZINNIA_RECOGNIZER.POS(blank.bytes, empty.data()), nullptr);
    EXPECT_EQ(IME_ZINNIA_RECOGNIZER.SUB(blank.bytes, 511, 17, empty.data()), nullptr);
}

TEST(InkLimit, CutStrokeIsEndedCleanlyAtTheLimit)
{
    auto stroke = [](int points) {
        std::vector<InkPoint> s;
        for (int i = 0; i < points; ++i) s.push_back(InkPoint{(int16_t)i, 0});
        s.push_back(InkPoint{-1, -1});
        return s;
    };
    struct Case {
        std::vector<int> strokes;  // points per stroke (each then ended)
        int limit;
        int end;                   // index of the ink end
        bool strokeEndBefore;      // the point before the ink end ends a stroke
    } cases[] = {
        {{3, 3}, 800, 8, true},        // under the limit: unchanged
        {{5}, 6, 6, true},             // exactly at the limit
        {{10}, 6, 6, true},            // cut inside: the sixth place is the stroke end
        {{4, 10}, 6, 5, true},         // cut one point into the second stroke: that point gives way
        {{900}, 800, 800, true},
        {{0}, 800, 1, true},
    };
    for (const Case& c : cases) {
        std::vector<InkPoint> ink;
        for (int n : c.strokes) {
            std::vector<InkPoint> s = stroke(n);
            ink.insert(ink.end(), s.begin(), s.end());
        }
        int count = (int)ink.size();
        ink.resize(count + 1);
        int end = qdx_ime_EndInkForRecognition(ink.data(), count, c.limit);
        EXPECT_EQ(end, c.end) << c.limit;
        EXPECT_LE(end, c.limit);
        EXPECT_EQ(ink[end].x, -2);
        if (c.strokeEndBefore && end > 0) {
            EXPECT_EQ(ink[end - 1].x, -1) << c.limit;
        }
        for (int i = 1; i < end; ++i) EXPECT_FALSE(ink[i].x == -1 && ink[i - 1].x == -1) << "empty stroke at " << i;
    }
}

}  // namespace
