// The arithmetic of graphs: dash patterns and the dash walk, nice axis scales, the stroke font's
// layout, the jitter generator, the colour maps and the PostScript renderer's fixed outputs
// (bounding boxes, CMYK, markers, text escaping).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/vartype.h"
#include "engine/graphics/fnt.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gps.h"
#include "engine/graphics/gschemes.h"
#include "engine/graphics/linesty.h"
#include "engine/graphics/natscale.h"
#include "engine/graphics/serdraw.h"
#include "harness.h"

using namespace dorir;

// ---- line styles -------------------------------------------------------------------------------

TEST(LineStyles, PatternsFromDashStrings) {
    struct Case {
        const char* text;
        int n;
        std::vector<int> pat;
    } cases[] = {
        {"-", 3, {0, 900, 1300, 0}},
        {".", 3, {0, 150, 500, 0}},
        {"_", 3, {0, 2400, 3000, 0}},
        {"-.", 5, {0, 900, 1275, 1425, 1800, 0}},
        {"-#", 3, {0, 900, 1600, 0}},
        {"#-", 3, {0, 900, 1300, 0}},
        {"ll", 4, {0, 3000, 3000, 6000, 0}},
        {"l", 0, {0}},
        {"", 0, {0}},
        {"-x", 0, {0}},
    };
    for (const Case& c : cases) {
        linestydf p;
        ls_mkpat(&p, c.text);
        EXPECT_EQ(p.n, c.n) << c.text;
        std::vector<int> got(p.pat, p.pat + c.pat.size());
        EXPECT_EQ(got, c.pat) << c.text;
        EXPECT_TRUE(ls_walkable(&p)) << c.text;
    }
    // Ten dash elements: the ninth ends the list without its gap.
    linestydf p;
    ls_mkpat(&p, "----------");
    EXPECT_EQ(p.n, 17);
    EXPECT_EQ(p.pat[18], 0);
    EXPECT_TRUE(ls_walkable(&p));
}

namespace {
struct piece {
    int x0, y0, x1, y1;
    bool operator==(const piece&) const = default;
};
std::vector<piece> pieces;
void collect(void*, int x0, int y0, int x1, int y1, int) { pieces.push_back({x0, y0, x1, y1}); }
}  // namespace

TEST(LineStyles, TheWalkCarriesItsPhase) {
    linestydf p;
    ls_mkpat(&p, "-");
    lstrackdf t;
    ls_init(&t, &p, 0, 65000, 0, 65000);
    ls_setusrline(&t, collect);
    pieces.clear();
    ls_line(&t, 0, 0);
    ls_line(&t, 0, 2600);
    EXPECT_EQ(pieces, (std::vector<piece>{{0, 0, 900, 0}, {1300, 0, 2200, 0}, {2600, 0, 2600, 0}}));
    EXPECT_EQ(t.pos, 0);
    EXPECT_EQ(t.posidx, 0);
    // A segment shorter than the dash is sent whole; the next one continues the same dash.
    ls_init(&t, &p, 0, 65000, 0, 65000);
    ls_setusrline(&t, collect);
    pieces.clear();
    ls_line(&t, 0, 0);
    ls_line(&t, 0, 400);
    ls_line(&t, 0, 1000);
    EXPECT_EQ(pieces, (std::vector<piece>{{0, 0, 400, 0}, {400, 0, 900, 0}}));
    // Equal low and high map the whole axis to 0.
    ls_init(&t, &p, 5, 5, 0, 65000);
    EXPECT_EQ(t.ay, 0);
}

TEST(LineStyles, PatternsThatCannotBeWalked) {
    struct Case {
        int n;
        std::vector<int> pat;
        bool ok;
    } cases[] = {
        {0, {0}, true},
        {3, {0, 900, 1300, 0}, true},
        {3, {0, 0, 1300, 0}, false},
        {3, {0, -5, 1300, 0}, false},
        {4, {0, 900, 400, 1000, 0}, false},
        {20, {0, 900, 1300, 0}, false},
        {-1, {0}, false},
        {19, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, true},
    };
    for (const Case& c : cases) {
        linestydf p{};
        p.n = c.n;
        for (size_t i = 0; i < c.pat.size(); i++) p.pat[i] = c.pat[i];
        EXPECT_EQ(ls_walkable(&p), c.ok) << c.n << " " << c.pat[1];
    }
    // Even a pattern that slipped through ends its walk.
    linestydf p{};
    p.n = 19;
    for (int i = 1; i < LS_NPAT; i++) p.pat[i] = i;
    lstrackdf t;
    ls_init(&t, &p, 0, 65000, 0, 65000);
    ls_setusrline(&t, collect);
    pieces.clear();
    ls_line(&t, 0, 0);
    ls_line(&t, 0, 65000);
    EXPECT_FALSE(pieces.empty());
}

// ---- nice scales -------------------------------------------------------------------------------

TEST(NiceScales, NumericScales) {
    testkit::boot();
    struct Case {
        double x1, x2;
        int want;
        int n;
        double min, max, delta;
    } cases[] = {
        {0, 100, 5, 6, 0, 100, 20},
        {-7, 23, 4, 4, -10, 20, 10},
        {0, 1, 10, 11, 0, 1, 0.1},
        {5, 5, 3, 1, 5, 5, 0},
        {100, 0, 5, 6, 0, 100, 20},
        {0, 100, 0, 6, 0, 100, 20},
    };
    for (const Case& c : cases) {
        double lo, hi, d;
        int n = natscale2(c.want, &lo, &hi, &d, c.x1, c.x2);
        EXPECT_EQ(n, c.n) << c.x1 << " " << c.x2 << " " << c.want;
        EXPECT_NEAR(lo, c.min, 1e-12);
        EXPECT_NEAR(hi, c.max, 1e-12);
        EXPECT_NEAR(d, c.delta, 1e-12);
    }
    double lo, hi, d;
    EXPECT_EQ(natscale2(5, &lo, &hi, &d, misval, 7), 1);
    EXPECT_EQ(lo, 7);
    EXPECT_EQ(hi, 7);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(natscale2(5, &lo, &hi, &d, misval, misval), 1);
    EXPECT_EQ(lo, 0);
    // A very large wanted count is taken as 10000 and still ends.
    EXPECT_LE(natscale2(2000000, &lo, &hi, &d, 0, 1), 10001);
}

TEST(NiceScales, DateScales) {
    testkit::boot();
    double vals[TS_NVALS], lo, hi;
    // A daily range always comes back as a list of ticks.
    int n = tsnatscale2(5, &lo, &hi, TU_DAILY, vals, 0, 700);
    EXPECT_GE(n, 2);
    EXPECT_LT(vals[1], misval);
    for (int i = 0; i < n; i++) EXPECT_LT(vals[i], misval) << i;
    EXPECT_GE(vals[n], misval);
    // Missing or equal ends: one tick, step 0.
    EXPECT_EQ(tsnatscale2(5, &lo, &hi, TU_MONTHLY, vals, 12, 12), 1);
    EXPECT_EQ(vals[0], 0);
    EXPECT_GE(vals[1], misval);
    EXPECT_EQ(tsnatscale2(5, &lo, &hi, TU_QUARTERLY, vals, misval, 3), 1);
    EXPECT_EQ(lo, 3);
    // Years are a numeric scale when its step is at least one year.
    n = tsnatscale2(5, &lo, &hi, TU_YEARLY, vals, 1960, 2000);
    EXPECT_EQ(lo, 1960);
    EXPECT_EQ(hi, 2000);
    EXPECT_GE(vals[0], 1);
}

// ---- the stroke font -----------------------------------------------------------------------------

TEST(StrokeFont, LayoutOfCharacters) {
    auto gi = std::make_unique<ginfodf>();
    gi->reg.x_metric = 32000;
    gi->reg.y_metric = 21333;
    gi->reg.ysize = 4;
    fnt_height = 50;
    fnt_angle = 0;
    EXPECT_EQ(fnt_padding(gi.get()), 177);
    // A code outside 32-130 is a blank: its advance and no strokes.
    fntstrokesdf s;
    fnt_charstrokes(gi.get(), 7, &s);
    EXPECT_EQ(s.n, 0);
    EXPECT_EQ(s.advance, static_cast<int>(std::floor(50 * 29.0 / 57 + 0.5)) + 177);
    // The glyph of "!": eight points, a pen lift before the seventh.
    fnt_charstrokes(gi.get(), '!', &s);
    ASSERT_EQ(s.n, 7);
    EXPECT_EQ(std::vector<int>(s.pen, s.pen + 7), (std::vector<int>{0, 1, 1, 1, 1, 0, 1}));
    // 1: the baseline point (160, 200) lies on y offset 0.
    fnt_charstrokes(gi.get(), '1', &s);
    EXPECT_EQ(s.y[2], 0);
    int start, count;
    fntep(0, &start, &count);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(fnt(start), 255) << "the blank's advance is the whole cell";
    // The size of the capitals: 200 units of the glyph make the text size.
    fnt_setstick(gi.get(), 0, 0, 2, 12);
    EXPECT_EQ(fnt_height, static_cast<int>(std::floor(12.0 * 21333 * 200 / (72 * 4 * 255) + 0.5)));
    fnt_height = 50;
}

namespace {
std::vector<std::pair<int, std::pair<int, int>>> strokes;
ginfodf* strokegi;
int strokerec(void*, int code) {
    const goptdf& o = strokegi->opt;
    strokes.push_back({code, code == 50 ? std::make_pair(o.x0, o.y0) : std::make_pair(o.x1, o.y1)});
    return 0;
}
}  // namespace

TEST(StrokeFont, AlignmentAndRotation) {
    auto gi = std::make_unique<ginfodf>();
    strokegi = gi.get();
    gi->reg.x_metric = 32000;
    gi->reg.y_metric = 21333;
    fnt_height = 50;
    fnt_angle = 0;
    fnt_valign = 2;
    fnt_halign = 1;
    strokes.clear();
    fnt_drawstick(gi.get(), 1000, 1000, 1, "-", nullptr, strokerec);
    int w = fnt_stringwidth(gi.get(), "-", 1);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].second.first, 1000 - w / 2) << "centred: the origin moves left by half the width";
    // At 90 degrees consecutive characters step upward.
    fnt_halign = 0;
    fnt_angle = 900;
    strokes.clear();
    fnt_drawstick(gi.get(), 0, 0, 2, "--", nullptr, strokerec);
    ASSERT_EQ(strokes.size(), 4u);
    EXPECT_EQ(strokes[0].second.first, strokes[2].second.first);
    EXPECT_GT(strokes[2].second.second, strokes[0].second.second);
    fnt_angle = 0;
    fnt_valign = 2;
}

// ---- jitter ------------------------------------------------------------------------------------

TEST(Jitter, GeneratorAndSeeds) {
    int seed = 0;
    double x = 500, y = 500;
    jitter(&x, &y, &seed, 0, 1000, 0, 1000, 400);
    EXPECT_EQ(x, 300) << "seed 0 stays 0: half the amount to the left";
    EXPECT_EQ(y, 500);
    EXPECT_EQ(seed, 0);
    x = 100, y = 500;
    jitter(&x, &y, &seed, 1000, 0, 0, 1000, 400);
    EXPECT_EQ(x, 0) << "clamped at the (ordered) bound";
    // The step: seed x 68969 mod 2^31.
    seed = 1;
    zrandom(&seed, 0, 1);
    EXPECT_EQ(seed, 68969);
    // Moves stay within a disc of the amount's diameter.
    seed = 12345;
    for (int i = 0; i < 1000; i++) {
        double px = 0, py = 0;
        jitter(&px, &py, &seed, -1e9, 1e9, -1e9, 1e9, 10);
        EXPECT_LE(std::hypot(px, py), 5 + 1e-9);
    }
}

// ---- colours and the PostScript renderer's pieces -------------------------------------------------

TEST(PostScript, ColoursBoxesAndNames) {
    auto gi = std::make_unique<ginfodf>();
    struct Map {
        int type, gctype, r, g, b, want;
    } maps[] = {
        {3, 0, 255, 255, 255, 255}, {3, 2, 255, 255, 255, 0}, {2, 0, 30, 60, 90, 60}, {4, 0, 30, 60, 90, 90},
        {0, 2, 30, 60, 90, 195},    {9, 0, 1, 2, 4, 2},
    };
    for (const Map& m : maps) {
        gi->reg.gctype = static_cast<u8>(m.gctype);
        int r = m.r, g = m.g, b = m.b;
        maprgb(gi.get(), &r, &g, &b, m.type);
        EXPECT_EQ(r, m.want) << m.type << " " << m.gctype;
        EXPECT_EQ(g, m.want);
    }
    int r = 10, g = 20, b = 30;
    gi->reg.gctype = 2;
    maprgb(gi.get(), &r, &g, &b, 1);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({10, 20, 30})) << "asis";
    struct Cmyk {
        double r, g, b, c, m, y, k;
    } cmyk[] = {{1, 1, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 1, 0}};
    for (const Cmyk& t : cmyk) {
        double c, m, y, k;
        rgb2cmyk(&c, &m, &y, &k, t.r, t.g, t.b);
        EXPECT_EQ(std::vector<double>({c, m, y, k}), std::vector<double>({t.c, t.m, t.y, t.k}));
    }
    EXPECT_EQ(gps_bb(0, 0, 432, 288), "%%BoundingBox: 0 0 432 288");
    EXPECT_EQ(gps_bb(0, 0, 431.2, 431.7), "%%BoundingBox: 0 0 432 433");
    EXPECT_EQ(gps_hiresbb(0, 0, 432, 288), "%%HiResBoundingBox: 0.000 0.000 432.000 288.000");
    EXPECT_EQ(gps_bb(0, 0, 1e300, NAN), "%%BoundingBox: 0 0 1000000 0") << "numbers stay finite";
    for (const char* good : {"Helvetica", "Times-Roman", "a_b.c"}) EXPECT_TRUE(gps_fontname_ok(good)) << good;
    for (const char* bad : {"", "Hel vetica", "x) show (", "a/b", "x{"}) EXPECT_FALSE(gps_fontname_ok(bad)) << bad;
    EXPECT_FALSE(gps_fontname_ok(std::string(128, 'a').c_str()));
    EXPECT_EQ(axboc(2, 100, 100), 2);
    EXPECT_EQ(axboc(1, 1, 2), 1) << "halves up";
    EXPECT_EQ(axboc(5, 5, 0), 0);
}

// ---- the renderer's lines -------------------------------------------------------------------------

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/graphics/gdl.h"
#include "files.h"

namespace {

// A graph drawn straight into the EPS renderer; the lines it wrote after the prolog.
struct psgraph {
    std::unique_ptr<ginfodf> gi = std::make_unique<ginfodf>();
    gpsstatedf st{};
    std::string path;
    psgraph() {
        testkit::boot();
        gi_zap_ginfo(gi.get());
        gi->instance = 91;
        gi->gio.fd = -1;
        st.eps = 1;
        gps_copyscheme(&st);
        path = testkit::scratchdir() + "/psgraph.eps";
        st.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        st.gi = gi.get();
        gdl_set_renderer(gps_renderer, &st, gi.get());
        gdl_init_renderer(gi.get());
        gdlsetinitreg(gi.get(), 1);
        gdlinit(gi.get(), 32000, 32000, 255, 255, 255, 6, 4, 0, 1);
        gdlsetinitreg(gi.get(), 0);
    }
    ~psgraph() { close_gio(&gi->gio); }
    // The lines written after the background fill.
    std::vector<std::string> lines() {
        gps_flush(&st);
        ::close(st.fd);
        std::ifstream f(path);
        std::vector<std::string> all;
        for (std::string l; std::getline(f, l);) all.push_back(l);
        size_t i = all.size();
        while (i > 0 && all[i - 1].find(" Sbgfill") == std::string::npos) i--;
        return std::vector<std::string>(all.begin() + static_cast<long>(i), all.end());
    }
};

}  // namespace

TEST(PostScript, RegisterApplicationsAndMarkers) {
    psgraph g;
    ginfodf* gi = g.gi.get();
    gdlregsetlinewidth(gi, 0);
    gdlregsetlinergb(gi, 0, 0, 0);
    gdlregsetpenchange(gi);
    gdlregsetlinergb(gi, 255, 0, 0);
    gdlregsetpenchange(gi);
    gdlregsetpenchange(gi);  // nothing pending: nothing written
    gdlregsetshadergb(gi, 0, 0, 0);
    gdlregsetshadelevel(gi, 100);
    gdlregsetshadepattern(gi, 99);
    gdlregsetshadechange(gi);
    gdlregsetsym(gi, 4);
    gdlspoint(gi, 100, 200, 1);
    gdlregsetsym(gi, 2);
    gdlspoint(gi, 100, 200, 30);
    gdlregsetsym(gi, 255);
    gdlpoint(gi, 5, 5);
    gdlpieslice(gi, 1, 2, 3, 370.4, -30);
    // A sweep of a whole turn keeps its turn (both ends reduced alone would meet); one going
    // back a turn sweeps nothing either way.
    gdlpieslice(gi, 1, 2, 3, 90, 450);
    gdlpieslice(gi, 1, 2, 3, 450, 90);
    gdlregsettextangle(gi, -900);
    gdlregsettexthalign(gi, 3);
    gdlregsettextrgb(gi, 0, 0, 255);
    gdlregsettextchange(gi);
    gdltextout(gi, 1, 1, "never written");
    gdlclos(gi);
    gdl_end_renderer(gi);
    std::vector<std::string> l = g.lines();
    std::vector<std::string> want = {
        "/Slrgb {0.000 0.000 0.000} def",
        "/Slrgb {1.000 0.000 0.000} def",
        "/Ssrgb {0.000 0.000 0.000} def",
        "100 200 2 0 Scc ",
        "70 170 130 230 0 Srect",
        "1 2 3 10.000 -30.000 0 Spie",
        "1 2 3 90.000 450.000 0 Spie",
        "1 2 3 90.000 90.000 0 Spie",
        "/Strgb {0.000 0.000 1.000} def",
        "S showpage",
        "%%EOF",
    };
    // A line width of 0 is held at 0.120 points, as the start already wrote: nothing new.
    EXPECT_EQ(l, want);
}
