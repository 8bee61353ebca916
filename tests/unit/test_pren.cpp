// The print renderer: the calls a page renderer receives for a stream of lines (page heads,
// page-end decisions over the last 12 lines, command numbers, the logo block, closing), and the
// help topic's conversion into a file name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/kernel/help.h"
#include "engine/output/kdm.h"
#include "engine/output/pren.h"
#include "harness.h"

using namespace dorir;

namespace {

// A page renderer that records each call as a short text: "L text" a line, "H" a page head,
// "N n" a command number, "E" end of page, "B" begin job, "J" end job, "S" asleep.
struct recorder {
    std::vector<std::string> calls;
    int refuse = 0;  // the code refused (-9999), 0 none
};

int record(void* user, const tpldf* line, int code) {
    auto* r = static_cast<recorder*>(user);
    if (code == r->refuse) return PREN_REFUSE;
    switch (code) {
    case PREN_LINE: r->calls.push_back(std::string("L ") + tpl_text(line)); break;
    case PREN_PAGEHEAD: r->calls.push_back("H"); break;
    case PREN_CMDNUM: r->calls.push_back(std::string("N ") + tpl_text(line)); break;
    case PREN_ENDPAGE: r->calls.push_back("E"); break;
    case PREN_BEGINJOB: r->calls.push_back("B"); break;
    case PREN_ENDJOB: r->calls.push_back("J"); break;
    case PREN_ASLEEP: r->calls.push_back("S"); break;
    default: break;
    }
    return 0;
}

// Runs lines (zazi text, one per element) through a job of the given geometry.
struct job {
    recorder rec;
    pinfodf info;
    job(const std::vector<std::string>& lines, int llen, int plen, int left, u8 logo = 0,
        const char* user = "") {
        kdmdf* k = kdmopen();
        std::snprintf(info.hdr.user, sizeof info.hdr.user, "%s", user);
        pren_setup(k, &info, record, &rec, llen, plen, left, 0, logo);
        for (const std::string& l : lines) kdmsend(k, (l + "\n").c_str(), static_cast<int>(l.size() + 1));
        kdmclose(k);
        pren_close(&info);
    }
    // The calls without the line texts: the shape of the job.
    std::string shape() const {
        std::string s;
        for (const std::string& c : rec.calls) s += c[0];
        return s;
    }
    // Index of the call "L text", -1 when absent.
    int at(const std::string& text) const {
        for (size_t i = 0; i < rec.calls.size(); i++)
            if (rec.calls[i] == "L " + text) return static_cast<int>(i);
        return -1;
    }
    int pageof(const std::string& text) const {
        int n = 0;
        for (int i = 0; i <= at(text); i++) n += rec.calls[static_cast<size_t>(i)] == "H";
        return n;
    }
};

std::vector<std::string> numbered(int from, int to, const std::string& prefix = "t") {
    std::vector<std::string> v;
    for (int i = from; i <= to; i++) v.push_back(prefix + std::to_string(i));
    return v;
}

}  // namespace

TEST(PrintRenderer, LineLengthAndPagingLimits) {
    struct {
        int llen, plen, wantllen, wantplen;
    } cases[] = {{19, 60, 79, 60}, {256, 60, 79, 60}, {20, 12, 20, 0}, {255, 13, 255, 13}};
    for (const auto& c : cases) {
        job j({}, c.llen, c.plen, 0);
        EXPECT_EQ(j.info.llen, c.wantllen) << c.llen;
        EXPECT_EQ(j.info.plen, c.wantplen) << c.plen;
    }
}

TEST(PrintRenderer, NoPagingMeansNoPageHeads) {
    // plen 12: the job begins, lines go out, and closing ends the job without ending a page.
    job j({"a", "b"}, 79, 12, 0);
    EXPECT_EQ(j.shape(), "BLLJSS");
    EXPECT_EQ(j.info.npages, 1);
}

TEST(PrintRenderer, PageEndDecisions) {
    // Page of 60 lines: lines 49-60 are held; the break goes before the first command among
    // them, else after the last blank line, else after all twelve.
    {
        std::vector<std::string> v = numbered(1, 54);
        v.push_back(". cmd");
        auto more = numbered(56, 70);
        v.insert(v.end(), more.begin(), more.end());
        job j(v, 79, 60, 0);
        EXPECT_EQ(j.pageof("t54"), 1);
        EXPECT_EQ(j.pageof(". cmd"), 2);
        EXPECT_EQ(j.rec.calls[static_cast<size_t>(j.at(". cmd") - 2)], "E");
    }
    {
        std::vector<std::string> v = numbered(1, 56);
        v.push_back("");
        auto more = numbered(58, 75);
        v.insert(v.end(), more.begin(), more.end());
        job j(v, 79, 60, 0);
        EXPECT_EQ(j.pageof("t56"), 1);
        EXPECT_EQ(j.pageof("t58"), 2);
    }
    {
        job j(numbered(1, 75), 79, 60, 0);
        EXPECT_EQ(j.pageof("t60"), 1);
        EXPECT_EQ(j.pageof("t61"), 2);
    }
}

TEST(PrintRenderer, PageBreakLinesEndThePageOnce) {
    // Outside the last 12 lines a page-break line ends the page and opens the next one.
    {
        job j({"a", "{newpage}b", "c"}, 79, 60, 0);
        EXPECT_EQ(j.shape(), "BHLEHLLEJSS");
    }
    // Inside them, after a page-end decision that released the whole buffer, the page ends
    // once, not twice.
    {
        std::vector<std::string> v = numbered(1, 50);
        v.push_back("{newpage}x");
        job j(v, 79, 60, 0);
        std::string s = j.shape();
        EXPECT_EQ(s.find("EE"), std::string::npos) << s;
        EXPECT_EQ(j.pageof("x"), 2);
    }
}

TEST(PrintRenderer, CommandNumbers) {
    // left 4: each command line is preceded by its number; left 3: no numbers, still counted.
    job four({". a", "out", ". b"}, 79, 0, 4);
    EXPECT_EQ(four.rec.calls, (std::vector<std::string>{"B", "N 1", "L . a", "L out", "N 2", "L . b", "J", "S", "S"}));
    job three({". a", ". b"}, 79, 0, 3);
    EXPECT_EQ(three.shape(), "BLLJSS");
    EXPECT_EQ(three.info.cmd_cnt, 3);
}

TEST(PrintRenderer, LogoBlockOnTheFirstPageOnly) {
    // The block needs a line length above 40; the user line only when it fits.
    job narrow({"a"}, 40, 60, 0, 1, "me");
    EXPECT_EQ(narrow.shape(), "BHLEJSS");
    job wide(numbered(1, 70), 41, 60, 0, 1, "me");
    int users = 0, tags = 0;
    for (const std::string& c : wide.rec.calls) {
        users += c.find("User: me") != std::string::npos;
        tags += c.find("command line") != std::string::npos;
    }
    EXPECT_EQ(users, 1);
    EXPECT_EQ(tags, 1);
    job longuser({"a"}, 41, 60, 0, 1, "a user name of thirty-one chars");
    for (const std::string& c : longuser.rec.calls) EXPECT_EQ(c.find("User:"), std::string::npos);
}

TEST(PrintRenderer, RefusalsAndEmptyJobs) {
    // A job that never received a line ends nothing; one refused at the start is dead.
    job empty({}, 79, 60, 0);
    EXPECT_EQ(empty.shape(), "SS");
    recorder r;
    r.refuse = PREN_MAYSTART;
    pinfodf info;
    pren_setup(nullptr, &info, record, &r, 79, 60, 0, 0, 0);
    EXPECT_EQ(info.status, 5);
    gen_pren(&info, nullptr, KDMRTN_CLOSE);
    pren_close(&info);
    EXPECT_TRUE(r.calls.empty());
}

TEST(HelpTopics, ConvertedToFileNames) {
    struct {
        const char* topic;
        const char* file;
    } cases[] = {
        {"regress", "regress"},          {"Graph Twoway", "graph_twoway"}, {"graph: twoway", "graph_twoway"},
        {"  a  b  ", "a_b"},             {"abs()", "f_abs"},                {"vuro sqrt()", "vf_sqrt"},
        {"Vuro_Sqrt()", "vf_sqrt"},      {"../x", "x"},                     {"/etc/passwd", "etcpasswd"},
        {"a.b-c", "abc"},                {"f(x)", "fx"},                    {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(scpy(c.topic, 99), c.file) << c.topic;
    EXPECT_EQ(scpy("abcdefgh", 5), "abcd");
}

namespace {

int keeptext(void* user, const tpldf* line, int code) {
    if (code == KDMRTN_LINE) static_cast<std::vector<std::string>*>(user)->push_back(tpl_text(line));
    return 0;
}

}  // namespace

TEST(HelpFiles, EveryShippedFileIsZaziThatRenders) {
    // Each help file of the system directory begins with the zazi header line, and rendered as
    // help is rendered leaves no directive standing as text (a malformed one would).
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(std::string(DORIR_SYSDIR_DEFAULT) + "ado/base")) {
        if (e.path().extension() != ".kvhlp") continue;
        files++;
        std::ifstream in(e.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.compare(0, 7, "{zazi}\n"), 0) << e.path();
        std::vector<std::string> lines;
        kdmdf* k = kdmopen();
        kdmset_user(k, keeptext, &lines);
        kdmset_maxwidth(k, 79);
        kdmsend(k, "{k6hlp}\n", 8);
        std::string::size_type at = 0;
        while (at < text.size()) {
            auto nl = text.find('\n', at);
            std::string l = text.substr(at, nl - at + 1);
            kdmsend(k, l.c_str(), static_cast<int>(l.size()));
            at = nl + 1;
        }
        kdmclose(k);
        EXPECT_FALSE(lines.empty()) << e.path();
        for (const std::string& l : lines)
            for (const char* d : {"{p", "{cmd", "{it", "{opt", "{title", "{hline", "{help", "{res", "{txt", "{*"})
                EXPECT_EQ(l.find(d), std::string::npos) << e.path() << ": " << l;
    }
    EXPECT_GT(files, 100);
}
