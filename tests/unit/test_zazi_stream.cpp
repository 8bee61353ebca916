// The zazi stream and its rendered pieces: attributes of colours, fonts and underlining, links
// and tags of the line record, the header line, held directives, the more prompt, flushing and
// suspended delivery, plain-text feeding, the old help format and the log sets of a stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/kernel/kernel.h"
#include "files.h"
#include "render.h"

using testkit::Link;
using testkit::Piece;
using testkit::render;
using testkit::Stream;
using Lines = std::vector<std::string>;
using Pieces = std::vector<Piece>;
using Links = std::vector<Link>;

using testkit::rep;

namespace {

testkit::Line one(const std::string& zazi, int ulok = 0) {
    Stream s(79, ulok);
    s.send(zazi);
    EXPECT_EQ(s.col.lines.size(), 1u) << zazi;
    return s.col.lines.empty() ? testkit::Line{} : s.col.lines[0];
}

// A temporary file that is removed at the end of the test.
struct TmpFile {
    std::string path;
    int fd;
    TmpFile() {
        fd = testkit::scratchfile("stream", &path);
    }
    ~TmpFile() {
        ::close(fd);
        ::unlink(path.c_str());
    }
    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

}  // namespace

TEST(ZaziPieces, ColoursFontsAndUnderlining) {
    struct Case {
        std::string zazi;
        std::string text;
        Pieces pieces;
    };
    const Case cases[] = {
        {"{res:a}{err:b}c{bf:d}{it:e}{ul:f}{hi:g}{inp:h}\n", "abcdefgh",
         {{0, 1, 1}, {1, 2, 4}, {2, 3, 2}, {3, 4, 18}, {4, 5, 10}, {5, 6, 34}, {6, 7, 7}, {7, 8, 5}}},
        {"{err:x}y\n", "xy", {{0, 1, 4}, {1, 2, 2}}},
        {"{res}ab{txt}c{reset}d\n", "abcd", {{0, 2, 1}, {2, 4, 2}}},
        {"{bf}{red}a{sf}b{ul on}c{ul off}d\n", "abcd", {{0, 1, 20}, {1, 2, 4}, {2, 3, 36}, {3, 4, 4}}},
        {"a{hline 2}b\n", "a--b", {{0, 1, 2}, {1, 3, 130}, {3, 4, 2}}},
        {"{cmdab:des:cribe}\n", "describe", {{0, 3, 7}, {3, 8, 2}}},
        {"{cmd:regress} {it:x}\n", "regress x", {{0, 7, 7}, {7, 8, 2}, {8, 9, 10}}},
        {"{opt by(varlist)}\n", "by(varlist)", {{0, 3, 7}, {3, 10, 10}, {10, 11, 7}}},
        {"{title:Ab}\n", "Ab", {{0, 2, 18}}},
        {"\n", "", {{0, 0, 2}}},
    };
    for (const Case& c : cases) {
        Stream s;
        s.send(c.zazi);
        ASSERT_GE(s.col.lines.size(), 1u) << c.zazi;
        EXPECT_EQ(s.col.lines[0].text, c.text) << c.zazi;
        EXPECT_EQ(s.col.lines[0].pieces, c.pieces) << c.zazi;
    }
}

TEST(ZaziPieces, UnderliningReceivers) {
    // With underlining the abbreviation is underlined and the rest keeps colour 7.
    EXPECT_EQ(one("{cmdab:des:cribe}\n", 1).pieces, (Pieces{{0, 3, 39}, {3, 8, 7}}));
    EXPECT_EQ(one("{cmdab:all}\n", 1).pieces, (Pieces{{0, 3, 7}}));
    EXPECT_EQ(one("{cmdab:all}\n", 0).pieces, (Pieces{{0, 3, 7}}));
    // A title is bold and underlined on one line.
    EXPECT_EQ(one("{title:Results}\n", 1).pieces, (Pieces{{0, 7, 50}}));
    // The dashes under a title are line-drawing characters.
    Stream s;
    s.send("{title:Results}\n");
    ASSERT_EQ(s.col.lines.size(), 2u);
    EXPECT_EQ(s.col.lines[1].pieces, (Pieces{{0, 7, 130}}));
}

TEST(ZaziPieces, LinksInTheRecord) {
    testkit::Line l = one("see {help regress:linear regression} now\n");
    EXPECT_EQ(l.links, (Links{{4, 21, 12, "regress"}}));
    EXPECT_EQ(l.pieces, (Pieces{{0, 4, 2}, {4, 21, 6}, {21, 25, 2}}));
    // Without text the argument is the text.
    EXPECT_EQ(one("{help regress}\n").links, (Links{{0, 7, 12, "regress"}}));
    // helpb is stored as a help link, drawn bold.
    l = one("{helpb x:y}\n");
    EXPECT_EQ(l.links, (Links{{0, 1, 12, "x"}}));
    EXPECT_EQ(l.pieces, (Pieces{{0, 1, 22}}));
    // The kinds of the link directives.
    struct K {
        std::string zazi;
        int kind;
        std::string arg;
    };
    const K kinds[] = {{"{view f:t}", 19, "f"},      {"{search w:t}", 14, "w"},  {"{net n:t}", 15, "n"},
                       {"{ado a:t}", 16, "a"},       {"{adorm a:t}", 10, "a"},   {"{update:t}", 17, ""},
                       {"{update all:t}", 17, "all"}, {"{rnethelp r:t}", 18, "r"}, {"{news:t}", 20, ""},
                       {"{back:t}", 11, ""},          {"{browse u:t}", 9, "u"},   {"{dialog d:t}", 25, "d"},
                       {"{dorir c:t}", 21, "c"},      {"{vemocmd c:t}", 23, "c"}, {"{clearmore:t}", 8, ""},
                       {"{help_d:t}", 2, ""},         {"{view_d:t}", 7, ""},      {"{search_d:t}", 5, ""},
                       {"{net_d:t}", 3, ""},          {"{netfrom_d:t}", 4, ""},   {"{ado_d:t}", 1, ""},
                       {"{update_d:t}", 6, ""},       {"{help \"a b\":t}", 12, "a b"}};
    for (const K& k : kinds) EXPECT_EQ(one(k.zazi + "\n").links, (Links{{0, 1, k.kind, k.arg}})) << k.zazi;
    // A link whose text is empty adds no entry; a nested link fails and the outer one works.
    EXPECT_EQ(one("{help a:{res:}}x\n").links, Links{});
    l = one("{help a:x {help b:y}}\n");
    EXPECT_EQ(l.text, "x {help b:y}");
    EXPECT_EQ(l.links, (Links{{0, 12, 12, "a"}}));
}

TEST(ZaziPieces, TagsAndRecordLayout) {
    testkit::Line l = one("{marker first}{marker " + rep('m', 40) + "}{newpage}x\n");
    EXPECT_EQ(l.tags, (std::vector<std::string>{"first", rep('m', 32), "\f"}));
    // Tags beyond 98 characters are refused and show literally.
    l = one("{marker " + rep('a', 32) + "}{marker " + rep('b', 32) + "}{marker " + rep('c', 32) + "}\n");
    EXPECT_EQ(l.tags.size(), 2u);
    EXPECT_EQ(l.text, "{marker " + rep('c', 32) + "}");
    // An empty line is a 19-byte record.
    l = one("\n");
    EXPECT_EQ(l.bytes, (std::vector<unsigned char>{19, 0, 13, 0, 14, 0, 18, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0}));
    // The more prompt template: one link of kind 8 over "--more--" whose dashes are drawn.
    dorir::tpldf* more = &dorir::tpl_more;
    testkit::Line m = testkit::decode(more, 1);
    EXPECT_EQ(m.text, "--more--");
    EXPECT_EQ(m.links, (Links{{0, 8, 8, ""}}));
    EXPECT_EQ(m.pieces, (Pieces{{0, 2, 134}, {2, 6, 6}, {6, 8, 134}}));
}

TEST(ZaziPieces, ReadersOfTheRecord) {
    Stream s;
    s.send("{res:abcd}{err:efghi}{c TLC}{c -}{c +}\n");
    const testkit::Line& l = s.col.lines[0];
    std::vector<unsigned char> b = l.bytes;
    dorir::tpldf t;
    std::memcpy(t.b, b.data(), b.size());
    const dorir::u8* pc = dorir::tpl_pieces(&t);
    dorir::u8 attr = 0;
    EXPECT_EQ(dorir::tpl_renpiece(pc, 0, &attr), 4);
    EXPECT_EQ(attr, 1);
    EXPECT_EQ(dorir::tpl_renpiece(pc, 6, &attr), 9);
    EXPECT_EQ(attr, 4);
    EXPECT_EQ(dorir::tpl_renpiece(pc, 9, &attr), 12);
    EXPECT_EQ(dorir::tpl_renpiece(pc, 12, &attr), 0);
    EXPECT_EQ(dorir::tpl_has_wide(pc), 1);
    std::string copy(dorir::tpl_text(&t));
    dorir::tpl_make_ascii(pc, copy.data());
    EXPECT_EQ(copy, "abcdefghi+-+");
    // A literal "+" in an ordinary piece stays.
    EXPECT_EQ(render("{c 7}+\n"), Lines{"\x07+"});
    int idx = 0;
    Stream k;
    k.send("ab{help x:cd}ef{search y:gh}\n");
    std::memcpy(t.b, k.col.lines[0].bytes.data(), k.col.lines[0].bytes.size());
    const dorir::u8* e = dorir::tpl_clickable(dorir::tpl_links(&t), 6, &idx);
    int kind = 0;
    EXPECT_EQ(idx, 1);
    EXPECT_STREQ(dorir::tpl_clickable_contents(e, &kind), "y");
    EXPECT_EQ(kind, 14);
    EXPECT_EQ(dorir::tpl_clickable(dorir::tpl_links(&t), 4, &idx), nullptr);
    EXPECT_EQ(idx, -1);
    EXPECT_EQ(dorir::tpl_clickable_contents(nullptr, &kind), nullptr);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(dorir::find_tag("a\0b\0", "b"), 1);
    EXPECT_EQ(dorir::find_tag("a\0b\0", ""), 0);
    EXPECT_EQ(dorir::tpl_tagmatch("a\0b\0", "c"), 0);
}

TEST(ZaziStream, HeaderLine) {
    // The header line returns an asis stream to line mode and renders nothing.
    Stream s;
    s.send("{asis}\n{res}\n");
    s.raw("{zazi}\n");
    s.send("{res:x}\n");
    EXPECT_EQ(s.texts(), (Lines{"{res}", "x"}));
    EXPECT_EQ(s.kdm->mode, dorir::KDM_LINE);
    // Split across two sends.
    Stream a;
    a.send("{asis}\n");
    a.raw("ab{za");
    EXPECT_EQ(a.kdm->hdrmatch, 3);
    a.raw("zi}\n");
    EXPECT_EQ(a.kdm->mode, dorir::KDM_LINE);
    a.send("{res:y}\n");
    EXPECT_EQ(a.texts(), (Lines{"ab", "y"}));
    // The held characters are text when the next send does not complete the header.
    Stream b;
    b.raw("x{za");
    b.raw("other\n");
    EXPECT_EQ(b.texts(), (Lines{"x{zaother"}));
    // A header with text after it in the same send is ordinary text.
    Stream c;
    c.raw("{zazi}\nabc\n");
    EXPECT_EQ(c.texts(), (Lines{"{zazi}", "abc"}));
}

TEST(ZaziStream, DirectiveSplitAcrossSends) {
    Stream s;
    s.raw("a {res");
    EXPECT_EQ(s.kdm->pendlen, 4);
    s.raw("}word\n");
    ASSERT_EQ(s.col.lines.size(), 1u);
    EXPECT_EQ(s.col.lines[0].text, "a word");
    EXPECT_EQ(s.col.lines[0].pieces, (Pieces{{0, 2, 2}, {2, 6, 1}}));
    // A brace whose partner never comes is shown when the line ends.
    EXPECT_EQ(render("a {res\n"), Lines{"a {res"});
    Stream t;
    t.raw("a {res");
    t.raw(" b\n");
    EXPECT_EQ(t.texts(), Lines{"a {res b"});
}

TEST(ZaziStream, MorePrompt) {
    Stream s;
    s.kdm->plen = 3;
    s.col.morekeys = {13, ' ', 'q'};
    int saveval = dorir::stopflag_val;
    dorir::stopflag_val = 1;
    dorir::altstopflag_val = 0;
    auto count = [&] {
        int n = 0;
        for (int c : s.col.codes) n += c == dorir::KDMRTN_MORE;
        return n;
    };
    s.send("1\n2\n");
    EXPECT_EQ(count(), 0);
    s.send("3\n");
    EXPECT_EQ(count(), 1);  // after the third line; answered Return
    s.send("4\n");
    EXPECT_EQ(count(), 2);  // one more line; answered space
    s.send("5\n6\n");
    EXPECT_EQ(count(), 2);
    s.send("7\n");
    EXPECT_EQ(count(), 3);  // a page later; answered q
    EXPECT_EQ(dorir::stopflag, 1);
    EXPECT_EQ(s.kdm->linesince, 0);
    dorir::stopflag = 0;
    dorir::stopflag_val = saveval;
    // q returns 113 from kdmmore; without a prompt the result is 0.
    s.col.morekeys.push_back('q');
    EXPECT_EQ(dorir::kdmmore(s.kdm), 113);
    dorir::stopflag = 0;
    s.kdm->moreon = 0;
    EXPECT_EQ(dorir::kdmmore(s.kdm), 0);
}

TEST(ZaziStream, WidthFlushAndSuspendedDelivery) {
    Stream s;
    dorir::kdmset_maxwidth(s.kdm, 10);
    EXPECT_EQ(s.kdm->llen, 40);
    dorir::kdmset_maxwidth(s.kdm, 300);
    EXPECT_EQ(s.kdm->llen, 255);
    Stream f;
    f.raw("abc");
    f.flush();
    EXPECT_EQ(f.col.codes, (std::vector<int>{2, 3}));
    f.raw("def\n");
    EXPECT_EQ(f.col.codes, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(f.col.lines[0].text, "abcdef");
    // Suspended: lines still reach a text log; the more count stands still.
    TmpFile log;
    Stream u;
    u.kdm->plen = 100;
    dorir::kdmset_log_output(u.kdm, log.fd, 1);
    dorir::kdmset_useroff(u.kdm);
    u.send("hidden\n{c TLC}{hline 2}{c TRC}\n");
    EXPECT_EQ(u.kdm->linesince, 0);
    dorir::kdmset_useron(u.kdm);
    u.send("shown\n");
    dorir::kdmflush(u.kdm);
    EXPECT_EQ(u.texts(), Lines{"shown"});
    EXPECT_EQ(u.kdm->linesince, 1);
    EXPECT_EQ(log.contents(), "hidden\n+--+\nshown\n");
}

TEST(ZaziStream, PlainText) {
    // Blocks with any line ends reach the stream one line at a time.
    Stream s;
    dorir::kdmgenasciidf state;
    dorir::kdmsend_genascii_begin(&state, s.kdm);
    dorir::kdmsend_genascii(&state, s.kdm, "a\r\nb\r", 5);
    dorir::kdmsend_genascii(&state, s.kdm, "\nc\n", 3);
    dorir::kdmsend_genascii(&state, s.kdm, "{res:d}\re\n", 10);
    EXPECT_EQ(s.texts(), (Lines{"a", "b", "c", "d", "e"}));
    Stream r;
    state = {};
    dorir::kdmsend_genascii_raw(&state, r.kdm, "{res}x\n", 7);
    dorir::kdmsendraw(r.kdm, "}{\n", 3);
    ASSERT_EQ(r.col.lines.size(), 2u);
    EXPECT_EQ(r.col.lines[0].text, "{res}x");
    EXPECT_EQ(r.col.lines[0].pieces, (Pieces{{0, 6, 2}}));
    EXPECT_EQ(r.col.lines[1].text, "}{");
}

// Text read in blocks is cut wherever a block ends, inside a letter of several bytes too: the
// letter waits for its other bytes, so that the lines are those of the text sent whole, each a
// run of whole letters, where a long line goes on in the next ("> ").
TEST(ZaziStream, ALetterABlockEndsInsideOfIsLaidOutWhole) {
    const char* letters[] = {"\u4e2d", "\uff71", "\u20ac", "\U0001F680", "e\u0301", "\u00e9"};
    for (const char* l : letters) {
        std::string text;
        for (int i = 0; i < 50; i++) text += l;
        text += "\n";
        Stream whole(40);
        whole.send(text);
        ASSERT_GE(whole.col.lines.size(), 2u) << l;
        for (size_t at = 0; at <= text.size(); at++) {
            Stream s(40);
            dorir::kdmgenasciidf state;
            dorir::kdmsend_genascii_begin(&state, s.kdm);
            dorir::kdmsend_genascii(&state, s.kdm, text.data(), static_cast<int>(at));
            dorir::kdmsend_genascii(&state, s.kdm, text.data() + at, static_cast<int>(text.size() - at));
            dorir::kdmsend_genascii_end(&state, s.kdm);
            ASSERT_EQ(s.texts(), whole.texts()) << l << " cut at byte " << at;
        }
    }
    // A text that ends inside a letter shows its bytes at the end.
    Stream s(40);
    dorir::kdmgenasciidf state;
    dorir::kdmsend_genascii_begin(&state, s.kdm);
    dorir::kdmsend_genascii(&state, s.kdm, "ab\xE4\xB8", 4);
    dorir::kdmsend_genascii_end(&state, s.kdm);
    dorir::kdmsend_genascii(&state, s.kdm, "\n", 1);
    EXPECT_EQ(s.texts(), (Lines{"ab\xE4\xB8"}));
}

// A line that ends at the width with blanks after it gets no continuation of blanks alone; blanks
// followed by more text on the line still begin the continuation, sent in one piece or several.
TEST(ZaziStream, BlanksPastTheWidthAtALinesEndMakeNoContinuation) {
    const std::string full(40, 'x');
    struct blankcase {
        std::vector<std::string> sends;
        Lines lines;
    } const cases[] = {
        {{full + " \n"}, {full}},
        {{full + "   \n"}, {full}},
        {{full + " ", "\n"}, {full}},
        {{full, " ", " ", "\n"}, {full}},
        {{"{res}" + full + " {txt}\n"}, {full}},
        {{full + " y\n"}, {full, ">  y"}},
        {{full + " ", "y\n"}, {full, ">  y"}},
        {{full + "  ", "{res}y\n"}, {full, ">   y"}},
        {{full + std::string(45, ' ') + "y\n"}, {full, "> " + std::string(38, ' '), "> " + std::string(7, ' ') + "y"}},
        {{std::string(39, 'x') + " \n"}, {std::string(39, 'x') + " "}},
    };
    for (const blankcase& c : cases) {
        Stream s(40);
        for (const std::string& t : c.sends) s.raw(t);
        EXPECT_EQ(s.texts(), c.lines) << c.sends[0];
    }
}

TEST(ZaziStream, PromptAndColourSetters) {
    Stream s;
    s.send("{bf}{ul on}{res}");
    dorir::kdmpromptset(s.kdm);
    EXPECT_EQ(s.kdm->attr, 5);
    dorir::kdmcolorset(s.kdm, 4);
    EXPECT_EQ(s.kdm->attr & 7, 4);
    dorir::kdmcolorset(s.kdm, 3);  // no such colour: nothing
    EXPECT_EQ(s.kdm->attr & 7, 4);
    s.send("{asis}\n");
    dorir::kdmcolorset(s.kdm, 1);  // not in asis mode
    EXPECT_EQ(s.kdm->attr & 7, 4);
    dorir::kdmkdmlsetweak(s.kdm);
    EXPECT_EQ(s.kdm->mode, dorir::KDM_LINE);
    s.kdm->off = 1;
    s.send("ignored\n");
    s.kdm->off = 0;
    s.flush();
    EXPECT_EQ(s.texts(), Lines{});
}

TEST(ZaziOldHelp, LinesMarkersAndLinks) {
    Stream s;
    s.send("{k6hlp}\n.\n.  -  \n.x y\nplain {braces}\n^hi^ and ^^ and @@\n@regress@ @back:!Back@ @back:x!No@\n"
           "@search:word!Find it@ @http://x.org@ @web:x.org!site@ @bogus:x!y@\nan @ alone ^hi^\n@a^^b!c^^d@\n"
           "a\tb\n");
    Lines want = {"", rep('-', 79), ".x y", "plain {braces}", "hi and ^ and @", "regress Back @back:x!No@",
                  "Find it http://x.org site @bogus:x!y@", "an @ alone ^hi^", "c^d", "a       b"};
    EXPECT_EQ(s.texts(), want);
    const auto& L = s.col.lines;
    EXPECT_EQ(L[1].pieces, (Pieces{{0, 79, 130}}));
    EXPECT_EQ(L[4].pieces[0], (Piece{0, 2, 7}));
    EXPECT_EQ(L[5].links, (Links{{0, 7, 12, "regress"}, {8, 12, 11, ""}}));
    EXPECT_EQ(L[6].links, (Links{{0, 7, 14, "word"}, {8, 20, 9, "http://x.org"}, {21, 25, 9, "x.org"}}));
    EXPECT_EQ(L[8].links, (Links{{0, 3, 12, "a^^b"}}));
    // "{zazi}" returns to line mode.
    s.raw("{zazi}\n");
    s.send("{res:z}\n");
    EXPECT_EQ(s.texts().back(), "z");
}

TEST(ZaziOldHelp, LongUnfinishedLines) {
    Stream s;
    s.send("{k6hlp}\n");
    s.raw(rep('x', 3000));
    ASSERT_EQ(s.col.lines.size(), 28u);  // two source lines of 1023, each 14 lines of the width
    EXPECT_EQ(s.kdm->pendlen, 954);
    s.raw("\n");
    EXPECT_EQ(s.col.lines.back().text, "> " + rep('x', 954 - 79 - 77 * 11));
}

TEST(ZaziLogSets, AttachDetachAndBuffers) {
    Stream s;
    dorir::logstakdf& set = s.kdm->outlog;
    EXPECT_EQ(dorir::kdmset_log_output(s.kdm, 10, 1), 0);
    EXPECT_EQ(dorir::kdmset_log_output(s.kdm, 10, 1), 0);
    EXPECT_EQ(set.count, 1);
    EXPECT_EQ(dorir::kdmset_log_output(s.kdm, 11, 2), 1);
    for (int fd = 11; fd <= 14; fd++) EXPECT_EQ(dorir::kdmset_log_output(s.kdm, fd, 1), 0);
    EXPECT_EQ(dorir::kdmset_log_output(s.kdm, 15, 1), 1);
    EXPECT_EQ(dorir::kdmset_log_output(s.kdm, 10, 3), 0);
    EXPECT_EQ(set.count, 4);
    EXPECT_EQ(set.fd[0], 11);
    s.kdm->loglock = 1;
    EXPECT_EQ(dorir::kdmset_log_output(s.kdm, 11, 2), 1);
    s.kdm->loglock = 0;
    for (int fd = 11; fd <= 14; fd++) dorir::kdmset_log_output(s.kdm, fd, 3);
}

TEST(ZaziLogSets, ZaziLogHeaderAndPassThrough) {
    TmpFile f;
    Stream s;
    // The indent is the first piece of a line that has begun.
    s.send("{p 4 8 3}\n{err}{it}word ");
    dorir::kdmset_log_input(s.kdm, f.fd, 1);
    EXPECT_EQ(f.contents(), "{zazi}\n{txt}{sf}{ul off}{p 8 8 3}\n");
    dorir::kdmset_log_input(s.kdm, f.fd, 3);
    ::ftruncate(f.fd, 0);
    s.send("\n{p 0 8 3}\n{err}{it}word ");
    dorir::kdmset_log_input(s.kdm, f.fd, 1);
    EXPECT_EQ(f.contents(), "{zazi}\n{err}{it}{ul off}{p 8 8 3}\n");
    // 600 bytes in one send go straight through after the buffer.
    s.raw("ab");
    std::string big = rep('z', 599) + "\n";
    s.raw(big);
    EXPECT_EQ(f.contents(), "{zazi}\n{err}{it}{ul off}{p 8 8 3}\nab" + rep('z', 599));
    s.flush();
    EXPECT_EQ(f.contents(), "{zazi}\n{err}{it}{ul off}{p 8 8 3}\nab" + big);
    dorir::kdmset_log_input(s.kdm, f.fd, 2);
    std::string all = f.contents();
    EXPECT_EQ(all.substr(0, all.size() - 34), "{zazi}\n{err}{it}{ul off}{p 8 8 3}\nab" + big);
    EXPECT_EQ(all.substr(all.size() - 34), "{zazi}\n{txt}{sf}{ul off}{p 8 8 3}\n");
}
