// The page renderers of the text and PostScript translators (prrender.h). Output is gathered
// in a buffer written out in large pieces; a failed write marks the record, and the
// translator then keeps its old target.
#include "engine/output/prrender.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/platform.h"
#include "engine/output/pslogo.h"
#include "engine/output/textwidth.h"

namespace dorir {

namespace {

std::string eol() { return std::string(eolchar, static_cast<size_t>(szeolchar)); }


// ---- text ------------------------------------------------------------------------------------------

void textflush(trtextdf* r, std::string& s) {
    if (s.empty() || r->fd < 0) return;
    if (!r->failed && dorir_write(r->fd, s.data(), s.size()) != static_cast<long>(s.size())) r->failed = true;
    s.clear();
}


}  // namespace

int textrenderer(void* rec, const tpldf* line, int code) {
    auto* r = static_cast<trtextdf*>(rec);
    std::string s;
    if (code == PREN_LINE && line) {
        if (r->lmargin > 0 && !r->lineno) s.append(static_cast<size_t>(r->lmargin), ' ');
        const char* text = tpl_text(line);
        tpl_forpieces(line, [&](int a, int b, u8 attr) {
            for (int i = a; i < b; i++) {
                if (attr & ATTR_WIDE) {
                    if (char c = box_ascii(static_cast<unsigned char>(text[i]))) s += c;
                } else {
                    s += text[i];
                }
            }
        });
        s += eol();
        r->lineno = 0;
    } else if (code == PREN_CMDNUM && line && r->cmdnumber) {
        r->lineno = 1;
        std::string num = tpl_text(line);
        int n = static_cast<int>(num.size());
        if (r->lmargin >= n + 1) s.append(static_cast<size_t>(r->lmargin - n), ' ');
        s += num + " ";
    }
    textflush(r, s);
    return 0;
}

// ---- PostScript ------------------------------------------------------------------------------------

namespace {

void prwr(trpsdf* r, const std::string& s);
void prwrn(trpsdf* r, const std::string& s) {
    r->out += s;
    prwr(r, eol());
}

void psflush(trpsdf* r) {
    std::string& b = r->out;
    if (!b.empty() && r->fd >= 0 && dorir_write(r->fd, b.data(), b.size()) != static_cast<long>(b.size()))
        r->failed = true;
    b.clear();
}

void prwr(trpsdf* r, const std::string& s) {
    std::string& b = r->out;
    b += s;
    if (b.size() >= (1 << 16)) psflush(r);
}

// A number as "%f" writes it.
std::string ff(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%f", v);
    return b;
}

// A PostScript string's contents appended to out: parentheses and backslashes escaped, bytes
// of 128 and above in octal (three digits); the runs between them as they are.
void psescape_to(std::string& out, const char* s, size_t n) {
    size_t from = 0;
    for (size_t i = 0; i < n; i++) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 128 && c != '(' && c != ')' && c != '\\') continue;
        out.append(s + from, i - from);
        out += '\\';
        if (c >= 128) {
            out += static_cast<char>('0' + (c >> 6));
            out += static_cast<char>('0' + ((c >> 3) & 7));
            out += static_cast<char>('0' + (c & 7));
        } else {
            out += static_cast<char>(c);
        }
        from = i + 1;
    }
    out.append(s + from, n - from);
}

std::string psescape(const char* s, size_t n) {
    std::string out;
    psescape_to(out, s, n);
    return out;
}

// The glyphs of a character in ISO 8859-1, the encoding of the document's fonts, into g (room
// for two): the character's own byte where Latin-1 has it, else a "?" for each column it takes
// (a wide character two, a combining mark none), so that a byte of the glyphs is a column and
// the columns stay where the line has them. The number of glyphs.
int latin1_glyphs(char32_t c, char* g) {
    if (c <= 0xFF) {
        g[0] = static_cast<char>(c);
        return 1;
    }
    const int n = tw_cells(c);
    for (int k = 0; k < n; k++) g[k] = '?';
    return n;
}

// The characters of bytes [from, to) of a line with their glyphs (latin1_glyphs): f(byte, g, n)
// for each, byte where it begins in the line's text, g its n glyphs; a run of ASCII, whose bytes
// are their glyphs and a column each, goes to run(byte, bytes, n) whole. The characters are the
// letters the windows show for the bytes (as tpl_shown_utf8 reads them): in a piece of the
// charset setting a byte is a character of the system's own (charset_unicode); elsewhere text in
// UTF-8 is read as it is and every other byte is its Latin-1 letter (latin1_shown). No text is
// made on the way: a translation reads every letter of every line here.
template <class R, class F>
void latin1_chars(const tpldf* line, int from, int to, R run, F f) {
    const u8* pieces = tpl_pieces(line);
    const auto* text = reinterpret_cast<const unsigned char*>(tpl_text(line));
    char g[2];
    for (int at = from; at < to;) {
        u8 attr = 0;
        int end = tpl_renpiece(pieces, at, &attr);
        if (end <= at || end > to) end = to;
        const bool charset = (attr & ATTR_CHARSET) != 0;
        for (int i = at; i < end;) {
            const unsigned char b = text[i];
            if (b < 0x80) {
                const int n = static_cast<int>(tw_ascii(reinterpret_cast<const char*>(text + i), static_cast<size_t>(end - i)));
                run(i, reinterpret_cast<const char*>(text + i), n);
                i += n;
            } else if (charset) {
                f(i, g, latin1_glyphs(charset_unicode(b), g));
                i++;
            } else {
                char32_t c = 0;
                const int len = tw_char(text + i, static_cast<size_t>(end - i), &c);
                f(i, g, latin1_glyphs(len == 1 ? latin1_shown(b) : c, g));
                i += len;
            }
        }
        at = end;
    }
}

void definefont(trpsdf* r, const char* font, const char* as) {
    prwrn(r, std::string("/") + font + " findfont");
    prwrn(r, "\t\tdup length dict begin");
    prwrn(r, "\t\t{1 index /FID ne {def} {pop pop} ifelse} forall");
    prwrn(r, "\t\t/Encoding ISOLatin1Encoding def");
    prwrn(r, "\t\tcurrentdict");
    prwrn(r, "end");
    prwrn(r, std::string("/") + as + " exch definefont pop");
    prwrn(r, "");
}

// A box-drawing procedure: its segments in the cell of the current point, as moveto/lineto
// over x0 xm x1 and y0 ym y1.
void boxproc(trpsdf* r, const char* name, const char* body) {
    prwrn(r, std::string("/") + name + " {cp");
    prwrn(r, "\t/y0 exch def /x0 exch def");
    prwrn(r, "\t/fsize " + std::to_string(r->fontsize) + " def /fwidth " + ff(0.6) + " def");
    prwrn(r, "\t/w fsize fwidth mul def");
    prwrn(r, "\t/xm x0 w 2 div add def /x1 x0 w add def");
    prwrn(r, "\t/ym y0 w 2 div add def /y1 y0 fsize add def");
    prwrn(r, std::string("\t") + body);
    prwrn(r, "\tx1 y0 moveto clear} def");
    prwrn(r, "");
}

const char* boxname(unsigned char c) {
    switch (c) {
    case '-': return "dash";
    case '|': return "bar";
    case '+': return "plus";
    case 1: return "topt";
    case 2: return "bott";
    case 3: return "lt";
    case 4: return "rt";
    case 5: return "brc";
    case 6: return "blc";
    case 7: return "trc";
    case 8: return "tlc";
    default: return nullptr;
    }
}

std::string colourproc(const char* name, const winschemedf& p) {
    return std::string("/") + name + " {" + ff(static_cast<float>(p.pred) / 255.0f) + " " +
           ff(static_cast<float>(p.pgreen) / 255.0f) + " " + ff(static_cast<float>(p.pblue) / 255.0f) +
           " setrgbcolor} def";
}

// The logo of the first page: the word mark two sizes high, the user and project texts ending
// at the right edge of the text area, the tagline one line below. (The prolog's box procedure
// "lt" hides the comparison operator of that name, so the larger of two widths is found by
// subtraction.)
void logoprocs(trpsdf* r) {
    prwr(r, pslogo_procs());
    int right = static_cast<int>(r->lmargin + r->cpl * 0.6 * r->fontsize);
    std::string user = psescape(r->hdr.user, std::strlen(r->hdr.user));
    std::string proj = psescape(r->hdr.project, std::strlen(r->hdr.project));
    prwrn(r, "/Tlogo {");
    prwrn(r, "\t/tsz exch def /ty exch def /tx exch def");
    prwrn(r, "\ttx ty tsz Slogo");
    prwrn(r, "\tgsave");
    prwrn(r, "\t/Helvetica-Latin1 findfont tsz scalefont setfont 0 setgray");
    prwrn(r, "\t/uw (User: " + user + ") stringwidth pop def");
    prwrn(r, "\t/pw (Project: " + proj + ") stringwidth pop def");
    prwrn(r, "\t/lw (User: ) stringwidth pop (Project: ) stringwidth pop 2 copy sub 0 gt {pop} {exch pop} ifelse def");
    prwrn(r, "\t/vw (" + user + ") stringwidth pop (" + proj + ") stringwidth pop 2 copy sub 0 gt {pop} {exch pop} ifelse def");
    prwrn(r, "\t/vx " + std::to_string(right) + " vw sub def");
    if (r->hdr.user[0]) prwrn(r, "\tvx (User: ) stringwidth pop sub ty moveto (User: " + user + ") show");
    if (r->hdr.project[0])
        prwrn(r, "\tvx (Project: ) stringwidth pop sub ty tsz sub moveto (Project: " + proj + ") show");
    prwrn(r, "\t/Helvetica-Bold findfont tsz scalefont setfont");
    prwrn(r, std::string("\ttx ty tsz sub moveto (") + psescape(pren_logo_lines()[3], 31) + ") show");
    prwrn(r, "\tgrestore");
    prwrn(r, "} def");
    prwrn(r, "");
}

void beginjob(trpsdf* r) {
    r->pagenumber = 1;
    r->begun = true;
    prwrn(r, "%!PS-Adobe-2.0");
    prwrn(r, "%% This is a Dorir generated postscript file");
    prwrn(r, "%%Pages: (atend)");
    prwrn(r, ff(r->linewidth) + " setlinewidth");
    prwrn(r, "");
    prwrn(r, "/cp {currentpoint} def");
    prwrn(r, "");
    definefont(r, "Helvetica", "Helvetica-Latin1");
    definefont(r, "Courier", "Courier-Latin1");
    definefont(r, "Courier-Oblique", "Courier-Oblique-Latin1");
    definefont(r, "Courier-Bold", "Courier-Bold-Latin1");
    definefont(r, "Courier-BoldOblique", "Courier-BoldOblique-Latin1");
    std::string fs = std::to_string(r->fontsize);
    prwrn(r, "/reg {/Courier-Latin1 findfont " + fs + " scalefont setfont } def");
    prwrn(r, "/it {/Courier-Oblique-Latin1 findfont " + fs + " scalefont setfont } def");
    prwrn(r, "/bf {/Courier-Bold-Latin1 findfont " + fs + " scalefont setfont} def");
    prwrn(r, "/bfit {/Courier-BoldOblique-Latin1 findfont " + fs + " scalefont setfont} def");
    prwrn(r, "");
    prwrn(r, "/line {" + fs + " mul} def");
    prwrn(r, "/nextline {cp exch pop 1 line sub " + std::to_string(static_cast<int>(r->lmargin)) +
                 " exch moveto clear} def");
    prwrn(r, "");
    boxproc(r, "dash", "x0 ym moveto x1 ym lineto");
    boxproc(r, "uldash", "x0 y0 fsize 0.08 mul sub moveto x1 y0 fsize 0.08 mul sub lineto");
    prwrn(r, "/bs {clear cp exch " + fs + " " + ff(0.6) + " mul sub exch moveto clear} def");
    prwrn(r, "");
    boxproc(r, "plus", "x0 ym moveto x1 ym lineto xm y0 moveto xm y1 lineto");
    boxproc(r, "lt", "xm y1 moveto xm y0 lineto xm ym moveto x1 ym lineto");
    boxproc(r, "rt", "xm y0 moveto xm y1 lineto xm ym moveto x0 ym lineto");
    boxproc(r, "bott", "x0 ym moveto x1 ym lineto xm ym moveto xm y1 lineto");
    boxproc(r, "blc", "xm y1 moveto xm ym lineto x1 ym lineto");
    boxproc(r, "brc", "xm y1 moveto xm ym lineto x0 ym lineto");
    boxproc(r, "topt", "x0 ym moveto x1 ym lineto xm ym moveto xm y0 lineto");
    boxproc(r, "tlc", "xm y0 moveto xm ym lineto x1 ym lineto");
    boxproc(r, "trc", "x0 ym moveto xm ym lineto xm y0 lineto");
    boxproc(r, "bar", "xm y0 moveto xm y1 lineto");
    if (r->logo) logoprocs(r);
    prwrn(r, colourproc("error", r->pens[4]));
    prwrn(r, colourproc("standard", r->pens[2]));
    prwrn(r, colourproc("link", r->pens[6]));
    prwrn(r, colourproc("results", r->pens[1]));
    prwrn(r, colourproc("input", r->pens[5]));
    prwrn(r, colourproc("hilite", r->pens[7]));
    prwrn(r, "");
}

// The header text of page n: the print renderer's, its page number that of the document's page
// (which a line going on past the page's last slot moves on).
std::string pageheadtext(const std::string& head, int n) {
    const size_t at = head.rfind("Page ");
    if (at == std::string::npos) return head;
    size_t end = at + 5;
    while (end < head.size() && head[end] >= '0' && head[end] <= '9') end++;
    if (end == at + 5 || head.find_first_not_of('\n', end) != std::string::npos) return head;
    return head.substr(0, at + 5) + std::to_string(n) + head.substr(end);
}

void pagehead(trpsdf* r, const tpldf* header) {
    if (!r->begun) beginjob(r);
    if (header) r->pagehead.assign(tpl_text(header), static_cast<size_t>(tpl_textlen(header)));
    prwrn(r, "newpath");
    prwrn(r, "%%Page: Page " + std::to_string(r->pagenumber));
    prwrn(r, ff(r->linewidth) + " setlinewidth");
    int lm = static_cast<int>(r->lmargin);
    prwrn(r, std::to_string(lm) + " " + std::to_string(static_cast<int>(r->fontsize * r->lpp + r->tmargin + r->bmargin)) +
                 " 2 line sub moveto");
    if (r->header && (header || !r->pagehead.empty())) {
        const std::string h = pageheadtext(r->pagehead, r->pagenumber);
        prwrn(r, "reg (" + psescape(h.data(), h.size()) + ") show");
    }
    prwrn(r, std::to_string(lm) + " " + std::to_string(static_cast<int>(r->fontsize * r->lpp + r->bmargin)) +
                 " 1 line sub moveto");
    if (r->logo) {
        prwrn(r, "cp " + std::to_string(r->fontsize) + " Tlogo nextline nextline");
        r->linecount += 3;
        r->logo = 0;
    }
    r->inpage = true;
}

void endpage(trpsdf* r) {
    prwrn(r, "stroke showpage");
    r->pagenumber++;
    r->inpage = false;
    r->linecount = 0;
    r->bodyslots = 0;
}

// The lines a page holds when the print job does not page: the page's own height.
int physlines(const trpsdf* r) {
    int n = r->fontsize > 0 ? static_cast<int>((r->pageheight * 72 - r->tmargin - r->bmargin) / r->fontsize) : 1;
    return n > 0 ? n : 1;
}

// Without paging the renderer begins and ends its pages itself, so every line stands on a page.
void ensurepage(trpsdf* r) {
    if (!r->begun) beginjob(r);
    if (!r->inpage) pagehead(r, nullptr);
}

// A page for the next body line slot. The print job pages by lines; a line that takes more
// slots than one pushes those after it down, and a slot past the page's last (lpp) begins a new
// page with the page's header.
void slotroom(trpsdf* r) {
    if (r->inpage && r->lpp > 0 && r->bodyslots >= r->lpp) {
        endpage(r);
        pagehead(r, nullptr);
    }
    ensurepage(r);
}

// The end of a body line slot: on to the next line, the page ended where the job does not page
// and the page is full.
void slotend(trpsdf* r, const std::string& s) {
    r->out += s;
    prwrn(r, " nextline");
    r->bodyslots++;
    if (r->lpp == 0 && ++r->linecount >= physlines(r)) endpage(r);
}

// A line, on as many slots as its columns need where a slot holds the paper's columns
// (slotcols): the layout is 40 columns at the least, which a page of a large font does not hold.
// A part goes on at the next slot's left margin with the letter that would pass the page's
// right edge; a character is never parted, a combining mark stays with its letter, and blanks
// past the last letter take no slot of their own.
void completejob(trpsdf* r, const tpldf* line) {
    slotroom(r);
    const char* text = tpl_text(line);
    const int width = r->slotcols > 0 ? r->slotcols : 255;
    int inked = tpl_textlen(line);
    while (inked > 0 && text[inked - 1] == ' ') inked--;
    std::string& s = r->slot;
    s.clear();
    std::string& piece = r->piece;
    int col = 0;   // the columns of the slot being filled
    // Whether the columns of byte i fit the slot; else the slot ends and the next begins.
    auto fits = [&](int i, int cols) {
        if (col == 0 || col + cols <= width) return true;
        if (i >= inked) return false;
        slotend(r, s);
        s.clear();
        col = 0;
        slotroom(r);
        return true;
    };
    tpl_forpieces(line, [&](int a, int b, u8 attr) {
        if (attr & ATTR_WIDE) {
            for (int i = a; i < b; i++)
                if (const char* n = boxname(static_cast<unsigned char>(text[i])); n && fits(i, 1)) {
                    s += n;
                    s += ' ';
                    col++;
                }
            return;
        }
        int colour = attr & ATTR_COLOR;
        static const char* const cnames[8] = {nullptr, "results ", "standard ", nullptr,
                                              "error ", "input ",   "link ",     "hilite "};
        const winschemedf& pen = r->pens[colour == 0 || colour == 3 ? 3 : colour];
        int font = attr & ATTR_FONT;
        const char* face = font == 0x08 ? (pen.bold ? "bf " : "it ") : font == 0x10 || pen.bold ? "bf " : "reg ";
        // The text in the fonts' encoding, a glyph a letter as the screen shows it (the bytes of a
        // letter typed in UTF-8 written as they are would print as a glyph each, and the columns
        // of a table would move on paper); a part a slot.
        piece.clear();
        auto show = [&] {
            if (piece.empty()) return;
            if (cnames[colour]) s += cnames[colour];
            s += face;
            s += '(';
            psescape_to(s, piece.data(), piece.size());
            s += ") show ";
            if ((attr & ATTR_UL) || pen.ul) {
                for (size_t i = 0; i < piece.size(); i++) s += "bs ";
                s += "clear cp stroke moveto cp newpath moveto clear cp " + std::to_string(r->fontsize) +
                     " .05 mul setlinewidth moveto ";
                for (size_t i = 0; i < piece.size(); i++) s += "uldash ";
                s += "clear cp stroke moveto clear cp newpath moveto cp " + ff(r->linewidth) +
                     " setlinewidth stroke moveto ";
            }
            piece.clear();
        };
        // A run of ASCII goes on the slot in as many bytes as fit, the rest on the next slots:
        // the letter at a time below, a part at a time.
        auto run = [&](int i, const char* bytes, int n) {
            while (n > 0) {
                if (col > 0 && col + 1 > width) {
                    if (i >= inked) return;   // blanks past the last letter: no slot of their own
                    show();
                    fits(i, 1);
                }
                const int take = std::min(n, width - col);
                piece.append(bytes, static_cast<size_t>(take));
                col += take;
                i += take;
                bytes += take;
                n -= take;
            }
        };
        latin1_chars(line, a, b, run, [&](int i, const char* glyphs, int cols) {
            if (col > 0 && col + cols > width && i < inked) show();
            if (!fits(i, cols)) return;
            piece.append(glyphs, static_cast<size_t>(cols));
            col += cols;
        });
        show();
    });
    slotend(r, s);
}

}  // namespace

int psrenderer(void* rec, const tpldf* line, int code) {
    auto* r = static_cast<trpsdf*>(rec);
    r->linewidth = 0.5;
    switch (code) {
    case PREN_BEGINJOB: beginjob(r); break;
    case PREN_PAGEHEAD: pagehead(r, line); break;
    case PREN_LINE:
        if (line) completejob(r, line);
        break;
    case PREN_CMDNUM:
        if (r->cmdnumber && line) {
            // The number goes on the page of its line's first slot.
            slotroom(r);
            prwrn(r, "cp cp exch " + std::to_string(static_cast<int>(r->fontsize * 0.6 * 2)) +
                         " sub exch moveto standard reg (" + psescape(tpl_text(line), static_cast<size_t>(tpl_textlen(line))) +
                         ") show moveto");
        }
        break;
    case PREN_ENDPAGE:
        if (r->inpage) endpage(r);
        break;
    case PREN_ENDJOB:
        if (!r->begun) break;
        if (r->inpage) endpage(r);
        prwrn(r, "%%Trailer");
        prwrn(r, "%%Pages: " + std::to_string(r->pagenumber - 1));
        prwrn(r, "%%EOF");
        psflush(r);
        break;
    default: break;
    }
    return 0;
}

void ps_emptydocument(trpsdf* r) {
    if (r->begun) return;
    psrenderer(r, nullptr, PREN_BEGINJOB);
    pagehead(r, nullptr);
    psrenderer(r, nullptr, PREN_ENDPAGE);
    psrenderer(r, nullptr, PREN_ENDJOB);
}

}  // namespace dorir
