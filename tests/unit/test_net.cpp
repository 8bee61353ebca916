// The network subsystem's inner machinery: the path utilities, the checksum against a plain
// byte-at-a-time CRC, Base64, the small streams and their line ends, writeability and locks,
// the package and table-of-contents readers under random input, uninstallation from a tracking
// file, and Break and time-outs during a transfer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/files/fileio.h"
#include "engine/files/kvcopy.h"
#include "engine/files/urlpath.h"
#include "engine/net/cksum.h"
#include "engine/net/netsite.h"
#include "engine/net/pkgfile.h"
#include "engine/net/stsio.h"
#include "engine/net/trkfile.h"
#include "engine/net/webget.h"
#include "files.h"
#include "harness.h"

using namespace dorir;

namespace {

std::string slurp(const std::string& p) { return testkit::readfile(p); }
bool exists(const std::string& p) { return testkit::pathexists(p); }

// A fresh directory under the scratch directory.
std::string freshdir(const std::string& name) {
    // Emptied first, so leftovers of an earlier run cannot change what a test finds;
    // WriteabilityAndLocks counts the files in such a directory and expects exactly nine.
    std::string d = testkit::scratchdir() + "/" + name;
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

}  // namespace

TEST(NetPaths, SuffixesAndNames) {
    testkit::boot();
    // A dot at the start of the name, or one standing before a later separator, begins no suffix.
    // The length limit cuts in too: with a limit of 10, ".abcdefgh" (nine characters with its dot)
    // is returned, while ".abcdefghij" (eleven) gives the empty string.
    struct {
        const char* name;
        int maxlen;
        const char* suffix;
    } suffixes[] = {{"a.b", 10, ".b"},         {".profile", 10, ""},       {"dir.d/file", 10, ""},
                    {"x.abcdefghij", 10, ""},  {"x.abcdefgh", 10, ".abcdefgh"}, {"a:b.c\\d", 10, ""},
                    {"h.kvhlp", 8, ".kvhlp"},  {"a", 10, ""}};
    for (const auto& c : suffixes) EXPECT_EQ(pathgetsuffix(c.name, c.maxlen), c.suffix) << c.name;
    // One suffix goes at a time, so "x.tar.gz" keeps its ".tar"; a dot in a directory name is left
    // alone.
    struct {
        const char* in;
        const char* out;
    } rm[] = {{"a/b.c/d", "a/b.c/d"}, {"x.tar.gz", "x.tar"}, {".profile", ".profile"}, {"a:b.c", "a:b"}};
    for (const auto& c : rm) EXPECT_EQ(pathrmsuffix(c.in), c.out) << c.in;
    // The folder is the first letter with its case kept, except that a .style file goes to
    // "style". The tracking test places its files with this same function.
    EXPECT_EQ(pathgetadosubdir("mycmd.ado"), "m");
    EXPECT_EQ(pathgetadosubdir("mystyle.style"), "style");
    EXPECT_EQ(pathgetadosubdir("Xcmd.ado"), "X");
    EXPECT_STREQ(pathbasename("a/b\\c:d.ado"), "d.ado");
    EXPECT_STREQ(pathbasename("plain"), "plain");
    EXPECT_STREQ(pathbasename(""), "");
    struct {
        const char* name;
        bool url;
    } urls[] = {{"http://h/x", true}, {"x-y2://h", true}, {"://x", false}, {"c:\\x", false},
                {"a.b://x", false},   {"http:/x", false}};
    for (const auto& c : urls) EXPECT_EQ(pathisurl(c.name), c.url) << c.name;
    EXPECT_FALSE(pathisurl(nullptr));
    EXPECT_TRUE(pathisabs("/x"));
    EXPECT_FALSE(pathisabs(":x"));  // the terminal program takes only "/"
    EXPECT_TRUE(pathkorvisuffix("a.plugin"));
    EXPECT_FALSE(pathkorvisuffix("a.ADO"));
    EXPECT_TRUE(pathasciisuffix("a.csv"));
}

TEST(NetPaths, SplitAndJoin) {
    testkit::boot();
    struct {
        const char* path;
        const char* dir;
        const char* file;
    } splits[] = {{"http://h:1", "http://h:1", ""},
                  {"http://h:1/", "http://h:1", ""},
                  {"http://h/a/b.pkg", "http://h/a", "b.pkg"},
                  {"http://h/a/", "http://h", "a"},
                  {"a:b\\c", "a/b", "c"},
                  {"file.ado", "", "file.ado"},
                  {"/", "/", ""},
                  {"/tmp", "/tmp", "tmp"},
                  {"/a/b/", "/a", "b"},
                  {"", "", ""}};
    for (const auto& c : splits) {
        std::string d, f;
        pathsplit(c.path, &d, &f);
        EXPECT_EQ(d, c.dir) << c.path;
        EXPECT_EQ(f, c.file) << c.path;
    }
    // Each leading ".." of the file takes one element off the end of the directory: "a/b/c" with
    // "../../x" loses "c", then "b", and gives "a/x". A separator on both sides of the joint is
    // written once.
    struct {
        const char* dir;
        const char* file;
        const char* out;
    } joins[] = {{"a/b/c", "../../x", "a/x"},
                 {"abc", "../x", "x"},
                 {"a/", "/x", "a/x"},
                 {"http://h/site", "sub\\f.pkg", "http://h/site/sub/f.pkg"},
                 {"http://h:8080/site/", "../../x.ado", "http://h/x.ado"},  // the port is lost
                 {"", "f", "f"},
                 {"d", "", "d"},
                 {"a:", "f", "a:/f"}};  // the terminal program joins after anything but "/"
    for (const auto& c : joins) EXPECT_EQ(pathjoin(c.dir, c.file), c.out) << c.dir << " + " << c.file;
    EXPECT_EQ(pathjoin(nullptr, "f"), "f");
    EXPECT_EQ(pathjoin("d", nullptr), "d");
    EXPECT_EQ(pathjoin(nullptr, nullptr), "");
    {
        // With dorir_console at 0 other rules hold: ":" already ends a directory, so no "/" is put
        // after "a:", ":x" counts as absolute, and "/tmp" comes back as a directory with an empty
        // file name.
        keep<u8> gui(dorir_console, u8{0});
        EXPECT_EQ(pathjoin("a:", "f"), "a:f");
        std::string d, f;
        pathsplit("/tmp", &d, &f);
        EXPECT_EQ(d, "/tmp");
        EXPECT_EQ(f, "");
        pathsplit("/", &d, &f);
        EXPECT_EQ(d, "");
        EXPECT_TRUE(pathisabs(":x"));
    }
    // a name that may lead out of the folder it is joined to: a ".." element between any
    // separators, wherever it stands; dots inside an element, and a leading separator, do not
    struct {
        const char* name;
        bool climbs;
    } climbs[] = {{"../x", true},   {"a/../../b", true}, {"a\\..\\b", true}, {"a:..:b", true}, {"a/..", true},
                  {"..", true},     {"...", false},      {"..a/b", false},    {"a../b", false}, {"a/./b", false},
                  {"/x", false},    {"http://h/x", false}, {"", false}};
    for (const auto& c : climbs) EXPECT_EQ(pathclimbs(c.name), c.climbs) << c.name;
    // an address leaving its site is told apart
    EXPECT_TRUE(sameorigin("http://h:8080/site/", "http://H:8080/site/x.ado"));
    EXPECT_FALSE(sameorigin("http://h:8080/site/", pathjoin("http://h:8080/site/", "../../x.ado")));
    // The scheme belongs to the origin, so the same host under https is a different site.
    EXPECT_FALSE(sameorigin("http://h/site", "https://h/site/x"));
    // Two local paths count as one origin even though their directories differ.
    EXPECT_TRUE(sameorigin("/local/site", "/local/x"));
}

TEST(NetPaths, SiteWordsAndNameRules) {
    testkit::boot();
    ::setenv("DORIR_HOME_SITE", "http://home.test/dl", 1);
    // The word is replaced where it stands alone or ends at a "/", and an opening quote in front
    // of it is dropped. "DORIRX" merely begins with it and stays as it is.
    struct {
        const char* in;
        const char* out;
    } words[] = {{"DORIR", "http://home.test/dl"}, {"\"DORIR", "http://home.test/dl"},
                 {"DORIR/x", "http://home.test/dl/x"}, {"DORIRX", "DORIRX"}, {"KORVIX", "KORVIX"}};
    for (const auto& c : words) {
        std::string s = c.in;
        subkorvi(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
    ::unsetenv("DORIR_HOME_SITE");
    std::string cd = "CD";
    // A result of 0 goes with a name rewritten in place; the other word below is refused with 603,
    // even behind an opening quote.
    EXPECT_EQ(subcd(cd, 0), 0);
    EXPECT_EQ(cd, "/mnt/cdrom");
    std::string dk = "\"DISKETTE";
    EXPECT_EQ(subdiskette(dk, 1), 603);
    // The extension is added where no suffix is seen. In "a.b" the dot after a single letter does
    // not count, so it becomes "a.b.pkg", while "abc.x" stays; the closing dot of "ab." is removed
    // and nothing added, and a dot in the directory part is ignored.
    struct {
        const char* in;
        const char* out;
    } sfx[] = {{"a.b", "a.b.pkg"}, {"abc.x", "abc.x"}, {"ab", "ab.pkg"}, {"ab.", "ab"}, {"d.x/ab", "d.x/ab.pkg"}};
    for (const auto& c : sfx) {
        std::string s = c.in;
        suffixfilename(s, ".pkg");
        EXPECT_EQ(s, c.out) << c.in;
    }
    std::string out;
    // Both an overlong name and an absolute one give 198; an opening quote is stripped from a good
    // one.
    EXPECT_EQ(subnamecpy(out, std::string(80, 'a')), 198);
    EXPECT_EQ(subnamecpy(out, "/abs"), 198);
    EXPECT_EQ(subnamecpy(out, "\"ok"), 0);
    EXPECT_EQ(out, "ok");
    keep<bool> net(isnetorado, true);
    testkit::printed();
    // The limit lies between 498 characters, accepted below, and 499, refused here. The message
    // shortens the name to 19 characters, three dots and 15 more.
    EXPECT_EQ(fnamecpy(out, std::string(499, 'b')), 198);
    EXPECT_TRUE(testkit::contains(testkit::printed(),
                                  "The file or URL specified, " + std::string(19, 'b') + "..." + std::string(15, 'b') +
                                      ", is invalid"));
    EXPECT_EQ(fnamecpy(out, std::string(498, 'b')), 0);
}

TEST(NetChecksum, AgreesWithTheByteAtATimeCrc) {
    // the plain form of POSIX cksum, one byte at a time
    auto plain = [](const std::string& s) {
        // The byte enters at the top of the register and eight shifts follow, each folding in the
        // polynomial when a one bit falls out. Taking the byte as unsigned keeps values from 0x80
        // up from spreading their sign over the register.
        auto step = [](u32 reg, unsigned char b) {
            reg ^= u32{b} << 24;
            for (int i = 0; i < 8; i++) reg = (reg & 0x80000000u) ? (reg << 1) ^ 0x04C11DB7u : reg << 1;
            return reg;
        };
        u32 reg = 0;
        for (unsigned char c : s) reg = step(reg, c);
        // The length is fed in after the data, low byte first and without leading zero bytes:
        // 70000 is 0x11170 and adds 0x70, 0x11, 0x01. An empty string adds nothing, so the
        // register stays 0 and its complement is the 4294967295 expected below.
        for (size_t n = s.size(); n; n >>= 8) reg = step(reg, static_cast<unsigned char>(n & 0xff));
        return ~reg;
    };
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // The lengths lie on both sides of 8, 256 and 16384, so that a slip at the edge of a word, a
    // table or a block would show.
    for (size_t len : {0u, 1u, 7u, 8u, 9u, 255u, 256u, 16383u, 16384u, 16385u, 70000u}) {
        std::string s(len, '\0');
        for (char& c : s) c = static_cast<char>(rng());
        cksumdf r = cksum_of(s.data(), s.size());
        EXPECT_EQ(r.checksum, plain(s)) << len;
        EXPECT_EQ(r.length, len);
        EXPECT_EQ(r.version, 1u);
    }
    EXPECT_EQ(cksum_of("", 0).checksum, 4294967295u);
    EXPECT_EQ(cksum_of("123456789", 9).checksum, 930766865u);  // what POSIX cksum prints
    EXPECT_EQ(cksum_of("a", 1).checksum, 1220704766u);
    // a .sum of another version never disagrees; version 1 compares length and checksum
    cksumdf c{1, 5, 3};
    // The result is true when the two disagree; here length and checksum both differ, but so does
    // the version, and that settles it.
    EXPECT_FALSE(comparecksum(c, {2, 9, 9}));
    EXPECT_TRUE(comparecksum(c, {1, 5, 4}));
    EXPECT_TRUE(comparecksum(c, {1, 6, 3}));
    EXPECT_FALSE(comparecksum(c, {1, 5, 3}));
    // Without a period the answer is index 0, the start of the name; otherwise it is the index of
    // the dot.
    EXPECT_EQ(findperiodorstart("readme"), 0u);
    EXPECT_EQ(findperiodorstart("data.dta"), 4u);
}

TEST(NetClient, Base64AndUserAgent) {
    // The input is a std::string because the last case holds a zero byte and needs its length of 2
    // given; from a plain literal it would end before its first byte. The case "\xff\xfe" shows
    // that high bytes are taken as unsigned: the six-bit groups 63, 63 and 56 give "//4" and one
    // "=".
    struct {
        std::string in;
        const char* out;
    } cases[] = {{"", ""},         {"a", "YQ=="},         {"ab", "YWI="},
                 {"abc", "YWJj"},  {":", "Og=="},         {"bob:s3cret", "Ym9iOnMzY3JldA=="},
                 {"\xff\xfe", "//4="}, {std::string("\x00\x80", 2), "AIA="}};
    for (const auto& c : cases) EXPECT_EQ(uucodeit(c.in), c.out);
    keep<u8> console(dorir_console, u8{1});
    // The text is a complete header line, with its own CR LF at the end.
    EXPECT_EQ(GetPlatformUserAgent(), "User-Agent: Dorir/WX 10.1 (822.10.1.559) on OS X X86-64\r\n");
}

TEST(NetStreams, LineEnds) {
    testkit::boot();
    // "\r\n" and "\n\r" each end one line, but "\r\r" ends two, which yields the empty fourth
    // line. The last line has no line end in the file and is still delivered with one.
    const std::string f = testkit::writefile("le.txt", "a\r\nb\n\rc\r\rlast");
    stsiodf s;
    ASSERT_EQ(stsio_open(s, f.c_str(), 1, 0), 0);
    // The calls take no size, so the buffer must hold what they may write: a cut line fills 199
    // characters and the closing zero.
    char buf[200];
    std::vector<std::string> lines;
    int n;
    while ((n = stsio_read(s, buf)) > 0) lines.push_back(buf);
    // The loop would also stop on a negative result; 0 shows that it was the end of the file.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"a\n", "b\n", "c\n", "\n", "last\n"}));
    // Counted by hand: 3 for "a" and its pair, 3 for "b" and its pair, 1 for "c", 2 for the two
    // CRs and 4 for "last".
    EXPECT_EQ(s.count, 13u);  // every byte consumed, line ends included
    EXPECT_EQ(stsio_write(s, "x"), -1);  // not open for writing
    EXPECT_EQ(stsio_close(s), 0);
    EXPECT_EQ(slurp(f), "a\r\nb\n\rc\r\rlast");

    // a line longer than the buffer is cut, its rest skipped
    const std::string g = testkit::writefile("long.txt", std::string(450, 'x') + "\nnext\n");
    ASSERT_EQ(stsio_open(s, g.c_str(), 1, 0), 0);
    // Here 2 reports a line that was cut, 1 a whole line and 0 the end of the file. Unlike
    // stsio_read, this call delivers the line without its line end.
    EXPECT_EQ(stsio_get(s, buf), 2);
    EXPECT_EQ(std::string(buf), std::string(199, 'x'));
    EXPECT_EQ(stsio_get(s, buf), 1);
    EXPECT_STREQ(buf, "next");
    EXPECT_EQ(stsio_get(s, buf), 0);
    stsio_close(s);

    // the text copy writes local line ends and never over an existing file
    const std::string to = testkit::scratchdir() + "/copied.txt";
    ::unlink(to.c_str());
    EXPECT_EQ(copytextfile(f.c_str(), to.c_str(), 0), 0);
    EXPECT_EQ(slurp(to), "a\nb\nc\n\nlast\n");
    // 603 means the target is already there, 601 below that the source is missing.
    EXPECT_EQ(copytextfile(f.c_str(), to.c_str(), 0), 603);
    EXPECT_EQ(copytextfile((testkit::scratchdir() + "/none").c_str(), (to + "2").c_str(), 0), 601);
    // mode 3 appends to an existing file only
    EXPECT_EQ(stsio_open(s, (testkit::scratchdir() + "/none").c_str(), 3, 0), 1);
    ASSERT_EQ(stsio_open(s, to.c_str(), 3, 0), 0);
    EXPECT_EQ(write_line(s, "more"), 0);
    EXPECT_EQ(stsio_close(s), 0);
    EXPECT_EQ(slurp(to), "a\nb\nc\n\nlast\nmore\n");
}

TEST(NetStreams, WriteabilityAndLocks) {
    testkit::boot();
    const std::string d = freshdir("wl");
    // These names are taken before the probe is made, so the count below would reveal both a probe
    // left behind and a file lost to it.
    for (int i = 1; i <= 9; i++) testkit::writefile("wl/empty" + std::to_string(i), "kept");
    EXPECT_EQ(dirwriteable(d.c_str(), 0), 0);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(d)) files += e.is_regular_file();
    EXPECT_EQ(files, 9);  // the probe is gone, the others untouched
    EXPECT_EQ(dirwriteable("/nonexistent/dir", 0), 603);

    // The lock is the mere presence of a file named "locked" in the directory. A second call finds
    // it, returns 689 and leaves it alone; the tracking test writes the same file by hand to play
    // another installation.
    EXPECT_EQ(lockdir(d.c_str(), 0), 0);
    EXPECT_EQ(slurp(d + "/locked"), "locked");
    testkit::printed();
    EXPECT_EQ(lockdir(d.c_str(), 0), 689);
    EXPECT_TRUE(testkit::contains(testkit::printed(), "being updated by another user or process"));
    EXPECT_EQ(slurp(d + "/locked"), "locked");
    unlockdir(d.c_str());
    EXPECT_FALSE(exists(d + "/locked"));
    // with create, a missing directory is made
    const std::string made = d + "/made";
    EXPECT_EQ(lockdir(made.c_str(), 1), 0);
    unlockdir(made.c_str());

    const std::string a = testkit::writefile("wl/a", "A"), b = testkit::writefile("wl/b", "B");
    // With 0 as third argument an existing target gives 699 and both files stay; with 1 the target
    // is replaced.
    EXPECT_EQ(renamefile(a.c_str(), b.c_str(), 0, 0), 699);  // the terminal program never overwrites
    EXPECT_EQ(renamefile(a.c_str(), b.c_str(), 1, 0), 0);
    EXPECT_EQ(slurp(b), "A");
}

TEST(NetFiles, PackageAndTocReaders) {
    testkit::boot();
    auto readpkg = [](const std::string& text, pkgdescdf& p) {
        const std::string f = testkit::writefile("p.pkg", text);
        stsiodf s;
        stsio_open(s, f.c_str(), 1, 0);
        // One description serves all the texts below, so it is cleared here and the lists of an
        // earlier text cannot pass for those of this one.
        p = pkgdescdf{};
        return loadpkgfile_u(p, s, 0);
    };
    pkgdescdf p;
    // The "e" line ends the package with 0, and the "f" line after it is not taken up.
    EXPECT_EQ(readpkg("v 2\nd Title\nd   indented\nf a.ado\nf a.kvhlp\nf data.dta\nF readme.txt\n"
                      "g OSX.X8664 x_mac.plugin x.plugin\ng WIN64 x_win.plugin x.plugin\nh x.plugin\n"
                      "\tf\ttabbed.ado\ne\nf after.ado\n",
                      p),
              0);
    EXPECT_EQ(p.version, 2);
    EXPECT_EQ(p.desc, (std::vector<std::string>{"Title", "  indented", " f tabbed.ado"}));  // a line is what its first character says
    EXPECT_EQ(p.files, (std::vector<std::string>{"a.ado", "a.kvhlp", "data.dta", "readme.txt", "x.plugin"}));
    // A lower-case "f" gives 1 to the ado and help files and 0 to data.dta; the capital "F" gives
    // 1 to readme.txt, whatever its suffix.
    EXPECT_EQ(p.kinds, (std::vector<u8>{1, 1, 0, 1, 1}));
    // Both "g" lines lead to x.plugin, but one entry results, from the line for this platform. Its
    // source keeps the name on the site, which differs from the name it is installed under.
    EXPECT_EQ(p.sources[4], "x_mac.plugin");
    // The "h" line demands a file that some "g" line must have supplied. With a line for another
    // platform alone it is missing, hence 601.
    EXPECT_EQ(readpkg("g WIN64 x_win.plugin x.plugin\nh x.plugin\n", p), 601);
    EXPECT_EQ(readpkg("v 4\n", p), 610);
    EXPECT_EQ(readpkg("g OSX.X8664\n", p), 641);
    EXPECT_EQ(readpkg("d only\n", p), -1);  // the end of the file ends it too

    // Unlike readpkg, this does not clear its target: that no entries remain after the "OFF" text,
    // although the call before left 150, shows that the reader starts afresh.
    auto readtoc = [](const std::string& text, tocdf& t) {
        const std::string f = testkit::writefile("dorir.toc", text);
        stsiodf s;
        stsio_open(s, f.c_str(), 1, 0);
        return loadtocfile_u(t, s);
    };
    tocdf t;
    std::string many;
    for (int i = 0; i < 160; i++) many += "p pkg" + std::to_string(i) + " text\n";
    EXPECT_EQ(readtoc("d   indented  \n" + many, t), 0);
    // Of the 160 entries offered the first 150 are kept; the surplus is dropped without an error.
    EXPECT_EQ(t.nentries(), 150);
    // Blanks are trimmed at both ends here, whereas the package reader kept the indentation of its
    // "d" lines.
    EXPECT_EQ(t.desc[0], "indented");
    EXPECT_EQ(readtoc("OFF\np a b\n", t), 0);
    EXPECT_EQ(t.off, 1);
    EXPECT_EQ(t.nentries(), 0);
    // Quotes hold a target with a blank together as one word; what follows it is the text.
    EXPECT_EQ(readtoc("l name \"a target\" its text\n", t), 0);
    EXPECT_EQ(t.linknames[0], "name");
    EXPECT_EQ(t.names[0], "a target");
    EXPECT_EQ(t.texts[0], "its text");
    EXPECT_EQ(readtoc("v 9\n", t), 610);
}

TEST(NetFiles, ReadersSurviveRandomInput) {
    testkit::boot();
    std::mt19937 rng(44);
    const std::string seeds[] = {"v 3\nd t\nf a.ado\nF b\ng OSX.X8664 s i\nh i\ne\n", "p a b\nt c d\nl e f g\nd x\nOFF\n"};
    // Mostly letters that begin a line in the two formats, with separators, quotes and line ends,
    // so that many edits give lines the readers will act on. Picks use the size less one, which
    // leaves out the closing zero.
    const char alphabet[] = "vdfFgGhepltSNDU* \t\r\n\"./\\:OSX.X8664ab";
    for (int trial = 0; trial < 400; trial++) {
        std::string text = seeds[trial % 2];
        int edits = 1 + static_cast<int>(rng() % 40);
        for (int e = 0; e < edits; e++) {
            // Erasures can empty the text, and a remainder by a size of zero would be undefined.
            size_t at = text.empty() ? 0 : rng() % text.size();
            switch (rng() % 4) {
            case 0: text.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
            case 1: if (!text.empty()) text.erase(at, 1); break;
            case 2: text.insert(at, std::string(rng() % 400, alphabet[rng() % (sizeof alphabet - 1)])); break;
            // Any byte may come in here, zero and those above 0x7f included.
            default: text.insert(at, 1, static_cast<char>(rng())); break;
            }
        }
        // A single line of 20000 characters, far longer than the line buffer; it falls on even
        // trials and so always follows the package text.
        if (trial % 50 == 0) text += std::string(20000, 'f') + "\n";
        const std::string f = testkit::writefile("fuzz.txt", text);
        // Modes 0 and 1 are handed to the package reader as its last argument; 2 selects the
        // contents reader.
        for (int mode = 0; mode < 3; mode++) {
            stsiodf s;
            ASSERT_EQ(stsio_open(s, f.c_str(), 1, 0), 0);
            if (mode == 2) {
                tocdf t;
                loadtocfile_u(t, s);
                EXPECT_LE(t.nentries(), TOC_MAXENTRIES);
                EXPECT_LE(static_cast<int>(t.desc.size()), TOC_MAXDESC);
                EXPECT_LT(t.poolused, TOC_POOL);
            } else {
                pkgdescdf p;
                // Each 0 is one package read, so the loop goes on to the next; the end of the file
                // or an error gives another value and ends it.
                while (loadpkgfile_u(p, s, mode) == 0) {
                    EXPECT_LE(p.nfiles(), PKG_MAXFILES);
                    EXPECT_LE(p.ndesc(), PKG_MAXDESC);
                }
                // Checked again after the loop, since the call that failed may have filled part of
                // the description before it gave up.
                EXPECT_LE(p.nfiles(), PKG_MAXFILES);
                EXPECT_LT(p.poolused, PKG_POOL);
            }
        }
    }
    testkit::printed();
}

// Three packages are recorded, two of them sharing a file, and a foreign entry is appended by
// hand. Removing that entry, then b, must delete just the files inside the directory that no other
// entry lists. The later checks depend on the state this leaves: positions have moved up,
// installation numbers have not.
TEST(NetTracking, InstallRecordsAndUninstallRemovesOnlyItsOwnFiles) {
    testkit::boot();
    const std::string d = freshdir("trk"), outside = freshdir("trkout");
    auto pkg = [](const std::string& name, std::vector<std::string> files) {
        pkgdescdf p;
        p.site = "http://h/site";
        p.name = name;
        p.date = " 5 Dec 2026";
        p.desc = {name + " title"};
        // The four lists run in parallel, one element per file, and must stay equally long.
        for (auto& f : files) {
            p.files.push_back(f);
            p.sources.push_back("");
            p.kinds.push_back(1);
            p.status.push_back(-1);
        }
        return p;
    };
    pkgdescdf a = pkg("a.pkg", {"a.ado", "shared.ado"}), b = pkg("b.pkg", {"b.ado", "shared.ado"}),
              c = pkg("c.pkg", {"c.ado"});
    // Pointers, because addtotrk writes the installation number into the description it is given,
    // as the check of c.uid shows.
    for (pkgdescdf* p : {&a, &b, &c}) {
        for (auto& f : p->files) testkit::writefile("trk/" + pathgetadosubdir(f.c_str()) + "/" + f, f);
        ASSERT_EQ(addtotrk(d.c_str(), *p), 0);
    }
    EXPECT_EQ(c.uid, 3);
    int uid = 0;
    EXPECT_EQ(getcuruid(&uid, d.c_str()), 0);
    EXPECT_EQ(uid, 3);
    const std::string before = slurp(d + "/dorir.trk");
    // The first line holds the last installation number in eight digits; with "* " and the line
    // end that makes 11 characters.
    EXPECT_EQ(before.substr(0, 11), "* 00000003\n");
    // File lines carry the subfolder, "b/b.ado" rather than "b.ado". The two blanks after "D" are
    // the separator and the one the date itself begins with.
    EXPECT_NE(before.find("S http://h/site\nN b.pkg\nD  5 Dec 2026\nU 2\nd b.pkg title\nf b/b.ado\nf s/shared.ado\ne\n"),
              std::string::npos);

    // an entry written by someone else naming files outside the directory
    testkit::writefile("trkout/victim.ado", "keep");
    {
        std::ofstream out(d + "/dorir.trk", std::ios::app | std::ios::binary);
        // Three ways out of the directory: a leading "..", an absolute path, and ".." elements
        // behind a harmless first folder. The fourth file lies inside but belongs to b.
        out << "S x\nN evil.pkg\nD x\nU 9\nf ../trkout/victim.ado\nf " << outside << "/victim.ado\nf s/../../trkout/victim.ado\n"
            << "f b/b.ado\ne\n";
    }
    // the lock keeps uninstallation out while another installation runs
    pkgdescdf found;
    pkgiddf crit;
    crit.name = "evil.pkg";
    ASSERT_EQ(loadpkgfromtrkfile(found, crit, d.c_str()), 0);
    testkit::writefile("trk/locked", "locked");
    EXPECT_EQ(rmcomponents(found, d.c_str()), 689);
    ::unlink((d + "/locked").c_str());
    // Files that must not be touched are passed over and do not make the removal fail.
    EXPECT_EQ(rmcomponents(found, d.c_str()), 0);
    EXPECT_EQ(slurp(outside + "/victim.ado"), "keep");
    EXPECT_TRUE(exists(d + "/b/b.ado"));  // b's entry still lists it

    crit = pkgiddf{};
    crit.name = "b.pkg";
    ASSERT_EQ(loadpkgfromtrkfile(found, crit, d.c_str()), 0);
    EXPECT_EQ(found.seqno, 2);
    // Taken just before the removal, because backup.trk must afterwards hold the tracking file as
    // it stood then.
    const std::string prev = slurp(d + "/dorir.trk");
    EXPECT_EQ(rmcomponents(found, d.c_str()), 0);
    EXPECT_FALSE(exists(d + "/b/b.ado"));
    EXPECT_TRUE(exists(d + "/s/shared.ado"));  // a still lists it
    EXPECT_TRUE(exists(d + "/a/a.ado"));
    EXPECT_FALSE(exists(d + "/locked"));
    const std::string after = slurp(d + "/dorir.trk");
    // The count does not go down with b, so its number 2 is not given out again; nor did the
    // hand-written 9 raise it. The next package therefore gets 4, which is looked up below.
    EXPECT_EQ(after.substr(0, 11), "* 00000003\n");
    EXPECT_NE(after.find("U 1\n"), std::string::npos);
    EXPECT_EQ(after.find("U 2\n"), std::string::npos);
    EXPECT_NE(after.find("U 3\n"), std::string::npos);
    EXPECT_EQ(slurp(d + "/backup.trk"), prev);

    // criteria: by position, by installation number, ambiguous names
    pkgdescdf a2 = pkg("a.pkg", {"a2.ado"});
    // With another site there are two packages named a.pkg, which makes the name ambiguous.
    a2.site = "http://other/site";
    ASSERT_EQ(addtotrk(d.c_str(), a2), 0);
    crit = pkgiddf{};
    // Case is ignored, so this matches both entries. The code 111 also stands for no match, as
    // position 99 shows below; the message tells them apart.
    crit.name = "A.PKG";
    testkit::printed();
    EXPECT_EQ(loadpkgfromtrkfile(found, crit, d.c_str()), 111);
    EXPECT_TRUE(testkit::contains(testkit::printed(), "criterion matches more than one package"));
    crit = pkgiddf{};
    crit.uid = 4;
    ASSERT_EQ(loadpkgfromtrkfile(found, crit, d.c_str()), 0);
    EXPECT_EQ(found.site, "http://other/site");
    crit = pkgiddf{};
    // The position counts the entries now in the file: with b gone, c is second although its
    // installation number is 3.
    crit.seqno = 2;
    ASSERT_EQ(loadpkgfromtrkfile(found, crit, d.c_str()), 0);
    EXPECT_EQ(found.name, "c.pkg");
    crit.seqno = 99;
    EXPECT_EQ(loadpkgfromtrkfile(found, crit, d.c_str()), 111);
    EXPECT_TRUE(anypkgmatch(found, ""));
    // a tracking file with CR line ends reads the same
    std::string cr = slurp(d + "/dorir.trk");
    for (char& ch : cr)
        if (ch == '\n') ch = '\r';
    {
        std::ofstream out(d + "/dorir.trk", std::ios::binary | std::ios::trunc);
        out << cr;
    }
    crit = pkgiddf{};
    crit.uid = 4;
    ASSERT_EQ(loadpkgfromtrkfile(found, crit, d.c_str()), 0);
    // The subfolder comes from the tracking file; the description that was recorded named plain
    // "a2.ado".
    EXPECT_EQ(found.files, (std::vector<std::string>{"a/a2.ado"}));
}

namespace {

// Setting the flag is all that is done inside the signal handler; the transfer has to notice it by
// itself.
void onalarm(int) { stopflag = 1; }

// A listening socket that accepts nothing and answers nothing; its port.
struct muteserver {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    muteserver() {
        // The port is left at zero, so the system picks a free one and getsockname below reads
        // back which. Since the socket listens, the kernel completes a connection without any
        // accept, and the client gets as far as waiting for a reply.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~muteserver() { ::close(fd); }
};

}  // namespace

TEST(NetClient, BreakAndTimeOutEndATransfer) {
    testkit::boot();
    muteserver mute;
    const std::string url = "http://127.0.0.1:" + std::to_string(mute.port) + "/x";
    const std::string to = testkit::scratchdir() + "/mute.out";
    ::unlink(to.c_str());
    // Break, as the interrupt signal delivers it, during the wait for the reply
    struct sigaction sa {}, old{};
    // The flags stay zero, without SA_RESTART, so a blocking wait hit by the signal can return
    // early instead of being resumed.
    sa.sa_handler = onalarm;
    ::sigaction(SIGALRM, &sa, &old);
    const auto start = std::chrono::steady_clock::now();
    ::alarm(1);
    // Break gives 1, the time-out below 2, so a caller can tell them apart.
    EXPECT_EQ(kv_copyfile(url.c_str(), to.c_str(), KV_NOMSG), 1);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::sigaction(SIGALRM, &old, nullptr);
    // Left raised, the flag would end the second transfer as a Break before the time-out could be
    // seen.
    stopflag = 0;
    EXPECT_LT(secs, 5.0);
    // An aborted transfer must leave no empty or partial target behind.
    EXPECT_FALSE(exists(to));
    // the read time-out
    keep<int> rt(readtimeout, 1);
    EXPECT_EQ(kv_copyfile(url.c_str(), to.c_str(), KV_NOMSG), 2);
    EXPECT_FALSE(exists(to));
}
