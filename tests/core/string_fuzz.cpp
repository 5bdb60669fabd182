// Fuzz driver of the widgets and text helpers: byte and wide texts of any content cut,
// copied, joined, wrapped, highlighted and scrolled into boxes of any size; edit lines fed
// any message sequence; lists and button sets of any geometry paged, hit and walked by keys
// and pens. Nothing may be read or written past a buffer (the sanitizer build checks) and
// every text stays terminated within its capacity (checked here).
//
//   string_fuzz_loop SECONDS    a deterministic mutation loop for a bounded time
// With libFuzzer (QDX_LIBFUZZER) the engine calls LLVMFuzzerTestOneInput instead.
// The first input byte chooses the target; the rest is its input.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/widgets/hmi_button.h"
#include "core/widgets/hmi_edit.h"
#include "core/widgets/hmi_focus.h"
#include "core/widgets/hmi_list.h"
#include "core/widgets/hmi_string.h"
#include "core/widgets/hmi_textdraw.h"

namespace {

// The input as a stream of small values; past the end everything reads 0.
struct Bytes {
    const uint8_t* p;
    size_t n, at = 0;
    // The bounds test keeps `at` from passing n, so a target may draw more values than the input
    // holds.
    uint8_t U8() { return at < n ? p[at++] : 0; }
    uint16_t U16() { return (uint16_t)(U8() | (U8() << 8)); }
    // Both ends are included and hi must be at least lo. For Int(-10, 600) the span is 611: a
    // drawn 610 gives 600 and a drawn 611 wraps to -10. Once the input is used up the result is
    // lo.
    int Int(int lo, int hi) { return lo + (int)(U16() % (uint32_t)(hi - lo + 1)); }
    bool More() const { return at < n; }
};

// Borrowed pointer to the stream of the running input. Poll has no context argument, so it reaches
// the stream through here and shares it with the target.
Bytes* g_in = nullptr;
// Fake clock in milliseconds. It is not reset between inputs, so the widget code sees time carry
// on from one input to the next.
uint32_t g_now = 0;

int Poll(InputEvent* e)
{
    e->kind = -1;
    // The null test comes first because Poll may be called with no input set. While bytes remain,
    // a byte divisible by 4 also lifts the pen. Used-up input lifts it on each call, so a loop
    // waiting for pen up ends.
    if (!g_in || !g_in->More() || g_in->U8() % 4 == 0) {
        *e = InputEvent{2, 0, 0, 0};  // the pen comes up sooner or later
        return 1;
    }
    *e = InputEvent{(int16_t)g_in->Int(1, 3), 0, (uint16_t)g_in->Int(0, 900), (int16_t)g_in->Int(-10, 600)};
    return e->kind == 3 ? 0 : 1;
}

uint32_t Tick() { return g_now; }
// Moves the fake clock instead of waiting, so code that sleeps until a tick is reached finishes at
// once.
void Sleep(uint32_t ms) { g_now += ms; }

HmiWidgetPort MakePort()
{
    HmiWidgetPort p = {};
    p.pollInput = Poll;
    p.gbkToWide = qdx_hmi_DrawingLayerPort()->gbkToWide;
    p.tickCount = Tick;
    p.sleepMs = Sleep;
    return p;
}

// Aborts in release builds too, unlike assert. libFuzzer reports the abort as a crash and keeps
// the input that led to it.
void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "string fuzz: %s\n", what);
        std::abort();
    }
}

void FuzzByteTexts(Bytes& in)
{
    std::string src;
    while (in.More() && src.size() < 300) {
        char c = (char)in.U8();
        if (!c) break;
        src += c;
    }
    // At most 48 in a buffer of 64, so buf[cap] exists and serves as the guard byte. If the text
    // used up the input, cap is 1 and there is room for the terminator alone.
    size_t cap = (size_t)in.Int(1, 48);
    char buf[64];
    std::memset(buf, 0x5A, sizeof buf);
    int n = qdx_hmi_StrCopy(buf, cap, src.c_str());
    // A negative n turns into a huge size_t and fails the first test, so buf[n] is read only when
    // it lies inside the buffer.
    Check((size_t)n < cap && buf[n] == 0 && (unsigned char)buf[cap] == 0x5A, "byte copy");
    n = qdx_hmi_StrAppend(buf, cap, src.c_str());
    Check((size_t)n < cap && (unsigned char)buf[cap] == 0x5A, "byte append");
    n = qdx_hmi_FormatText(buf, cap, "%s", src.c_str());
    Check((size_t)n < cap && (unsigned char)buf[cap] == 0x5A, "byte print");
    // The source stops at 300 bytes and a GBK character of one or two bytes becomes one unit, so
    // 300 units and the terminator fit.
    uint16_t wide[301 + 1];
    std::vector<uint16_t> converted(src.size() + 1);
    qdx_hmi_GbkToWideByEncoding(src.c_str(), 1, converted.data());
    qdx_hmi_WideCopy(wide, 302, converted.data());
    qdx_hmi_NormalisePunctuation(wide);
    uint16_t small[8];
    n = qdx_hmi_FormatWide(small, 8, reinterpret_cast<const uint16_t*>(u"%s"), wide);
    Check(n < 8 && small[n] == 0, "wide print");
    // The call takes no capacity. A result such as "V122026" is seven characters and a terminator,
    // which fills all eight bytes.
    char version[8] = {};
    qdx_hmi_BuildVersionText(src.c_str(), version);
    qdx_hmi_IsEditionTagged(src.c_str());
}

void FuzzWideTexts(Bytes& in)
{
    std::vector<uint16_t> text;
    while (in.More() && text.size() < 400) {
        uint16_t u = in.U16();
        if (!u) break;
        text.push_back(u);
    }
    text.push_back(0);
    // The keyword is a tail of the text itself, so matches do occur. The minimum keeps the
    // terminator in: with three units plus the zero, a drawn start of 10 becomes 3 and the keyword
    // is empty.
    std::vector<uint16_t> keyword(text.begin() + (long)std::min<size_t>(text.size() - 1, in.Int(0, 20)), text.end());
    if (keyword.size() > 6) keyword.resize(6), keyword.back() = 0;
    int x1 = in.Int(-50, 900), y1 = in.Int(-50, 600), x2 = in.Int(-50, 900), y2 = in.Int(-50, 600);
    int kind = in.Int(0, 30), flags = in.Int(0, 3);
    HmiWidgetConfig c = qdx_hmi_Widgets()->config;
    c.deviceType = in.Int(0, 11);
    qdx_hmi_SetWidgetConfig(&c);
    // Each call returns where the next one continues, or null at the end. The loop ends only if
    // the calls advance through the text.
    const uint16_t* t = text.data();
    while (t) t = qdx_hmi_DrawTextInRect(flags, x1, y1, x2, y2, t, 0, -1, kind, 2);
    qdx_hmi_DrawWrappedText(2, text.data(), kind, 0, -1, in.Int(-3, 30), x1, y1, x2, y2);
    qdx_hmi_DrawTextParagraph(2, text.data(), kind, 0, -1, in.Int(-3, 30), x1, y1, x2, y2, in.Int(-5, 40));
    qdx_hmi_DrawTextHighlighted(flags, x1, y1, x2, y2, text.data(), keyword.data(), 0, -1, 1, kind, 2);
    qdx_hmi_DrawTextBoxed(flags, x1, y1, x2, y2, text.data(), 0, 1, 2, kind, 2);
    qdx_hmi_DrawCallout(flags, x1, y1, text.data(), 0, 1, 2, in.Int(0, 50), kind, 2);
    for (int tick = 0; tick < 8; ++tick) {
        // Steps of a whole second let the scroll timing run out without real waiting.
        g_now += 1000;
        qdx_hmi_DrawScrollingLabel(flags, x1, y1, x2, y2, text.data(), keyword.data(), 0, -1, 1, kind, 2);
        qdx_hmi_OnScrollTimer();
    }
    uint16_t line[402];
    int units = in.Int(-5, 400);
    const uint16_t* rest = qdx_hmi_CutLine(text.data(), line, units < 0 ? 0 : units, in.Int(0, 500));
    // The rest may be null or point into the text, its terminator included.
    Check(!rest || (rest >= text.data() && rest < text.data() + text.size()), "cut line rest");
    qdx_hmi_CutText(text.data(), line, units < 0 ? 0 : (units > 400 ? 400 : units));
    qdx_hmi_FindIgnoreCase(text.data(), keyword.data());
    qdx_hmi_StripBrackets(text.data());
    qdx_hmi_StopScrolling();
}

void FuzzEdit(Bytes& in)
{
    EditLine line = {};
    line.left = in.Int(-20, 400), line.top = in.Int(-20, 400), line.width = in.Int(-10, 2000), line.height = 30;
    line.active = 1;
    line.fontKind = in.Int(0, 4);
    // The caret is shared state outside the edit line, so one left by an earlier input is removed
    // first.
    qdx_hmi_CaretDestroy();
    qdx_hmi_EditReset(&line);
    if (in.U8() & 1) qdx_hmi_EditSetText(&line, reinterpret_cast<const uint16_t*>(u""));
    // Rows of eight units: "0123456" with its terminator fills one exactly. They are static, so a
    // pointer passed in a message stays valid.
    static const char16_t words[][8] = {u"\u5317\u4eac", u"ab", u"", u"0123456", u"\u8def88\u53f7"};
    while (in.More()) {
        switch (in.U8() % 8) {
        case 0: qdx_hmi_EditOnKey(&line, EDIT_MSG_CHAR, in.U16()); break;
        // Backspace has its own case because a random 16-bit unit would hardly ever be 8.
        case 1: qdx_hmi_EditOnKey(&line, EDIT_MSG_CHAR, 8); break;
        case 2: qdx_hmi_EditOnKey(&line, EDIT_MSG_KEYDOWN, in.U8()); break;
        case 3: qdx_hmi_EditOnKey(&line, EDIT_MSG_LIMIT_TEXT, (uintptr_t)in.Int(0, 200)); break;
        case 4: qdx_hmi_EditOnKey(&line, 0x401, reinterpret_cast<uintptr_t>(words[in.U8() % 5])); break;
        case 5: qdx_hmi_CaretSetPos(in.Int(-100, 2500), 0); break;
        case 6: line.caretPlaced = in.U8() & 1; break;
        default: qdx_hmi_EditDraw(&line); break;
        }
        // Checked after each message, so an abort points at the message that broke the limit.
        int len = qdx_hmi_WideLength(line.text);
        Check(len <= EDIT_MAX_CHARS, "edit line length");
    }
    qdx_hmi_CaretDestroy();
}

// Writes every unit of the capacity and no terminator, so the caller has to end the text itself.
const uint16_t* RowText(int item, uint16_t* buffer, int capacity)
{
    for (int i = 0; i < capacity; ++i) buffer[i] = (uint16_t)(0x4E00 + item + i);  // to the brim
    return nullptr;
}

// Items 0, 3, 6 and so on return a nonzero code and the others 0, so both outcomes are met.
int OnItem(int item) { return item % 3 ? 0 : 650100; }

void FuzzListAndFocus(Bytes& in)
{
    qdx_hmi_ClearButtonStore();
    ListStyle style = {};
    for (int k = 0; k < 24; ++k) style.w[k] = in.Int(-5, 120);
    ListView list = {};
    int rows = in.Int(-2, 30);
    qdx_hmi_ListInit(&list, in.Int(-50, 800), in.Int(-50, 480), in.Int(-10, 800), in.Int(-10, 480), in.U8() & 1, rows,
                     &style);
    qdx_hmi_ListSetCallbacks(&list, RowText, OnItem, (in.U8() & 1) ? OnItem : nullptr);
    int first = in.Int(-5, MAX_SCREEN_BUTTONS + 5);
    int next = qdx_hmi_ListLayout(&list, first);
    // Count and rows change after the layout, so later steps meet a list whose numbers no longer
    // match the buttons laid out.
    qdx_hmi_ListSetCount(&list, in.Int(-5, 500));
    qdx_hmi_ListSetRows(&list, in.Int(-3, 40), in.Int(-10, 500));
    // The requested count may be negative or above MAX_SCREEN_BUTTONS. The loop below writes up to
    // set.count, so that must already be limited to the store.
    ButtonSet set = qdx_hmi_MakeButtonSet((int16_t)in.Int(-5, MAX_SCREEN_BUTTONS + 5));
    for (int i = next < 0 ? 0 : next; i < set.count && i < next + 20; ++i) {
        ScreenButton* b = &set.buttons[i];
        b->x1 = (int16_t)in.Int(-50, 850), b->y1 = (int16_t)in.Int(-50, 500);
        // The second corner may lie up to 5 before the first, which gives inverted and empty
        // boxes.
        b->x2 = (int16_t)(b->x1 + in.Int(-5, 200)), b->y2 = (int16_t)(b->y1 + in.Int(-5, 200));
        b->enabled = in.U8() % 3, b->state = in.U8() % 5;
        b->picNormal = in.U8();
    }
    int focus = in.Int(-3, MAX_SCREEN_BUTTONS + 3);
    while (in.More()) {
        int what = in.U8() % 7;
        // Braces evaluate from left to right, so the key code, x and y take their bytes in a fixed
        // order.
        InputEvent e{(int16_t)(what == 0 ? 0 : 1), (uint16_t)in.Int(0, 63), (uint16_t)in.Int(0, 900),
                     (int16_t)in.Int(-10, 600)};
        switch (what) {
        case 0: {
            // A copy, so the key step cannot move list.firstItem through this pointer.
            int32_t top = list.firstItem;
            qdx_hmi_ListKeyFocus(list.firstButton + 2, list.rowsPerPage, list.itemCount, &focus, &top, &e, &set);
            focus = qdx_hmi_MoveFocus(focus, qdx_hmi_KeyToDirection(e.keyCode), &set);
            break;
        }
        case 1: qdx_hmi_ListOnPen(&focus, &e, &set, &list, nullptr); break;
        case 2: qdx_hmi_ListAction(&list, in.Int(-3, MAX_SCREEN_BUTTONS + 3)); break;
        case 3: qdx_hmi_ListOnKey(&list, &focus, in.Int(0, 5)); break;
        case 4: qdx_hmi_ListScrollTo(&list, in.Int(-5, 600)); break;
        case 5: qdx_hmi_HitTestButtons(&set, &e); break;
        default:
            qdx_hmi_ApplyFocusState(&set, focus);
            qdx_hmi_ListDraw(&list);
            qdx_hmi_ListDrawRows(&list);
            qdx_hmi_DrawButtons(&set);
            break;
        }
        // Runs after every action, as scrolling may have changed the rows under the focus. The
        // result is the focus of the next action.
        focus = qdx_hmi_ListFixFocusRow(&list, focus);
    }
    qdx_hmi_StopScrolling();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HmiWidgetPort port = MakePort();
    static const HmiScreenHooks hooks = {};
    qdx_hmi_SetWidgetPort(&port);
    qdx_hmi_SetScreenHooks(&hooks);
    // Without a first byte there is no target to choose, and size - 1 would wrap around.
    if (size == 0) return 0;
    Bytes in{data + 1, size - 1};
    g_in = &in;
    switch (data[0] % 4) {
    case 0: FuzzByteTexts(in); break;
    case 1: FuzzWideTexts(in); break;
    case 2: FuzzEdit(in); break;
    default: FuzzListAndFocus(in); break;
    }
    // `in` is about to go out of scope; with null here Poll just reports the pen up.
    g_in = nullptr;
    return 0;
}

#ifndef QDX_LIBFUZZER
int main(int argc, char** argv)
{
    // Text that is not a number gives 0 seconds, and the loop ends without a run.
    int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    // The fixed seed repeats the same series of inputs; the time given only decides how far it
    // gets.
    std::mt19937 rng(1);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::vector<std::vector<uint8_t>> pool;
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 8; ++k) {
            std::vector<uint8_t> seed(1 + rng() % 600);
            for (uint8_t& b : seed) b = (uint8_t)rng();
            // Overwrites the random choice so that each of the four targets starts with eight
            // seeds.
            seed[0] = (uint8_t)t;
            pool.push_back(seed);
        }
    long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::vector<uint8_t> input = pool[rng() % pool.size()];
        int edits = 1 + (int)(rng() % 16);
        for (int e = 0; e < edits && !input.empty(); ++e) {
            // Position 0 is included, so an edit can change the target: flipping bit 0 turns 2
            // into 3.
            size_t at = rng() % input.size();
            switch (rng() % 4) {
            case 0: input[at] = (uint8_t)rng(); break;
            case 1: input.insert(input.begin() + (long)at, (uint8_t)rng()); break;
            // The last byte is kept, so the input does not become empty.
            case 2: if (input.size() > 1) input.erase(input.begin() + (long)at); break;
            default: input[at] ^= (uint8_t)(1u << (rng() % 8)); break;
            }
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
        // About one run in 64 replaces a pool entry, so edits build up over time while the pool
        // stays at 32.
        if (rng() % 64 == 0) pool[rng() % pool.size()] = input;
        ++runs;
    }
    std::printf("string fuzz (mutation loop): %ld runs in %d s\n", runs, seconds);
    return 0;
}
#endif
