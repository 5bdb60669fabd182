// The resource builder's pictures and containers.
//
// Pictures are drawn procedurally (gradients, rounded frames, simple glyphs) so that every
// skin has its own look and every state of a button differs visibly. Corners and
// backgrounds of keyed pictures use the key colour of the keyed blits (COLORREF 0xFF0000
// in RGB565 with six green bits: 0x001F). A screen size whose container serves only one
// orientation also gets a decoded-picture cache; one that serves both gets none, since the
// cache is keyed by skin alone.
#include "tools/resbuild/resbuild.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/hmi_resources.h"
#include "core/hmi_texts.h"
#include "gfx/gfx.h"
#include "base/qdx_bytes.h"
#include "layouts/lay.h"
#include "tools/common/tool_files.h"

namespace {

constexpr uint16_t KEY = 0x001F;

uint16_t rgb(int r, int g, int b)
{
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    return (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

struct Rgb {
    int r, g, b;
};

Rgb skinBase(int skin)
{
    switch (skin) {
    case 2: return {40, 140, 80};
    case 3: return {190, 110, 30};
    default: return {40, 90, 170};
    }
}

Rgb scale(Rgb c, double f) { return {(int)(c.r * f), (int)(c.g * f), (int)(c.b * f)}; }
Rgb mix(Rgb a, Rgb b, double t)
{
    return {(int)(a.r + (b.r - a.r) * t), (int)(a.g + (b.g - a.g) * t), (int)(a.b + (b.b - a.b) * t)};
}

// Inside a rectangle with rounded corners of radius r.
bool inRounded(int x, int y, int w, int h, int r)
{
    int cx = x < r ? r : x >= w - r ? w - r - 1 : x;
    int cy = y < r ? r : y >= h - r ? h - r - 1 : y;
    int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r;
}

void drawFrame(uint16_t* out, int w, int h, Rgb top, Rgb bottom, Rgb border, int radius, int borderWidth)
{
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint16_t& px = out[y * w + x];
            if (!inRounded(x, y, w, h, radius)) {
                px = KEY;
                continue;
            }
            // The border is what lies outside the same shape shrunk by its width.
            int bw = borderWidth;
            bool edge = bw > 0 && (x < bw || y < bw || x >= w - bw || y >= h - bw ||
                                   !inRounded(x - bw, y - bw, w - 2 * bw, h - 2 * bw, std::max(0, radius - bw)));
            Rgb c = edge ? border : mix(top, bottom, h > 1 ? (double)y / (h - 1) : 0);
            px = rgb(c.r, c.g, c.b);
        }
}

// An option's mark in a box of a w x h picture: a radio mark is a light ring with a dot of
// the skin's colour when marked, a tick box a light box with a tick. The rim is dark enough
// to show an empty mark on a light row. A mark that fills its picture keys the pixels
// around it; one on a face of its own leaves them.
void drawMark(uint16_t* out, int w, int h, int bx, int by, int bw, int bh, Rgb base, bool round, bool marked)
{
    bool whole = bx == 0 && by == 0 && bw == w && bh == h;
    int side = std::min(bw, bh), margin = std::max(1, side / 12);
    double cx = bx + (bw - 1) / 2.0, cy = by + (bh - 1) / 2.0, half = side / 2.0 - margin;
    double rim = std::max(1.5, side / 10.0);
    Rgb edge = scale(base, 0.55), top = {252, 252, 250}, bottom = {222, 228, 236};
    for (int y = std::max(0, by); y < std::min(h, by + bh); y++)
        for (int x = std::max(0, bx); x < std::min(w, bx + bw); x++) {
            double dx = std::abs(x - cx), dy = std::abs(y - cy);
            // The box's corners are rounded by a quarter of its side.
            double corner = half / 4, ex = std::max(0.0, dx - (half - corner)), ey = std::max(0.0, dy - (half - corner));
            double d = round ? std::hypot(dx, dy) : std::max(dx, dy) + (ex > 0 && ey > 0 ? std::hypot(ex, ey) - std::max(ex, ey) : 0);
            Rgb c = d > half - rim ? edge : mix(top, bottom, (y - (cy - half)) / (2 * half));
            if (round && marked && d <= half * 0.45) c = base;
            if (d <= half) out[y * w + x] = rgb(c.r, c.g, c.b);
            else if (whole) out[y * w + x] = KEY;
        }
    if (!round && marked) {
        int box = (int)std::lround(2 * half);
        qdx_res_DrawSign("tick", bx + (bw - box) / 2, by + (bh - box) / 2, box, box, base.r, base.g, base.b, w, h, out,
                         KEY);
    }
}

// Seven-segment digit d in a w x h box, white on a dark cell of the skin's colour: the
// digits stand over the map as well as over the bars, and a row of them reads as one strip.
void drawDigit(uint16_t* out, int w, int h, int d, Rgb base)
{
    static const uint8_t seg[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    Rgb cell = scale(base, 0.35);
    std::fill(out, out + w * h, rgb(cell.r, cell.g, cell.b));
    int mx = std::max(1, w / 6), my = std::max(1, h / 10);
    int sw = w - 2 * mx, sh = h - 2 * my;
    int t = std::max(1, sw / 6);
    auto bar = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0 + my; y < y1 + my && y < h; y++)
            for (int x = x0 + mx; x < x1 + mx && x < w; x++) out[y * w + x] = rgb(255, 255, 255);
    };
    int m = sh / 2;
    uint8_t s = seg[d % 10];
    if (s & 0x01) bar(t, 0, sw - t, t);
    if (s & 0x02) bar(sw - t, t, sw, m);
    if (s & 0x04) bar(sw - t, m, sw, sh - t);
    if (s & 0x08) bar(t, sh - t, sw - t, sh);
    if (s & 0x10) bar(0, m, t, sh - t);
    if (s & 0x20) bar(0, t, t, m);
    if (s & 0x40) bar(t, m - t / 2, sw - t, m - t / 2 + t);
}

int evalTerm(const std::string& e, int W, int H)
{
    // base [/N] [-N | +N]
    size_t i = 0;
    int v = 0;
    if (i < e.size() && e[i] == 'W') { v = W; i++; }
    else if (i < e.size() && e[i] == 'H') { v = H; i++; }
    else { while (i < e.size() && std::isdigit((unsigned char)e[i])) v = v * 10 + (e[i++] - '0'); }
    while (i < e.size()) {
        char op = e[i++];
        int n = 0;
        while (i < e.size() && std::isdigit((unsigned char)e[i])) n = n * 10 + (e[i++] - '0');
        if (op == '/' && n) v /= n;
        else if (op == '-') v -= n;
        else if (op == '+') v += n;
        else if (op == '*') v *= n;
    }
    return v;
}

bool evalSize(const std::string& s, int W, int H, int* w, int* h)
{
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    *w = evalTerm(s.substr(0, x), W, H);
    *h = evalTerm(s.substr(x + 1), W, H);
    return *w > 0 && *h > 0;
}

// The caption of family (or picture) n of a run: its own, or the run's only one.
const std::string* captionOf(const PictureRun& r, int n)
{
    if (r.labels.empty()) return nullptr;
    if (r.labels.size() == 1) return &r.labels[0];
    return n >= 0 && size_t(n) < r.labels.size() && !r.labels[n].empty() ? &r.labels[n] : nullptr;
}

const PictureRun* findRun(const PictureTable& t, int index)
{
    for (const PictureRun& r : t.runs)
        if (index >= r.first && index < r.first + r.count) return &r;
    return nullptr;
}

// Buttons of one shape (the same sizes in every set) listed one after another in the table
// are one screen's row of tiles, a menu: their captions are drawn at one size, the largest
// at which each of them fits, so that a short caption does not stand out at twice the size
// of its neighbours'. A menu whose tiles come from different parts of the table names a
// caption group instead; its runs share the size with the group only, wherever they stand,
// and are no neighbours of the runs around them.
bool sameShape(const PictureRun& a, const PictureRun& b)
{
    return a.kind == "button" && b.kind == "button" && a.size == b.size && a.perSet == b.perSet &&
           a.markLeft == b.markLeft && a.captionGroup == b.captionGroup;
}

// The group's captions are measured in the box of the picture being drawn: the tiles of one
// menu are of one size, give or take a pixel.
int sharedCaptionSize(const PictureTable& t, const PictureRun& run, int pixels, int boxW, int boxH)
{
    int size = pixels;
    auto share = [&](const PictureRun& r) {
        for (const std::string& caption : r.labels) {
            int fit = qdx_res_TextFitSize(t.font.get(), caption, pixels, boxW, boxH);
            if (fit > 0) size = std::min(size, fit);
        }
    };
    if (!run.captionGroup.empty()) {
        for (const PictureRun& r : t.runs)
            if (r.captionGroup == run.captionGroup) share(r);
        return size;
    }
    size_t at = size_t(&run - t.runs.data()), first = at, last = at;
    while (first > 0 && sameShape(t.runs[first - 1], run)) first--;
    while (last + 1 < t.runs.size() && sameShape(t.runs[last + 1], run)) last++;
    for (size_t i = first; i <= last; i++) share(t.runs[i]);
    return size;
}

// The sign of picture k of a run: its own, else the run's only one.
const std::string* signOf(const PictureRun* r, int k)
{
    if (!r || r->signs.empty()) return nullptr;
    return k < (int)r->signs.size() ? &r->signs[(size_t)k] : r->signs.size() == 1 ? &r->signs[0] : nullptr;
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { qdx_core_PutLeU32(b.data() + at, v); }
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { qdx_core_PutLeU16(b.data() + at, v); }

// Appends a block (int32 stored length, then the bytes, zlib-compressed when asked).
uint32_t appendBlock(std::vector<uint8_t>& file, const void* data, size_t n, bool zlib)
{
    uint32_t at = (uint32_t)file.size();
    std::vector<uint8_t> body;
    if (zlib) {
        uLongf cap = compressBound((uLong)n);
        body.resize(cap);
        compress2(body.data(), &cap, static_cast<const Bytef*>(data), (uLong)n, 9);
        body.resize(cap);
    } else {
        body.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
    }
    file.resize(at + 4);
    put32(file, at, (uint32_t)body.size());
    file.insert(file.end(), body.begin(), body.end());
    return at;
}

std::vector<uint8_t> pixelBytes(const std::vector<uint16_t>& px)
{
    std::vector<uint8_t> b(px.size() * 2);
    for (size_t i = 0; i < px.size(); i++) qdx_core_PutLeU16(b.data() + 2 * i, px[i]);
    return b;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& b, std::string* error)
{
    if (!qdx_tools_WriteWholeFile(path, b)) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

void putWideText(std::vector<uint8_t>& b, size_t at, const char* utf8, size_t maxChars)
{
    std::vector<uint16_t> w(maxChars);
    qdx_gfx_Utf8ToUtf16(utf8, (int)maxChars, w.data());
    for (size_t i = 0; i < maxChars; i++) put16(b, at + 2 * i, w[i]);
}

}  // namespace

bool qdx_res_ReadPictureTable(const std::string& path, PictureTable* out, std::string* error)
{
    std::ifstream f;
    if (qdx_tools_InputFile(path, error)) f.open(path);
    if (!f.is_open()) {
        if (error->empty()) *error = "cannot read " + path;
        return false;
    }
    out->runs.clear();
    std::string line;
    int lineNo = 0;
    while (std::getline(f, line)) {
        lineNo++;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        PictureRun r;
        if (!(in >> r.first)) continue;
        if (!(in >> r.count >> r.kind >> r.size) || r.first < 0 || r.count <= 0 || r.first + r.count > SKIN_PICTURE_COUNT) {
            *error = path + ":" + std::to_string(lineNo) + ": bad picture line";
            return false;
        }
        std::string tok;
        while (in >> tok) {
            size_t eq = tok.find('=');
            if (eq == std::string::npos) {
                *error = path + ":" + std::to_string(lineNo) + ": bad size override " + tok;
                return false;
            }
            std::string key = tok.substr(0, eq), value = tok.substr(eq + 1);
            if (key == "signs") {
                size_t start = 0;
                for (size_t bar; (bar = value.find('|', start)) != std::string::npos; start = bar + 1)
                    r.signs.push_back(value.substr(start, bar - start));
                r.signs.push_back(value.substr(start));
                for (const std::string& sign : r.signs)
                    if (!qdx_res_IsSign(sign)) {
                        *error = path + ":" + std::to_string(lineNo) + ": unknown sign " + sign;
                        return false;
                    }
            } else if (key == "label" || key == "labels" || key == "lines") {
                // "|" separates the captions; "_" stands for a space inside one.
                std::vector<std::string>& list = key == "lines" ? r.lines : r.labels;
                std::replace(value.begin(), value.end(), '_', ' ');
                size_t start = 0;
                for (size_t bar; (bar = value.find('|', start)) != std::string::npos; start = bar + 1)
                    list.push_back(value.substr(start, bar - start));
                list.push_back(value.substr(start));
            } else if (key == "mark") {
                if (value != "left") {
                    *error = path + ":" + std::to_string(lineNo) + ": unknown mark " + value;
                    return false;
                }
                r.markLeft = true;
            } else if (key == "captiongroup") {
                // Only a button's caption is sized over its neighbours.
                if (r.kind != "button" || value.empty()) {
                    *error = path + ":" + std::to_string(lineNo) + ": bad caption group " + value;
                    return false;
                }
                r.captionGroup = value;
            } else if (key == "signwidth") {
                size_t start = 0;
                while (start <= value.size()) {
                    size_t bar = value.find('|', start);
                    std::string entry = value.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
                    int height = 0, width = 0;
                    if (std::sscanf(entry.c_str(), "%d:%d", &height, &width) != 2 || height <= 0 || width <= 0) {
                        *error = path + ":" + std::to_string(lineNo) + ": bad sign width " + entry;
                        return false;
                    }
                    r.signWidths.emplace_back(height, width);
                    if (bar == std::string::npos) break;
                    start = bar + 1;
                }
            } else if (key == "plots") {
                // "SET:x,y,w,h" entries separated by "|".
                size_t start = 0;
                while (start <= value.size()) {
                    size_t bar = value.find('|', start);
                    std::string entry = value.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
                    size_t colon = entry.find(':');
                    if (colon == std::string::npos) {
                        *error = path + ":" + std::to_string(lineNo) + ": bad plot " + entry;
                        return false;
                    }
                    r.plots.emplace_back(entry.substr(0, colon), entry.substr(colon + 1));
                    if (bar == std::string::npos) break;
                    start = bar + 1;
                }
            } else {
                r.perSet.emplace_back(key, value);
            }
        }
        out->runs.push_back(r);
    }
    // Containers of faceless pictures would start a navigator no one can find a button on.
    if (out->runs.empty()) {
        *error = path + " lists no picture";
        return false;
    }
    return qdx_res_OpenLabelFont(QDX_LABEL_FONT, out, error);
}

bool qdx_res_PictureSize(const PictureTable& t, int index, int W, int H, int* w, int* h)
{
    const PictureRun* r = findRun(t, index);
    if (!r) return false;
    std::string set = std::to_string(W) + "x" + std::to_string(H);
    std::string expr = r->size;
    for (auto& [name, size] : r->perSet)
        if (name == set) expr = size;
    return evalSize(expr, W, H, w, h);
}

// A title band (a panel or bar with a caption) names its screen in white across its middle.
// The screen's back and map buttons stand over the band's two ends, about one and a half
// band heights wide in every set: the caption keeps to the part between them (a long one
// is drawn smaller on a narrow screen rather than under a button).
static void drawBandCaption(const PictureTable& t, const PictureRun* r, int k, int w, int h, uint16_t* out)
{
    const std::string* caption = r ? captionOf(*r, k) : nullptr;
    if (!caption) return;
    int margin = std::min(w / 4, std::max(2, h * 3 / 2));
    qdx_res_DrawText(t.font.get(), *caption, h * 11 / 20, margin, 0, w - 2 * margin, h, 255, 255, 255, w, h, out);
}

void qdx_res_DrawPicture(const PictureTable& t, int index, int skin, int w, int h, uint16_t* out)
{
    const PictureRun* r = findRun(t, index);
    Rgb base = skinBase(skin);
    int k = r ? index - r->first : 0;
    std::string kind = r ? r->kind : "panel";
    if (kind == "button" || kind == "key" || kind == "frame") {
        // A button family is normal, pressed, focused, disabled; a key family only the first
        // three (its normal picture stands for the disabled one). A frame family is a button
        // whose screen writes its own text across it (a point's name), so its face is left
        // plain: a caption or mark there would cover that text.
        int state = kind == "key" ? k % 3 : k % 4;
        Rgb top = scale(base, 1.35), bottom = scale(base, 0.8), border = scale(base, 0.5);
        if (state == 1) { top = scale(base, 0.7); bottom = scale(base, 0.55); }
        if (state == 2) border = {250, 220, 40};
        if (state == 3) { top = {170, 170, 170}; bottom = {130, 130, 130}; border = {100, 100, 100}; }
        drawFrame(out, w, h, top, bottom, border, std::min(w, h) / 5, state == 2 ? 3 : 1);
        // The caption says what the button does; a family without one gets a small mark.
        const std::string* caption = r ? captionOf(*r, k / (kind == "key" ? 3 : 4)) : nullptr;
        if (kind != "frame" && caption) {
            int c = state == 3 ? 200 : 255;
            int margin = std::max(2, std::min(w, h) / 8);
            int left = r->markLeft ? std::min(h, w / 2) : margin;
            int pixels = kind == "button" ? sharedCaptionSize(t, *r, h * 11 / 20, w - left - margin, h) : h * 11 / 20;
            qdx_res_DrawText(t.font.get(), *caption, pixels, left, 0, w - left - margin, h, c, c, c, w, h, out);
        } else if (kind != "frame") {
            int mx = w / 2, my = h / 2, mr = std::max(1, std::min(w, h) / 6);
            for (int y = -mr; y <= mr; y++)
                for (int x = -mr; x <= mr; x++)
                    if (x * x + y * y <= mr * mr && my + y >= 0 && my + y < h && mx + x >= 0 && mx + x < w)
                        out[(my + y) * w + mx + x] = state == 3 ? rgb(200, 200, 200) : rgb(255, 255, 255);
        }
    } else if (kind == "row") {
        bool chosen = k % 6 >= 3;
        int state = k % 3;  // normal, focused, pressed
        // A marked row is a light tint of the skin's colour, so that the rows' dark text reads on it.
        Rgb top = chosen ? mix(base, {255, 255, 255}, 0.75) : Rgb{235, 238, 242};
        Rgb bottom = chosen ? mix(base, {255, 255, 255}, 0.5) : Rgb{210, 214, 220};
        if (state == 1) top = mix(top, {250, 220, 40}, 0.5);
        if (state == 2) { top = scale(top, 0.8); bottom = scale(bottom, 0.8); }
        drawFrame(out, w, h, top, bottom, scale(base, 0.6), 3, 1);
    } else if (kind == "icon") {
        Rgb c = mix(base, {220, 60 + (index * 37) % 160, (index * 91) % 255}, 0.6);
        double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, rad = std::min(w, h) / 2.0 - 0.5;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                double d = std::hypot(x - cx, y - cy);
                out[y * w + x] = d > rad ? KEY : d > rad - 1.5 ? rgb(40, 40, 40) : rgb(c.r, c.g, c.b);
            }
    } else if (kind == "pin") {
        // A map pin standing on its point: a round head in the picture's colour with a white
        // eye, narrowing to a tip at the middle of the bottom row, which the map sets on the
        // point it marks. Around it the key colour, so that the map shows through.
        Rgb c = mix(base, {220, 60 + (index * 37) % 160, (index * 91) % 255}, 0.6);
        double cx = (w - 1) / 2.0, rad = std::max(2.0, std::min(w * 1.0, h * 0.62) * 0.5), cy = rad + 0.5;
        double tipY = h + 0.5, eye = rad * 0.38;  // past the last row, so that its middle pixels are drawn
        // The head, and below its middle the sides running from its widest points to the tip.
        auto inside = [&](double x, double y) {
            double dx = x - cx, dy = y - cy;
            return std::hypot(dx, dy) <= rad || (y > cy && y <= tipY && std::fabs(dx) <= rad * (tipY - y) / (tipY - cy));
        };
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                bool in = inside(x, y);
                bool rim = in && !(inside(x - 1.5, y) && inside(x + 1.5, y) && inside(x, y - 1.5) && inside(x, y + 1.5));
                bool white = std::hypot(x - cx, y - cy) <= eye;
                out[y * w + x] = !in ? KEY : rim ? rgb(40, 40, 40) : white ? rgb(255, 255, 255) : rgb(c.r, c.g, c.b);
            }
    } else if (kind == "badge") {
        // A round sign (the message boxes' notice and question icons): a light disc in a rim
        // of the skin's colour with its sign in that colour. The boxes place it at their very
        // edge, so the disc keeps a keyed margin that leaves the box's border clear.
        int side = std::min(w, h), margin = std::max(2, (side + 5) / 10);
        double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, rad = side / 2.0 - margin;
        double rim = std::max(1.5, side / 16.0);
        Rgb edge = scale(base, 0.6), top = {252, 252, 250}, bottom = {222, 228, 236};
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                double d = std::hypot(x - cx, y - cy);
                Rgb c = d > rad - rim ? edge : mix(top, bottom, (y - (cy - rad)) / (2 * rad));
                out[y * w + x] = d > rad ? KEY : rgb(c.r, c.g, c.b);
            }
        int disc = (int)std::lround(2 * rad);
        if (const std::string* sign = signOf(r, k))
            qdx_res_DrawSign(*sign, (w - disc) / 2, (h - disc) / 2, disc, disc, base.r, base.g, base.b, w, h, out, KEY);
    } else if (kind == "switch") {
        // An on/off switch of a setting, a family of six: off normal, pressed, focused, then
        // on normal, focused, pressed. A button face with a tick box at its left end, ticked
        // while the setting is on, and the caption that names what the tick keeps.
        bool on = k >= 3;
        int state = on ? (k == 5 ? 1 : k == 4 ? 2 : 0) : k;
        Rgb top = scale(base, 1.35), bottom = scale(base, 0.8), border = scale(base, 0.5);
        if (state == 1) { top = scale(base, 0.7); bottom = scale(base, 0.55); }
        if (state == 2) border = {250, 220, 40};
        drawFrame(out, w, h, top, bottom, border, std::min(w, h) / 5, state == 2 ? 3 : 1);
        int box = std::max(6, h * 13 / 20), inset = std::max(2, (h - box) / 2);
        drawMark(out, w, h, inset, (h - box) / 2, box, box, base, false, on);
        if (const std::string* caption = r ? captionOf(*r, 0) : nullptr) {
            int left = inset + box + std::max(1, inset / 2), margin = std::max(2, std::min(w, h) / 8);
            qdx_res_DrawText(t.font.get(), *caption, h * 11 / 20, left, 0, w - left - margin, h, 255, 255, 255, w, h, out);
        }
    } else if (kind == "notice") {
        // A notice panel: a light face in a rim of the skin's colour with a title and a few
        // lines of text in that colour. The screen places its buttons along the bottom, over
        // the lowest three eighths of the panel in every set, so the text keeps above them.
        drawFrame(out, w, h, {252, 252, 250}, mix({252, 252, 250}, base, 0.18), scale(base, 0.55),
                  std::min(w, h) / 10, 2);
        std::vector<std::string> paragraphs;
        if (const std::string* title = r ? captionOf(*r, k) : nullptr) paragraphs.push_back(*title);
        if (r) paragraphs.insert(paragraphs.end(), r->lines.begin(), r->lines.end());
        Rgb titleInk = scale(base, 0.6), ink = scale(base, 0.3);
        auto word = [](Rgb c) {
            return uint32_t(std::clamp(c.r, 0, 255)) << 16 | uint32_t(std::clamp(c.g, 0, 255)) << 8 |
                   uint32_t(std::clamp(c.b, 0, 255));
        };
        int pad = std::max(5, std::min(w, h) / 24), room = h - (h * 3 + 7) / 8;
        qdx_res_DrawTextBlock(t.font.get(), paragraphs, std::max(10, h / 12), pad, pad, w - 2 * pad, room - pad,
                              word(titleInk), word(ink), w, h, out);
    } else if (kind == "compass") {
        // The view-mode button in heading-up: a button face (normal, then focused, for each
        // of 36 headings) with a needle whose red half points to north. Picture pair n is for
        // a map turned so that north lies n x 10 degrees clockwise from the top.
        int state = k % 2 == 0 ? 0 : 2;
        Rgb top = scale(base, 1.35), bottom = scale(base, 0.8), border = state == 2 ? Rgb{250, 220, 40} : scale(base, 0.5);
        drawFrame(out, w, h, top, bottom, border, std::min(w, h) / 5, state == 2 ? 3 : 1);
        double a = (k / 2) * 10.0 * M_PI / 180.0, ux = std::sin(a), uy = -std::cos(a);
        double cx = w / 2.0, cy = h / 2.0, len = std::min(w, h) * 0.4, half = std::min(w, h) * 0.13;
        // Corners of the two halves: the tip, the two sides, the tail.
        double tipX = cx + ux * len, tipY = cy + uy * len, tailX = cx - ux * len, tailY = cy - uy * len;
        double lX = cx - uy * half, lY = cy + ux * half, rX = cx + uy * half, rY = cy - ux * half;
        auto inTriangle = [](double px, double py, double x0, double y0, double x1, double y1, double x2, double y2) {
            double d0 = (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
            double d1 = (x2 - x1) * (py - y1) - (y2 - y1) * (px - x1);
            double d2 = (x0 - x2) * (py - y2) - (y0 - y2) * (px - x2);
            return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
        };
        const Rgb north{220, 30, 30}, south{245, 245, 245};
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                if (out[y * w + x] == KEY) continue;
                int n = 0, s = 0;
                for (int sy = 0; sy < 4; sy++)
                    for (int sx = 0; sx < 4; sx++) {
                        double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
                        if (inTriangle(px, py, tipX, tipY, lX, lY, rX, rY)) n++;
                        else if (inTriangle(px, py, tailX, tailY, lX, lY, rX, rY)) s++;
                    }
                if (n + s == 0) continue;
                uint16_t face = out[y * w + x];
                Rgb f{((face >> 11) & 31) * 255 / 31, ((face >> 5) & 63) * 255 / 63, (face & 31) * 255 / 31};
                Rgb c{(f.r * (16 - n - s) + north.r * n + south.r * s) / 16, (f.g * (16 - n - s) + north.g * n + south.g * s) / 16,
                      (f.b * (16 - n - s) + north.b * n + south.b * s) / 16};
                out[y * w + x] = rgb(c.r, c.g, c.b);
            }
    } else if (kind == "radio" || kind == "tick") {
        drawMark(out, w, h, 0, 0, w, h, base, kind == "radio", k % 2 == 0);
    } else if (kind == "level") {
        // A speed level: five bars rising from left to right on a dark plate, as many lit in
        // the skin's light colour as the picture's label says, the others dim.
        const std::string* label = r ? captionOf(*r, k) : nullptr;
        int level = label ? std::atoi(label->c_str()) : 0;
        drawFrame(out, w, h, scale(base, 0.45), scale(base, 0.3), scale(base, 0.25), std::min(w, h) / 5, 1);
        int mx = std::max(2, w / 8), my = std::max(2, h / 6), step = (w - 2 * mx) / 5, gap = std::max(1, step / 4);
        Rgb lit = mix(base, {255, 255, 255}, 0.7), dim = scale(base, 0.6);
        for (int i = 0; i < 5; i++) {
            int barH = (h - 2 * my) * (i + 1) / 5, x0 = mx + i * step, y0 = h - my - barH;
            Rgb c = i < level ? lit : dim;
            for (int y = y0; y < h - my; y++)
                for (int x = x0; x < x0 + step - gap && x < w; x++) out[y * w + x] = rgb(c.r, c.g, c.b);
        }
    } else if (kind == "sign") {
        // A turn picture: a white arrow on a rounded plate of the skin's colour.
        drawFrame(out, w, h, scale(base, 1.15), scale(base, 0.75), scale(base, 0.45), std::min(w, h) / 5, 1);
        if (const std::string* sign = signOf(r, k)) qdx_res_DrawSign(*sign, 0, 0, w, h, 255, 255, 255, w, h, out, KEY);
    } else if (kind == "plate") {
        // A light plate with a frame of the skin's colour, for dark text over the map; a run
        // with signs shows each picture's sign in a square at its left end.
        drawFrame(out, w, h, {252, 252, 248}, {228, 232, 238}, scale(base, 0.8), std::min(w, h) / 5, 2);
        if (const std::string* sign = signOf(r, k)) {
            int box = std::max(h * 5 / 8, w * 18 / 100);
            for (const auto& [height, width] : r->signWidths)
                if (height == h) box = std::min(box, width);
            qdx_res_DrawSign(*sign, 2, 2, std::min(box, w - 4), h - 4, base.r, base.g, base.b, w, h, out, KEY);
        }
    } else if (kind == "mark") {
        // A sign alone on the key colour, in the skin's colour.
        std::fill(out, out + w * h, KEY);
        if (const std::string* sign = signOf(r, k)) qdx_res_DrawSign(*sign, 0, 0, w, h, base.r, base.g, base.b, w, h, out, KEY);
    } else if (kind == "bar") {
        drawFrame(out, w, h, scale(base, 0.6), scale(base, 0.3), scale(base, 0.25), 0, 1);
        drawBandCaption(t, r, k, w, h, out);
    } else if (kind == "background") {
        drawFrame(out, w, h, {245, 247, 250}, mix({245, 247, 250}, base, 0.25), {245, 247, 250}, 0, 0);
    } else if (kind == "chart") {
        // The receiver status background: the sky plot's horizon, its 30 and 60 degree
        // elevation rings and the north-south and east-west axes, in the box the set's
        // layout gives the plot (the screen draws no rings of its own). The picture is the
        // screen's size, so its size names the set.
        drawFrame(out, w, h, {245, 247, 250}, mix({245, 247, 250}, base, 0.25), {245, 247, 250}, 0, 0);
        std::string set = std::to_string(w) + "x" + std::to_string(h);
        for (const auto& [name, box] : r->plots) {
            int bx = 0, by = 0, bw = 0, bh = 0;
            if (name != set || std::sscanf(box.c_str(), "%d,%d,%d,%d", &bx, &by, &bw, &bh) != 4 || bw <= 0) continue;
            double cx = bx + bw / 2, cy = by + bh / 2, radius = bw * 0.5;
            uint16_t ring = rgb(90, 110, 140), axis = rgb(150, 165, 185);
            auto plot = [&](int x, int y, uint16_t c) {
                if (x >= 0 && y >= 0 && x < w && y < h) out[y * w + x] = c;
            };
            for (int d = -int(radius); d <= int(radius); d++) {
                plot(int(cx) + d, int(cy), axis);
                plot(int(cx), int(cy) + d, axis);
            }
            for (double f : {1.0, std::cos(30 * M_PI / 180), std::cos(60 * M_PI / 180)}) {
                int steps = std::max(16, int(radius * f * 8));
                for (int k = 0; k < steps; k++) {
                    double a = 2 * M_PI * k / steps;
                    plot(int(std::lround(cx + radius * f * std::cos(a))), int(std::lround(cy + radius * f * std::sin(a))), ring);
                }
            }
            // The north mark stands over the horizon on the north axis. The screen draws its
            // title band (picture 1655) over the top of the chart: where the band leaves too
            // little room above the horizon for the mark's ink, the mark comes down to just
            // under the band and breaks the ring and the axis behind it.
            const int size = std::max(10, bw / 10), markX = int(cx) - bw / 20, markW = bw / 10 + 4;
            std::vector<uint16_t> trial(out, out + size_t(w) * h);
            qdx_res_DrawText(t.font.get(), "N", size, markX, by - size, markW, size, 90, 110, 140, w, h, trial.data());
            int top = h, bottom = -1, left = w, right = -1;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    if (trial[size_t(y) * w + x] != out[size_t(y) * w + x]) {
                        top = std::min(top, y), bottom = std::max(bottom, y);
                        left = std::min(left, x), right = std::max(right, x);
                    }
            int bandW = 0, band = 0;
            if (bottom < 0 || !qdx_res_PictureSize(t, 1655, w, h, &bandW, &band) || top >= band) {
                std::copy(trial.begin(), trial.end(), out);
                continue;
            }
            const int down = band + 1 - top;
            for (int y = std::max(0, top + down - 1); y <= std::min(h - 1, bottom + down + 1); y++)
                for (int x = std::max(0, left - 1); x <= std::min(w - 1, right + 1); x++) out[y * w + x] = out[y * w];
            qdx_res_DrawText(t.font.get(), "N", size, markX, by - size + down, markW, size, 90, 110, 140, w, h, out);
        }
    } else if (kind == "digit") {
        drawDigit(out, w, h, k, base);
    } else if (kind == "page") {
        // A help page: a title band in the skin's colour and a few lines of text under it.
        drawFrame(out, w, h, {250, 250, 246}, {236, 238, 240}, scale(base, 0.6), 0, 1);
        int band = std::max(8, h / 6);
        drawFrame(out, w, band, scale(base, 1.2), base, scale(base, 0.6), 0, 1);
        const std::string* title = captionOf(*r, k);
        std::string numbered;
        if (title && r->labels.size() == 1 && r->count > 1) {
            numbered = *title + " " + std::to_string(k + 1);
            title = &numbered;
        }
        if (title) qdx_res_DrawText(t.font.get(), *title, band * 3 / 4, 2, 0, w - 4, band, 255, 255, 255, w, h, out);
        int lineH = std::max(6, (h - band) / 6);
        for (size_t i = 0; i < r->lines.size(); i++) {
            int y = band + lineH / 2 + int(i) * lineH;
            if (y + lineH > h) break;
            qdx_res_DrawText(t.font.get(), r->lines[i], lineH * 4 / 5, 4, y, w - 8, lineH, 40, 40, 40, w, h, out);
        }
    } else {  // panel
        Rgb c = mix(base, {255, 255, 255}, 0.15 * (k % 3));
        drawFrame(out, w, h, scale(c, 1.1), scale(c, 0.9), scale(base, 0.4), std::min(w, h) / 8, 2);
        drawBandCaption(t, r, k, w, h, out);
    }
}

void qdx_res_DrawStartupPicture(int entry, int w, int h, uint16_t* out)
{
    Rgb sky = skinBase(1 + entry % 2 + (entry >= 2 && entry < 4 ? 1 : 0));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            double t = (double)y / std::max(1, h - 1);
            Rgb c = t < 0.55 ? mix(scale(sky, 1.4), sky, t / 0.55) : mix({70, 70, 75}, {40, 40, 45}, (t - 0.55) / 0.45);
            // A road narrowing towards the horizon, with a dashed centre line.
            if (t >= 0.55) {
                double half = (t - 0.55) / 0.45 * w * 0.45 + 4;
                double dx = std::fabs(x - w / 2.0);
                if (dx > half) c = {60, 120, 60};
                else if (dx < std::max(1.0, half / 40) && ((int)(t * 40) % 2 == 0)) c = {250, 250, 250};
            }
            out[y * w + x] = rgb(c.r, c.g, c.b);
        }
    // A round badge in the sky.
    int cx = w / 2, cy = h / 4, r = std::min(w, h) / 8;
    for (int y = cy - r; y <= cy + r; y++)
        for (int x = cx - r; x <= cx + r; x++)
            if (x >= 0 && y >= 0 && x < w && y < h && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                out[y * w + x] = rgb(250, 200, 40);
}

// Relative luminance (sRGB) of a colour, for the contrast of texts on pictures.
static double luminance(Rgb c)
{
    auto lin = [](int v) {
        double x = std::clamp(v, 0, 255) / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

void qdx_res_SkinColours(int skin, uint32_t out[75])
{
    Rgb b = skinBase(skin);
    // The message boxes write their title (word 32) and message (word 31) straight onto
    // the box picture, a panel in the skin's own colour, and the point of interest detail
    // its title (59) and lines (60) onto its panel: white or black, whichever stands out
    // more from that colour.
    Rgb onBox = (luminance(b) + 0.05) / 0.05 > 1.05 / (luminance(b) + 0.05) ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
    for (int i = 0; i < 75; i++) {
        Rgb c = i % 3 == 0 ? scale(b, 0.5 + (i % 7) * 0.1) : i % 3 == 1 ? mix(b, {255, 255, 255}, (i % 5) * 0.2) : Rgb{255 - i, 255 - 2 * i, 255 - 3 * i};
        if (i == 31 || i == 32 || i == 59 || i == 60) c = onBox;
        out[i] = (uint32_t)std::clamp(c.r, 0, 255) | ((uint32_t)std::clamp(c.g, 0, 255) << 8) |
                 ((uint32_t)std::clamp(c.b, 0, 255) << 16);
    }
    // Words drawn as text on light faces must be dark: 25 is the list rows' text (on the
    // rows and the marked rows of every list style), 28 the keyword in the search's white
    // keyword box, 11 the group names on the group choice's rows, 5 the itinerary's distance
    // and time lines straight on the light screen background, 14 and 61 the receiver status
    // lines and the satellite numbers under the signal bars on its light chart picture, 20 the
    // receiver port page's port names and rates on their rows and the Bluetooth list's texts.
    Rgb ink = scale(b, 0.3);
    for (int i : {5, 11, 14, 20, 25, 28, 61}) out[i] = (uint32_t)ink.r | ((uint32_t)ink.g << 8) | ((uint32_t)ink.b << 16);
    // And light on dark faces: 64 and 66 are the page indicator's and the search radius
    // label's text and the hint line's on the bottom bar, 70 the chosen point's name on its
    // callout filled with 72.
    Rgb paper = mix(b, {255, 255, 255}, 0.85);
    for (int i : {64, 66, 70}) out[i] = (uint32_t)paper.r | ((uint32_t)paper.g << 8) | ((uint32_t)paper.b << 16);
    // The quick places' captions of slots 3 and 4 (54 on their slot buttons, 55 in the
    // editor) and the places' names in the editor (56) are written across button faces:
    // white, as the captions the button pictures carry themselves.
    for (int i : {54, 55, 56}) out[i] = 0x00FFFFFFu;
}

bool qdx_res_BuildScreenSize(const PictureTable& t, const std::string& dataFolder, int width, int height,
                             std::string* error)
{
    int32_t cls = qdx_hmi_ScreenClassForSize(width, height, -1, -1);
    struct Orientation {
        int kind;
        int W, H;
    };
    std::vector<Orientation> orients;
    for (bool portrait : {false, true}) {
        LayoutSetId id = qdx_lay_ChooseSet(portrait, width, height, cls);
        if (id != LAYOUT_SET_NONE)
            orients.push_back({portrait ? RES_ORIENT_PORTRAIT : RES_ORIENT_LANDSCAPE, kLayoutSets[id].width, kLayoutSets[id].height});
    }
    if (orients.empty()) {
        *error = "no layout set for " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    char folder[260];
    qdx_hmi_ResourceFolder(dataFolder.c_str(), width, height, folder, sizeof folder);
    std::string dir = folder;
    std::replace(dir.begin(), dir.end(), '\\', '/');
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        *error = "cannot make " + dir;
        return false;
    }

    std::vector<uint8_t> file(RES_HEADER_SIZE, 0);
    std::snprintf(reinterpret_cast<char*>(file.data()), 36, "%s", "Wendmark Navi Resource");
    put32(file, 36, 0xFFFFFFFFu);
    put32(file, RES_OFF_MAGIC, RES_MAGIC);
    put32(file, RES_OFF_ZLIB, 1);
    put32(file, RES_OFF_GROUP_ZLIB, 1);

    // Pixels of one picture as the container stores them; keeps the slot tables for the cache.
    struct Slot {
        int16_t w = 0, h = 0;
        uint32_t offset = 0;
        std::vector<uint16_t> px;
    };
    auto drawSlot = [&](int index, int skin, int W, int H) {
        Slot s;
        int w, h;
        if (!qdx_res_PictureSize(t, index, W, H, &w, &h)) return s;
        s.w = (int16_t)w;
        s.h = (int16_t)h;
        s.px.resize((size_t)w * h);
        qdx_res_DrawPicture(t, index, skin, w, h, s.px.data());
        s.offset = appendBlock(file, pixelBytes(s.px).data(), s.px.size() * 2, true);
        return s;
    };

    // The container's own pictures (0..149) come from the first orientation, skin 1.
    std::vector<Slot> own(RES_OWN_PICTURES);
    for (uint32_t i = 0; i < RES_OWN_PICTURES; i++) own[i] = drawSlot((int)i, 1, orients[0].W, orients[0].H);
    std::vector<uint8_t> ownTable(RES_OWN_PICTURES * 8, 0);
    for (uint32_t i = 0; i < RES_OWN_PICTURES; i++) {
        put16(ownTable, 8 * i, (uint16_t)own[i].w);
        put16(ownTable, 8 * i + 2, (uint16_t)own[i].h);
        put32(ownTable, 8 * i + 4, own[i].offset);
    }
    uint32_t tableAt = (uint32_t)file.size();
    file.insert(file.end(), ownTable.begin(), ownTable.end());
    put32(file, RES_OFF_TABLE_BYTES, (uint32_t)ownTable.size());
    put32(file, RES_OFF_TABLE_OFFSET, tableAt);

    // The first picture group: the ten digits, and the two strips of 138 small pictures.
    {
        int w, h;
        qdx_res_PictureSize(t, 0, orients[0].W, orients[0].H, &w, &h);
        std::vector<uint16_t> group;
        for (int d = 0; d < 10; d++) {
            std::vector<uint16_t> px((size_t)w * h);
            drawDigit(px.data(), w, h, d, skinBase(1));
            group.insert(group.end(), px.begin(), px.end());
        }
        std::vector<uint8_t> gb = pixelBytes(group);
        put32(file, RES_OFF_GROUP_BYTES, (uint32_t)gb.size());
        put32(file, RES_OFF_GROUP_OFFSET, appendBlock(file, gb.data(), gb.size(), true));
        for (uint32_t at : {RES_OFF_STRIP_A, RES_OFF_STRIP_B}) {
            const int sw = 16, sh = 16;
            std::vector<uint16_t> strip;
            for (uint32_t k = 0; k < RES_STRIP_PICTURES; k++) {
                std::vector<uint16_t> px(sw * sh);
                PictureTable none;
                qdx_res_DrawPicture(none, (int)(k + (at == RES_OFF_STRIP_B ? 500 : 0)), at == RES_OFF_STRIP_A ? 1 : 2, sw, sh, px.data());
                strip.insert(strip.end(), px.begin(), px.end());
            }
            std::vector<uint8_t> sb = pixelBytes(strip);
            put32(file, at, (uint32_t)sb.size());
            put32(file, at + 8, appendBlock(file, sb.data(), sb.size(), true));
            put16(file, at + 12, sw);
            put16(file, at + 14, sh);
        }
    }

    // Per orientation: the base section (record 150) and one section per skin (151..2029).
    struct Section {
        int kind, skin;
        uint32_t offset;
    };
    std::vector<Section> sections;
    struct CacheSkin {
        int skin;
        std::vector<const Slot*> slots;
    };
    std::vector<std::vector<Slot>> keep;  // the slots of every skin, for the cache
    std::vector<CacheSkin> cache;
    for (const Orientation& o : orients) {
        Slot base = drawSlot((int)RES_BASE_PICTURE, 1, o.W, o.H);
        uint8_t rec[8];
        qdx_core_PutLeU16(rec, (uint16_t)base.w);
        qdx_core_PutLeU16(rec + 2, (uint16_t)base.h);
        qdx_core_PutLeU32(rec + 4, base.offset);
        sections.push_back({o.kind, 0, appendBlock(file, rec, 8, true)});
        for (int skin = 1; skin <= 3; skin++) {
            std::vector<Slot> slots(SKIN_PICTURE_COUNT - RES_SKIN_FIRST_PICTURE);
            std::vector<uint8_t> block(RES_SKIN_BLOCK_SIZE, 0);
            for (size_t i = 0; i < slots.size(); i++) {
                slots[i] = drawSlot((int)(RES_SKIN_FIRST_PICTURE + i), skin, o.W, o.H);
                put16(block, 8 * i, (uint16_t)slots[i].w);
                put16(block, 8 * i + 2, (uint16_t)slots[i].h);
                put32(block, 8 * i + 4, slots[i].offset);
            }
            sections.push_back({o.kind, skin, appendBlock(file, block.data(), block.size(), true)});
            if (orients.size() == 1) {
                keep.push_back(std::move(slots));
                keep.push_back({std::move(base)});
                base = Slot{};
                // Slot order of the table: own pictures, base picture, skin pictures.
                CacheSkin c{skin, {}};
                for (const Slot& s : own) c.slots.push_back(&s);
                c.slots.push_back(&keep.back()[0]);
                for (const Slot& s : keep[keep.size() - 2]) c.slots.push_back(&s);
                cache.push_back(std::move(c));
                base = keep.back()[0];  // the next skin shares the base picture
            }
        }
    }
    uint32_t dirAt = (uint32_t)file.size();
    file.resize(dirAt + sections.size() * RES_SECTION_ENTRY_SIZE, 0);
    for (size_t i = 0; i < sections.size(); i++) {
        size_t e = dirAt + i * RES_SECTION_ENTRY_SIZE;
        put32(file, e, (uint32_t)sections[i].kind);
        put32(file, e + 4, (uint32_t)sections[i].skin);
        put32(file, e + 48, sections[i].offset);
    }
    put32(file, RES_OFF_SECTION_COUNT, (uint32_t)sections.size());
    put32(file, RES_OFF_SECTION_DIR, dirAt);
    put32(file, 40, (uint32_t)file.size());
    if (!writeFile(dir + "/" RES_MAIN_CONTAINER, file, error)) return false;

    // The decoded-picture cache of a one-orientation container.
    std::string cachePath = dir + "/" RES_PICTURE_CACHE;
    std::remove(cachePath.c_str());
    if (!cache.empty()) {
        std::vector<uint8_t> c(CACHE_ENTRIES * CACHE_ENTRY_SIZE, 0);
        for (uint32_t e = 0; e < CACHE_ENTRIES; e++) put32(c, e * CACHE_ENTRY_SIZE, 0xFFFFFFFFu);
        for (size_t e = 0; e < cache.size() && e < CACHE_ENTRIES; e++) {
            std::vector<uint8_t> sizes, pixels;
            uint32_t count = 0;
            // The help's pictures stay in the container only: the program decodes them
            // for each draw.
            for (size_t k = 0; k < cache[e].slots.size(); k++) {
                const Slot* s = cache[e].slots[k];
                if (s->px.empty() || qdx_hmi_IsFilePicture((int)k)) continue;
                count++;
                uint8_t b4[4];
                qdx_core_PutLeU32(b4, (uint32_t)(s->px.size() * 2));
                sizes.insert(sizes.end(), b4, b4 + 4);
                std::vector<uint8_t> pb = pixelBytes(s->px);
                pixels.insert(pixels.end(), pb.begin(), pb.end());
            }
            size_t ent = e * CACHE_ENTRY_SIZE;
            put32(c, ent, (uint32_t)cache[e].skin);
            put32(c, ent + 4, count);
            put32(c, ent + 8, (uint32_t)(sizes.size() + pixels.size()));
            put32(c, ent + 12, (uint32_t)c.size());
            c.insert(c.end(), sizes.begin(), sizes.end());
            c.insert(c.end(), pixels.begin(), pixels.end());
        }
        if (!writeFile(cachePath, c, error)) return false;
    }

    // Start-up pictures: entries 0..3 portrait, 4..7 landscape, present where the size has
    // a set in that orientation.
    std::vector<uint8_t> s(4, 0);
    put32(s, 0, 8);
    for (int entry = 0; entry < 8; entry++) {
        bool portrait = entry < 4;
        bool present = false;
        int W = 0, H = 0;
        for (const Orientation& o : orients)
            if ((o.kind == RES_ORIENT_PORTRAIT) == portrait) {
                present = true;
                W = o.W;
                H = o.H;
            }
        size_t at = s.size();
        s.resize(at + STARTUP_ENTRY_SIZE, 0);
        put32(s, at, (uint32_t)entry);
        put32(s, at + 4, (uint32_t)W);
        put32(s, at + 8, (uint32_t)H);
        put32(s, at + 12, present ? (uint32_t)(W * H * 2) : 0u);
        put32(s, at + 16, present ? 1u : 0u);
        if (present) {
            std::vector<uint16_t> px((size_t)W * H);
            qdx_res_DrawStartupPicture(entry, W, H, px.data());
            std::vector<uint8_t> pb = pixelBytes(px);
            s.insert(s.end(), pb.begin(), pb.end());
        }
    }
    return writeFile(dir + "/" RES_STARTUP_CONTAINER, s, error);
}

bool qdx_res_BuildColourContainer(const std::string& dataFolder, std::string* error)
{
    std::vector<uint8_t> f(COLOUR_HEADER_SIZE, 0);
    std::snprintf(reinterpret_cast<char*>(f.data()), 36, "%s", "Wendmark Navi Color");
    put32(f, 36, 0xFFFFFFFFu);
    put32(f, RES_OFF_MAGIC, RES_MAGIC);
    // Colour schemes, deliberately not in id order (the loader sorts them).
    const struct { int32_t id; const char* name; } schemes[] = {{3, "经典"}, {1, "白天"}, {2, "黑夜"}};
    put32(f, COLOUR_OFF_SCHEME_COUNT, 3);
    put32(f, COLOUR_OFF_SCHEME_OFFSET, (uint32_t)f.size());
    for (auto& sc : schemes) {
        size_t at = f.size();
        f.resize(at + COLOUR_SCHEME_SIZE, 0);
        put32(f, at, (uint32_t)sc.id);
        putWideText(f, at + 4, sc.name, 32);
    }
    // Style sets: the stems of the render style files and the schemes that use them.
    const struct { const char* stem; const char* name; int16_t ids[2]; } styles[] = {
        {"WendmarkNaviRender_1", "标准", {1, 3}}, {"WendmarkNaviRender_2", "高对比", {2, 0}}};
    put32(f, COLOUR_OFF_STYLE_COUNT, 2);
    put32(f, COLOUR_OFF_STYLE_OFFSET, (uint32_t)f.size());
    for (auto& st : styles) {
        size_t at = f.size();
        f.resize(at + COLOUR_STYLE_SIZE, 0);
        put16(f, at + 24, (uint16_t)st.ids[0]);
        put16(f, at + 26, (uint16_t)st.ids[1]);
        putWideText(f, at + 68, st.stem, 64);
        putWideText(f, at + 196, st.name, 40);
    }
    // One colour record per skin.
    put32(f, COLOUR_OFF_RECORD_COUNT, 3);
    put32(f, COLOUR_OFF_RECORD_OFFSET, (uint32_t)f.size());
    for (int skin = 1; skin <= 3; skin++) {
        size_t at = f.size();
        f.resize(at + COLOUR_RECORD_SIZE, 0);
        put16(f, at + 2, (uint16_t)skin);
        uint32_t words[75];
        qdx_res_SkinColours(skin, words);
        for (int i = 0; i < 75; i++) put32(f, at + 68 + 4 * i, words[i]);
    }
    put32(f, COLOUR_OFF_BLOCK128, (uint32_t)f.size());
    f.resize(f.size() + 128, 0);
    std::string dir = dataFolder;
    std::replace(dir.begin(), dir.end(), '\\', '/');
    return writeFile(dir + "/" RES_COLOUR_CONTAINER, f, error);
}
