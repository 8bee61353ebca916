// The terminal program's inner machinery: the terminal description and key table, the set words
// that change them, the edit buffer's capacity and screen rows, the texts of the function keys,
// completion of variable names, the printer lookups of the translators, and the suffixes of the
// system's file types. The editor as a whole is tested on a pseudo-terminal (tests/pty/editor.py).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "console/console.h"
#include "console/termcap.h"
#include "datakit.h"
#include "engine/files/urlpath.h"
#include "engine/kernel/keyio.h"
#include "engine/kernel/prefs.h"
#include "engine/parse/complete.h"
#include "engine/parse/tokenizer.h"
#include "harness.h"
#include "stdoutof.h"

using namespace dorir;
using testkit::stdout_of;

namespace {

// Runs f with the environment variable TERM set to term (unset for null) and a keyboard.
template <class F>
void withterm(const char* term, F f) {
    const char* old = std::getenv("TERM");
    std::string saved = old ? old : "";
    if (term)
        ::setenv("TERM", term, 1);
    else
        ::unsetenv("TERM");
    ::unsetenv("KORVITERM");
    u8 kb = nokbrd;
    nokbrd = 0;
    f();
    nokbrd = kb;
    if (old)
        ::setenv("TERM", saved.c_str(), 1);
    else
        ::unsetenv("TERM");
}

int countcode(int code) {
    int n = 0;
    for (int i = 0; i < stterm.ninkeys; i++) n += stterm.keycodes[i] == code;
    return n;
}

}  // namespace

TEST(Termcap, DelayMarkersAreRemoved) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"\033[H$<5>", "\033[H"},       // a delay at the end
        {"a$<10>b$<2>c", "abc"},        // several
        {"$<x>", "$<x>"},               // not digits: kept
        {"$<12", "$<12"},               // not closed: kept
        {"$<>", "$<>"},                 // no digits: kept
        {"$$<3>", "$"},                 // a "$" before the marker stays
        {"", ""},
    };
    for (const auto& c : cases) {
        char s[64];
        std::strcpy(s, c.in);
        editstring(s);
        EXPECT_STREQ(s, c.out) << c.in;
    }
}

TEST(Termcap, KeyTableRules) {
    qterm0();
    // Refused: empty, longer than 11 bytes, several bytes without ESC first.
    addkey(VK_UP, "");
    addkey(VK_UP, "\033123456789012");
    addkey(VK_UP, "ab");
    EXPECT_EQ(stterm.ninkeys, 0);
    addkey(VK_UP, "\033[A");
    addkey(VK_DN, "\033[B");
    addkey(VK_HOME, "\033[A");  // the same sequence again: the first entry is found
    EXPECT_EQ(srchtab("\033[A"), VK_UP);
    EXPECT_EQ(srchtab("\033["), 0);
    EXPECT_EQ(parttab("\033["), VK_UP);
    EXPECT_EQ(parttab("\033[C"), 0);
    EXPECT_EQ(parttab(""), 0);
    // 24 entries at most.
    for (int i = 0; i < 40; i++) addkey(VK_F1, "\033[1~");
    EXPECT_EQ(stterm.ninkeys, NKEYS);
}

TEST(Termcap, DescriptionFromTheTerminalEntry) {
    testkit::boot();
    withterm("xterm", [] {
        qterm0();
        int edit = 0;
        std::string out = stdout_of([&] { edit = qterm(); });
        EXPECT_EQ(edit, 1);
        EXPECT_EQ(out, "\033[?1h\033=");  // keypad transmit, written at once
        EXPECT_STREQ(closstr, "\033[?1l\033>");
        EXPECT_STREQ(stterm.up, "\033[A");
        EXPECT_STREQ(stterm.ceod, "\033[J");
        EXPECT_STREQ(stterm.backspace, "\b");  // "bs" is set: "bc" is not read
        EXPECT_STREQ(cursor_to(2, 23), "\033[24;3H");
        EXPECT_EQ(srchtab("\033OD"), VK_LFT);
        EXPECT_EQ(srchtab("\033[5~"), VK_PGUP);
        EXPECT_EQ(srchtab("\033OQ"), VK_F1 + 1);
        EXPECT_EQ(srchtab("\033OF"), VK_EOL);
        EXPECT_EQ(countcode(VK_HOME), 2);  // "kh" is posted twice
    });
    // No entry, no TERM: the defaults, no editing.
    for (const char* term : {"no-such-terminal-type", static_cast<const char*>(nullptr)}) {
        withterm(term, [] {
            qterm0();
            EXPECT_EQ(qterm(), 0);
            EXPECT_EQ(stterm.columns, 80);
            EXPECT_EQ(stterm.lines, 25);
            EXPECT_STREQ(stterm.backspace, "\b");
            EXPECT_EQ(stterm.ninkeys, 0);
            EXPECT_EQ(stterm.cm[0], 0);
        });
    }
}

TEST(Termcap, SetWords) {
    testkit::boot();
    qterm0();
    const struct {
        int (*fn)();
        const char* args;
        int rc;
    } cases[] = {
        {setinkey, "pgup <27> [ 5 ~", 0},
        {setinkey, "pgup <27> [ 6 ~", 0},    // replaces the first pgup entry
        {setinkey, "pgup x <27>", 198},      // ESC only first
        {setinkey, "nosuchkey x", 198},
        {setinkey, "up a b c d e f g h i j k", 0},
        {setinkey, "up a b c d e f g h i j k l", 198},  // 12 keys
        {setinkey, "up <x>", 198},
        {setinkey, "", 198},
        {setoutkey, "ceol <27> [ K", 0},
        {setoutkey, "ic x", 198},
        {setkorviterm, "cols 132", 0},
        {setkorviterm, "lines 10", 0},
        {setkorviterm, "cols 9", 198},
        {setkorviterm, "cols 1001", 198},
        {setkorviterm, "cols 132 more", 198},
        {setkorviterm, "rows 40", 198},
    };
    for (const auto& c : cases) {
        settok(c.args);
        EXPECT_EQ(c.fn(), c.rc) << c.args;
    }
    testkit::printed();
    EXPECT_EQ(countcode(VK_PGUP), 1);
    EXPECT_EQ(srchtab("\033[6~"), VK_PGUP);
    EXPECT_EQ(srchtab("abcdefghijk"), VK_UP);
    EXPECT_STREQ(stterm.ceol, "\033[K");
    EXPECT_EQ(stterm.columns, 132);
    EXPECT_EQ(stterm.lines, 10);
}

TEST(Editor, BufferAndScreenRows) {
    testkit::boot();
    qterm0();
    stterm.columns = 10;  // 7 characters a row
    char line[64];
    // Typing keeps capacity - 1 characters; the 8th character starts a "> " row.
    std::string screen = stdout_of([&] {
        cs_init(line, 12);
        for (const char* p = "abcdefghijklmnop"; *p; p++) mv_cs_rgt(*p);
    });
    EXPECT_STREQ(line, "abcdefghijk");
    EXPECT_EQ(screen, "abcdefg\n> hijk");
    EXPECT_EQ(cs_line(7), 1);
    EXPECT_EQ(cs_col(7), 2);
    EXPECT_EQ(cs_vc(1, 3), 8);
    // Backspace at the end moves onto the last character; a second one erases it.
    stdout_of([&] {
        cs_init(line, 12);
        for (const char* p = "abc"; *p; p++) mv_cs_rgt(*p);
        cs_bs();
        EXPECT_EQ(vc_get(), 2);
        EXPECT_STREQ(line, "abc");
        cs_bs();
        EXPECT_EQ(vc_get(), 1);
        EXPECT_STREQ(line, "ab");
    });
    // Without cursor motion nothing is inserted inside the text and Delete does nothing.
    stdout_of([&] {
        cs_init(line, 12);
        for (const char* p = "abc"; *p; p++) mv_cs_rgt(*p);
        mv_cs_lft();
        cs_ins('x');
        cs_del();
        EXPECT_STREQ(line, "abc");
    });
}

// The text a function key types, as the terminal's editor and the Command window take it: the
// macro F1-F10 cut to the room, and only a final ";" of what is left run as a line end.
TEST(Editor, FunctionKeyTexts) {
    testkit::boot();
    for (const char* def : {"F2 \"list\"", "F3 \"describe;\"", "F4 \"sum;\"", "F5 \"a;b\"", "F6 \";\"", "F10 \"1234567;\""})
        testkit::run(std::string("global ") + def);
    const struct {
        int key;
        size_t room;
        const char* typed;
    } cases[] = {
        {1, 8, ""},            // no macro: nothing
        {2, 8, "list"},        // typed, not run
        {3, 8, "describ"},     // cut to the room: the ";" went with the cut and nothing runs
        {3, 10, "describe\n"}, // the whole text fits: run
        {4, 8, "sum\n"},
        {5, 8, "a;b"},         // a ";" inside the text stays
        {6, 8, "\n"},
        {10, 9, "1234567\n"},  // F10 is a key of its own, its text exactly the room less one
        {10, 8, "1234567"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fkeytext(c.key, c.room), c.typed) << "F" << c.key << " in " << c.room;
        char pending[16];
        loadmac(std::span<char>(pending, c.room), VK_F1 + c.key - 1);
        EXPECT_STREQ(pending, c.typed) << "the terminal's F" << c.key << " in " << c.room;
    }
    testkit::run("macro drop F2 F3 F4 F5 F6 F10");
}

TEST(Completion, VariableNames) {
    testkit::boot();
    datakit::cleardata();
    datakit::mkvars("price pride mpg");
    const struct {
        const char* line;
        const char* insert;
    } cases[] = {
        {"pr", "i"},        // the names share "pri"
        {"pri", ""},        // nothing more to share
        {"m", "pg "},       // a unique name and a blank
        {"mpg", " "},
        {"Pr", ""},         // case-sensitive
        {"list x=pr", "i"}, // the word starts after a break character
        {"display \"pr", "i"},
        {"list ", ""},      // no word and three variables
        {"list zzz", ""},
        {"list aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", ""},  // 32 or more characters: beep, nothing
    };
    for (const auto& c : cases) {
        char out[34];
        expand_line(c.line, out, static_cast<int>(std::strlen(c.line)));
        EXPECT_STREQ(out, c.insert) << c.line;
    }
    // The cursor inside the line: only what stands before it counts.
    char out[34];
    expand_line("list mp xyz", out, 7);
    EXPECT_STREQ(out, "g ");
    // A single variable: the whole name for an empty word, without a blank.
    datakit::cleardata();
    datakit::mkvars("price");
    expand_line("list ", out, 5);
    EXPECT_STREQ(out, "price");
    datakit::cleardata();
    expand_line("list p", out, 6);
    EXPECT_STREQ(out, "");
}

TEST(Printer, TranslatorLookupAndTheFileInTheCommand) {
    testkit::boot();
    install_console_set_words();
    sprefs_init();
    testkit::run("printer define laser ps \"lpr -Plaser @ -o x\"");
    EXPECT_EQ(printer_get("log2laser"), "log2ps");
    // The file is quoted for the shell unless it holds only letters, digits and . _ - / +.
    const struct {
        const char* file;
        const char* command;
    } cases[] = {
        {"/tmp/St_1.0-a+b.ps", "lpr -Plaser /tmp/St_1.0-a+b.ps -o x"},
        {"/tmp/a b.ps", "lpr -Plaser '/tmp/a b.ps' -o x"},
        {"/tmp/x;rm -rf ~", "lpr -Plaser '/tmp/x;rm -rf ~' -o x"},
        {"/tmp/$(id)`id`", "lpr -Plaser '/tmp/$(id)`id`' -o x"},
        {"it's", "lpr -Plaser 'it'\\''s' -o x"},
        {"", "lpr -Plaser '' -o x"},
    };
    for (const auto& c : cases) EXPECT_EQ(printer_get_cmd(c.file), c.command) << c.file;
    // The default printer; a target that names no printer keeps its name and no command.
    EXPECT_EQ(printer_get("log2prn"), "log2ps");
    EXPECT_EQ(printer_get_cmd("/tmp/f.ps"), "lpr < /tmp/f.ps");
    EXPECT_EQ(printer_get("log2txt"), "log2txt");
    EXPECT_EQ(printer_get_cmd("/tmp/f.ps"), "");
    EXPECT_EQ(printer_get("nodigit"), "nodigit");
}

TEST(Paths, SuffixesOfTheSystemsFileTypes) {
    const struct {
        const char* name;
        int window;
        const char* suffix;
    } cases[] = {
        {"a.ado", 12, ".ado"},
        {"dir.d/file", 12, ""},         // a dot before the last separator is none
        {".ado", 12, ""},               // the first character never starts one
        {"x.verylongsuffix", 12, ""},   // beyond the window
        {"h.kvhlp", 8, ".kvhlp"},
        {"a.b.c", 12, ".c"},
        {"a", 12, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pathgetsuffix(c.name, c.window), c.suffix) << c.name;
    EXPECT_TRUE(pathkorvisuffix("f.png"));
    EXPECT_TRUE(pathkorvisuffix("f.plugin"));
    EXPECT_FALSE(pathkorvisuffix("f.txt"));
    EXPECT_FALSE(pathkorvisuffix("f.ADO"));  // lower case only
    EXPECT_TRUE(pathasciisuffix("f.txt"));
    EXPECT_FALSE(pathasciisuffix("f.png"));
}
