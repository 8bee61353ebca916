// The display list: the byte buffer's windows and refills, the encoder's rules for registers,
// texts and polygons, the one operand list read back by the decoder for every opcode, the
// decoder's refusal of damaged streams (a read error at every cut, never an endless read), and
// the replay of a graph file through _asis.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/graphics/gci.h"
#include "engine/graphics/gdi.h"
#include "engine/graphics/gdl.h"
#include "engine/graphics/gdlcodec.h"
#include "engine/graphics/gi.h"
#include "engine/graphics/gio.h"
#include "engine/graphics/gphfile.h"
#include "engine/graphics/gschemes.h"
#include "engine/oldgraph/doplot.h"
#include "files.h"
#include "harness.h"

using namespace dorir;

namespace {

// A graph record of its own, its display list attached, with a renderer that records codes.
struct testgraph {
    std::unique_ptr<ginfodf> gi = std::make_unique<ginfodf>();
    std::vector<int> codes;
    static int record(void* data, int code) {
        auto* t = static_cast<testgraph*>(data);
        t->codes.push_back(code);
        return code == 15;
    }
    explicit testgraph(int instance = 77) {
        testkit::boot();
        gi_zap_ginfo(gi.get());
        gi->instance = instance;
        gi->gio.fd = -1;
        gdl_set_renderer(record, this, gi.get());
    }
    ~testgraph() { close_gio(&gi->gio); }
    // Starts a display list of a 6 x 4 inch graph with every register written.
    void start() {
        gdlsetinitreg(gi.get(), 1);
        gdlinit(gi.get(), 32000, 32000, 255, 255, 255, 6, 4, 0, 1);
        gdlsetinitreg(gi.get(), 0);
    }
    // The stream written so far.
    std::vector<u8> bytes() {
        EXPECT_EQ(rewind_gio(&gi->gio), 0);
        std::vector<u8> b;
        for (int c; (c = getgiob(&gi->gio)) >= 0;) b.push_back(static_cast<u8>(c));
        init_write(&gi->gio);  // drawing would go on from an empty stream; tests only read
        return b;
    }
    size_t size() {
        giodf& g = gi->gio;
        return static_cast<size_t>(g.byteswritten + g.gioend);
    }
};

// A buffer over a temporary file holding bytes, read as an external stream.
struct streamfile {
    std::string path;
    int fd = -1;
    explicit streamfile(const std::vector<u8>& b, const char* name = "stream.bin") {
        path = testkit::writefile(name, std::string(b.begin(), b.end()));
        fd = ::open(path.c_str(), O_RDONLY);
    }
    ~streamfile() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// ---- the byte buffer ---------------------------------------------------------------------------

TEST(GioBuffer, WindowsRefillsAndEnds) {
    testgraph t;
    giodf& g = t.gi->gio;
    init_gio(&g, t.gi->instance);
    ASSERT_TRUE(g.gio_is_on);
    clear_gio(&g);
    // A stream of exactly one window: the last byte writes it whole, nothing is left to flush,
    // and reading takes all of it from the file, then reports the end.
    for (int i = 0; i < GIO_WINDOW; i++) putgiob(&g, i & 0xff);
    EXPECT_EQ(g.gioend, 0);
    EXPECT_EQ(g.byteswritten, GIO_WINDOW);
    ASSERT_EQ(rewind_gio(&g), 0);
    for (int i = 0; i < GIO_WINDOW; i++) ASSERT_EQ(getgiob(&g), i & 0xff) << i;
    EXPECT_EQ(getgiob(&g), -1);
    EXPECT_EQ(g.err, GIO_EOF);
    EXPECT_EQ(getgiosi(&g), -1) << "every read after a failure gives its error value";
    // A 16-bit value appended to a window of 16382 bytes starts the next one.
    init_write(&g);
    for (int i = 0; i < GIO_WINDOW - 2; i++) putgiob(&g, 1);
    putgiosi(&g, 0x1234);
    EXPECT_EQ(g.byteswritten, GIO_WINDOW - 2);
    EXPECT_EQ(g.gioend, 2);
    ASSERT_EQ(rewind_gio(&g), 0);
    for (int i = 0; i < GIO_WINDOW - 2; i++) getgiob(&g);
    EXPECT_EQ(getgiosi(&g), 0x1234);
    // A shorter stream drawn into the same file stops at its own length.
    init_write(&g);
    putgiob(&g, 7);
    putgioli(&g, -5);
    putgiodb(&g, 2.5);
    ASSERT_EQ(rewind_gio(&g), 0);
    EXPECT_EQ(getgiob(&g), 7);
    EXPECT_EQ(getgioli(&g), -5);
    EXPECT_EQ(getgiodb(&g), 2.5);
    EXPECT_EQ(getgiob(&g), -1);
}

TEST(GioBuffer, ByteOrderAndStrings) {
    streamfile f({0x01, 0x02, 'a', 'b', 'c'});
    auto g = std::make_unique<giodf>();
    g->fd = f.fd;
    g->readonly = 1;
    ASSERT_EQ(open_gio(g.get()), 0);
    g->border = 1;
    EXPECT_EQ(getgiosi(g.get()), 258) << "01 02 most significant byte first";
    char s[8] = "zzzzzzz";
    getgiostr(g.get(), s, 3);
    EXPECT_STREQ(s, "abc");
    getgiostr(g.get(), s, 2);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 0xFF) << "bytes past the end read as 0xFF";
    EXPECT_EQ(g->err, GIO_EOF);
    g->gio_is_on = 0;
}

TEST(GioBuffer, AFailedWriteShowsOnRewind) {
    testgraph t;
    giodf& g = t.gi->gio;
    init_gio(&g, t.gi->instance);
    clear_gio(&g);
    int ro = ::open("/dev/null", O_RDONLY);
    int own = g.fd;
    g.fd = ro;  // the window cannot be written
    for (int i = 0; i < GIO_WINDOW + 10; i++) putgiob(&g, 0);
    EXPECT_EQ(g.mode, GIO_IDLE);
    EXPECT_EQ(rewind_gio(&g), 1);
    g.fd = own;
    ::close(ro);
}

// ---- the encoder ---------------------------------------------------------------------------------

TEST(Encoder, RegistersTextsAndPolygons) {
    testgraph t;
    t.start();
    ginfodf* gi = t.gi.get();
    size_t n = t.size();
    gdlregsetsymsize(gi, gi->reg.symsize);
    EXPECT_EQ(t.size(), n) << "an unchanged register writes nothing";
    gdlsetinitreg(gi, 1);
    gdlregsetsymsize(gi, gi->reg.symsize);
    EXPECT_EQ(t.size(), n + 4) << "with initreg: 148, 2 and the 16-bit size";
    gdlsetinitreg(gi, 0);
    n = t.size();
    gdlregsettextsize(gi, NAN);
    gdlregsettextsize(gi, NAN);
    EXPECT_EQ(t.size(), n + 20) << "a NaN text size is written every time";
    n = t.size();
    gdlctextout(gi, "");
    EXPECT_EQ(t.size(), n + 4) << "56, the count 1 and one NUL";
    n = t.size();
    gdlpolyend(gi);
    EXPECT_EQ(t.size(), n);
    gdlpolybegin(gi);
    gdlpolybegin(gi);
    EXPECT_EQ(t.size(), n + 1);
    n = t.size();
    linestydf solid{};
    gdlregsetlinedash(gi, &solid);
    EXPECT_EQ(t.size(), n + 8) << "148, 20, count 0 and one 32-bit entry";
    n = t.size();
    gdlregsetrecord(gi, 0);
    t.codes.clear();
    gdlline(gi, 1, 2, 3, 4);
    EXPECT_EQ(t.size(), n) << "render only: executed, not recorded";
    EXPECT_EQ(t.codes, std::vector<int>{48});
    gdlregsetrecord(gi, 1);
    // A coordinate beyond the stream's range is held at its end, never wrapped around.
    gdlpoint(gi, 40000, -40000);
    EXPECT_EQ(gi->opt.x0, 32767);
    EXPECT_EQ(gi->opt.y0, -32768);
}

TEST(Encoder, HeaderOfAGraph) {
    testgraph t;
    t.start();
    std::vector<u8> b = t.bytes();
    ASSERT_GE(b.size(), 8u);
    EXPECT_EQ(std::vector<u8>(b.begin(), b.begin() + 4), (std::vector<u8>{0x81, 0x84, 33, 2}));
    EXPECT_EQ(std::vector<u8>(b.begin() + 4, b.begin() + 7), (std::vector<u8>{148, 32, 0}));
    EXPECT_EQ(t.gi->reg.x_metric, 32000);
    EXPECT_EQ(t.gi->reg.y_metric, 21333);
}

// ---- the operand list read back ------------------------------------------------------------------

namespace {

// Fills every operand field of an opcode with a recognisable value.
struct filler {
    int k = 3;
    int next() { return k++ % 100 + 1; }
    void byte(int& v) { v = next(); }
    void byte(u8& v) { v = static_cast<u8>(next()); }
    void i16(int& v) { v = next() * 7; }
    void i32(int& v) { v = next() * 100003; }
    void f64(double& v) { v = next() + 0.25; }
    void pt(int& x, int& y) { x = next() * 11, y = -next() * 13; }
    void lpt(int& x, int& y) { x = next() * 70001, y = next() * 3; }
    void xsize(int& v) { v = next() * 5; }
    void ysize(double& v) { v = next() * 0.5; }
    void text(char* s, int max, int& len) {
        std::string t = "t" + std::to_string(next());
        std::strcpy(s, t.c_str());
        len = static_cast<int>(t.size());
    }
    void dash(linestydf& ls) {
        ls = linestydf{};
        ls.n = 3;
        ls.pat[1] = 100, ls.pat[2] = 150, ls.pat[3] = 0;
    }
    void opaque(u64& v) { v = 0; }
};

// Writes every field into a flat list, so that two records can be compared field by field.
struct lister {
    std::vector<double> v;
    void byte(int& x) { v.push_back(x); }
    void byte(u8& x) { v.push_back(x); }
    void i16(int& x) { v.push_back(x); }
    void i32(int& x) { v.push_back(x); }
    void f64(double& x) { v.push_back(x); }
    void pt(int& x, int& y) { v.push_back(x), v.push_back(y); }
    void lpt(int& x, int& y) { v.push_back(x), v.push_back(y); }
    void xsize(int& x) { v.push_back(x); }
    void ysize(double& x) { v.push_back(x); }
    void text(char* s, int, int&) {
        for (const char* p = s; *p; p++) v.push_back(*p);
    }
    void dash(linestydf& ls) {
        v.push_back(ls.n);
        for (int i = 0; i <= ls.n; i++) v.push_back(ls.pat[i]);
    }
    void opaque(u64& x) { v.push_back(static_cast<double>(x)); }
};

}  // namespace

// Every opcode of the list (and every register) written by the encoder's IO and read back by
// the decoder gives back the same operands.
TEST(Decoder, EveryOpcodeReadsBackItsOperands) {
    std::vector<int> ops;
    for (int op = 0; op < 256; op++)
        if (op != 129 && gdl_known_opcode(op)) ops.push_back(op);
    EXPECT_EQ(ops.size(), 27u);
    for (int op : ops) {
        for (int reg = op == 148 ? 0 : -1; reg <= (op == 148 ? 35 : -1); reg++) {
            testgraph w;
            w.start();
            ginfodf* gi = w.gi.get();
            goptdf sent{};
            filler f;
            gdl_operands(f, sent, op);
            if (op == 0) sent.x = 1000, sent.y = 900, sent.dx = 3, sent.dy = 2;
            if (op == 152) std::strcpy(sent.fmt, "%9.2f");
            if (reg >= 0) {
                sent.subop = reg;
                gdl_register_operands(f, sent, reg);
            }
            gi->opt = sent;
            // The encoder's own emit path: a register through its setter, the rest by opcode.
            size_t before = w.size();
            putgiob(&gi->gio, op);
            struct writer {
                giodf* g;
                void byte(int& v) { putgiob(g, v); }
                void byte(u8& v) { putgiob(g, v); }
                void i16(int& v) { putgiosi(g, v); }
                void i32(int& v) { putgioli(g, v); }
                void f64(double& v) { putgiodb(g, v); }
                void pt(int& x, int& y) { putgiosi(g, x), putgiosi(g, y); }
                void lpt(int& x, int& y) { putgioli(g, x), putgioli(g, y); }
                void xsize(int& v) { putgiosi(g, v); }
                void ysize(double& v) { putgiodb(g, v); }
                void text(char* s, int, int&) {
                    int n = static_cast<int>(std::strlen(s)) + 1;
                    putgiosi(g, n);
                    putgiobytes(g, s, n);
                }
                void dash(linestydf& ls) {
                    putgiosi(g, ls.n);
                    for (int i = 0; i <= ls.n; i++) putgioli(g, ls.pat[i]);
                }
                void opaque(u64& v) { putgiobytes(g, &v, 8); }
            } wr{&gi->gio};
            goptdf copy = sent;
            gdl_operands(wr, copy, op);
            ASSERT_GT(w.size(), before);
            std::vector<u8> bytes = w.bytes();
            streamfile sf(std::vector<u8>(bytes.begin() + static_cast<long>(before), bytes.end()));
            auto g = std::make_unique<giodf>();
            g->fd = sf.fd;
            g->readonly = 1;
            ASSERT_EQ(open_gio(g.get()), 0);
            testgraph r;
            r.gi->reg.maybedraw = 1;
            int code = gi_exec_opcode(r.gi.get(), g.get(), getgiob(g.get()));
            EXPECT_EQ(code, op == 15 ? 1 : 0) << op << " reg " << reg;
            lister a, b;
            goptdf got = r.gi->opt;
            gdl_operands(a, sent, op);
            gdl_operands(b, got, op);
            EXPECT_EQ(a.v, b.v) << "opcode " << op << " register " << reg;
            EXPECT_EQ(getgiob(g.get()), -1) << "nothing left over after opcode " << op;
            g->gio_is_on = 0;
        }
    }
}

// Streams no program of ours writes: a read error (691) or the release's code, before any
// operand is copied, whatever the cut.
TEST(Decoder, DamagedStreamsAreReadErrors) {
    auto run = [](const std::vector<u8>& bytes) {
        streamfile f(bytes, "damaged.bin");
        auto g = std::make_unique<giodf>();
        g->fd = f.fd;
        g->readonly = 1;
        open_gio(g.get());
        testgraph t;
        t.gi->reg.maybedraw = 1;
        int rc = gdl_playback(t.gi.get(), g.get(), testgraph::record, &t);
        g->gio_is_on = 0;
        return rc;
    };
    auto head = [](int rel) { return std::vector<u8>{0x81, 0x84, static_cast<u8>(rel), 2}; };
    struct Case {
        std::vector<u8> tail;
        int want;
        const char* why;
    };
    const Case cases[] = {
        {{}, GDL_READERR, "the data end before the close opcode"},
        {{150, 0, 0, 0, 0, 0xf8, 0x01}, GDL_READERR, "a text count of 504 + 1"},
        {{150, 0, 0, 0, 0, 0xff, 0xff}, GDL_READERR, "a negative text count"},
        {{56, 0, 0}, GDL_READERR, "a text count of 0"},
        {{148, 31, 0x81, 0}, GDL_READERR, "a font face of 128 characters"},
        {{152, 1, 0, 1, 0, 2, 0, 3, 0, 50, 0}, GDL_READERR, "a format of 49 characters"},
        {{148, 20, 20, 0}, GDL_READERR, "a dash count of 20"},
        {{148, 20, 0xff, 0xff}, GDL_READERR, "a negative dash count"},
        {{0, 0, 0, 0x55, 0x53}, GDL_READERR, "opcode 0 with an extent of 0 (cut)"},
        {{99}, GDL_NOTLIST, "an opcode outside the table"},
        {{15}, 1, "the close opcode"},
    };
    for (const Case& c : cases) {
        std::vector<u8> b = head(33);
        b.insert(b.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(run(b), c.want) << c.why;
    }
    // Opcode 0 whose size is not positive and finite.
    for (double bad : {0.0, -1.0, static_cast<double>(NAN), static_cast<double>(INFINITY)}) {
        std::vector<u8> b = head(33);
        b.insert(b.end(), {0, 0x00, 0x7d, 0x55, 0x53});
        u8 d[8];
        std::memcpy(d, &bad, 8);
        b.insert(b.end(), d, d + 8);
        b.insert(b.end(), d, d + 8);
        b.insert(b.end(), {255, 255, 255, 15});
        EXPECT_EQ(run(b), GDL_READERR) << bad;
    }
    // Releases.
    struct Rel {
        int rel, want;
    } rels[] = {{0, 1}, {8, 1}, {33, 1}, {9, GDL_LEGACY}, {1, GDL_LEGACY}, {40, GDL_UPDATED}, {200, GDL_NEWER}};
    for (const Rel& r : rels) {
        std::vector<u8> b = head(r.rel);
        b.push_back(15);
        EXPECT_EQ(run(b), r.want) << "release " << r.rel;
    }
    std::vector<u8> sig = {0x81, 0x85, 33, 2, 15};
    EXPECT_EQ(run(sig), GDL_NOTLIST);
    // A real list cut at every byte ends with a read error, never hangs.
    testgraph t;
    t.start();
    gdltextout(t.gi.get(), 10, 20, "hello");
    gdlline(t.gi.get(), 1, 2, 3, 4);
    gdlclos(t.gi.get());
    std::vector<u8> whole = t.bytes();
    EXPECT_EQ(run(whole), 1);
    for (size_t cut = 0; cut + 1 < whole.size(); cut++)
        EXPECT_NE(run(std::vector<u8>(whole.begin(), whole.begin() + static_cast<long>(cut))), 1) << cut;
}

TEST(Decoder, StreamValuesThatCannotBeDrawnAsTheyStand) {
    testgraph t;
    t.start();
    ginfodf* gi = t.gi.get();
    // A dash pattern that falls back is drawn solid; a format that fails the test draws nothing.
    linestydf bad{};
    bad.n = 3;
    bad.pat[1] = 500, bad.pat[2] = 100;
    gdlregsetlinedash(gi, &bad);
    gi->opt.id = 0, gi->opt.xvar = 0, gi->opt.yvar = 1, gi->opt.vvar = 2;
    std::strcpy(gi->opt.fmt, "%junk");
    putgiob(&gi->gio, 152);
    putgiosi(&gi->gio, 0), putgiosi(&gi->gio, 0), putgiosi(&gi->gio, 1), putgiosi(&gi->gio, 2);
    putgiosi(&gi->gio, 6);
    putgiobytes(&gi->gio, "%junk", 6);
    gdlclos(gi);
    std::vector<u8> b = t.bytes();
    streamfile f(b, "values.bin");
    auto g = std::make_unique<giodf>();
    g->fd = f.fd;
    g->readonly = 1;
    open_gio(g.get());
    testgraph r;
    std::vector<std::pair<int, int>> seen;
    int code;
    do {
        code = gi_exec_opcode(r.gi.get(), g.get(), getgiob(g.get()));
        if (r.gi->opt.op == 148 && r.gi->opt.subop == 20) seen.push_back({20, r.gi->opt.lsty.n});
        if (r.gi->opt.op == 152) seen.push_back({152, r.gi->opt.fmt[0]});
    } while (code == 0);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{20, 0}, {152, 0}}));
    g->gio_is_on = 0;
}

// ---- graph files -------------------------------------------------------------------------------

TEST(GraphFiles, ReleaseTable) {
    struct Case {
        int rel, asis, legacy, decoder;
    } cases[] = {
        {0, 610, 610, 0},       {1, 6005, 0, GDL_LEGACY},    {4, 6005, 0, GDL_LEGACY},
        {5, 610, 610, GDL_LEGACY}, {8, 6005, 0, 0},          {9, GDL_UPDATED, GDL_UPDATED, GDL_LEGACY},
        {32, GDL_UPDATED, GDL_UPDATED, GDL_LEGACY},          {33, 0, 6004, 0},
        {34, 6004, GDL_UPDATED, GDL_UPDATED},                {64, 6004, GDL_UPDATED, GDL_UPDATED},
        {65, GDL_NEWER, GDL_NEWER, GDL_NEWER},               {255, GDL_NEWER, GDL_NEWER, GDL_NEWER},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gph_release_check(c.rel, GPH_ASIS), c.asis) << c.rel;
        EXPECT_EQ(gph_release_check(c.rel, GPH_LEGACY), c.legacy) << c.rel;
        EXPECT_EQ(gph_release_check(c.rel, GPH_DECODER), c.decoder) << c.rel;
    }
}

// ---- the replay of graph files ------------------------------------------------------------------


TEST(Replay, LegacyStreamsMapIntoTheirPanel) {
    testkit::boot();
    // A release-8 stream in a source space of 32000 x 23063: a line corner to corner and a
    // text size, replayed into the whole old space of a 6 x 4 inch legacy graph.
    std::vector<u8> b;
    auto i16 = [&](int v) { b.push_back(static_cast<u8>(v & 0xff)), b.push_back(static_cast<u8>((v >> 8) & 0xff)); };
    auto f64 = [&](double v) {
        u8 d[8];
        std::memcpy(d, &v, 8);
        b.insert(b.end(), d, d + 8);
    };
    b.push_back(0), i16(32000), i16(23063), f64(6), f64(4), b.insert(b.end(), {255, 255, 255});
    b.push_back(48), i16(0), i16(0), i16(32000), i16(23063);
    b.push_back(148), b.push_back(16), f64(123);  // an x map of the file: ignored unless as-is
    b.push_back(15);
    streamfile f(b, "legacy.gph");
    u8 was;
    gciopen(&was, 0, 6, 4);
    ASSERT_NE(CurGi, nullptr);
    double xalpha = CurGi->reg.xalpha;
    gphreplaydf ctx{};
    ctx.fd = f.fd;
    ctx.release = 8;
    ctx.byteorder = 2;
    ctx.panelh = 23063, ctx.panelw = 32000;
    EXPECT_EQ(doplot(&ctx), 0);
    // The line's ends land on the corners of the graph's display-list space.
    int H = CurGi->reg.y_metric;
    EXPECT_EQ(CurGi->opt.x0, 0);
    EXPECT_EQ(CurGi->opt.y0, H + axboc(-23063, H, 23063)) << "the integer rounding of the mapping";
    EXPECT_LE(CurGi->opt.y0, 1);
    EXPECT_EQ(CurGi->opt.x1, CurGi->reg.x_metric);
    EXPECT_EQ(CurGi->opt.y1, CurGi->reg.y_metric);
    EXPECT_EQ(CurGi->reg.xalpha, xalpha) << "register 16 of a legacy replay changes nothing";
    gciclose(0);
    EXPECT_EQ(CurGi, nullptr);
    // A legacy stream that ends early is a read error.
    streamfile cut(std::vector<u8>(b.begin(), b.begin() + 30), "legacycut.gph");
    gciopen(&was, 0, 6, 4);
    ctx.fd = cut.fd;
    EXPECT_EQ(doplot(&ctx), 691);
    gciclose(0);
}

TEST(Replay, OldPrimitivesMapTheOldSpace) {
    testkit::boot();
    u8 was;
    gciopen(&was, 0, 6, 4);
    ASSERT_NE(CurGi, nullptr);
    u8 again;
    gciopen(&again, 0, 6, 4);
    EXPECT_EQ(again, 1) << "a nested open is absorbed";
    // Column 0, 16000, 32000 and rows 23063, 0 of a 6 x 4 inch graph.
    struct Case {
        int row, col;
        double x, y;
    } cases[] = {{23063, 0, 313.7, 0}, {23063, 16000, 16000, 0}, {23063, 32000, 31686.3, 0}, {0, 0, 313.7, 21121.8}};
    for (const Case& c : cases) {
        gciline(c.row, c.col, c.row, c.col);
        EXPECT_NEAR(CurGi->opt.x0, c.x, 0.6) << c.row << " " << c.col;
        EXPECT_NEAR(CurGi->opt.y0, c.y, 0.6) << c.row << " " << c.col;
    }
    int pen = curpen;
    gcicera(0, 0, 100, 100);
    EXPECT_EQ(curpen, pen) << "erasing leaves the pen";
    gciarc(100, 100, 50, 32767, 0, 1);
    EXPECT_EQ(CurGi->opt.da0, 450);
    EXPECT_EQ(CurGi->opt.da1, 90);
    gciclose(0);
    EXPECT_EQ(gstate, 0);
}
