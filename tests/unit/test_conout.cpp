// dorir-wx's terminal renderer: renditions of rendered pieces, partial lines, the --more--
// prompt without a keyboard, and set conren.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "engine/kernel/startup.h"
#include "engine/parse/tokenizer.h"
#include "harness.h"
#include "render.h"
#include "stdoutof.h"

using namespace dorir;

namespace {

using testkit::stdout_of;

int conren(const std::string& args) {
    settok(args.c_str());
    return setrendition();
}

// Renders zazi through the terminal renderer.
std::string terminal(const std::string& zazi) {
    return stdout_of([&] {
        kdmdf* k = kdmopen();
        kdmset_user(k, unixlblrenderer, nullptr);
        kdmsend(k, zazi.data(), static_cast<int>(zazi.size()));
        kdmflush(k);
        kdmclose(k);
    });
}

struct Renditions {
    u8 kb;
    Renditions() {
        testkit::boot();
        kb = nokbrd;
        nokbrd = 0;
        conren("clear");
    }
    ~Renditions() {
        conren("clear");
        nokbrd = kb;
    }
};

}  // namespace

TEST(TerminalRenderer, PlainWithoutRenditions) {
    Renditions r;
    EXPECT_EQ(terminal("{res:a}{err:b}{c TLC}{hline 2}{c BRC}\nnext\n"), "ab+--+\nnext\n");
}

TEST(TerminalRenderer, RenditionsByStyleAndColour) {
    Renditions r;
    EXPECT_EQ(conren("bf result <27> [ 1 m"), 0);
    EXPECT_EQ(terminal("{res:a}{bf:{res:b}}\n"), "a\x1b[1mb\n");
    EXPECT_EQ(conren("result <27> [ 3 4 m"), 0);
    EXPECT_EQ(conren("reset <27> [ 0 m"), 0);
    EXPECT_EQ(terminal("{res:a}{it:{res:b}}c\n"), "\x1b[0m\x1b[34ma\x1b[0m\x1b[34mb\x1b[0mc\n");
    // An empty sequence switches a rendition off, for all three styles.
    EXPECT_EQ(conren("result"), 0);
    EXPECT_EQ(terminal("{res:a}{bf:b}\n"), "\x1b[0ma\x1b[0mb\n");
}

TEST(TerminalRenderer, UnderlineStringsAndTheStream) {
    Renditions r;
    EXPECT_EQ(kdm_reswin->ulok, 0);
    EXPECT_EQ(conren("ulon <27> [ 4 m"), 0);
    EXPECT_EQ(kdm_reswin->ulok, 0);  // needs an off or reset string too
    EXPECT_EQ(conren("uloff <27> [ 2 4 m"), 0);
    EXPECT_EQ(kdm_reswin->ulok, 1);
    EXPECT_EQ(terminal("a{ul:b}c\n"), "a\x1b[4mb\x1b[24mc\n");
    EXPECT_EQ(conren("clear"), 0);
    EXPECT_EQ(kdm_reswin->ulok, 0);
}

TEST(TerminalRenderer, ConrenSyntax) {
    Renditions r;
    EXPECT_EQ(conren("it ulon <27> [ 4 m"), 198);
    EXPECT_EQ(conren("re x"), 198);
    EXPECT_EQ(conren("res x"), 0);
    EXPECT_EQ(conren("rese x"), 198);
    EXPECT_EQ(conren("reset x"), 0);
    EXPECT_EQ(conren("off"), 0);
    EXPECT_EQ(conren("nosuch x"), 198);
    std::string keys19, keys20;
    for (int i = 0; i < 19; i++) keys19 += "x ";
    keys20 = keys19 + "y";
    EXPECT_EQ(conren("text " + keys19), 0);
    EXPECT_EQ(conren("text " + keys20), 198);
    EXPECT_EQ(conren("text <300>"), 0);  // the low byte of the code
    EXPECT_EQ(conren("text ab"), 198);
    // Without a keyboard set conren does nothing.
    nokbrd = 1;
    EXPECT_EQ(conren("nosuch"), 0);
    nokbrd = 0;
}

TEST(TerminalRenderer, PartialLineThenItsCompletion) {
    Renditions r;
    std::string out = stdout_of([] {
        kdmdf* k = kdmopen();
        kdmset_user(k, unixlblrenderer, nullptr);
        kdmsend(k, ". ", 2);
        kdmflush(k);
        kdmsend(k, "summarize\n", 10);
        kdmclose(k);
    });
    EXPECT_EQ(out, ". summarize\n");
}

TEST(TerminalRenderer, MoreWithoutAKeyboard) {
    Renditions r;
    nokbrd = 1;
    EXPECT_EQ(renlblmore(), 32);
    nokbrd = 0;
    int save = moretime;
    moretime = 1;
    EXPECT_EQ(renlblmore(), 32);
    moretime = save;
}

TEST(TerminalRenderer, QueryListsEveryRendition) {
    Renditions r;
    conren("bf error <27> [ 3 1 m");
    testkit::run("");
    testkit::capture().lines.clear();
    queryrendition();
    kdmkdmlsetweak(kdm_reswin);  // as the next prompt does: the closing paragraph ends
    kdmflush(kdm_reswin);
    std::vector<std::string>& lines = testkit::capture().lines;
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "    sf text            ");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[22], "    bf error           <27> [ 3 1 m ");
    EXPECT_EQ(lines[25], "    uloff              ");
    EXPECT_EQ(lines[28], "    reset              ");
    EXPECT_EQ(lines[30], "See help conren for information on the -set conren- command.");
    EXPECT_EQ(lines[31], "");
}

// A rule across the whole line at every line size up to the widest, 255, where the line's text
// is one character longer than its record's length byte can count.
TEST(TerminalRenderer, RulesFillTheWidestLines) {
    Renditions r;
    for (int width : {79, 254, 255}) {
        std::string out = stdout_of([&] {
            kdmdf* k = kdmopen();
            kdmset_user(k, unixlblrenderer, nullptr);
            kdmset_maxwidth(k, width);
            const std::string text = "{hline}\n{c TLC}{hline}\n";
            kdmsend(k, text.data(), static_cast<int>(text.size()));
            kdmflush(k);
            kdmclose(k);
        });
        EXPECT_EQ(out, std::string(width, '-') + "\n+" + std::string(width - 1, '-') + "\n") << width;
    }
}

TEST(TerminalRenderer, SystemLettersInUtf8) {
    // The terminal takes UTF-8: letters that {c} directives make are written as their
    // characters, one column each, in either charset; text typed in UTF-8 goes out as it is,
    // and a byte that is no UTF-8 as its Latin-1 letter whatever the charset (a control code
    // of 0x80-0x9F as the replacement character, never as a control of the terminal's).
    Renditions r;
    u8 save = kdmcharset;
    kdmcharset = 1;
    EXPECT_EQ(terminal("Cram{c e'}r's V = {res:0.5}\n"), "Cram\xc3\xa9r's V = 0.5\n");
    EXPECT_EQ(terminal("{c C=}{c 0xe9}|raw \xe9\n"), "\xe2\x82\xac\xc3\xa9|raw \xc3\xa9\n");
    EXPECT_EQ(terminal("{res:M\xfcller} caf\xc3\xa9 \x9b[2J\n"), "M\xc3\xbcller caf\xc3\xa9 \xef\xbf\xbd[2J\n");
    kdmcharset = 0;
    EXPECT_EQ(terminal("{c e'}{c a:}\n"), "\xc3\xa9\xc3\xa4\n");
    EXPECT_EQ(terminal("{c e'}|raw \xe9\n"), "\xc3\xa9|raw \xc3\xa9\n");
    kdmcharset = save;
}
