// Paragraph mode and the two-column layouts: word filling, sentence ends, hard blanks, the end
// of a paragraph, and the column directives of option tables.
#include <gtest/gtest.h>

#include "render.h"

using testkit::render;
using testkit::Stream;
using Lines = std::vector<std::string>;

using testkit::Case;
using testkit::rep;

// An empty string at the end of an expected list is the line made by the blank source line that
// closes the paragraph. Rows closed with {p_end} have none. A directive that is refused stays in
// the output as literal text, so the rows for bad arguments check for the markup itself.
TEST(ZaziParagraph, FillsWordsBetweenIndents) {
    // No row sets a width, so lines fill to 79 columns less the third number of {p}, and a fourth
    // number replaces the 79. Many lengths sit right at the limit. With {p 0 0 39}, 40 columns
    // remain and 20+1+20 is 41, so the second word moves down. After 75 letters, " x y" ends
    // exactly at 79 and only z wraps, while the bound "x y z" would reach 81 and moves whole. With
    // {p 50 50 0 60} the indents are cut to 60-20=40.
    const Case cases[] = {
        {"line break after a sentence counts as two blanks", "{pstd}\nFirst second.\nthird fourth\n\n",
         {"    First second.  third fourth", ""}},
        {"two blanks without a sentence end become one", "{p}\nword  other\n\n", {"word other", ""}},
        {"one blank after a sentence stays one", "{p}\nEnd. next\n\n", {"End. next", ""}},
        {"two blanks after a sentence stay two", "{p}\nEnd!  next? x:  y\n\n", {"End!  next? x:  y", ""}},
        {"leading blanks vanish", "{p}\n   a b\n\n", {"a b", ""}},
        {"blank line ends the paragraph with an empty line", "{p}\nab\n\ncd\n", {"ab", "", "cd"}},
        {"p_end ends it without one and the newline adds nothing", "{p}\nab{p_end}\ncd\n", {"ab", "cd"}},
        {"p_end outside a paragraph fails", "{p_end}\n", {"{p_end}"}},
        {"words wrap at the width with the later indent", "{p 2 4}\n" + rep('a', 30) + " " + rep('b', 30) + " " + rep('c', 30) + "\n\n",
         {"  " + rep('a', 30) + " " + rep('b', 30), "    " + rep('c', 30), ""}},
        {"right margin", "{p 0 0 39}\n" + rep('a', 20) + " " + rep('b', 20) + "\n\n", {rep('a', 20), rep('b', 20), ""}},
        {"a word longer than the width is broken", "{p}\n" + rep('w', 90) + "\n\n", {rep('w', 79), "> " + rep('w', 11), ""}},
        {"phang", "{phang}\n" + rep('x', 70) + " tail\n\n", {"    " + rep('x', 70), "        tail", ""}},
        {"psee", "{psee}\na b\n\n", {"    a b", ""}},
        {"pmore and pin", "{pmore}\na\n\n{pin}\nb\n\n", {"        a", "", "        b", ""}},
        {"deeper kin", "{phang2}\na\n\n{pmore2}\nb\n\n{phang3}\nc\n\n{pin3}\nd\n\n",
         {"        a", "", "            b", "", "            c", "", "                d", ""}},
        {"hard blanks glue words", "{p}\n" + rep('a', 75) + " x{space 2}y\n\n", {rep('a', 75), "x  y", ""}},
        {"bind keeps text on one line", "{p}\n" + rep('a', 75) + " {bind:x y z}\n\n", {rep('a', 75), "x y z", ""}},
        {"without bind the text is filled", "{p}\n" + rep('a', 75) + " x y z\n\n", {rep('a', 75) + " x y", "z", ""}},
        {"a new paragraph finishes the old one", "{p}\nab\n{p 2}\ncd\n\n", {"ab", "", "  cd", ""}},
        {"tabs in a paragraph are two blanks", "{p}\na\tb\n\n", {"a b", ""}},
        {"link words stay glued to what follows", "{p}\nsee {help regress}. next\n\n", {"see regress. next", ""}},
        {"wide paragraph", "{p 4 8 2 300}\n" + rep('a', 100) + " " + rep('b', 100) + "\n\n",
         {"    " + rep('a', 100) + " " + rep('b', 100), ""}},
        {"indents limited to the width less 20", "{p 50 50 0 60}\n" + rep('a', 15) + " " + rep('b', 15) + "\n\n",
         {rep(' ', 40) + rep('a', 15), rep(' ', 40) + rep('b', 15), ""}},
        {"negative numbers fail", "{p -1}\nab\n", {"{p -1}", "ab"}},
        {"five numbers fail", "{p 1 2 3 4 5}\n", {"{p 1 2 3 4 5}"}},
        {"paragraph only at top level", "{res:{p}}\n", {"{p}"}},
        {"hline in a paragraph needs a count", "{p}\nab {hline} {hline 3}\n\n", {"ab {hline} ---", ""}},
        {"tab does nothing in a paragraph", "{p}\na{tab}b\n\n", {"ab", ""}},
        {"col fails in a paragraph", "{p}\na{col 5}b\n\n", {"a{col 5}b", ""}},
    };
    // Whole lists are compared, so a missing or extra line fails as well as wrong text. EXPECT
    // lets the later rows run after a failure, and the label tells which row it was.
    for (const Case& c : cases) EXPECT_EQ(render(c.zazi, c.width), c.out) << c.what;
}

// Columns in the directives count from 1, so text at column 30 has 29 characters before it: "name"
// and 25 blanks.
TEST(ZaziParagraph, TwoColumns) {
    // The four numbers are the first column, the second column, the column of wrapped lines and
    // the right margin. A first column of 29 letters from column 1 leaves no blank before column
    // 30, so the text drops to the next line at column 32. The numbers of {p2line} add to the
    // settings in force: after 3 10 12 4, {p2line 2 1} indents 2+2 and stops 4+1 short of 79,
    // which leaves 70 dashes.
    const Case cases[] = {
        {"second column at its column", "{p2colset 1 30 32 2}{p2col:name}text{p_end}\n", {"name" + rep(' ', 25) + "text"}},
        {"a long first column pushes the text down", "{p2colset 1 30 32 2}{p2col:" + rep('x', 29) + "}text{p_end}\n",
         {rep('x', 29), rep(' ', 31) + "text"}},
        {"second column wraps at the wrap column",
         "{p2colset 3 10 12 0}{p2col:ab}" + rep('c', 60) + " " + rep('d', 60) + "{p_end}\n",
         {"  ab     " + rep('c', 60), rep(' ', 11) + rep('d', 60)}},
        {"columns given in the directive", "{p2col 5 20 22 2:first}second{p_end}\n", {"    first" + rep(' ', 10) + "second"}},
        {"p2coldent adds the extra indent", "{p2coldent:x}y{p_end}\n", {"  x" + rep(' ', 27) + "y"}},
        {"p2colreset", "{p2colset 5 10 12 0}{p2colreset}{p2col:a}b{p_end}\n", {"a" + rep(' ', 29) + "b"}},
        {"bad settings fail", "{p2colset 5 5 12 0}{p2colset 1 2 3}{p2colset 3 9 9 0 -3}\n",
         {"{p2colset 5 5 12 0}{p2colset 1 2 3}{p2colset 3 9 9 0 -3}"}},
        {"p2line", "{p2colset 3 10 12 4}{p2line}\n{p2line 2 1}\n", {"  " + rep('-', 73), "    " + rep('-', 70)}},
        {"p2line in a paragraph does nothing", "{p}\na{p2line}b\n\n", {"ab", ""}},
        {"synopt table",
         "{synoptset 20 tabbed}{...}\n{synopthdr}\n{synoptline}\n{syntab:Main}\n{synopt:{opt replace}}overwrite{p_end}\n"
         "{synoptline}\n",
         {"    options" + rep(' ', 15) + "description", "    " + rep('-', 73), "    Main",
          "      replace" + rep(' ', 13) + "overwrite", "    " + rep('-', 73)}},
        {"synoptset notes", "{synoptset 10 notes}{synopthdr:opts}\n", {"    opts" + rep(' ', 10) + "description"}},
        {"synoptset plain", "{synoptset}{synopthdr}\n", {"    options" + rep(' ', 15) + "description"}},
        {"synoptset with a bad word", "{synoptset 20 wide}\n", {"{synoptset 20 wide}"}},
    };
    for (const Case& c : cases) EXPECT_EQ(render(c.zazi, c.width), c.out) << c.what;
}

TEST(ZaziParagraph, ContinuationFlagAndLinkAcrossLines) {
    // The indent and the letters take 4+72=76 columns, and " two" would end at 80, so the whole
    // link falls on the second line.
    Stream s;
    s.send("{p 4 6}\n" + rep('a', 72) + " {help regress:two words} after\n\n");
    // The third line is the empty one that ends the paragraph. ASSERT stops the test here because
    // the checks below index the lines.
    ASSERT_EQ(s.col.lines.size(), 3u);
    EXPECT_EQ(s.col.lines[0].cont, 0);
    // The flag marks a line that wrapping began, not one that starts a paragraph.
    EXPECT_EQ(s.col.lines[1].cont, 1);
    EXPECT_EQ(s.col.lines[1].text, "      two words after");
    // One entry on each line that shows part of the link; the second starts after the indent.
    ASSERT_EQ(s.col.lines[0].links.size(), 0u);
    ASSERT_EQ(s.col.lines[1].links.size(), 1u);
    // Start and end count from 0 with the end excluded: the indent of 6, then the 9 characters of
    // "two words". 12 is the kind of a help link.
    EXPECT_EQ(s.col.lines[1].links[0], (testkit::Link{6, 15, 12, "regress"}));

    // With 70 letters " two" ends at 74 and fits, but " words" would reach 80, so the line breaks
    // inside the link.
    Stream w;
    w.send("{p}\n" + rep('a', 70) + " {help regress:two words} after\n\n");
    ASSERT_EQ(w.col.lines.size(), 3u);
    EXPECT_EQ(w.col.lines[0].text, rep('a', 70) + " two");
    // Both entries carry the full argument, so either part leads to the same help. The blank lost
    // at the break belongs to neither range.
    EXPECT_EQ(w.col.lines[0].links, (std::vector<testkit::Link>{{71, 74, 12, "regress"}}));
    EXPECT_EQ(w.col.lines[1].text, "words after");
    EXPECT_EQ(w.col.lines[1].links, (std::vector<testkit::Link>{{0, 5, 12, "regress"}}));
}

// A marker puts no text on the line, so {p} must not finish that line as it would one with text.
// An empty line would then come before "ab" and take the tag with it.
TEST(ZaziParagraph, MarkerBeforeAParagraphStaysOnItsFirstLine) {
    Stream s;
    s.send("{marker here}{p}\nab\n\n");
    ASSERT_GE(s.col.lines.size(), 1u);
    EXPECT_EQ(s.col.lines[0].text, "ab");
    EXPECT_EQ(s.col.lines[0].tags, (std::vector<std::string>{"here"}));
}
