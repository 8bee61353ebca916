// The forms of _parse (cmdforms.h).
#include "engine/parse/cmdforms.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/limits.h"
#include "engine/base/textout.h"
#include "engine/data/checks.h"
#include "engine/output/spout.h"
#include "engine/parse/cmdtext.h"
#include "engine/parse/macro.h"
#include "engine/parse/tokenizer.h"

namespace dorir::cmdtext {

namespace {

// Rewrites command texts held in macros: the functions read a source macro, take its options or
// pieces apart and store the result under other names, with an underscore put before them. comma,
// combine and combop split a text or merge repeated options; factor turns a list option into
// numbered p options and a pstar, which factordot spreads up to a given number. expand breaks a
// text into pieces and shared parts, stored as macros under two stubs, and canonicalize builds one
// text from them again. An undefined source clears the destination, except in expand, which stores
// a count of 0, and canonicalize, which fails without its count.
std::string stored(const std::string& name) { return "_" + name; }
bool defined(const std::string& name) { return macptr(stored(name).c_str()) != nullptr; }
// Returns a copy, so a destination may have the same name as the source. An undefined macro reads
// as empty text; callers that must tell the two apart ask defined.
std::string value(const std::string& name) {
    const char* p = macptr(stored(name).c_str());
    return p ? p : "";
}
void put(const std::string& name, const std::string& text) {
    if (int rc = macresave(stored(name).c_str(), text.c_str())) fail(rc);
}

// Merges the occurrences of one option of the options part (from ops on) under outname.
void mergeopt(std::string* text, size_t ops, const std::string& name, int min, const std::string& outname,
              bool rightmost) {
    std::string collected;
    opargdf o;
    // The search starts from ops again after a removal, since the positions behind the removed
    // option have shifted.
    while (findoparg(*text, ops, name, min, &o)) {
        std::string arg = trim(argof(*text, o));
        // For p1(a) p1(b) this collects "a b", or just "b" with rightmost. Empty arguments add
        // nothing and do not displace an earlier one.
        if (!arg.empty()) collected = rightmost ? arg : (collected.empty() ? arg : collected + " " + arg);
        removeoption(text, o.start, o.end);
    }
    // If no occurrence had an argument, the option vanishes from the text.
    if (!collected.empty()) appendopt(text, outname + "(" + collected + ")");
}

// A text with one or two places for a word. "f(X, X)" is held as "f(", ", " and ")", and
// apply("a") gives "f(a, a)". With a single place, between holds the rest and after stays empty.
struct templatedf {
    std::string before, between, after;
    bool two = false;
    std::string apply(const std::string& w) const { return before + w + between + (two ? w + after : ""); }
};

templatedf maketemplate(const std::string& t) {
    // A capital X counts wherever it stands, within a word too; a third one stays as a letter in
    // after.
    size_t x1 = t.find('X');
    if (x1 == std::string::npos) failerr(197);
    templatedf r;
    r.before = t.substr(0, x1);
    size_t x2 = t.find('X', x1 + 1);
    if (x2 == std::string::npos) {
        r.between = t.substr(x1 + 1);
    } else {
        r.two = true;
        r.between = t.substr(x1 + 1, x2 - x1 - 1);
        r.after = t.substr(x2 + 1);
    }
    return r;
}

bool iscommon(const std::vector<commondf>& common, const std::string& word, bool witharg) {
    for (const commondf& c : common) {
        // A switch matches only without an argument, and an option that takes one only with it.
        if (c.isswitch == witharg) continue;
        if (cmdcmp(word.c_str(), c.name.c_str(), c.min)) return true;
        // A switch may be turned off: with a least length of 3, its "no" form needs 5 letters.
        if (c.isswitch && cmdcmp(word.c_str(), ("no" + c.name).c_str(), c.min + 2)) return true;
    }
    return false;
}

// The expansion state.
struct expanddf {
    std::vector<commondf> common;
    std::string shared;      // shared options
    std::string sif, sin, swt;  // shared qualifiers and weight
    int count = 0;           // pieces stored
    // Piece k is stored under this name with _k added, and expand adds _n for their number.
    std::string stub1;
};

void addshared(expanddf* x, const std::string& opt) { x->shared += (x->shared.empty() ? "" : " ") + opt; }

// Processes one command text into a piece.
void piece(expanddf* x, const std::string& s) {
    std::string text, own;
    bool inopts = false;
    for (size_t i = 0; i < s.size();) {
        size_t e = unitend(s, i);
        // A unit, such as a bracketed part, is copied whole, so a comma inside it does not start
        // the options.
        if (e != i) {
            text += s.substr(i, e - i);
            i = e;
            continue;
        }
        char c = s[i];
        // Commas switch between command text and options, so text may go on after a second comma.
        // The blank put in at the first keeps the two stretches of text apart.
        if (c == ',') {
            if (!inopts) text += ' ';
            inopts = !inopts;
            i++;
            continue;
        }
        if (!inopts || c == ' ') {
            if (!inopts) text += c;
            i++;
            continue;
        }
        size_t b = i;
        while (i < s.size() && wordchar(s[i])) i++;
        if (i == b) {
            i++;
            continue;
        }
        std::string word = s.substr(b, i - b);
        bool witharg = i < s.size() && s[i] == '(';
        // The argument is taken with its option, whatever blanks or commas it holds.
        if (witharg) i = unitend(s, i);
        std::string opt = s.substr(b, i - b);
        // Shared options leave the piece and are gathered for the whole command; the others stay
        // with it.
        if (iscommon(x->common, word, witharg))
            addshared(x, opt);
        else
            own += (own.empty() ? "" : " ") + opt;
    }
    text = trimright(text);
    own = trimright(own);
    // A piece with neither text nor options of its own is not counted, though any shared options
    // it held have been gathered.
    if (blank(text) && own.empty()) return;
    std::string val = trim(text);
    if (!own.empty()) val += (val.empty() ? ", " : ", ") + own;
    // The count goes up before the macro is stored, so that the clean-up in expand reaches this
    // piece even if storing it fails.
    put(x->stub1 + "_" + std::to_string(++x->count), val);
}

// Tells a weight from a subscript by the letters after the bracket and any blanks: "[aw=z]" begins
// a weight, while "[1]" has no letters there.
bool isweightbracket(const std::string& s, size_t i) {
    if (s[i] != '[') return false;
    size_t b = i + 1;
    while (b < s.size() && s[b] == ' ') b++;
    size_t e = b;
    while (e < s.size() && std::isalpha(static_cast<unsigned char>(s[e]))) e++;
    std::string w = s.substr(b, e - b);
    return cmdcmp(w.c_str(), "aweight", 2) || cmdcmp(w.c_str(), "fweight", 2) || cmdcmp(w.c_str(), "iweight", 2) ||
           cmdcmp(w.c_str(), "pweight", 2) || cmdcmp(w.c_str(), "cellsize", 4) || cmdcmp(w.c_str(), "frequency", 4);
}

// Looks at the characters on both sides, so that "if" is not found in "iffy" or "gif".
bool wordat(const std::string& s, size_t i, const char* w) {
    size_t n = std::strlen(w);
    return s.compare(i, n, w) == 0 && (i + n == s.size() || !wordchar(s[i + n])) && (i == 0 || !wordchar(s[i - 1]));
}

// Shared options from i (after the comma); returns where reading goes on.
size_t sharedopts(expanddf* x, const std::string& s, size_t i) {
    // True only directly after an option: a comma there ends the shared options, while one after a
    // blank, or with no option before it, is error 198.
    bool afterword = false;
    while (i < s.size()) {
        // The bars are left for the caller, which skips them.
        if (s.compare(i, 2, "||") == 0) return i;
        char c = s[i];
        if (c == ' ') {
            afterword = false;
            i++;
            continue;
        }
        if (c == ',') {
            if (!afterword) failerr(198);
            return i + 1;
        }
        size_t b = i;
        while (i < s.size() && wordchar(s[i])) i++;
        if (i < s.size() && s[i] == '(') i = unitend(s, i);
        // Neither a word nor an argument begins here, so a unit or a single character is taken to
        // keep the loop moving.
        if (i == b) {
            size_t e = unitend(s, i);
            i = e != i ? e : i + 1;
        }
        addshared(x, s.substr(b, i - b));
        afterword = true;
    }
    return i;
}

}  // namespace

void unset(const std::string& name) { macerase(stored(name).c_str()); }

void comma(const std::string& before, const std::string& after, const std::string& src) {
    std::string text = value(src);
    if (!defined(src) || blank(text)) {
        unset(before);
        unset(after);
        return;
    }
    size_t c = findcomma(text);
    if (c == std::string::npos) {
        put(before, trim(text));
        unset(after);
        return;
    }
    put(before, trim(text.substr(0, c)));
    // The second part keeps its comma: "y x, a b" gives "y x" and ", a b".
    put(after, trimright(text.substr(c)));
}

void combine(const std::string& dest, const std::string& src) {
    std::string text = value(src);
    if (!defined(src) || blank(text)) {
        unset(dest);
        return;
    }
    size_t ops = findstartops(text);
    if (ops < text.size())
        for (int k = 1; k <= 20; k++) {
            // Passing the whole length as the least one keeps p1 from being read as a short form
            // of p10.
            std::string p = "p" + std::to_string(k);
            mergeopt(&text, ops, p, static_cast<int>(p.size()), p, false);
        }
    put(dest, trim(text));
}

void combop(const std::string& dest, const std::string& src, const opnamedf& on, bool opsin, bool rightmost) {
    std::string text = value(src);
    if (!defined(src) || blank(text)) {
        unset(dest);
        return;
    }
    // With opsin the source holds options alone, so the search begins at its start instead of at a
    // comma.
    size_t ops = opsin ? 0 : findstartops(text);
    if (ops < text.size()) mergeopt(&text, ops, on.name, on.min, on.name, rightmost);
    put(dest, trim(text));
}

void factor(const std::string& dest, const std::string& src, const opnamedf& on, const std::string& to, bool rmquotes, int n) {
    // The template is checked first, so one without an X fails even when the source is empty.
    templatedf tpl = maketemplate(to);
    std::string text = value(src);
    if (!defined(src) || blank(text)) {
        unset(dest);
        return;
    }
    size_t ops = findstartops(text);
    // Without options there is nothing to factor, and the text is stored only trimmed.
    if (ops >= text.size() || blank(text.substr(ops + 1))) {
        put(dest, trim(text));
        return;
    }
    // Numbered options: their name(arg) parts take the template.
    opargdf o;
    for (size_t from = ops; findnextoparg(text, from, &o);) {
        const std::string& nm = o.name;
        int k = 0;
        // Only p followed by a number counts; other options are passed over unchanged.
        bool numbered = nm.size() > 1 && nm[0] == 'p' && cnvstoi(nm.c_str() + 1, &k) == 0;
        if (!numbered) {
            from = o.end;
            continue;
        }
        if (k > n) {
            {
                // Raised just for the message: the block ends, and c_outlev is set back, before
                // the failure.
                keep outlev(c_outlev, LEV_ERROR);
                spoutkdm(("{p 0 4}" + text.substr(o.start, o.end - o.start) + ":\n").c_str());
                spoutkdm("too many arguments{p_end}\n");
            }
            fail(103);
        }
        std::string arg = argof(text, o);
        opargdf inner;
        for (size_t f = 0; findoparg(arg, f, on.name, on.min, &inner);) {
            std::string rep = tpl.apply(argof(arg, inner));
            arg = arg.substr(0, inner.start) + rep + arg.substr(inner.end);
            // Goes on behind the replacement, since the template may itself contain the option's
            // name and would otherwise be expanded without end.
            f = inner.start + rep.size();
        }
        std::string opt = nm + "(" + arg + ")";
        text = text.substr(0, o.start) + opt + text.substr(o.end);
        // The rewritten option may be longer or shorter than before, so the next search starts
        // from its new end.
        from = o.start + opt.size();
    }
    // Word k of the list becomes option pk. With the template "lc(X)", the list "a = . b ..."
    // gives p1(lc(a)) p2(lc(a)) p4(lc(b)) pstar(5 lc(b)).
    if (findoparg(text, ops, on.name, on.min, &o)) {
        std::string arg = argof(text, o);
        removeoption(&text, o.start, o.end);
        std::vector<std::string> ws = splitdots(words(arg));
        std::string remembered;
        for (size_t i = 0; i < ws.size(); i++) {
            const int k = static_cast<int>(i) + 1;
            const std::string& w = ws[i];
            std::string word;
            if (w == ".") {
                // The place is counted but gets no option, and a following "=" then has nothing to
                // repeat.
                remembered.clear();
            } else if (w == "=") {
                word = remembered;
            } else if (isdots(w)) {
                // Dots stand for the places from here on, so nothing may follow them.
                if (i + 1 != ws.size()) badop(o.name, arg);
                if (!remembered.empty()) appendopt(&text, "pstar(" + std::to_string(k) + " " + tpl.apply(remembered) + ")");
                break;
            } else {
                // The word is remembered after its quotes are dealt with, so "=" and the dots
                // repeat it in the same form.
                remembered = isquoted(w) ? (rmquotes ? unquote(w) : compound(w)) : w;
                word = remembered;
            }
            if (!word.empty()) appendopt(&text, "p" + std::to_string(k) + "(" + tpl.apply(word) + ")");
        }
    }
    put(dest, trim(text));
}

void factordot(const std::string& dest, const std::string& src, int n) {
    std::string text = value(src);
    if (!defined(src) || blank(text)) {
        unset(dest);
        return;
    }
    size_t ops = findstartops(text);
    if (ops < text.size()) {
        std::vector<std::string> args;
        opargdf o;
        while (findoparg(text, ops, "pstar", 5, &o)) {
            // A match under another spelling is left in the text, and the search goes on behind
            // it.
            if (o.name != "pstar") {
                ops = o.end;
                continue;
            }
            args.push_back(trim(argof(text, o)));
            removeoption(&text, o.start, o.end);
        }
        for (const std::string& a : args) {
            // An empty pstar has been removed above and adds nothing.
            if (a.empty()) continue;
            int k;
            size_t sp = a.find(' ');
            // The first word is the starting number and the remainder is the argument: with n = 5,
            // pstar(3 lc(b)) becomes p3(lc(b)) p4(lc(b)) p5(lc(b)). A start above n adds no
            // option.
            std::string head = a.substr(0, sp);
            if (cnvstoi(head.c_str(), &k)) failerr(198);
            std::string rest = sp == std::string::npos ? "" : trim(a.substr(sp));
            // A count beyond what a macro holds ends as the other results too long for it do,
            // before it takes the memory (and the time) of billions of options.
            for (long i = k; i <= n; i++) {
                appendopt(&text, "p" + std::to_string(i) + "(" + rest + ")");
                if (static_cast<long>(text.size()) >= macrolen) failmsg("command too long\n", 198);
            }
        }
    }
    put(dest, trimright(text));
}

void expandarg(const std::string& dest, const std::string& src, const opnamedf& on, int n) {
    // Unlike in the forms above, a source that is defined but empty is not unset; it stores an
    // empty text.
    if (!defined(src)) {
        unset(dest);
        return;
    }
    std::string arg = value(src);
    std::vector<std::string> ws = splitdots(words(arg));
    std::vector<std::string> out;
    // Before the first word the one to repeat is a dot, so a list that begins with "=" gets "."
    // there.
    std::string prev = ".";
    for (size_t i = 0; i < ws.size(); i++) {
        const std::string& w = ws[i];
        if (isdots(w)) {
            // The dots fill the list up to n words: "a = b ..." with n = 5 gives "a a b b b". A
            // list already that long gets no more and is not cut.
            if (i + 1 != ws.size()) badop(on.name, arg);
            while (static_cast<int>(out.size()) < n) out.push_back(prev);
            break;
        }
        std::string word = w == "=" ? prev : isquoted(w) ? compound(w) : w;
        out.push_back(word);
        prev = word;
    }
    std::string text;
    for (const std::string& w : out) text += (text.empty() ? "" : " ") + w;
    put(dest, text);
}

// With sort not in common, "(line y x, sort) (scatter z x) if w, title(a)" gives the pieces "line
// y x, sort" and "scatter z x", the shared "if w" and "title(a)", and a count of 2.
void expand(const std::string& stub1, const std::string& stub2, const std::string& src, const std::vector<commondf>& common,
            bool gweight) {
    expanddf x;
    x.stub1 = stub1;
    x.common = common;
    // Clears what an earlier call may have left, so that a shared part absent this time is not
    // taken for a present one. The weight is touched only with gweight.
    auto removeshared = [&] {
        unset(stub2 + "_op");
        unset(stub2 + "_if");
        unset(stub2 + "_in");
        if (gweight) unset(stub2 + "_wt");
    };
    std::string s = value(src);
    if (!defined(src) || blank(s)) {
        put(x.stub1 + "_n", "0");
        removeshared();
        return;
    }
    try {
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == ' ') {
                i++;
                continue;
            }
            if (s.compare(i, 2, "||") == 0) {
                i += 2;
                continue;
            }
            if (s[i] == '(') {
                size_t e = unitend(s, i);
                // Drops the brackets: for "(a b)" e - i is 5, and the 3 characters from i + 1 are
                // taken.
                piece(&x, s.substr(i + 1, e - i - 2));
                i = e;
            } else if (s[i] == ',') {
                i = sharedopts(&x, s, i + 1);
            } else if (wordat(s, i, "if") || wordat(s, i, "in")) {
                // The word is known to be "if" or "in", so its second letter decides.
                bool isif = s[i + 1] == 'f';
                size_t b = i + 2, j = b;
                while (j < s.size()) {
                    // A bracket that begins a weight ends the qualifier before it is skipped as a unit.
                    if (s[j] == ',' || s.compare(j, 2, "||") == 0 || isweightbracket(s, j) || wordat(s, j, "if") ||
                        wordat(s, j, "in"))
                        break;
                    size_t e = unitend(s, j);
                    j = e != j ? e : j + 1;
                }
                std::string q = trim(s.substr(b, j - b));
                if (q.empty()) failerr(198);
                std::string& held = isif ? x.sif : x.sin;
                // Only one shared qualifier of a kind can be held; a second one is an error and
                // does not replace the first.
                if (!held.empty())
                    failmsg(isif ? "multiple global if's not allowed\n" : "multiple global in's not allowed\n", 198);
                held = (isif ? "if " : "in ") + q;
                // What ended the qualifier is read again by the outer loop, where a comma starts
                // the shared options.
                i = j;
            } else if (s[i] == '[' && gweight) {
                size_t e = unitend(s, i);
                if (!x.swt.empty()) failmsg("multiple global weights's not allowed\n", 198);
                // Kept with its brackets, so that canonicalize can put it back as it is.
                x.swt = trimright(s.substr(i, e - i));
                i = e;
            } else {
                // A command without brackets runs to the next "||". An if, a comma or a bracket
                // further on belongs to it and is not shared.
                size_t j = i;
                while (j < s.size() && s.compare(j, 2, "||") != 0) {
                    size_t e = unitend(s, j);
                    j = e != j ? e : j + 1;
                }
                piece(&x, s.substr(i, j - i));
                i = j;
            }
        }
    } catch (const rcerror&) {
        // Pieces are stored while reading, so those already written are removed before the failure
        // goes on. The shared macros have not been touched by then.
        unset(x.stub1 + "_n");
        for (int k = 1; k <= x.count; k++) unset(x.stub1 + "_" + std::to_string(k));
        throw;
    }
    removeshared();
    if (!x.shared.empty()) put(stub2 + "_op", x.shared);
    if (!x.sif.empty()) put(stub2 + "_if", x.sif);
    if (!x.sin.empty()) put(stub2 + "_in", x.sin);
    if (gweight && !x.swt.empty()) put(stub2 + "_wt", x.swt);
    // The count is stored last, after the pieces it counts and the shared parts.
    put(x.stub1 + "_n", std::to_string(x.count));
}

void canonicalize(const std::string& dest, const std::string& stub1, const std::string& stub2, bool drop, bool gweight) {
    // The count marks the result of expand, which sets it to 0 even for an empty source; without
    // it there is nothing to build from.
    if (!defined(stub1 + "_n")) failmsg("local macro " + stub1 + "_n not found\n", 111);
    int count;
    if (cnvstoi(trim(value(stub1 + "_n")).c_str(), &count)) failerr(197);
    if (count < 0) count = 0;
    bool shared = defined(stub2 + "_op") || defined(stub2 + "_if") || defined(stub2 + "_in") ||
                  (gweight && defined(stub2 + "_wt"));
    std::string result;
    // A lone piece with nothing shared needs no brackets to keep it apart, so it comes back bare.
    if (count <= 1 && !shared) {
        result = trim(value(stub1 + "_1"));
    } else {
        auto add = [&](const std::string& part) {
            if (!part.empty()) result += (result.empty() ? "" : " ") + part;
        };
        for (int k = 1; k <= count; k++) {
            std::string p = trim(value(stub1 + "_" + std::to_string(k)));
            // Blank pieces are left out, so that no empty brackets appear.
            if (!p.empty()) add("(" + p + ")");
        }
        add(trim(value(stub2 + "_if")));
        add(trim(value(stub2 + "_in")));
        add(trim(value(stub2 + "_wt")));
        std::string op = trim(value(stub2 + "_op"));
        // Shared options come last, behind a comma, after the pieces and the qualifiers.
        if (!op.empty()) result += ", " + op;
        if (static_cast<int>(result.size()) >= macrolen) failmsg("command too long\n", 198);
    }
    unset(dest);
    if (drop) {
        unset(stub2 + "_op");
        unset(stub2 + "_if");
        unset(stub2 + "_in");
        unset(stub1 + "_n");
        for (int k = 1; k <= count; k++) unset(stub1 + "_" + std::to_string(k));
    }
    // Stored after the clean-up, so the result remains even if dest is one of the macros dropped
    // above.
    put(dest, result);
}

}  // namespace dorir::cmdtext
