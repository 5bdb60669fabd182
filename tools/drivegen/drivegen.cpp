// Drive files along real roads (see drivegen.h). The chain is read through the same link
// reader map matching uses, so the drive follows exactly the shapes the matcher sees; the
// positions are then moved by the options, and the truth keeps the undisturbed ones.
#include "tools/drivegen/drivegen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "mapdata/mdb_blocks.h"
#include "mapdata/mdb_query.h"
#include "positioning/loc.h"

namespace {

// Builds a chain of road links, grown from a start point by choosing a way on at each node or
// taken from a given list, then steps a simulated car along it to produce NMEA text and one truth
// record per fix. Both builders store a link's points in driving order, and the later steps rely
// on it: the distance s along the chain is the car's state, and PointAlong turns it back into a
// position and course. Positions are integers of 1/3600000 degree, scaled to metres locally.
// Random numbers come from explicit state words, so the same seed and options repeat the same
// drive.
struct Metres {
    double mx, my;  // metres per unit
};

Metres MetresAt(GeoPoint p)
{
    Metres m{0.0225, 0.0309};
    qdx_geo_MetresPerUnitD(p.x, p.y, &m.mx, &m.my);
    return m;
}

// Treats the ground as flat with the scale at a, which suits the short steps between neighbouring
// shape points.
double DistanceM(GeoPoint a, GeoPoint b)
{
    Metres m = MetresAt(a);
    double dx = (b.x - (double)a.x) * m.mx, dy = (b.y - (double)a.y) * m.my;
    return std::sqrt(dx * dx + dy * dy);
}

// Compass course from a to b.
double CourseDeg(GeoPoint a, GeoPoint b)
{
    Metres m = MetresAt(a);
    // With x first, atan2 counts clockwise from north: due east gives 90, due west gives -90 and
    // so 270. Two equal points give 0.
    double d = std::atan2((b.x - (double)a.x) * m.mx, (b.y - (double)a.y) * m.my) * 180 / M_PI;
    return d < 0 ? d + 360 : d;
}

// Passes a link that is open in at least one direction and has no special marking; which direction
// is open is left to the caller.
bool CarRoad(const LinkGeometry& g)
{
    uint32_t oneway = (g.attributes >> MDB_RF_ONEWAY_SHIFT) & 3, special = (g.attributes >> MDB_RF_SPECIAL_SHIFT) & 3;
    return oneway != MDB_ONEWAY_CLOSED && special == 0;
}

bool ReadLink(MapDataStore* store, TileId tile, int16_t link, LinkGeometry* g, std::vector<GeoPoint>* pts)
{
    GeoPoint buf[512];
    int32_t n = 512;
    // n goes in as the capacity of buf and comes back as the point count. A link with fewer than
    // two points is refused because callers take a course from its first or last segment without
    // checking.
    if (qdx_loc_ReadLinkGeometry(store, link, tile, g, 0, buf, &n) != 0 || n < 2) return false;
    pts->assign(buf, buf + n);
    return true;
}

double LengthM(const std::vector<GeoPoint>& pts)
{
    double s = 0;
    for (size_t i = 1; i < pts.size(); i++) s += DistanceM(pts[i - 1], pts[i]);
    return s;
}

double TurnDeg(double a, double b)
{
    // Takes the short way round the circle: courses 350 and 10 differ by 340, which gives a turn
    // of 20.
    double d = std::fabs(a - b);
    return d > 180 ? 360 - d : d;
}

uint32_t NextRandom(uint32_t* s)
{
    *s = *s * 1664525u + 1013904223u;
    // Drops the low 8 bits, the least random ones of such a generator, and leaves 0..16777215.
    // Gaussian's divisors depend on this range.
    return *s >> 8;
}

double Gaussian(uint32_t* s)
{
    // Box-Muller from two draws. The +1 keeps u1 above 0 and the larger divisor keeps it below 1,
    // so the logarithm stays finite.
    double u1 = (NextRandom(s) + 1.0) / 16777217.0, u2 = NextRandom(s) / 16777216.0;
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
}

// Writes degrees and decimal minutes run together, as NMEA wants: 8.5 becomes 0830.0000,N as a
// latitude and 00830.0000,E as a longitude. The sign goes into the letter alone.
void Coordinate(char* out, size_t cap, double deg, bool lat)
{
    double a = std::fabs(deg);
    int d = (int)a;
    double minutes = (a - d) * 60;
    if (lat) std::snprintf(out, cap, "%02d%07.4f,%c", d, minutes, deg < 0 ? 'S' : 'N');
    else std::snprintf(out, cap, "%03d%07.4f,%c", d, minutes, deg < 0 ? 'W' : 'E');
}

void Sentence(std::string* out, const std::string& body)
{
    // The checksum is the XOR of the characters between $ and *, so body must come without either
    // of them.
    uint8_t cs = 0;
    for (char c : body) cs ^= (uint8_t)c;
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", cs);
    *out += "$" + body + tail;
}

// A point of the chain at a distance along it, with the course there and the link index.
struct Along {
    GeoPoint p;
    double course;
    int32_t index;
};

// Uses up s segment by segment until the rest fits into one. The chain must not be empty, and s is
// expected from 0 to the chain's length.
Along PointAlong(const std::vector<DriveLink>& chain, double s)
{
    for (size_t i = 0; i < chain.size(); i++) {
        const std::vector<GeoPoint>& pts = chain[i].points;
        for (size_t k = 1; k < pts.size(); k++) {
            double d = DistanceM(pts[k - 1], pts[k]);
            // The very last segment takes whatever is left, since rounding in the summed lengths
            // can leave s slightly beyond it; f is then held at 1, the end point. A point exactly
            // on a joint belongs to the earlier segment.
            if (s <= d || (i + 1 == chain.size() && k + 1 == pts.size())) {
                double f = d > 0 ? std::min(1.0, s / d) : 0;
                GeoPoint p{(int32_t)std::lround(pts[k - 1].x + (pts[k].x - pts[k - 1].x) * f),
                           (int32_t)std::lround(pts[k - 1].y + (pts[k].y - pts[k - 1].y) * f)};
                return Along{p, CourseDeg(pts[k - 1], pts[k]), (int32_t)i};
            }
            s -= d;
        }
    }
    return Along{chain.back().points.back(), 0, (int32_t)chain.size() - 1};
}

}  // namespace

double qdx_drive_DistanceToLinkM(const DriveLink& link, GeoPoint p)
{
    // Stays the result when the link has fewer than two points, so such a link loses against a
    // real one.
    double best = 1e12;
    Metres m = MetresAt(p);
    for (size_t k = 1; k < link.points.size(); k++) {
        GeoPoint a = link.points[k - 1], b = link.points[k];
        // Moves p to the origin and scales both ends to metres, so the segment distance comes out
        // in metres too.
        double ax = (a.x - (double)p.x) * m.mx, ay = (a.y - (double)p.y) * m.my;
        double bx = (b.x - (double)p.x) * m.mx, by = (b.y - (double)p.y) * m.my;
        best = std::min(best, qdx_geo_PointSegmentDistance(0, 0, ax, ay, bx, by));
    }
    return best;
}

int32_t qdx_drive_BuildChain(MapDataStore* store, GeoPoint start, double lengthM, uint32_t seed,
                             std::vector<DriveLink>* chain)
{
    chain->clear();
    Metres m = MetresAt(start);
    // 300 m expressed in map units with the north-south scale; at 0.0309 m a unit this is 9708.
    int32_t half = (int32_t)(300 / m.my);
    NodeLinkEntry near[512];
    int32_t n = 0;
    qdx_mdb_RoadsInRadius(store, start.x, start.y, half, 512, &n, near);
    double bestD = 1e12;
    DriveLink first{};
    for (int32_t i = 0; i < n; i++) {
        LinkGeometry g;
        std::vector<GeoPoint> pts;
        if (!ReadLink(store, near[i].tile, (int16_t)near[i].link, &g, &pts) || !CarRoad(g)) continue;
        DriveLink l{near[i].tile, g.link, pts, false, 0, ((g.attributes >> MDB_RF_ONEWAY_SHIFT) & 3) == 0};
        double d = qdx_drive_DistanceToLinkM(l, start);
        // Strictly nearer wins, so of two equally near roads the one listed first is kept.
        if (d >= bestD) continue;
        uint32_t oneway = (g.attributes >> MDB_RF_ONEWAY_SHIFT) & 3;
        bestD = d;
        first = l;
        // A road open only against its stored order has its points turned round, so that the chain
        // starts in the permitted direction. A two-way road starts in stored order.
        if (oneway == MDB_ONEWAY_BACKWARD) {
            std::reverse(first.points.begin(), first.points.end());
            first.reversed = true;
        }
    }
    if (first.points.empty()) return 1;
    first.lengthM = LengthM(first.points);
    chain->push_back(first);
    // The first link counts as driven from the start, otherwise a loop could come back to it
    // without the penalty below.
    std::set<std::pair<TileId, int16_t>> used{{first.tile, first.link}};
    double total = first.lengthM;
    uint32_t rnd = seed;
    // Links are added whole, so the chain usually ends up somewhat longer than lengthM. It can
    // also end shorter, at a dead end.
    while (total < lengthM) {
        // A reference into the vector: the push_back at the end of the loop may move the elements,
        // so cur must not be used after it.
        const DriveLink& cur = chain->back();
        LinkGeometry cg;
        std::vector<GeoPoint> cp;
        // Read again for the node numbers, which a DriveLink does not keep.
        if (!ReadLink(store, cur.tile, cur.link, &cg, &cp)) break;
        // The node the car arrives at: the stored end, or the stored start when the link is driven
        // in reverse.
        int32_t node = cur.reversed ? cg.startNode : cg.endNode;
        GeoPoint at = cur.points.back();
        double inCourse = CourseDeg(cur.points[cur.points.size() - 2], at);
        NodeLinkEntry links[32];
        int32_t k = 0;
        qdx_mdb_GetNodeLinks(store, cur.tile, node, 32, &k, links);
        DriveLink next{};
        double bestTurn = 1e9;
        for (int32_t i = 0; i < k; i++) {
            // Leaving by the link just driven would be a U-turn at the node.
            if (links[i].tile == cur.tile && (int16_t)links[i].link == cur.link) continue;
            // A link driven before only when nothing new goes on (small loops, roundabouts).
            double again = used.count({links[i].tile, (int16_t)links[i].link}) ? 500 : 0;
            LinkGeometry g;
            std::vector<GeoPoint> pts;
            if (!ReadLink(store, links[i].tile, (int16_t)links[i].link, &g, &pts) || !CarRoad(g)) continue;
            uint32_t oneway = (g.attributes >> MDB_RF_ONEWAY_SHIFT) & 3;
            // The driving direction follows from which end of the link has exactly the coordinates
            // where the car stands. A link with both ends there is driven in stored order unless
            // it is one-way backward.
            bool startsHere = pts.front().x == at.x && pts.front().y == at.y;
            bool endsHere = pts.back().x == at.x && pts.back().y == at.y;
            bool reversed;
            if (startsHere && oneway != MDB_ONEWAY_BACKWARD) reversed = false;
            else if (endsHere && oneway != MDB_ONEWAY_FORWARD) reversed = true;
            else continue;
            if (reversed) std::reverse(pts.begin(), pts.end());
            // Needs the points in driving order already, because it compares the arriving course
            // with the first segment of the new link.
            double bend = TurnDeg(inCourse, CourseDeg(pts[0], pts[1]));
            if (bend > 120) continue;
            // The random 0..19 lets the seed choose between similar ways: a bend of 5 plus 19
            // loses to a bend of 15 plus 2. The 500 for a driven link exceeds the largest other
            // sum, 120 + 19, so such a link wins only when no new one qualifies. Candidates
            // refused earlier draw no number.
            double turn = bend + (NextRandom(&rnd) % 20) + again;
            if (turn >= bestTurn) continue;
            bestTurn = turn;
            next = DriveLink{links[i].tile, g.link, pts, reversed, LengthM(pts), oneway == MDB_ONEWAY_BOTH};
        }
        if (next.points.empty()) break;  // a dead end for a lawful driver
        used.insert({next.tile, next.link});
        total += next.lengthM;
        chain->push_back(next);
    }
    return 0;
}

// Takes the order and directions as given, so the caller must list links that join end to start;
// otherwise the position leaps at the joint. On 1 the chain still holds the links before the
// failing one and should not be driven.
int32_t qdx_drive_ChainFromLinks(MapDataStore* store, const std::vector<DriveLinkRef>& links,
                                 std::vector<DriveLink>* chain)
{
    chain->clear();
    for (const DriveLinkRef& r : links) {
        LinkGeometry g;
        std::vector<GeoPoint> pts;
        if (!ReadLink(store, r.tile, r.link, &g, &pts) || !CarRoad(g)) return 1;
        if (r.reversed) std::reverse(pts.begin(), pts.end());
        uint32_t oneway = (g.attributes >> MDB_RF_ONEWAY_SHIFT) & 3;
        chain->push_back(DriveLink{r.tile, g.link, pts, r.reversed, LengthM(pts), oneway == MDB_ONEWAY_BOTH});
    }
    return 0;
}

namespace {

// The sky the receiver reports: twelve satellites in view, the first eight of them used in
// the fix (the $GPGGA count), the last four low over the horizon without a signal. A
// satellite crosses the sky in hours, so over a drive of minutes the positions stay put and
// only the signals wander a little.
struct SkySatellite {
    int prn, elevation, azimuth, snr;
};
// Order matters: the first SKY_USED entries are listed as used in $GPGSA and carry a signal, and
// the rest have snr 0, which WriteSky sends as an empty field.
constexpr SkySatellite kSky[] = {
    {17, 72, 207, 44}, {28, 59, 95, 42}, {6, 35, 347, 38}, {1, 29, 132, 36},  {30, 23, 11, 35}, {20, 41, 69, 40},
    {26, 18, 293, 33}, {13, 47, 304, 41}, {11, 8, 152, 0}, {8, 6, 28, 0},     {2, 4, 248, 0},  {3, 3, 91, 0},
};
constexpr int SKY_USED = 8;
static_assert(std::size(kSky) == 12, "three full $GPGSV sentences");

// $GPGSA and the three $GPGSV of one second. In a gap (a tunnel) the satellites are still in
// view by the almanac but none is heard and none is used.
void WriteSky(std::string* nmea, bool gap, uint32_t* rnd)
{
    char body[160];
    if (gap) {
        Sentence(nmea, "GPGSA,A,1,,,,,,,,,,,,,99.9,99.9,99.9");
    } else {
        int n = std::snprintf(body, sizeof body, "GPGSA,A,3");
        // The sentence has twelve satellite places whatever the number used, so the unused four
        // are written as bare commas to keep the later fields in position.
        for (int i = 0; i < 12; i++)
            n += i < SKY_USED ? std::snprintf(body + n, sizeof body - n, ",%02d", kSky[i].prn)
                              : std::snprintf(body + n, sizeof body - n, ",");
        std::snprintf(body + n, sizeof body - n, ",1.6,0.9,1.3");
        Sentence(nmea, body);
    }
    for (int k = 0; k < 3; k++) {
        int n = std::snprintf(body, sizeof body, "GPGSV,3,%d,12", k + 1);
        // Four satellites a sentence: k = 1 covers entries 4 to 7.
        for (int i = 4 * k; i < 4 * k + 4; i++) {
            const SkySatellite& s = kSky[i];
            n += std::snprintf(body + n, sizeof body - n, ",%02d,%02d,%03d,", s.prn, s.elevation, s.azimuth);
            // Varies the signal by up to 2 either way, 44 becoming 42 to 46. The comma before it
            // is already written, so skipping this leaves a valid empty field.
            if (!gap && s.snr > 0)
                n += std::snprintf(body + n, sizeof body - n, "%02d", s.snr - 2 + (int)(NextRandom(rnd) % 5));
        }
        Sentence(nmea, body);
    }
}

}  // namespace

// Each pass makes one fix: settle stop and U-turn, advance s, place the car, record the true
// point, then disturb the position and write sentences and truth. speedMps must be positive,
// because the loop ends only when s leaves the chain or the way back is closed.
void qdx_drive_WriteNmea(const std::vector<DriveLink>& chain, const DriveOptions& o, std::string* nmea,
                         std::vector<DriveTruth>* truth)
{
    nmea->clear();
    truth->clear();
    if (chain.empty()) return;
    double total = 0;
    for (const DriveLink& l : chain) total += l.lengthM;
    // Any rate other than 5 is taken as 1, so 100 / rate below divides evenly.
    const int32_t rate = o.rateHz == 5 ? 5 : 1;
    uint32_t rnd = o.seed * 2654435761u + 1;
    // Receiver noise is not white: it wanders (first-order, 10 s time constant).
    const double keep = std::exp(-1.0 / (10.0 * rate)), fresh = std::sqrt(1 - keep * keep);
    // Starts the wander at its full spread instead of at zero, so the first fixes are as noisy as
    // later ones.
    double nx = Gaussian(&rnd) * o.noiseM, ny = Gaussian(&rnd) * o.noiseM;
    // The signals draw from their own sequence, so the positions stay those of the seed, and
    // so do the reported course and speed.
    uint32_t skyRnd = o.seed * 40503u + 7;
    uint32_t motionRnd = o.seed * 69069u + 3;
    const bool slowTurn = o.uturnRadiusM > 0 && o.uturnSeconds > 0;
    double s = 0, turnStart = -1, turnEnd = -1;
    bool back = false;
    for (int32_t k = 0;; k++) {
        const double t = (double)k / rate;
        bool stopped = o.stopAt >= 0 && t >= o.stopAt && t < o.stopAt + o.stopSeconds;
        // Tested on the position of the previous fix. On a one-way link the turn waits and is
        // tried again at each fix until a two-way link is reached.
        if (o.uturnAt >= 0 && t >= o.uturnAt && !back && turnStart < 0 && chain[PointAlong(chain, s).index].twoWay) {
            if (slowTurn) turnStart = t;
            else back = true;
        }
        bool turning = turnStart >= 0 && !back;
        // The turn ends before s is advanced, so the car already moves backward along the chain in
        // this same fix.
        if (turning && t >= turnStart + o.uturnSeconds) {
            back = true;
            turning = false;
            turnEnd = t;
        }
        // The first fix lies at the chain's start. Time runs on during a stop or a slow turn while
        // s stands still. At 12 m/s and 5 fixes a second a step is 2.4 m.
        if (k > 0 && !stopped && !turning) s += (back ? -o.speedMps : o.speedMps) / rate;
        if (s > total || s < 0) break;
        Along a = PointAlong(chain, s);
        if (back && !chain[a.index].twoWay) break;  // no way back against a one-way street
        double course = back ? std::fmod(a.course + 180, 360) : a.course;
        double speed = stopped ? 0 : o.speedMps;
        GeoPoint p = a.p;
        Metres m = MetresAt(p);
        uint32_t flags = (stopped ? (uint32_t)DRIVE_STOPPED : 0u) | (back ? (uint32_t)DRIVE_BACK : 0u);
        // Moves p by metres forward along the chain's course and to its left.
        auto shift = [&](double forwardM, double leftM) {
            // Compass angles, so sine goes with x and cosine with y. On course 0 the left is -90
            // degrees, which lowers x: west.
            double f = a.course * M_PI / 180, l = (a.course - 90) * M_PI / 180;
            p.x += (int32_t)std::lround((std::sin(f) * forwardM + std::sin(l) * leftM) / m.mx);
            p.y += (int32_t)std::lround((std::cos(f) * forwardM + std::cos(l) * leftM) / m.my);
        };
        if (turning) {
            // A half circle to the left: from the right-hand lane across the road, facing back.
            double th = M_PI * (t - turnStart) / o.uturnSeconds;
            // Halfway the car is one radius ahead and one to the left; at the end it is back level
            // with the start and two radii to the left.
            shift(o.uturnRadiusM * std::sin(th), o.uturnRadiusM * (1 - std::cos(th)));
            // The added 360 keeps fmod's result from going negative: course 30 after a quarter
            // turn gives -60 and so 300.
            course = std::fmod(a.course - th * 180 / M_PI + 360, 360);
            speed = M_PI * o.uturnRadiusM / o.uturnSeconds;
            flags |= DRIVE_TURNING;
        } else if (turnEnd >= 0 && t < turnEnd + 3) {
            // Takes up the two radii where the half circle ended and lets them shrink to nothing
            // in 3 s. With a radius of 6 m the offset is 12, 8, 4 and then 0 m. It is measured
            // from the chain's course, not the driven one, so the side stays the same.
            shift(0, 2 * o.uturnRadiusM * (1 - (t - turnEnd) / 3));  // back onto the road
            flags |= DRIVE_TURNING;
        }
        // Taken after the U-turn, which the car really drives, and before drift, jumps and noise,
        // which only the receiver sees.
        GeoPoint truePoint = p;
        if (o.driftAt >= 0 && t >= o.driftAt && t < o.driftAt + o.driftSeconds) {
            // Sideways to the left of the direction of travel, ramping in and out over 5 s.
            double into = t - o.driftAt, left = o.driftAt + o.driftSeconds - 1 - t;
            double f = std::min(1.0, std::min(into, left) / 5.0);
            // Uses the driven course, so after a U-turn the drift goes to the other side of the
            // road.
            double r = (course - 90) * M_PI / 180;
            p.x += (int32_t)std::lround(std::sin(r) * o.driftM * f / m.mx);
            p.y += (int32_t)std::lround(std::cos(r) * o.driftM * f / m.my);
            flags |= DRIVE_DRIFT;
        }
        for (const DriveOptions::Jump& j : o.jumps)
            if (t >= j.at && t < j.at + j.seconds) {
                double b = j.bearingDeg * M_PI / 180;
                p.x += (int32_t)std::lround(std::sin(b) * j.metres / m.mx);
                p.y += (int32_t)std::lround(std::cos(b) * j.metres / m.my);
                flags |= DRIVE_JUMP;
            }
        if (o.noiseM > 0) {
            // The squares of keep and fresh add up to 1, so the spread stays at noiseM while
            // neighbouring fixes resemble each other. At one fix a second the factors are about
            // 0.905 and 0.426.
            nx = keep * nx + fresh * Gaussian(&rnd) * o.noiseM;
            ny = keep * ny + fresh * Gaussian(&rnd) * o.noiseM;
            p.x += (int32_t)std::lround(nx / m.mx);
            p.y += (int32_t)std::lround(ny / m.my);
        }
        if (stopped && o.standingJitter) {
            // Replaces course and speed outright, with 0..359 degrees and 0.10..0.49 m/s; the
            // noise for a moving car is not added on top.
            course = NextRandom(&motionRnd) % 360;
            speed = 0.1 + (NextRandom(&motionRnd) % 40) / 100.0;
        } else if (speed > 0) {
            // The 720 keeps the sum positive for large negative noise, as fmod would keep a minus
            // sign.
            if (o.courseNoiseDeg > 0) course = std::fmod(course + Gaussian(&motionRnd) * o.courseNoiseDeg + 720, 360);
            if (o.speedNoiseMps > 0) speed = std::max(0.0, speed + Gaussian(&motionRnd) * o.speedNoiseMps);
        }
        bool gap = o.gapAt >= 0 && t >= o.gapAt && t < o.gapAt + o.gapSeconds;
        // Tested on the distance along the chain, not on time, so a car driving back loses its
        // fixes in the same tunnel again.
        for (const DriveOptions::Span& g : o.gapsAlong) gap = gap || (s >= g.fromM && s <= g.toM);
        if (gap) flags |= DRIVE_GAP;
        // Fix 7 at 5 a second is second 1 and 40 hundredths. The time of day wraps to 0 at
        // midnight.
        int32_t sec = (o.startSecond + k / rate) % 86400, hundredths = k % rate * (100 / rate);
        bool wholeSecond = hundredths == 0;
        char hms[16], date[8] = "311226";
        std::snprintf(hms, sizeof hms, "%02d%02d%02d.%02d", sec / 3600, sec / 60 % 60, sec % 60, hundredths);
        char lat[24], lon[24];
        Coordinate(lat, sizeof lat, p.y / 3600000.0, true);
        Coordinate(lon, sizeof lon, p.x / 3600000.0, false);
        double knots = speed / 0.514444;
        char body[160];
        if (gap) {
            // Position fields stay empty but the time goes on, so a gap still yields sentences for
            // each fix.
            std::snprintf(body, sizeof body, "GPGGA,%s,,,,,0,00,99.9,,M,,M,,", hms);
            Sentence(nmea, body);
            if (wholeSecond) WriteSky(nmea, true, &skyRnd);
            std::snprintf(body, sizeof body, "GPRMC,%s,V,,,,,,,%s,,,N", hms, date);
            Sentence(nmea, body);
        } else {
            std::snprintf(body, sizeof body, "GPGGA,%s,%s,%s,1,%02d,0.9,25.0,M,47.0,M,,", hms, lat, lon, SKY_USED);
            Sentence(nmea, body);
            // The satellite sentences stand between $GPGGA and $GPRMC, and only at full seconds.
            if (wholeSecond) WriteSky(nmea, false, &skyRnd);
            std::snprintf(body, sizeof body, "GPRMC,%s,A,%s,%s,%.1f,%.1f,%s,,,A", hms, lat, lon, knots, course, date);
            Sentence(nmea, body);
        }
        const DriveLink& l = chain[a.index];
        // Written for gap fixes too, so the truth has one entry per fix in the same order as the
        // sentences.
        truth->push_back(DriveTruth{sec, hundredths, truePoint, a.index, l.tile, l.link, flags});
    }
}

// An index past the end gives the whole chain's length and a negative one gives 0.
double qdx_drive_MetresAlong(const std::vector<DriveLink>& chain, int32_t index, GeoPoint p)
{
    double before = 0;
    for (int32_t i = 0; i < index && i < (int32_t)chain.size(); i++) before += chain[i].lengthM;
    if (index < 0 || index >= (int32_t)chain.size()) return before;
    const std::vector<GeoPoint>& pts = chain[index].points;
    double best = 1e12, at = 0, run = 0;
    Metres m = MetresAt(p);
    for (size_t k = 1; k < pts.size(); k++) {
        GeoPoint a = pts[k - 1], b = pts[k];
        double ax = (a.x - (double)p.x) * m.mx, ay = (a.y - (double)p.y) * m.my;
        double bx = (b.x - (double)p.x) * m.mx, by = (b.y - (double)p.y) * m.my;
        double d = qdx_geo_PointSegmentDistance(0, 0, ax, ay, bx, by);
        double len = DistanceM(a, b);
        if (d < best) {
            best = d;
            double ux = bx - ax, uy = by - ay, l2 = ux * ux + uy * uy;
            // Projects p, the origin here, onto the segment and holds the foot between its ends.
            // For a = (-30, 5) and b = (70, 5) f is 3000 / 10000 = 0.3, so the point lies 30 m
            // into the segment.
            double f = l2 > 0 ? std::clamp((-ax * ux - ay * uy) / l2, 0.0, 1.0) : 0;
            at = run + f * len;
        }
        run += len;
    }
    return before + at;
}
