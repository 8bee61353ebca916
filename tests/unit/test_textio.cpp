// Text data: the paste reader against the stand-in pasteboard and data editor, the writers
// under a failing disk, and every reader fed damaged and hostile files (cut at every byte,
// random bytes, overlong lines and cells, unterminated quotes) without a crash, a hang or a
// read past a buffer.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <cmath>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/dataset.h"
#include "engine/data/drop.h"
#include "engine/data/vartype.h"
#include "engine/data/vlabel.h"
#include "engine/files/text/paste.h"
#include "engine/files/text/pastestandin.h"
#include "engine/files/text/sheet.h"
#include "engine/files/text/textwrite.h"
#include "engine/data/numfmt.h"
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

using testkit::rcof;

void fresh() {
    testkit::boot();
    ASSERT_EQ(::chdir(testkit::scratchdir().c_str()), 0);
    drop_all(1);
    testkit::printed();
}

std::string str(int v, int j) {
    char b[256];
    return skorvi_data(v, j, b);
}

// Pastes text into the stand-in editor at column col, row row; the code and the lines printed.
int paste(const std::string& text, int col = 1, int row = 1, Lines* out = nullptr) {
    pastestandin_install(text);
    int rc = clippaste_u(nullptr, col, row);
    Lines l = testkit::printed();
    if (out) *out = l;
    return rc;
}

}  // namespace

// ---- paste --------------------------------------------------------------------------------------

TEST(Paste, TabularTextIsRecognised) {
    struct {
        const char* text;
        bool tabular;
    } cases[] = {
        {"a\tb", true},          // a tab
        {"a\nb", true},          // a line end
        {"a\rb", true},          // a carriage return
        {"word", false},         // one word
        {"", false},             // nothing on the pasteboard
        {"   ", false},          // blanks only
        {"\"a b\" c", true},     // a quote not closing the sample
        {"  \"a b\"", false},    // one quoted text: the quote closes the sample
    };
    for (const auto& c : cases) {
        pastestandin_install(c.text);
        EXPECT_EQ(bypass_insheet(), c.tabular) << c.text;
    }
}

TEST(Paste, CellsGoIntoTheEditorWithNamesAndTypes) {
    fresh();
    Lines out;
    ASSERT_EQ(paste("First Name\tage\nAnn\t31\n\nBob\t\n", 1, 1, &out), 0);
    // blank lines of pasted text are rows; the name line renames the columns' variables
    ASSERT_EQ(nvar, 2);
    EXPECT_STREQ(var_name(1), "firstname");
    EXPECT_STREQ(var_name(2), "age");
    EXPECT_STREQ(getvarlab("firstname"), "First Name");
    EXPECT_EQ(nobs, 3);
    EXPECT_EQ(str(1, 1), "Ann");
    EXPECT_EQ(dorir_data(2, 1), 31);
    EXPECT_EQ(str(1, 2), "");
    EXPECT_EQ(str(1, 3), "Bob");
    EXPECT_TRUE(ismissing(dorir_data(2, 3)));
    EXPECT_TRUE(testkit::contains(out, "(2 vars, 3 obs pasted into editor)")) << out[0];
}

TEST(Paste, IntoExistingVariablesFromTheCurrentCell) {
    fresh();
    run("set obs 2");
    run("generate x = _n");
    run("generate str3 s = \"abc\"");
    testkit::printed();
    Lines out;
    // a word for the numeric x leaves the cell unchanged and shows the alert once
    ASSERT_EQ(paste("5,zz\nword,longer text\n", 1, 2, &out), 0);
    EXPECT_EQ(nobs, 3);
    EXPECT_EQ(dorir_data(1, 2), 5);
    EXPECT_TRUE(ismissing(dorir_data(1, 3)));
    EXPECT_EQ(str(2, 2), "zz");
    EXPECT_EQ(str(2, 3), "longer text");
    EXPECT_EQ(dorir_data(1, 1), 1);
    EXPECT_NE(pastestandin_alerts().find("You attempted to paste one or more string"), std::string::npos);
    // a pasted name already taken by another variable gives the first free var#
    ASSERT_EQ(paste("s\tq\n1\tt\n", 1, 1, &out), 0);
    EXPECT_STREQ(var_name(1), "var1");
    EXPECT_STREQ(getvarlab("var1"), "s");
    EXPECT_STREQ(var_name(2), "q");
}

TEST(Paste, FailuresAndEmptyPasteboard) {
    fresh();
    EXPECT_EQ(paste(""), 0);  // nothing to paste: nothing happens
    EXPECT_EQ(nvar, 0);
    Lines out;
    EXPECT_EQ(paste("a,b\tc\nd,e\tf\n", 1, 1, &out), 615);
    EXPECT_TRUE(testkit::contains(out, "error in line"));
    EXPECT_TRUE(testkit::contains(out, "of clipboard data"));
    EXPECT_EQ(nvar, 0);  // the data area was empty: everything dropped
}

// ---- writers under a failing disk -------------------------------------------------------------

namespace {

}  // namespace

TEST(TextWrite, AFailedWriteKeepsTheOldFile) {
    fresh();
    run("set obs 20000");
    run("generate double x = _n / 3");
    const std::string big = path("big.txt");
    struct {
        const char* cmd;  // writes big.txt over its old contents
        int rc;
    } cases[] = {
        {"outsheet using big.txt, replace", 699},
        {"outfile using big.txt, replace", 699},
        {"filefilter src.txt big.txt, from(a) to(bb) replace", 693},
    };
    testkit::writefile("src.txt", std::string(200000, 'a'));
    for (const auto& c : cases) {
        testkit::writefile("big.txt", "old contents\n");
        Lines out;
        {
            testkit::sizelimit lim(8192);
            out = run(c.cmd);
        }
        EXPECT_EQ(rcof(out), c.rc) << c.cmd;
        EXPECT_EQ(slurp(big), "old contents\n") << c.cmd;
        EXPECT_EQ(testkit::named_like(testkit::scratchdir(), ".big.txt."), 0) << "a temporary file was left by " << c.cmd;
    }
}

// ---- hostile input ----------------------------------------------------------------------------

namespace {

// Runs every reader on the file f.raw; each must end with a return code of its own.
void readall() {
    static const char* cmds[] = {
        "infile a b str5 c using f.raw, clear",
        "infile a b using f.raw, clear byvariable(3)",
        "infix a 1-3 str b 4-10 c 11-40 using f.raw, clear",
        "infile using d.dct, clear",
        "insheet using f.raw, clear",
        "insheet a b using f.raw, clear comma",
    };
    for (const char* c : cmds) {
        Lines out = run(c);
        ASSERT_GE(nvar, 0);
        ASSERT_GE(nobs, 0);
        ASSERT_LE(nobs, maxobs);
    }
}

}  // namespace

TEST(TextRead, HostileFilesEndCleanly) {
    fresh();
    testkit::writefile("d.dct",
                       "dictionary using f.raw {\n_lines(2)\n  a %3f\n str9 b %9s\n _line(2) c %5.2f\n d:lbl\n}\n");
    const std::string good = "1 2 abc\n\"q r\",3,4\n12345 7\t8\r\nx,\"unterminated\n5,6,7";
    // cut at every byte
    for (size_t n = 0; n <= good.size(); n++) {
        testkit::writefile("f.raw", good.substr(0, n));
        readall();
    }
    // random bytes, NUL and 0xFF among them
    std::mt19937 rng(11);
    for (int trial = 0; trial < 40; trial++) {
        std::string b(1 + rng() % 300, ' ');
        for (char& c : b) c = static_cast<char>(rng() % 256);
        testkit::writefile("f.raw", b);
        readall();
    }
    // an overlong line, an overlong cell, an overlong quoted cell
    testkit::writefile("f.raw", std::string(600000, '7') + "\n1 2 3\n");
    readall();
    testkit::writefile("f.raw", "\"" + std::string(5000, 'q') + "\n" + std::string(3000, 'z') + ",1\n");
    readall();
}

TEST(TextRead, BinaryBytesAreDataAndLongLinesStop) {
    fresh();
    // NUL and 0xFF inside values neither end the file nor the value
    testkit::writefile("f.raw", std::string("a\xff" "b 1\nc\0d 2\ne 3\n", 16));
    ASSERT_EQ(rcof(run("infile str5 s x using f.raw, clear")), 0);
    EXPECT_EQ(nobs, 3);
    EXPECT_EQ(str(1, 1), "a\xff" "b");
    EXPECT_EQ(dorir_data(2, 3), 3);
    // a line over 524,277 characters: the 611 message, the observations before it kept
    testkit::writefile("f.raw", "1\n2\n" + std::string(524300, '3') + "\n4\n");
    Lines out = run("infix x 1-5 using f.raw, clear");
    EXPECT_TRUE(testkit::contains(out, "record too long"));
    EXPECT_EQ(nobs, 2);
    // more columns than variables are allowed: 103
    testkit::writefile("f.raw", "x" + std::string(20000, ',') + "\n");
    EXPECT_EQ(rcof(run("insheet using f.raw, clear")), 103);
    EXPECT_EQ(nvar, 0);
}

// outsheet writes integers through a short path; it must give what the renderer gives for the
// same "%W.0g" format, blanks aside, and leave to the renderer what it cannot show as digits.
TEST(TextWrite, ShortPathForIntegersAgreesWithTheRenderer) {
    testkit::boot();
    std::vector<double> values = {0, 1, -1, 7, 99, -100, 12345, 1234567, -1234567, 12345678, 99999999,
                                  100000000, 2147483620, -2147483647, 1e14, 999999999999999, 0.5, -2.5, 1e300};
    for (double p = 1; p < 1e16; p *= 10) {
        values.push_back(p - 1);
        values.push_back(-(p + 1));
    }
    EXPECT_EQ(txt_gwidth("%3.0g"), 0);
    for (int w = 4; w <= 26; w++) {
        const std::string fmt = "%" + std::to_string(w) + ".0g";
        ASSERT_EQ(txt_gwidth(fmt.c_str()), w);
        for (double x : values) {
            std::string fast;
            if (!txt_fastint(w, x, &fast)) continue;
            std::string slow = sreforms(fmt.c_str(), x);
            slow.erase(0, slow.find_first_not_of(' '));
            EXPECT_EQ(fast, slow) << fmt << " " << x;
        }
    }
    EXPECT_EQ(txt_gwidth("%9.2f"), 0);
    EXPECT_EQ(txt_gwidth("%9.0gc"), 0);
}

// The short path for other numbers under "%W.0g": over random values of every magnitude the
// format shows, floats and doubles, ties and values next to powers of ten, it gives what the
// renderer gives or leaves the value to the renderer.
TEST(TextWrite, ShortPathForDecimalsAgreesWithTheRenderer) {
    testkit::boot();
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> values = {1234567.5, 1234568.5, 0.5, 2.5, 999999.95, 0.0001, 0.00012345, 9.9999999,
                                  99.999995, 1e-5, 123456.785, -0.4027, 265.5087};
    for (int i = 0; i < 200000; i++) {
        const double mag = std::pow(10.0, static_cast<int>(rng() % 17) - 6);
        double v = unit(rng) * mag * (rng() & 1 ? 1 : -1);
        if (rng() % 3 == 0) v = static_cast<float>(v);
        if (rng() % 5 == 0) v = std::round(v * 10000) / 10000;
        values.push_back(v);
    }
    long fast = 0;
    for (int w : {4, 5, 6, 8, 9, 10, 12, 14, 18, 26}) {
        const std::string fmt = "%" + std::to_string(w) + ".0g";
        for (double x : values) {
            std::string got;
            if (!txt_fastg(w, x, &got)) continue;
            fast++;
            std::string want = sreforms(fmt.c_str(), x);
            want.erase(0, want.find_first_not_of(' '));
            want.erase(want.find_last_not_of(' ') + 1);
            ASSERT_EQ(got, want) << fmt << " " << std::setprecision(20) << x;
        }
    }
    EXPECT_GT(fast, 500000);  // the short path takes most values
}

// The cells of a sheet read as numbers: plain decimals with few digits take the short path,
// the others strtod's; every one must give the double strtod gives (its sign of zero
// included), over the edges of the short path and random decimals of every size.
TEST(TextRead, SheetNumbersReadAsStrtodReadsThem) {
    testkit::boot();
    std::vector<std::string> cells = {"0", "-0", "-0.0", "007", "1e5", "1E+05", "2.5e-3", "-1.5e-22", "1e22",
                                      "1e23", "9007199254740992", "9007199254740993", "12345678901234567890",
                                      "0.1", "0.3", "123.456", "-99999.99999", "1e-400", "1e400", "5e-324",
                                      "4.9406564584124654e-324", "1.7976931348623157e308", "1e0400", ".5",
                                      "5.", "-.25", "0.0000000000000000000001", "100000000000000000000000"};
    std::mt19937_64 rng(11);
    for (int i = 0; i < 100000; i++) {
        std::ostringstream o;
        const int digits = 1 + static_cast<int>(rng() % 20), point = static_cast<int>(rng() % (digits + 1));
        if (rng() & 1) o << '-';
        for (int d = 0; d < digits; d++) {
            if (d == point && d > 0) o << '.';
            o << static_cast<char>('0' + rng() % 10);
        }
        if (rng() % 4 == 0) o << 'e' << static_cast<int>(rng() % 60) - 30;
        cells.push_back(o.str());
    }
    for (const std::string& c : cells) {
        double got = 12345;
        ASSERT_EQ(sheetnum(c, &got, false), 0) << c;
        const double want = std::strtod(c.c_str(), nullptr);
        if (std::isinf(want)) continue;  // beyond the doubles: the engine's reader has its own answer
        ASSERT_EQ(std::signbit(got), std::signbit(want)) << c;
        ASSERT_EQ(got, want) << c;
    }
}

namespace {

// What insheet leaves: its lines and code, then every variable (name, type, label) and every
// cell (a number by its bits, missing codes included; a string by its text).
std::string sheetresult(const std::string& line) {
    std::ostringstream o;
    for (const std::string& l : run(line)) o << l << "\n";
    o << nvar << " vars " << nobs << " obs\n";
    for (int v = 1; v <= nvar; v++) {
        o << var_name(v) << " " << static_cast<int>(typlist[v - 1]) << " [" << getvarlab(var_name(v)) << "]:";
        for (int j = 1; j <= nobs; j++) {
            if (is_strtype(typlist[v - 1])) {
                o << " '" << str(v, j) << "'";
            } else {
                const double x = dorir_data(v, j);
                u64 b;
                std::memcpy(&b, &x, 8);
                o << " " << std::hex << b << std::dec;
            }
        }
        o << "\n";
    }
    return o.str();
}

// A cell of ten digits for line k of a large file.
std::string pad(int k) { return std::to_string(1000000000 + 7 * k); }

// n lines made by line(k) for k = 1..n, after a head.
std::string lines(const std::string& head, int n, const std::function<std::string(int)>& line) {
    std::string t = head;
    for (int k = 1; k <= n; k++) t += line(k) + "\n";
    return t;
}

}  // namespace

// The faster ways of insheet (plain lines read at once with their numbers read in place; a file
// larger than the stream's window read with the names and types its first window gives while
// the rest is counted, and read again when the whole count decides otherwise) must leave what
// reading every cell one by one after a whole count leaves: the same lines, code, variables and
// cells. Small files over the kinds of cells and lines; large ones whose first window tells the
// truth or not (a wider type, a string, a longer line or the name line's decision coming late).
TEST(TextRead, FastReadingGivesWhatCellByCellReadingGives) {
    fresh();
    const std::string wide(300, 'w');
    struct Case {
        const char* what;
        std::string text;
        const char* options;
    };
    const int n = 90000;  // lines of a large file: well past a window, with pad's cells
    const Case cases[] = {
        {"numbers of each type", "b,i,l,f,d\n1,300,70000,2.5,1e300\n-127,-32767,2147483620,0.1,-1e-300\n100,32740,-2147483647,3.0,1.5\n", ""},
        {"type edges", "a,b,c\n101,-128,32741\n-32768,2147483621,-2147483648\n2147483648,1.000,-0\n", ""},
        {"forms of numbers", "x,y,z\n007,-0,.5\n5.,-.25,-.0\n0.000,00.10,-007.500\n", ""},
        {"long digits", "a,b,c,d\n9007199254740993,12345678901234567,1234567890123456789,12345678901234567890\n"
                        "1234567890123456,123456789.0123456,0.00000000000000001,99999999999999999999\n", ""},
        {"not plain numbers", "a,b,c,d,e,f\n1e5,+5,1.2.3,--1,0x10,-\n2E-3,1e,.,.a,.z,-.\n", ""},
        {"missing and empty cells", "a,b,c,d\n.,.a,,.z\n1,.,2,\n,,,\n", ""},
        {"blanks around cells", "a,b,c\n 1 , 2 ,3\n4,  5,6  \n  7,8,9\n", ""},
        {"strings", "x,name\n1,hello world\n2," + wide.substr(0, 40) + "\n3,12abc\n4,\n", ""},
        {"a cell past what a cell keeps", "x,y\n" + wide + ",1\n2,3\n", ""},
        {"tabs", "1\t2\t3\n4\t5.5\t6\n", ""},
        {"a delimiter", "1;2.5\n3;4\n", "delimiter(\";\")"},
        {"a minus delimiter", "1-2\n3-4\n-5-6\n", "delimiter(\"-\")"},
        {"a point delimiter", "1.2\n3.4\n", "delimiter(\".\")"},
        {"a blank delimiter", "1 2\n3  4\n", "delimiter(\" \")"},
        {"quotes and line ends", "a,b\r\n1,\"2,3\"\r\n4,5\n6,7", ""},
        {"short and long lines", "1,2,3\n4\n5,6,7,8\n", ""},
        {"blank lines and leading blanks", "\n\n  1,2\n\n3,4\n   \n5,6", ""},
        {"NUL bytes", std::string("1,2\0" "3\n4,5\n", 11), ""},
        {"names given over a name line", "a,b\n1,2\n", ""},
        {"nonames", "a,b\n1,2\n", "nonames"},
        {"names", "1,2\n3,4\n", "names"},
        {"double", "a\n2.5\n0.1\n", "double"},
        {"large, told by its first window", lines("i,f,s,t\n", n, [](int k) { return std::to_string(k % 1000) + "," + std::to_string(k) + "." + std::to_string(k % 7) + ",s" + std::to_string(k % 13) + "," + pad(k); }), ""},
        {"large, a wider type late", lines("i,t\n", n, [n](int k) { return std::to_string(k == n - 5 ? 300 : k % 100) + "," + pad(k); }), ""},
        {"large, a decimal late", lines("", n, [n](int k) { return std::to_string(k % 50) + (k == n ? ".5," : ",") + pad(k); }), ""},
        {"large, a string late", lines("a,b,t\n", n, [n](int k) { return std::to_string(k % 90) + (k == n - 1 ? ",text," : ",1,") + pad(k); }), ""},
        {"large, a longer line late", lines("a,b\n", n, [n](int k) { return std::to_string(k) + "," + pad(k) + (k == n - 2 ? ",3" : ""); }), ""},
        {"large, no name line after all", lines("a,b\n", n, [n](int k) { return k == n - 3 ? std::string("x,y") : std::to_string(k) + "," + pad(k); }), ""},
        {"large, carriage returns", lines("a,b\r\n", n, [](int k) { return std::to_string(k) + "," + pad(k) + ".5\r"; }), ""},
        {"large, quotes now and then", lines("a,b\n", n, [](int k) { return pad(k) + (k % 1000 == 0 ? ",\"q,r\"" : ",x"); }), ""},
    };
    for (const Case& c : cases) {
        if (std::string(c.what).starts_with("large")) {
            ASSERT_GT(c.text.size(), size_t{1100000}) << c.what;
        }
        testkit::writefile("f.csv", c.text);
        std::string line = std::string(c.what) == "names given over a name line" ? "insheet p q using f.csv, clear"
                                                                                  : "insheet using f.csv, clear";
        if (*c.options) line += std::string(" ") + c.options;
        const std::string fast = sheetresult(line);
        sheetplainoff(true);
        const std::string plain = sheetresult(line);
        sheetplainoff(false);
        EXPECT_EQ(fast, plain) << c.what;
    }
    // a count that only the whole file gives: too few names for the columns (the longer line late)
    testkit::writefile("f.csv", cases[26].text);
    EXPECT_EQ(rcof(run("insheet p q using f.csv, clear")), 102);
    drop_all(1);
}

// A cell read in place gives the number the number reader gives, and the column type code the
// counting pass takes from that number, for plain decimals of every length up to 16 characters
// with the point anywhere; anything else is refused there and left to the number reader.
TEST(TextRead, CellsReadInPlaceAsTheNumberReaderReadsThem) {
    testkit::boot();
    std::mt19937_64 rng(5);
    std::vector<std::string> cells = {"0", "-0", ".5", "5.", "-.5", "007", "-007.50", "0.000", "9999999.99999999",
                                      "9999999999999999", "-999999999999999", "2147483620", "2147483621", "-2147483647",
                                      "-2147483648", "100", "101", "-127", "-128", "32740", "32741", "-32767", "-32768",
                                      "1.", "-", ".", "-.", "1-2", "1..2", "1.2.", "+1", "1e5", " 1", "1 ", "a1"};
    const std::string chars = "0123456789.-";
    for (int i = 0; i < 200000; i++) {
        std::string c;
        const int len = 1 + static_cast<int>(rng() % 16);
        if (rng() % 3 == 0) c += '-';
        const int point = static_cast<int>(rng() % (len + 2));
        for (int k = 0; static_cast<int>(c.size()) < len; k++) c += k == point ? '.' : static_cast<char>('0' + rng() % 10);
        if (rng() % 50 == 0) c[rng() % c.size()] = chars[rng() % chars.size()];
        cells.push_back(c);
    }
    for (const std::string& c : cells) {
        char buf[32] = {};
        std::memcpy(buf, c.data(), c.size());
        sheetplain d;
        double want = 0;
        const bool number = sheetnum(c, &want, false) == 0;
        const bool plain = sheetcell16(buf, c.size(), &d);
        // the grammar sheetdigits reads
        sheetplain e;
        const bool grammar = sheetdigits(c.data(), c.data() + c.size(), &e) == c.data() + c.size() && e.digits > 0;
        ASSERT_EQ(plain, grammar) << c;
        if (!plain) continue;
        ASSERT_TRUE(number) << c;
        EXPECT_EQ(d.m, e.m) << c;
        EXPECT_EQ(d.digits, e.digits) << c;
        EXPECT_EQ(d.scale, e.scale) << c;
        EXPECT_EQ(d.neg, e.neg) << c;
        EXPECT_EQ(d.frac, e.frac) << c;
        double got = 0;
        if (!sheetexact(d, d.scale, &got)) continue;
        ASSERT_EQ(std::signbit(got), std::signbit(want)) << c;
        ASSERT_EQ(got, want) << c;
        sheetcoldf counted, reader;
        sheetcount(&counted, {c.data(), c.size()}, &d, false);
        checktype(&reader, {c.data(), c.size()}, false);
        ASSERT_EQ(counted.num, reader.num) << c;
        ASSERT_EQ(counted.len, reader.len) << c;
    }
}
