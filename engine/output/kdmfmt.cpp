// Formatting and syntax-diagram directives: text set flush right, centred or aligned in a field,
// repeated, titled, bound against line breaks, dialog-tab headings, minimal abbreviations, and
// the shorthand of syntax diagrams (variable placeholders, manual references, options). Most of
// them measure their text with lenofkdm and feed zazi back into the stream.
#include <cstring>
#include <string>

#include "engine/output/kdmdir.h"

namespace dorir {

static void send(kdmdf* kdm, const char* s, const char* e) { kdmsend_i(kdm, s, static_cast<int>(e - s)); }
static void send(kdmdf* kdm, const std::string& s) { kdmsend_i(kdm, s.data(), static_cast<int>(s.size())); }

// The text after the ":" token, which must come next (required) or may be absent.
struct textdf {
    const char* s = nullptr;
    const char* e = nullptr;
    bool given = false;
};

static int gettext(kdmcursdf* cur, textdf* t, bool required) {
    int hastext = 0;
    if (chk_std_syntax(cur, &hastext)) return 1;
    if (!hastext) return required ? 1 : 0;
    t->s = cur->p;
    t->e = cur->end;
    t->given = true;
    cur->p = cur->end;
    return 0;
}

// A width n below 256 followed by ":" and text.
static int getwidthtext(kdmcursdf* cur, int* n, textdf* t) {
    const char* tok = kdmgettok(cur, ':');
    if (!*tok) return 1;
    *n = mkdecimalnumber(tok);
    if (*n < 0 || *n >= 256) return 1;
    return gettext(cur, t, true);
}

// {right:text}; the text may not be empty.
int cmd_right(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    textdf t;
    if (gettext(cur, &t, true) || t.s == t.e) return 1;
    if (kdm->mode == KDM_LINE) {
        int w = lenofkdm(t.s, t.e);
        int room = kdm->llen - kdm->cols;
        if (room > w) {
            kdm_addblanks(kdm, room - w);
        } else if (!kdm->empty) {
            kdmsend_i(kdm, "\n", 1);
            room = kdm->llen - kdm->cols;
            if (room > w) kdm_addblanks(kdm, room - w);
        }
    }
    send(kdm, t.s, t.e);
    return 0;
}

// {center:text} and {center n:text}; arg 1 for the "rcenter" forms, which give the odd blank
// to the left.
int cmd_center(kdmcursdf* cur, int right) {
    kdmdf* kdm = cur->kdm;
    const char* begin = cur->p;
    const char* tok = kdmgettok(cur, ':');
    textdf t;
    if (tok[0] == ':' && tok[1] == 0) {
        // cmd_center_1: centred in what is left of the line.
        cur->p = begin;
        if (gettext(cur, &t, true)) return 1;
        if (kdm->mode == KDM_LINE) {
            int w = lenofkdm(t.s, t.e);
            int e = kdm->llen - kdm->cols - w;
            if (e < 1 && !kdm->empty) {
                kdmsend_i(kdm, "\n", 1);
                e = kdm->llen - kdm->cols - w;
            }
            if (e > 0) kdm_addblanks(kdm, right ? (e + 1) / 2 : e / 2);
        }
        send(kdm, t.s, t.e);
        return 0;
    }
    // cmd_center_2: centred in a field of n columns.
    cur->p = begin;
    int n;
    if (getwidthtext(cur, &n, &t)) return 1;
    if (kdm->mode != KDM_LINE) {
        send(kdm, t.s, t.e);
        return 0;
    }
    int e = n - lenofkdm(t.s, t.e);
    if (e <= 0) {
        send(kdm, t.s, t.e);
        return 0;
    }
    int before = right ? (e + 1) / 2 : e / 2;
    kdm_addblanks(kdm, before);
    send(kdm, t.s, t.e);
    kdm_addblanks(kdm, e - before);
    return 0;
}

// {lalign n:text} (arg 0) and {ralign n:text} (arg 1).
int cmd_align(kdmcursdf* cur, int right) {
    kdmdf* kdm = cur->kdm;
    int n;
    textdf t;
    if (getwidthtext(cur, &n, &t)) return 1;
    if (kdm->mode != KDM_LINE) {
        send(kdm, t.s, t.e);
        return 0;
    }
    int e = n - lenofkdm(t.s, t.e);
    if (right) kdm_addblanks(kdm, e);
    send(kdm, t.s, t.e);
    if (!right) kdm_addblanks(kdm, e);
    return 0;
}

// {dup n:text}
int cmd_dup(kdmcursdf* cur, int) {
    const char* tok = kdmgettok(cur, ':');
    if (!*tok) return 1;
    int n = mkdecimalnumber(tok);
    if (n < 0 || n > 999) return 1;
    textdf t;
    if (gettext(cur, &t, true)) return 1;
    if (t.s == t.e) return 0;
    for (int i = 0; i < n; i++) send(cur->kdm, t.s, t.e);
    return 0;
}

// {title:text}: bold and underlined, or, where the receiver cannot underline, bold with a line
// of dashes under it.
int cmd_title(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    textdf t;
    if (gettext(cur, &t, true)) return 1;
    if (kdm->mode != KDM_LINE) {
        send(kdm, t.s, t.e);
        return 0;
    }
    const u8 keep = ATTR_FONT | ATTR_UL;
    u8 save = kdm->attr;
    int s = kdm->cols;
    kdm->attr = static_cast<u8>((kdm->attr & ~keep) | 16 | (kdm->ulok ? ATTR_UL : 0));
    send(kdm, t.s, t.e);
    kdm->attr = static_cast<u8>((kdm->attr & ~keep) | (save & keep));
    if (kdm->ulok) return 0;
    int w = lenofkdm(t.s, t.e);
    if (w > kdm->llen - s) w = kdm->llen - s;
    kdmsend_i(kdm, "\n", 1);
    if (s > kdm->cols) kdm_addblanks(kdm, s - kdm->cols);
    kdm_adddashes(kdm, w);
    return 0;
}

// {bind:text}: in paragraph mode the text is never broken across lines.
int cmd_bind(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    textdf t;
    if (gettext(cur, &t, true)) return 1;
    if (kdm->mode != KDM_PARA || std::memchr(t.s, HARDBLANK, static_cast<size_t>(t.e - t.s))) {
        send(kdm, t.s, t.e);
        return 0;
    }
    kdm->bindblanks++;
    send(kdm, t.s, t.e);
    kdm->bindblanks--;
    return 0;
}

static void cmd_dlgtab_wrk(kdmdf* kdm, int n, int m, const char* s0, const char* e0) {
    int w = lenofkdm(s0, e0);
    int s = kdm->cols;
    int r = kdm->llen - s;
    if (r < n + m + w + 8) {
        m = 0;
        if (r < n + w + 8) n = r - w - 8;
    }
    int np = n > 0 ? n : 0;
    int t = r - np - w - m - 8;
    if (t < 0) t = 0;
    // The tab's outline over the text.
    kdm_addblanks(kdm, np + 4);
    addwidechar(kdm, 8);
    kdm_adddashes(kdm, w + 2);
    addwidechar(kdm, 7);
    finishline(kdm);
    initline(kdm, 0);
    kdm->nlbreak = 1;
    // The text in the tab and the bottom line running to the right margin.
    kdm_addblanks(kdm, s);
    if (n > 0) kdm_addblanks(kdm, np);
    kdm_adddashes(kdm, 4);
    addwidechar(kdm, 5);
    kdm_addblanks(kdm, 1);
    send(kdm, s0, e0);
    kdm_addblanks(kdm, 1);
    addwidechar(kdm, 6);
    kdm_adddashes(kdm, t);
}

// {dlgtab[ n[ m]]:text}: a dialog-tab heading; n the indent (4), m the right margin (2).
int cmd_dlgtab(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    int v[2] = {4, 2};
    int i = 0;
    for (;;) {
        const char* begin = cur->p;
        const char* tok = kdmgettok(cur, ':');
        if ((tok[0] == ':' && tok[1] == 0) || !*tok) {
            cur->p = begin;
            break;
        }
        if (i == 2) return 1;
        v[i] = mkdecimalnumber(tok);
        if (v[i] < 0) return 1;
        i++;
    }
    textdf t;
    if (gettext(cur, &t, true)) return 1;
    if (kdm->mode != KDM_LINE) {
        send(kdm, t.s, t.e);
        return 0;
    }
    cmd_dlgtab_wrk(kdm, v[0], v[1], t.s, t.e);
    return 0;
}

// The minimal abbreviation: colour 7, underlined where the receiver can underline.
static void setrenminab(kdmdf* kdm) {
    kdm->attr = static_cast<u8>((kdm->attr & ~(ATTR_COLOR | ATTR_UL)) | 7 | (kdm->ulok ? ATTR_UL : 0));
}

// The rest of the name: colour 7 where the abbreviation is underlined, else the current colour.
static void setrenrest(kdmdf* kdm) {
    if (kdm->ulok) kdm->attr = static_cast<u8>((kdm->attr & ~ATTR_COLOR) | 7);
}

// {cmdab:first:rest:third}
int cmd_cmd(kdmcursdf* cur, int) {
    kdmdf* kdm = cur->kdm;
    textdf t;
    if (gettext(cur, &t, true)) return 1;
    const char* c1 = static_cast<const char*>(std::memchr(t.s, ':', static_cast<size_t>(t.e - t.s)));
    const char* c2 = c1 ? static_cast<const char*>(std::memchr(c1 + 1, ':', static_cast<size_t>(t.e - c1 - 1))) : nullptr;
    const char *fs = t.s, *fe = t.s, *rs = t.s, *re = t.e, *ts = t.e, *te = t.e;
    if (!c1) {
        if (!kdm->ulok) {
            fe = t.e;
            rs = re = t.e;
        }
    } else {
        fe = c1;
        rs = c1 + 1;
        re = c2 ? c2 : t.e;
        if (c2) ts = c2 + 1;
    }
    u8 save = kdm->attr;
    if (fe > fs) {
        setrenminab(kdm);
        send(kdm, fs, fe);
        kdm->attr = save;
    }
    if (re > rs) {
        setrenrest(kdm);
        send(kdm, rs, re);
        kdm->attr = save;
    }
    if (te > ts) {
        kdm->attr = static_cast<u8>((kdm->attr & ~ATTR_COLOR) | 7);
        send(kdm, ts, te);
        kdm->attr = save;
    }
    return 0;
}

// {var}, {varlist}, {depvar} ... : an italic placeholder linked to its help; ":text" is
// appended to the placeholder (as in {var:1}).
int cmd_stdvar(kdmcursdf* cur, int which) {
    static const char* const words[] = {"varname", "varlist", "depvar", "depvarlist", "indepvars", "newvar"};
    textdf t;
    if (gettext(cur, &t, false)) return 1;
    std::string w = words[which];
    std::string s = "{it:{help " + w;
    if (t.given) s += ":" + w + std::string(t.s, t.e);
    s += "}}";
    send(cur->kdm, s);
    return 0;
}

// "ifin", "weight", "dtype": fixed pieces of syntax diagrams, without arguments.
int cmd_stuffout(kdmcursdf* cur, int which) {
    static const char* const texts[] = {"[{it:{help if}}] [{it:{help in}}]", "[{it:{help weight}}]",
                                        "[{it:{help datatypes:type}}]"};
    if (kdmgeteol(cur)) return 1;
    kdmsend_i(cur->kdm, texts[which], static_cast<int>(std::strlen(texts[which])));
    return 0;
}

static std::string unquote(const char* tok) { return tok[0] == '"' ? std::string(tok + 1) : std::string(tok); }

// {manhelp topic section[:text]} (arg 0) and {manhelpi ...} (arg 1): a manual reference linked
// to the topic's help.
int cmd_manhelp(kdmcursdf* cur, int italic) {
    const char* tok = kdmgettok(cur, ':');
    if (!*tok || std::strcmp(tok, ":") == 0) return 1;
    std::string topic = unquote(tok);
    tok = kdmgettok(cur, ':');
    if (!*tok || std::strcmp(tok, ":") == 0) return 1;
    std::string section = unquote(tok);
    textdf t;
    if (gettext(cur, &t, false)) return 1;
    std::string shown = t.given ? std::string(t.s, t.e) : topic;
    std::string s = "{help " + topic + ":{bf:[" + section + "]";
    s += italic ? "} {it:" + shown + "}}" : " " + shown + "}}";
    send(cur->kdm, s);
    return 0;
}

// The argument part of "opt": ordinary runs in italics, the punctuation of option syntax in the
// command colour, and brackets, dots, braces and bars as themselves.
static void part3_plain(std::string& out, const std::string& run) {
    if (!run.empty()) out += "{it:" + run + "}";
}

static std::string cmd_opt_sendpart3(const std::string& part, bool help) {
    if (help) return "{it:{help " + part + "}}";
    std::string out, run;
    for (char c : part) {
        if (std::strchr("%()*,:=", c)) {
            part3_plain(out, run);
            run.clear();
            out += "{cmd:";
            out += c;
            out += "}";
        } else if (std::strchr(".[]{|}", c)) {
            part3_plain(out, run);
            run.clear();
            out += c;
        } else {
            run += c;
        }
    }
    part3_plain(out, run);
    return out;
}

static int cmd_opt_wrk(kdmcursdf* cur, bool help) {
    std::string first = kdmgetstr(cur);
    if (first.empty()) return 1;
    const char* tok = kdmgettok(cur, ':');
    bool hassecond = false;
    std::string second;
    if (tok[0] == ':' && tok[1] == 0) {
        if (cur->end - cur->p > 255) return 1;
        second.assign(cur->p, cur->end);
        cur->p = cur->end;
        hassecond = true;
    } else if (*tok) {
        return 1;
    }
    const std::string& src = hassecond ? second : first;
    std::string name = src, arg;
    bool paren = false;
    size_t open = src.find('(');
    if (open != std::string::npos) {
        if (src.back() != ')' || src.size() - 1 <= open) return 1;
        name = src.substr(0, open);
        arg = src.substr(open + 1, src.size() - open - 2);
        paren = true;
    }
    if (name.empty()) return 1;
    if (help && arg.empty()) return 1;
    std::string s = hassecond ? "{cmdab:" + first + ":" + name : "{cmd:" + name;
    if (!arg.empty())
        s += (hassecond ? ":(}" : "(}") + cmd_opt_sendpart3(arg, help) + "{cmd:)";
    else if (paren)
        s += hassecond ? ":()" : "()";
    s += "}";
    send(cur->kdm, s);
    return 0;
}

// {opt option} and {opt first:second} (arg 0); {opth ...} (arg 1) links the argument to its help.
int cmd_opt(kdmcursdf* cur, int help) { return cmd_opt_wrk(cur, help != 0); }

}  // namespace dorir
