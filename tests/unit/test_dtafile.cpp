// The dataset file: the header reader of every release, files of old releases written by hand
// and loaded with their conversions, value labels, characteristics and notes through save,
// use and append, failed writes, and the reader fuzzed with cut, flipped and contradicting
// files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/chars.h"
#include "engine/data/dataset.h"
#include "engine/base/tmpnames.h"
#include "engine/data/dm.h"
#include "engine/files/dta/preserve.h"
#include "engine/data/drop.h"
#include "engine/data/varchange.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/dta/dta.h"
#include "engine/files/dta/dtafile.h"
#include "engine/files/dta/usingrd.h"
#include "engine/files/fileio.h"
#include "engine/parse/macro.h"
#include "files.h"
#include "harness.h"

using namespace dorir;
using testkit::run;
using Lines = std::vector<std::string>;

namespace {

std::string path(const std::string& name) { return testkit::scratchdir() + "/" + name; }

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void spit(const std::string& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

using testkit::rcof;

int runrc(const std::string& line) { return rcof(run(line)); }

// Appends the little- or big-endian bytes of an integer.
void put(std::string* b, long long v, int n, bool hilo = false) {
    for (int i = 0; i < n; i++) {
        int k = hilo ? n - 1 - i : i;
        b->push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    }
}

void putd(std::string* b, double x, bool hilo = false) {
    long long v;
    std::memcpy(&v, &x, 8);
    put(b, v, 8, hilo);
}

void field(std::string* b, const std::string& text, int width) {
    std::string f = text.substr(0, static_cast<size_t>(width));
    f.resize(static_cast<size_t>(width), '\0');
    *b += f;
}

// One variable of a hand-written file: its type code as the release writes it, name and
// format.
struct varspec {
    int code;
    std::string name;
    std::string fmt;
};

// A whole file of release rel: the header, the variables, no characteristics, the rows (raw
// bytes, already in the file's order) and the value-label section (raw).
std::string dtafile(int rel, const std::vector<varspec>& vars, int nobs, const std::string& rows,
                    const std::string& labels = "", bool hilo = false, std::vector<int> sorts = {}) {
    const dtalayoutdf l = dta_layout(rel);
    std::string b;
    const int n = static_cast<int>(vars.size());
    b.push_back(static_cast<char>(rel));
    if (rel == 102) {
        b.push_back(0);
        b.push_back(1);
        b.push_back(0);
        put(&b, n, 2);
        put(&b, nobs, 2);
        field(&b, "old label", 32);
    } else {
        b.push_back(static_cast<char>(hilo ? 1 : 2));
        b.push_back(1);
        b.push_back(0);
        put(&b, n, 2, hilo);
        put(&b, nobs, 4, hilo);
        field(&b, "the label", rel >= 107 ? 81 : 32);
        if (rel >= 105) field(&b, " 5 Jan 2009 14:03", 18);
    }
    for (const varspec& v : vars) b.push_back(static_cast<char>(v.code));
    for (const varspec& v : vars) field(&b, v.name, l.namelen);
    sorts.resize(static_cast<size_t>(n) + 1);
    for (int s : sorts) put(&b, s, 2, hilo);
    for (const varspec& v : vars) field(&b, v.fmt, l.fmtlen);
    for (int i = 0; i < n; i++) field(&b, "", l.namelen);
    for (int i = 0; i < n; i++) field(&b, "", l.varlablen);
    if (l.explen) {
        b.push_back(0);
        put(&b, 0, l.explen, hilo);
    }
    return b + rows + labels;
}

// Reads the header of a file given as bytes.
int header(const std::string& bytes, dtahdrdf* h) {
    std::string p = path("hdr.dta");
    spit(p, bytes);
    dtareaderdf r;
    r.fd = kv_open(p.c_str(), KV_NOMSG);
    r.name = "hdr.dta";
    int rc = rdhdr(&r);
    *h = r.hdr;
    testkit::printed();
    return rc;
}

// An empty dataset and the working directory at the scratch directory.
void fresh() {
    testkit::boot();
    ASSERT_EQ(::chdir(testkit::scratchdir().c_str()), 0);
    run("use " + path("none.dta") + ", clear");
    drop_all(1);
    testkit::printed();
}

}  // namespace

// ---- headers --------------------------------------------------------------------------------

TEST(DtaHeader, EveryReleaseRead) {
    testkit::boot();
    struct casedf {
        int rel;          // release byte written
        int release;      // release recorded
        bool hilo;        // most significant byte first
        const char* label;
        const char* stamp;
    } cases[] = {
        {102, 102, false, "old label", ""},         {103, 104, false, "the label", ""},
        {104, 104, true, "the label", ""},          {105, 105, false, "the label", " 5 Jan 2009 14:03"},
        {106, 106, true, "the label", " 5 Jan 2009 14:03"}, {107, 107, false, "the label", " 5 Jan 2009 14:03"},
        {108, 108, true, "the label", " 5 Jan 2009 14:03"}, {110, 110, false, "the label", " 5 Jan 2009 14:03"},
        {111, 111, true, "the label", " 5 Jan 2009 14:03"}, {112, 112, false, "the label", " 5 Jan 2009 14:03"},
        {113, 113, true, "the label", " 5 Jan 2009 14:03"}, {114, 114, false, "the label", " 5 Jan 2009 14:03"},
    };
    for (const casedf& c : cases) {
        dtahdrdf h;
        std::string bytes = dtafile(c.rel, {{'d', "x", "%9.0g"}}, 3, "", "", c.hilo);
        ASSERT_EQ(header(bytes, &h), 0) << c.rel;
        EXPECT_EQ(h.release, c.release) << c.rel;
        EXPECT_EQ(h.nvar, 1) << c.rel;
        EXPECT_EQ(h.nobs, 3) << c.rel;
        EXPECT_STREQ(h.label, c.label) << c.rel;
        EXPECT_STREQ(h.stamp, c.stamp) << c.rel;
        EXPECT_EQ(h.byteorder, c.rel == 102 ? 2 : c.hilo ? 1 : 2) << c.rel;
    }
}

TEST(DtaHeader, RefusedFiles) {
    testkit::boot();
    struct casedf {
        std::string bytes;
        int rc;
        const char* says;
    };
    std::string good = dtafile(114, {{255, "x", "%9.0g"}}, 0, "");
    std::string badstamp = good;
    badstamp[108] = 'x';
    std::string type2 = good;
    type2[2] = 2;
    std::vector<casedf> cases = {
        {std::string(1, static_cast<char>(109)) + good.substr(1), 610, "not Dorir format"},
        {std::string(1, static_cast<char>(101)) + good.substr(1), 610, "not Dorir format"},
        {std::string(1, static_cast<char>(115)) + good.substr(1), 610, "from more recent version"},
        {std::string(1, static_cast<char>(116)) + good.substr(1), 610, "from more recent version"},
        {type2, 609, "xp format"},
        {badstamp, 610, "not Dorir format"},
        {good.substr(0, 50), 610, "not Dorir format"},
        {"", 610, "not Dorir format"},
    };
    for (const casedf& c : cases) {
        spit(path("bad.dta"), c.bytes);
        Lines out = run("use " + path("bad.dta") + ", clear");
        EXPECT_EQ(rcof(out), c.rc) << c.says;
        EXPECT_TRUE(testkit::contains(out, c.says)) << c.says;
    }
}

// ---- old releases ------------------------------------------------------------------------------

TEST(DtaOldReleases, LoadedWithTheirConversions) {
    fresh();
    // Release 104 (letter types, 9-byte names, 7-byte formats, old missing values, double
    // missing 2^333) written most significant byte first.
    std::string rows;
    put(&rows, 127, 1, true);
    put(&rows, 300, 2, true);
    putd(&rows, 0x1p333, true);
    put(&rows, 120, 1, true);
    put(&rows, 32767, 2, true);
    putd(&rows, 2.5, true);
    std::string f = dtafile(104, {{'b', "a", "%8.0g"}, {'i', "x.1", "%8.0g"}, {'d', "d", "%9.0g"}}, 2, rows, "", true, {3, 0});
    spit(path("r104.dta"), f);
    Lines out = run("use " + path("r104.dta") + ", clear");
    ASSERT_EQ(rcof(out), 0) << (out.empty() ? "" : out[0]);
    EXPECT_TRUE(testkit::contains(out, "renamed"));
    EXPECT_TRUE(testkit::contains(out, "old-format data was sorted by d"));
    ASSERT_EQ(nvar, 3);
    EXPECT_STREQ(varlist[1], "x11");
    EXPECT_EQ(srtlist[0], 0);
    // byte 120 does not fit the modern byte (largest 100): the variable becomes an int
    EXPECT_EQ(typlist[0], ST_INT);
    EXPECT_EQ(dorir_data(1, 1), misval);
    EXPECT_EQ(dorir_data(1, 2), 120);
    EXPECT_EQ(typlist[1], ST_INT);
    EXPECT_EQ(dorir_data(2, 1), 300);
    EXPECT_EQ(dorir_data(2, 2), misval);
    EXPECT_EQ(dorir_data(3, 1), misval);
    EXPECT_EQ(dorir_data(3, 2), 2.5);
    EXPECT_STREQ(datalbl, "the label");
}

TEST(DtaOldReleases, Release110ByteValuesPromoteTheMasterOnAppend) {
    fresh();
    run("set obs 1");
    run("generate byte v = 1");
    std::string rows;
    put(&rows, 120, 1);
    spit(path("r110.dta"), dtafile(110, {{'b', "v", "%8.0g"}}, 1, rows));
    Lines out = run("append using " + path("r110.dta"));
    ASSERT_EQ(rcof(out), 0);
    EXPECT_TRUE(testkit::contains(out, "v was byte now int"));
    EXPECT_EQ(typlist[0], ST_INT);
    EXPECT_EQ(dorir_data(1, 2), 120);
}

TEST(DtaOldReleases, OldValueLabelTables) {
    fresh();
    std::string rows;
    put(&rows, 1, 1);
    std::string labels;
    put(&labels, 2, 2);
    field(&labels, "yesno", 10);
    put(&labels, 1, 2);
    put(&labels, 0, 2);
    field(&labels, "yes", 8);
    field(&labels, "no12345678", 8);
    spit(path("r105.dta"), dtafile(105, {{'b', "v", "%8.0g"}}, 1, rows, labels));
    ASSERT_EQ(runrc("use " + path("r105.dta") + ", clear"), 0);
    void* set = vlfind("yesno");
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(vlfindzval(set, 1), "yes");
    EXPECT_STREQ(vlfindzval(set, 0), "no123456");
    // more than 502 entries is a damaged table
    std::string big;
    put(&big, 503, 2);
    field(&big, "big", 10);
    big += std::string(503 * 10, '\0');
    spit(path("r105b.dta"), dtafile(105, {{'b', "v", "%8.0g"}}, 1, rows, big));
    EXPECT_EQ(runrc("use " + path("r105b.dta") + ", clear"), 688);
}

// ---- labels, characteristics and notes ------------------------------------------------------------

TEST(DtaLabels, ValueLabelsCharacteristicsAndNotesTravel) {
    fresh();
    run("set obs 2");
    run("generate x = _n");
    run("generate y = 1");
    i16 values[] = {1, 2};
    ASSERT_EQ(vloldvlab("xl", 2, values, "one\0\0\0\0\0two\0\0\0\0\0"), 0);
    ASSERT_EQ(vloldvlab("orphan", 1, values, "lone\0\0\0\0"), 0);
    std::strcpy(lbllist[0], "xl");
    putvarlab("x", "the x variable");
    charsave("_dta", "note0", "1");
    charsave("_dta", "note1", "first note");
    charsave("x", "unit", "kg");
    std::strcpy(datalbl, "my data");
    ASSERT_EQ(runrc("save " + path("lab.dta") + ", replace"), 0);
    ASSERT_EQ(runrc("save " + path("orph.dta") + ", replace orphans"), 0);
    ASSERT_EQ(runrc("use " + path("lab.dta") + ", clear"), 0);
    EXPECT_NE(vlfind("xl"), nullptr);
    EXPECT_EQ(vlfind("orphan"), nullptr);
    EXPECT_STREQ(getvarlab("x"), "the x variable");
    EXPECT_STREQ(lbllist[0], "xl");
    EXPECT_STREQ(datalbl, "my data");
    char buf[CHARLEN];
    EXPECT_STREQ(charload("x", "unit", buf), "kg");
    EXPECT_STREQ(charload("_dta", "note1", buf), "first note");
    ASSERT_EQ(runrc("use " + path("orph.dta") + ", clear"), 0);
    EXPECT_NE(vlfind("orphan"), nullptr);
    ASSERT_EQ(runrc("use " + path("lab.dta") + ", clear nolabel"), 0);
    EXPECT_EQ(vlfind("xl"), nullptr);
    EXPECT_STREQ(lbllist[0], "xl");
    // selected variables: only the sets and characteristics of loaded variables
    ASSERT_EQ(runrc("use y using " + path("lab.dta") + ", clear"), 0);
    EXPECT_EQ(vlfind("xl"), nullptr);
    EXPECT_STREQ(charload("x", "unit", buf), "");
    EXPECT_STREQ(charload("_dta", "note1", buf), "first note");
    // append: the set in memory is kept with a note; the using notes are added without
    // repeating a note already there; a characteristic of the master wins
    ASSERT_EQ(runrc("use " + path("lab.dta") + ", clear"), 0);
    charsave("_dta", "note0", "2");
    charsave("_dta", "note2", "second note");
    charsave("x", "unit", "g");
    Lines out = run("append using " + path("lab.dta"));
    ASSERT_EQ(rcof(out), 0);
    EXPECT_TRUE(testkit::contains(out, "(label xl already defined)"));
    EXPECT_STREQ(charload("_dta", "note0", buf), "2");
    EXPECT_STREQ(charload("x", "unit", buf), "g");
    charsave("_dta", "note2", "");
    charsave("_dta", "note0", "1");
    charsave("_dta", "note1", "another note");
    ASSERT_EQ(runrc("append using " + path("lab.dta")), 0);
    EXPECT_STREQ(charload("_dta", "note0", buf), "2");
    EXPECT_STREQ(charload("_dta", "note2", buf), "first note");
    ASSERT_EQ(runrc("append using " + path("lab.dta") + ", nonotes"), 0);
    EXPECT_STREQ(charload("_dta", "note0", buf), "2");
}

TEST(DtaLabels, LongDataLabelIsBrokenInPieces) {
    fresh();
    run("set obs 1");
    run("generate x = 1");
    std::strcpy(datalbl, "a label longer than thirty-two characters, broken into pieces");
    ASSERT_EQ(runrc("save " + path("dl.dta") + ", replace"), 0);
    Lines out = run("_describe using " + path("dl.dta") + ", short nodate");
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[1], "Contains data" + std::string(33, ' ') + "a label longer than thirty-two");
    EXPECT_EQ(out[2], std::string(48, ' ') + "characters, broken into pieces");
}

// ---- append and save over many rows ---------------------------------------------------------------

namespace {

// The data in memory as bytes: the storage types, then every observation's cells of every
// variable in variable order, the bytes after a string's end included.
std::string rawdata() {
    std::string b(typlist, typlist + nvar);
    for (int j = 1; j <= nobs; j++)
        for (int v = 1; v <= nvar; v++) b.append(dtaptr(v, j), static_cast<size_t>(bytlenc(typlist[v - 1])));
    return b + "|" + std::to_string(nobs);
}

// append as it stored the using rows before: one row read at a time, one observation added for
// it and each value stored on its own (getrec, bump, addobs). The return code.
int appendbyvalue(const std::string& file, const std::string& keep) {
    mfiledf m;
    if (int rc = dta_open(&m.r, file.c_str())) return rc;
    m.keep = true;
    const int orig = nobs;
    int rc = mersetup(&m, keep, {});
    for (int k = 0; !rc && k < m.nuobs; k++) {
        const char* row = nullptr;
        if ((rc = getrec(&m, &row)) || (rc = bump())) break;
        addobs(nobs, row, &m);
    }
    if (!rc) {
        fixesvar(orig + 1);
        if (m.r.hdr.release <= 111) rc = fix_old_vartypes();
    }
    dta_close(&m.r);
    if (rc) nobs = orig;
    charspostproc(1, 1);
    return rc;
}

// Hand-written rows of two doubles and a str4: doubles whose bits the system keeps only as
// "." (a NaN, an infinity, a value above the missing values that is none of them), -0, .a, .z
// and ordinary numbers, and strings with bytes after their end or none.
std::string oddrows(int n, bool hilo) {
    const double odd[] = {std::nan(""), INFINITY, -INFINITY, 0x1.fffffffffffffp1023, -0.0, 0x1.001p1023, 0x1.01ap1023, 1.5, -2e-300};
    std::string rows;
    for (int j = 0; j < n; j++) {
        putd(&rows, odd[j % 9], hilo);
        putd(&rows, j * 0.25, hilo);
        const char* texts[] = {"ab\0z", "abcd", "\0xyz", "q\0\0\0"};
        rows.append(texts[j % 4], 4);
    }
    return rows;
}

// Hand-written rows of two doubles, ordinary numbers with the odd doubles of oddrows among
// them here and there: runs of rows that hold none of them and runs that hold one.
std::string odddoubles(int n, bool hilo) {
    const double odd[] = {std::nan(""), INFINITY, -INFINITY, 0x1.fffffffffffffp1023, -0.0, 0x1.001p1023, 0x1.01ap1023, -2e-300};
    std::string rows;
    for (int j = 0; j < n; j++) {
        putd(&rows, j % 97 == 5 ? odd[(j / 97) % 8] : j * 0.25, hilo);
        putd(&rows, j % 61 == 60 ? odd[(j / 61) % 8] : -j, hilo);
    }
    return rows;
}

// Hand-written rows of one double: the odd doubles of oddrows at every fifth row, so that they
// fall in each place of the steps that look at several doubles at once, and in every row from
// the 65th on, the last few of a file that do not fill such a step.
std::string tailodd(int n) {
    const double odd[] = {std::nan(""), INFINITY, -INFINITY, 0x1.fffffffffffffp1023, -0.0, 0x1.001p1023, 0x1.01ap1023, -2e-300};
    std::string rows;
    for (int j = 0; j < n; j++) putd(&rows, j % 5 == 3 || j >= 64 ? odd[j % 8] : j * 0.5, false);
    return rows;
}

// Hand-written rows of a byte, an int, a long and a float running through the values around and
// above each type's largest number (its missing codes and beyond) and the odd bits of floats.
std::string oddints(int n) {
    std::string rows;
    const float fodd[] = {std::nanf(""), INFINITY, -INFINITY, 0x1.fffffep127f, 0x1p127f, 0x1.002p127f, -0.0f, 1.25f};
    for (int j = 0; j < n; j++) {
        put(&rows, 90 + j % 40 - (j % 7 == 0 ? 256 : 0), 1);
        put(&rows, 32730 + j % 40 - (j % 5 == 0 ? 65536 : 0), 2);
        put(&rows, 2147483600LL + j % 50 - (j % 3 == 0 ? 4294967296LL : 0), 4);
        float f = fodd[j % 8];
        i32 bits;
        std::memcpy(&bits, &f, 4);
        put(&rows, bits, 4);
    }
    return rows;
}

}  // namespace

// append stores the using rows a block at a time (read straight into the rows when the using
// rows are the master's); every cell must come out as storing the values one by one made it:
// the same bytes in memory (the bytes after a string's end too), the same types after a
// promotion, new variables, variables missing on either side, a type of the other kind, keep(),
// a file of the other byte order, odd bits of doubles and floats (in rows of doubles alone too), rows of the master scattered
// in the data area, no using observations, a release-113 and an old file, and a cut file.
TEST(DtaAppend, BlocksOfRowsStoreWhatValueByValueStores) {
    struct casedf {
        const char* label;
        std::vector<std::string> master;  // commands making the master
        std::vector<std::string> pre;     // commands on the master after it is loaded, before append
        std::vector<std::string> using_;  // commands making the using data (empty: file given)
        std::string file;                 // the using file's bytes when using_ is empty
        std::string keep;                 // keep() list
        int rc;
    };
    const std::string numbers = "set obs 3000|generate double x1 = _n / 7|generate double x2 = -_n|generate double x3 = _n * 1e300";
    auto split = [](const std::string& s) {
        std::vector<std::string> out;
        for (size_t at = 0; at <= s.size();) {
            size_t e = s.find('|', at);
            if (e == std::string::npos) e = s.size();
            if (e > at) out.push_back(s.substr(at, e - at));
            at = e + 1;
        }
        return out;
    };
    auto odd = [](bool hilo, int n) {
        return dtafile(114, {{ST_DOUBLE, "a", "%10.0g"}, {ST_DOUBLE, "b", "%10.0g"}, {4, "s", "%9s"}}, n, oddrows(n, hilo), "", hilo);
    };
    std::string cut = odd(false, 40);
    cut.resize(cut.size() - 30);
    const casedf cases[] = {
        {"the same doubles, rows in line", split(numbers), {}, split(numbers + "|replace x2 = .b in 5|replace x1 = . in 9"), "", "", 0},
        {"the same doubles, master rows scattered", split(numbers), {"drop if mod(_n, 3) == 0", "sort x2"},
         split(numbers + "|replace x2 = .z in 5"), "", "", 0},
        {"the same doubles, master observations dropped", split(numbers), {"drop if mod(_n, 3) == 0"},
         split(numbers + "|replace x2 = .z in 5"), "", "", 0},
        {"a variable dropped from the master", split(numbers), {"drop x3"}, split(numbers), "", "", 0},
        {"odd bytes, ints, longs and floats", split("set obs 5|generate byte b = 1|generate int i = 2|generate long l = 3|generate float f = 4"),
         {}, {}, dtafile(114, {{ST_BYTE, "b", "%8.0g"}, {ST_INT, "i", "%8.0g"}, {ST_LONG, "l", "%12.0g"}, {ST_FLOAT, "f", "%9.0g"}}, 300, oddints(300)),
         "", 0},
        {"odd ints onto wider types", split("set obs 5|generate int b = 1|generate long i = 2|generate double l = 3|generate double f = 4"),
         {}, {}, dtafile(114, {{ST_BYTE, "b", "%8.0g"}, {ST_INT, "i", "%8.0g"}, {ST_LONG, "l", "%12.0g"}, {ST_FLOAT, "f", "%9.0g"}}, 300, oddints(300)),
         "", 0},
        {"odd doubles and strings", split("set obs 5|generate double a = 1|generate double b = 2|generate str4 s = \"m\""), {}, {},
         odd(false, 100), "", 0},
        {"odd doubles alone, rows in line", split("set obs 5|generate double a = 1|generate double b = 2"), {}, {},
         dtafile(114, {{ST_DOUBLE, "a", "%10.0g"}, {ST_DOUBLE, "b", "%10.0g"}}, 2000, odddoubles(2000, false)), "", 0},
        {"odd doubles alone, a run ending in odd ones", split("set obs 5|generate double a = 1"), {}, {},
         dtafile(114, {{ST_DOUBLE, "a", "%10.0g"}}, 67, tailodd(67)), "", 0},
        {"odd doubles alone, the other byte order", split("set obs 5|generate double a = 1|generate double b = 2"), {}, {},
         dtafile(114, {{ST_DOUBLE, "a", "%10.0g"}, {ST_DOUBLE, "b", "%10.0g"}}, 2000, odddoubles(2000, true), "", true), "", 0},
        {"the other byte order", split("set obs 5|generate double a = 1|generate double b = 2|generate str4 s = \"m\""), {}, {},
         odd(true, 100), "", 0},
        {"odd rows onto other types",
         split("set obs 5|generate float a = 1|generate long b = 2|generate str2 s = \"m\"|generate str3 t = \"t\"|generate y = 9"), {},
         {}, odd(false, 100), "", 0},
        {"promotions, new and missing variables",
         split("set obs 200|generate byte b = mod(_n, 90)|generate int i = _n|generate long l = -_n|generate float f = _n / 3|"
               "generate str3 s = \"abc\"|generate str6 m = \"master\"|generate z = 7|generate str2 n = \"n\""),
         {},
         split("set obs 700|generate int b = _n * 40|generate byte i = mod(_n, 100)|generate double l = _n * 1.5|"
               "generate float f = _n / 7|generate str8 s = \"u\" + string(_n)|generate double n = _n|generate str5 new = \"v\"|"
               "generate long m = _n|replace f = .c in 3|replace b = . in 4"),
         "", "", 0},
        {"keep() of some using variables", split(numbers),
         {}, split(numbers + "|generate str3 s = \"xyz\"|generate byte q = 1"), "", "x1 s", 0},
        {"no using observations", split(numbers), {}, split("set obs 1|generate double x1 = 1|drop in 1"), "", "", 0},
        {"a file of release 113", split(numbers), {}, split(numbers + "|replace x3 = .a in 2"), "oldformat", "", 0},
        {"a file of release 110", split("set obs 3|generate byte v = 1"), {}, {},
         dtafile(110, {{'b', "v", "%8.0g"}, {'d', "w", "%10.0g"}}, 2, std::string("\x78\0\0\0\0\0\0\xf0?\x05\0\0\0\0\0\0\0\0", 18)), "", 0},
        {"a cut file", split("set obs 5|generate double a = 1|generate double b = 2|generate str4 s = \"m\""), {}, {}, cut, "", 688},
    };
    for (const casedf& c : cases) {
        fresh();
        for (const std::string& line : c.using_) ASSERT_EQ(runrc(line), 0) << c.label << ": " << line;
        if (!c.using_.empty()) {
            ASSERT_EQ(runrc("save " + path("u.dta") + ", replace " + c.file), 0) << c.label;
        } else {
            spit(path("u.dta"), c.file);
        }
        drop_all(1);
        for (const std::string& line : c.master) ASSERT_EQ(runrc(line), 0) << c.label << ": " << line;
        ASSERT_EQ(runrc("save " + path("m.dta") + ", replace"), 0) << c.label;
        std::string got, want;
        for (int round = 0; round < 2; round++) {
            ASSERT_EQ(runrc("use " + path("m.dta") + ", clear"), 0) << c.label;
            for (const std::string& line : c.pre) ASSERT_EQ(runrc(line), 0) << c.label << ": " << line;
            testkit::printed();
            if (round == 0) {
                EXPECT_EQ(runrc("append using " + path("u.dta") + (c.keep.empty() ? "" : ", keep(" + c.keep + ")")), c.rc) << c.label;
                got = rawdata();
            } else {
                EXPECT_EQ(appendbyvalue(path("u.dta"), c.keep), c.rc) << c.label;
                want = rawdata();
            }
        }
        EXPECT_EQ(got, want) << c.label;
        EXPECT_GT(nobs, 0) << c.label;
    }
}

// save writes the rows straight from the data area when they lie there one after another and
// gathers them otherwise; either way the file is the header and sections of the data and the
// rows of observations 1..N in order, the same bytes as the rows in memory: rows in line after
// use and after a sort, rows scattered by dropped observations, rows wider apart than the
// variables after a dropped variable, strings with bytes after their end, no observations.
TEST(DtaWrite, SavedRowsAreTheRowsInMemory) {
    const struct {
        const char* label;
        std::vector<std::string> lines;
    } cases[] = {
        {"in line after use", {}},
        {"in line after a sort", {"sort x2"}},
        {"scattered by dropped observations", {"drop if mod(_n, 4) == 1"}},
        {"a dropped variable", {"drop x1"}},
        {"strings with bytes after their end", {"replace s = \"a\" in 1/100"}},
        {"no observations", {"drop in 1/l"}},
    };
    fresh();
    ASSERT_EQ(runrc("set obs 40000"), 0);
    ASSERT_EQ(runrc("generate double x1 = _n / 3"), 0);
    ASSERT_EQ(runrc("generate long x2 = mod(_n * 7919, 40009)"), 0);
    ASSERT_EQ(runrc("generate str7 s = \"abcdefg\""), 0);
    ASSERT_EQ(runrc("generate byte b = mod(_n, 5)"), 0);
    ASSERT_EQ(runrc("save " + path("base.dta") + ", replace"), 0);
    for (const auto& c : cases) {
        ASSERT_EQ(runrc("use " + path("base.dta") + ", clear"), 0) << c.label;
        for (const std::string& line : c.lines) ASSERT_EQ(runrc(line), 0) << c.label << ": " << line;
        std::string rows;
        int w = 0;
        for (int v = 1; v <= nvar; v++) w += bytlenc(typlist[v - 1]);
        for (int j = 1; j <= nobs; j++) rows.append(obsrow(j), static_cast<size_t>(w));
        ASSERT_EQ(runrc("save " + path("s.dta") + ", replace"), 0) << c.label;
        const std::string file = slurp(path("s.dta"));
        ASSERT_GE(file.size(), rows.size()) << c.label;
        EXPECT_TRUE(file.compare(file.size() - rows.size(), rows.size(), rows) == 0) << c.label;
        // what the file holds before the rows is what a file of no observations holds
        const int n = nobs;
        const std::string data = rawdata();
        ASSERT_EQ(runrc("use " + path("s.dta") + ", clear"), 0) << c.label;
        EXPECT_EQ(nobs, n) << c.label;
        EXPECT_EQ(rawdata(), data) << c.label;
    }
}

// ---- failed writes ---------------------------------------------------------------------------------

TEST(DtaWrite, FailedSaveKeepsTheOldFileAndTheData) {
    fresh();
    run("set obs 2000");
    run("generate double x = _n");
    ASSERT_EQ(runrc("save " + path("big.dta") + ", replace"), 0);
    const std::string before = slurp(path("big.dta"));
    run("replace x = -x");
    Lines out;
    {
        testkit::sizelimit lim(4096);
        out = run("save " + path("big.dta") + ", replace");
    }
    EXPECT_EQ(rcof(out), 699);
    EXPECT_TRUE(testkit::contains(out, "insufficient disk space"));
    EXPECT_EQ(slurp(path("big.dta")), before);
    EXPECT_EQ(dorir_data(1, 7), -7);
    EXPECT_EQ(nobs, 2000);
    // nothing of the new file is left beside the old one
    EXPECT_EQ(testkit::named_like(testkit::scratchdir(), ".big.dta."), 0);
    // preserve: a failed write leaves nothing preserved and the data untouched
    {
        testkit::sizelimit lim(4096);
        EXPECT_EQ(runrc("preserve"), 699);
    }
    EXPECT_EQ(runrc("restore"), 622);
    EXPECT_EQ(dorir_data(1, 7), -7);
}

TEST(DtaWrite, FailedFileWriteIs691) {
    fresh();
    ASSERT_EQ(runrc("file open h using " + path("fw.txt") + ", write replace"), 0);
    {
        testkit::sizelimit lim(100);
        for (int i = 0; i < 40; i++) run("file write h \"0123456789\"");
        EXPECT_EQ(runrc("file close h"), 691);
    }
    EXPECT_EQ(runrc("file close h"), 111);
}

// ---- the fuzzed reader -----------------------------------------------------------------------------

namespace {

// A small file with every section: all storage types, a sort order, labels, characteristics,
// notes and two value-label sets.
std::string goodfile() {
    fresh();
    run("set obs 4");
    run("generate byte b = _n");
    run("generate int i = _n * 300");
    run("generate long l = -_n");
    run("generate float f = _n / 4");
    run("generate double d = _n / 3");
    run("generate str5 s = \"ab\"");
    run("replace d = .c in 2");
    run("sort b");
    i16 values[] = {1, 2, 3};
    vloldvlab("bl", 3, values, "one\0\0\0\0\0two\0\0\0\0\0three\0\0\0");
    vloldvlab("il", 2, values, "a\0\0\0\0\0\0\0b\0\0\0\0\0\0\0");
    std::strcpy(lbllist[0], "bl");
    std::strcpy(lbllist[1], "il");
    putvarlab("b", "byte variable");
    charsave("_dta", "note0", "1");
    charsave("_dta", "note1", "a note");
    charsave("s", "unit", "text");
    std::strcpy(datalbl, "fuzz");
    EXPECT_EQ(runrc("save " + path("good.dta") + ", replace"), 0);
    return slurp(path("good.dta"));
}

// The codes a damaged file may end with.
const std::set<int> damaged = {0, 609, 610, 688};

// Runs every reader on the file; returns the codes seen (beyond the allowed set they fail
// the test) and checks that the session goes on.
void readall(const std::string& bytes, const std::set<int>& allowed, const std::string& what) {
    spit(path("fz.dta"), bytes);
    const std::string f = path("fz.dta");
    const std::string cmds[] = {"use " + f + ", clear", "use b s d using " + f + ", clear",
                                "use if b > 1 using " + f + ", clear", "_describe using " + f};
    for (const std::string& c : cmds) {
        int rc = runrc(c);
        EXPECT_TRUE(allowed.count(rc)) << what << ": " << c << " gave " << rc;
    }
    // append and merge onto a master of the same layout
    ASSERT_EQ(runrc("use " + path("good.dta") + ", clear"), 0);
    int rc = runrc("append using " + f);
    EXPECT_TRUE(allowed.count(rc)) << what << ": append gave " << rc;
    ASSERT_EQ(runrc("use " + path("good.dta") + ", clear"), 0);
    rc = runrc("_merge b using " + f);
    EXPECT_TRUE(allowed.count(rc) || rc == 5 || rc == 459) << what << ": merge gave " << rc;
    EXPECT_EQ(runrc("display 1"), 0) << what;
}

}  // namespace

TEST(DtaFuzz, CutAnywhere) {
    const std::string good = goodfile();
    for (size_t cut = 0; cut < good.size(); cut++) {
        // the file may end after the data or between value-label tables and still be whole
        readall(good.substr(0, cut), damaged, "cut at " + std::to_string(cut));
        if (HasFailure()) break;
    }
}

TEST(DtaFuzz, FlippedBytes) {
    const std::string good = goodfile();
    std::mt19937 rng(12345);
    // Flipped bytes may also give a name the reader cannot take (198, 110), too many
    // variables (900), or a key type that differs (106).
    std::set<int> allowed = damaged;
    for (int rc : {101, 106, 110, 111, 198, 900, 902, 1000}) allowed.insert(rc);
    for (int trial = 0; trial < 400; trial++) {
        std::string bad = good;
        int flips = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < flips; k++) bad[rng() % bad.size()] ^= static_cast<char>(1 + rng() % 255);
        readall(bad, allowed, "trial " + std::to_string(trial));
        if (HasFailure()) break;
    }
}

TEST(DtaFuzz, CountsThatContradictTheFile) {
    const std::string good = goodfile();
    auto patched = [&](size_t at, long long v, int n) {
        std::string b = good;
        for (int i = 0; i < n; i++) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    const size_t n = 6;
    const size_t afterfixed = 109 + n + 33 * n + 2 * (n + 1) + 49 * n + 33 * n + 81 * n;
    struct casedf {
        std::string bytes;
        int rc;
        const char* what;
    } cases[] = {
        {patched(4, -1, 2), 688, "negative nvar"},
        {patched(4, 100, 2), 688, "nvar beyond the file"},
        {patched(4, 32767, 2), 900, "nvar beyond the maximum"},
        {patched(6, 0x7FFFFFFF, 4), 688, "nobs beyond the file"},
        {patched(6, -5, 4), 688, "negative nobs"},
        {patched(afterfixed + 1, 0x7FFFFFF0, 4), 688, "expansion record over its buffer"},
        {patched(afterfixed + 1, -7, 4), 688, "negative expansion length"},
        {patched(109 + n + 33 * n, 99, 2), 688, "sort entry beyond the variables"},
        {patched(109, 250, 1), 688, "an old type code in a new file"},
    };
    for (const casedf& c : cases) {
        spit(path("cc.dta"), c.bytes);
        EXPECT_EQ(runrc("use " + path("cc.dta") + ", clear"), c.rc) << c.what;
        EXPECT_EQ(runrc("display 1"), 0) << c.what;
    }
    // a value-label table whose counts do not fit its length
    const size_t labels = good.find(std::string("bl\0", 3), good.size() - 200);
    ASSERT_NE(labels, std::string::npos);
    spit(path("vl.dta"), patched(labels + 36, 1000000, 4));
    EXPECT_EQ(runrc("use " + path("vl.dta") + ", clear"), 688);
    spit(path("vl.dta"), patched(labels - 4, 0x7FFFFFFF, 4));
    EXPECT_EQ(runrc("use " + path("vl.dta") + ", clear"), 688);
}

// The sort order a file claims is checked as its rows are read: a block of rows at a time when
// every row is stored whole (use of the whole file), row by row otherwise (use with an if
// condition or a variable list). On random files of random key types, mostly in order with
// rows out of order and ties at random places (across the blocks' ends too), both keep the
// same leading keys, and those the rows bear out as a plain comparison of the cells finds.
TEST(DtaSortCheck, BlocksOfRowsKeepWhatRowByRowKeepsOnRandomFiles) {
    struct typedf {
        int code;       // storage type code in the file
        int width;      // its bytes
        const char* fmt;
    };
    const typedf types[] = {{ST_BYTE, 1, "%8.0g"}, {ST_INT, 2, "%8.0g"}, {ST_LONG, 4, "%12.0g"},
                            {ST_FLOAT, 4, "%9.0g"}, {ST_DOUBLE, 8, "%10.0g"}, {3, 3, "%9s"}};
    std::mt19937 rng(20261230);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 60; round++) {
        fresh();
        const int nkeys = 1 + pick(3);
        const int nvars = nkeys + pick(2);
        std::vector<typedf> vt;
        std::vector<varspec> vars;
        for (int v = 0; v < nvars; v++) {
            vt.push_back(types[pick(6)]);
            vars.push_back({vt.back().code, "v" + std::to_string(v + 1), vt.back().fmt});
        }
        // Key values: small integers (so that ties come often), a missing value now and then,
        // in order along the rows, then disturbed.
        const int n = 500 + pick(4000);
        std::vector<std::vector<int>> keys(static_cast<size_t>(n), std::vector<int>(static_cast<size_t>(nvars)));
        for (int v = 0; v < nvars; v++) {
            std::vector<int> col(static_cast<size_t>(n));
            for (int& x : col) x = pick(40) - 20 + (pick(50) == 0 ? 1000 : 0);   // 900 and up: missing
            for (size_t r = 0; r < static_cast<size_t>(n); r++) keys[r][static_cast<size_t>(v)] = col[r];
        }
        std::sort(keys.begin(), keys.end(), [&](const std::vector<int>& a, const std::vector<int>& b) {
            return std::lexicographical_compare(a.begin(), a.begin() + nkeys, b.begin(), b.begin() + nkeys);
        });
        const int kind = pick(4);   // 0 in order; 1 a swapped pair; 2 a key changed; 3 several
        for (int k = 0; k < (kind == 3 ? 5 : kind ? 1 : 0); k++) {
            const size_t r = static_cast<size_t>(pick(n - 1));
            if (kind == 1 || pick(2)) {
                std::swap(keys[r], keys[r + 1]);
            } else {
                keys[r][static_cast<size_t>(pick(nkeys))] = pick(40) - 20;
            }
        }
        // The cells as the file holds them.
        auto cell = [&](std::string* b, const typedf& t, int x) {
            const bool miss = x >= 900;
            switch (t.code) {
            case ST_BYTE: put(b, miss ? 101 : x, 1); break;
            case ST_INT: put(b, miss ? 32741 : x, 2); break;
            case ST_LONG: put(b, miss ? 2147483621LL : x, 4); break;
            case ST_FLOAT: {
                float f = static_cast<float>(x) / 4;
                u32 bits;
                std::memcpy(&bits, &f, 4);
                put(b, miss ? 0x7f000000 : bits, 4);
                break;
            }
            case ST_DOUBLE: putd(b, miss ? std::ldexp(1.0, 1023) : x / 8.0); break;
            default: {
                // Texts that sort as the numbers do: a letter for the sign, then two digits.
                const int d = miss ? 0 : x < 0 ? 20 + x : x;
                b->push_back(miss ? 'z' : x < 0 ? 'a' : 'b');
                b->push_back(static_cast<char>('0' + d / 10));
                b->push_back(static_cast<char>('0' + d % 10));
            }
            }
        };
        std::string rows;
        for (const auto& r : keys)
            for (int v = 0; v < nvars; v++) cell(&rows, vt[static_cast<size_t>(v)], r[static_cast<size_t>(v)]);
        // The leading keys every pair of rows bears out, compared as plainly as can be.
        int want = nkeys;
        for (size_t r = 1; r < keys.size(); r++) {
            for (int k = 0; k < want; k++) {
                const int a = keys[r - 1][static_cast<size_t>(k)], b = keys[r][static_cast<size_t>(k)];
                const int ca = a >= 900 ? 900 : a, cb = b >= 900 ? 900 : b;
                if (cb > ca) break;
                if (cb < ca) {
                    want = k;
                    break;
                }
            }
        }
        std::vector<int> claim;
        for (int k = 1; k <= nkeys; k++) claim.push_back(k);
        spit(path("claim.dta"), dtafile(114, vars, n, rows, "", false, claim));
        std::string vlist;
        for (int v = 1; v <= nvars; v++) vlist += " v" + std::to_string(v);
        const std::string uses[] = {"use " + path("claim.dta") + ", clear", "use " + path("claim.dta") + " if 1, clear",
                                    "use" + vlist + " using " + path("claim.dta") + ", clear"};
        for (const std::string& use : uses) {
            ASSERT_EQ(runrc(use), 0) << "round " << round << ": " << use;
            int kept = 0;
            while (srtlist[kept]) kept++;
            EXPECT_EQ(kept, want) << "round " << round << " (" << n << " rows, " << nkeys << " keys, disorder " << kind << "): " << use;
            ASSERT_EQ(nobs, n);
            testkit::printed();
        }
    }
}

// A preserved copy that is gone or damaged: restore names that cause (not memory), fails with
// the file's code, leaves the data in memory with their name and changed state as they are (an
// emptied dataset would lose them as well as the copy) and ends the preservation, so that
// preserve works again (a second try could not bring the data back).
TEST(DtaPreserve, RestoreOfALostCopyNamesTheCauseKeepsTheDataAndEndsThePreservation) {
    fresh();
    const struct {
        const char* what;
        const char* bytes;  // the copy's new contents, or null to remove it
        int rc;
        const char* says;
    } cases[] = {
        {"gone", nullptr, 601, "unable to restore data: the preserved copy of the data is gone (file not found)"},
        {"damaged", "not a dataset file", 610, "unable to restore data: the preserved copy of the data cannot be read"},
    };
    for (const auto& c : cases) {
        run("drop _all");
        run("set obs 3");
        run("generate x = _n");
        ASSERT_EQ(runrc("preserve"), 0) << c.what;
        run("replace x = 10 * x");
        macresave("S_FN", "now.dta");
        ASSERT_NE(psvfctr, -1);
        char name[TMPFN_LEN];
        remktmpfn(name, psvfctr + 1);
        ASSERT_FALSE(slurp(name).empty());
        if (c.bytes)
            spit(name, c.bytes);
        else
            ::unlink(name);
        Lines out = run("restore");
        EXPECT_EQ(rcof(out), c.rc) << c.what;
        EXPECT_TRUE(testkit::contains(out, c.says)) << c.what;
        EXPECT_TRUE(testkit::contains(out, "the data in memory are left as they are")) << c.what;
        EXPECT_FALSE(testkit::contains(out, "insufficient memory")) << c.what;
        EXPECT_EQ(psvfctr, -1) << c.what;
        EXPECT_EQ(nobs, 3) << c.what;
        EXPECT_EQ(runrc("assert x == 10 * _n & c(changed) == 1"), 0) << c.what;
        EXPECT_STREQ(macptr("S_FN"), "now.dta") << c.what;
        EXPECT_FALSE(testkit::pathexists(name)) << c.what;
        EXPECT_EQ(runrc("restore"), 622) << c.what;
        EXPECT_EQ(runrc("preserve"), 0) << c.what;
        EXPECT_EQ(runrc("restore"), 0) << c.what;
    }
}
