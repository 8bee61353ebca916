// The panels behind edit buttons: the open and save panels of the file browse control, and the
// expression builder (a sheet with the function categories, the functions of the chosen one
// with their descriptions, a keypad of operators and the expression being built).
#include <algorithm>
#include <cstring>

#include "dialogs/dlgrt.h"
#include "engine/base/reset.h"
#include "engine/dialog/dlgdefaults.h"
#include "engine/dialog/dlgparse.h"
#include "engine/dialog/dlgseam.h"
#include "shell/kvutil.h"
#include "winsys/shellui.h"

namespace dorir::dialogs {

// ---- browse -----------------------------------------------------------------------------------

bool browse_append_ext(std::string* name, const std::string& ext) {
    // The extension test looks at the part after the last slash, so a dot in a folder name does
    // not count: for "/data.v2/auto" the base is "auto" and ".dta" is appended.
    const size_t slash = name->rfind('/');
    const std::string base = slash == std::string::npos ? *name : name->substr(slash + 1);
    if (base.find('.') == std::string::npos) {
        *name += ext;
        return true;
    }
    // A trailing dot is replaced by the extension's own: "report." with ".txt" becomes
    // "report.txt", not "report..txt". Other names holding a dot, such as "auto.dta", fall through
    // unchanged and give false, so the result tells whether the name was altered.
    if (!base.empty() && base.back() == '.') {
        name->pop_back();
        *name += ext;
        return true;
    }
    return false;
}

// A path that a command line would expand (macro characters) cannot go into the field.
static bool expands(const std::string& p) { return p.find_first_of("`$") != std::string::npos; }

// Writes the path twice, into the visible field and into the "value" key of the control, so that
// what the user sees and what the key holds agree.
static void browse_setpath(dctldf* v, const std::string& path) {
    v->c->setText(path);
    declare_or_set_str(v->key, "value", path.c_str());
}

static void browse_chosen(dctldf* v, const winsys::PanelSpec& spec, const std::string& ext, const winsys::PanelAnswer& answer);

// Builds the panel's description from the control's keys and starts the panel. The result does not
// come back from here: the callback hands it to browse_chosen.
static void browse_for_file(dctldf* v) {
    winsys::PanelSpec spec;
    spec.save = get_num(v->key, "save") == 1;
    // A save panel yields one name, so "multiselect" counts for opening alone.
    spec.multiple = !spec.save && get_num(v->key, "multiselect") == 1;
    spec.title = spec.save ? "Save" : "Browse";
    const std::string filter = get_text(v->key, "filter");
    std::vector<std::string> parts;
    // Splits the filter at the bars into alternating labels and patterns: "Data|*.dta|All|*.*"
    // gives four parts. An empty filter skips the loop, which leaves the panel without filters;
    // the last part, having no bar after it, ends the loop.
    for (size_t a = 0; !filter.empty();) {
        size_t b = filter.find('|', a);
        parts.push_back(filter.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos) break;
        a = b + 1;
    }
    // A filter's patterns ("*.dta;*.txt", "*.*") as the panel's extensions ("dta;txt", "*").
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string exts;
        for (std::string e : winsys::panel_extensions(parts[i + 1])) {
            // Strips the wildcard prefix, so "*.dta" becomes "dta" and "*.*" becomes "*". A
            // pattern left with nothing is treated as "*" too, so no empty item gets into the
            // list.
            if (e.starts_with("*.")) e.erase(0, 2);
            if (e.empty() || e == "*") e = "*";
            exts += (exts.empty() ? "" : ";") + e;
        }
        // Parts are taken in pairs of label and patterns; a label at the end without patterns is
        // dropped by the loop's bound.
        spec.filters.push_back({parts[i], exts});
    }
    // The fallback extension includes its dot, because browse_append_ext joins it to the name as
    // it stands.
    std::string ext = get_text(v->key, "defext");
    if (ext.empty()) ext = ".txt";
    // The panel is a sheet on the dialog's window; its answer comes once the user has given it,
    // when the dialog may have gone.
    dlgwindf* w = v->win;
    // A weak reference, so that waiting for the panel does not keep the dialog's token alive. The
    // callback copies spec and ext, since the locals here are gone when it runs.
    std::weak_ptr<char> alive = w->alive;
    winsys::begin_panel_sheet(spec, w->window, [v, w, alive, spec, ext](const winsys::PanelAnswer& answer) {
        // The token must be tested before anything else: w and v are plain pointers, and the
        // short-circuit keeps w->closing from being read once the dialog is gone. A dialog that is
        // still there but closing drops the answer as well.
        if (alive.expired() || w->closing) return;
        browse_chosen(v, spec, ext, answer);
    });
}

// The end of a browse control's panel: the chosen path (a save panel's with the extension),
// or the paths of several, into the field.
static void browse_chosen(dctldf* v, const winsys::PanelSpec& spec, const std::string& ext, const winsys::PanelAnswer& answer) {
    // A cancelled panel leaves the field and its stored value as they were, and no change action
    // runs.
    if (!answer.ok || answer.paths.empty()) return;
    const std::vector<std::string>& chosen = answer.paths;
    // Checked over the full list before any text is built, so one unusable name refuses the whole
    // choice and the field keeps its old content.
    for (const std::string& p : chosen)
        if (expands(p)) {
            bigalert(ALERT_STOP, "The file name may not hold the characters ` and $.", p.c_str());
            return;
        }
    std::string text;
    // The quoting depends on the panel's mode, not on how many files were picked: one file from a
    // multiple panel is quoted as well. The paths are parted by one space, and no more than the
    // first 100 are taken.
    if (spec.multiple) {
        // Several paths, each in compound quotes so that any quote in a name survives.
        for (size_t i = 0; i < chosen.size() && i < 100; i++) text += (i ? " `\"" : "`\"") + chosen[i] + "\"'";
    } else {
        text = chosen.front();
        // Only a name to save under gets the default extension: a file chosen to open exists
        // under the name it has, and one without an extension would be named as another file.
        if (spec.save) browse_append_ext(&text, ext);
    }
    browse_setpath(v, text.substr(0, 498));
    // The browse ends as an edit of the field: the control's on-change action runs.
    const std::string a = get_text(v->key, "onchange");
    // Runs after browse_setpath, so the action finds the new path already in the field and in
    // "value".
    if (!a.empty()) message(ci_of(v), a);
}

// ---- the expression builder ---------------------------------------------------------------------

namespace {
struct fcndf {
    const char* name;   // shown
    const char* text;   // inserted ("" for a category header)
    const char* desc;   // "" for the category's plain wording
};
}  // namespace

// The categories and their entries, each by its inserted text; the shown name is the
// function's name and "()", or the operator itself.
static const struct {
    // The category is the text shown in the list; the noun goes into the sentence that
    // description() makes up. An entry's position in the vector is also its row in the function
    // list, so both selections index straight into this table. Each vector must hold at least one
    // entry, because show_category describes entry 0 unconditionally.
    const char* category;
    const char* noun;
    std::vector<const char*> entries;
} categories[] = {
    {"Mathematical", "mathematical function",
     {"abs(x)", "acos(x)", "asin(x)", "atan(x)", "atan2(y,x)", "atanh(x)", "ceil(x)", "cloglog(x)", "comb(n,k)", "cos(x)",
      "digamma(x)", "exp(x)", "floor(x)", "int(x)", "invcloglog(x)", "invlogit(x)", "ln(x)", "lnfactorial(n)",
      "lngamma(x)", "log(x)", "log10(x)", "logit(x)", "max(x1,x2,...,xn)", "min(x1,x2,...,xn)", "mod(x,y)",
      "reldif(x,y)", "round(x)", "round(x,y)", "sign(x)", "sin(x)", "sqrt(x)", "sum(x)", "tan(x)", "tanh(x)",
      "trigamma(x)"}},
    {"Probability", "probability function",
     {"betaden(a,b,x)", "binomial(n,k,p)", "binomialp(n,k,p)", "binomialtail(n,k,p)", "binormal(h,k,r)", "chi2(n,x)",
      "chi2tail(n,x)", "dgammapda(a,x)", "dgammapdx(a,x)", "dgammapdada(a,x)", "dgammapdadx(a,x)", "dgammapdxdx(a,x)",
      "F(n1,n2,f)", "Fden(n1,n2,f)", "Ftail(n1,n2,f)", "gammaden(a,b,g,x)", "gammap(a,x)", "gammaptail(a,x)",
      "hypergeometric(N,K,n,k)", "hypergeometricp(N,K,n,k)", "ibeta(a,b,x)", "ibetatail(a,b,x)", "invbinomial(n,k,P)",
      "invbinomialtail(n,k,P)", "invchi2(n,p)", "invchi2tail(n,p)", "invF(n1,n2,p)", "invFtail(n1,n2,p)",
      "invgammap(a,p)", "invgammaptail(a,p)", "invibeta(a,b,p)", "invibetatail(a,b,p)", "invnbinomial(n,k,P)",
      "invnbinomialtail(n,k,P)", "invnchi2(n,L,p)", "invnFtail(n1,n2,L,p)", "invnibeta(a,b,L,p)", "invnormal(p)",
      "invpoisson(k,p)", "invpoissontail(k,p)", "invttail(n,p)", "lnnormal(z)", "lnnormalden(z)", "lnnormalden(z,s)",
      "lnnormalden(x,m,s)", "nbetaden(a,b,L,x)", "nbinomial(n,k,p)", "nbinomialp(n,k,p)", "nbinomialtail(n,k,p)",
      "nchi2(n,L,x)", "nFden(n1,n2,L,x)", "nFtail(n1,n2,L,x)", "nibeta(a,b,L,x)", "normal(z)", "normalden(z)",
      "normalden(z,s)", "normalden(x,m,s)", "npnchi2(n,x,p)", "poisson(m,k)", "poissonp(m,k)", "poissontail(m,k)",
      "tden(n,t)", "ttail(n,t)"}},
    {"Random numbers", "random-number function",
     {"runiform()", "rnormal(m,s)", "rbeta(a,b)", "rbinomial(n,p)", "rchi2(df)", "rgamma(a,b)", "rhypergeometric(N,K,n)",
      "rnbinomial(n,p)", "rpoisson(m)", "rt(df)"}},
    {"String", "string function",
     {"abbrev(s,n)", "char(n)", "indexnot(s1,s2)", "itrim(s)", "length(s)", "lower(s)", "ltrim(s)", "plural(n,s)",
      "plural(n,s1,s2)", "proper(s)", "real(s)", "regexm(s,re)", "regexr(s1,re,s2)", "regexs(n)", "reverse(s)",
      "rtrim(s)", "string(n)", "string(n,\"\\%fmt\")", "strmatch(s1,s2)", "strpos(s1,s2)", "subinstr(s1,s2,s3,n)",
      "subinword(s1,s2,s3,n)", "substr(s,n1,n2)", "trim(s)", "upper(s)", "word(s,n)", "wordcount(s)"}},
    {"Programming", "programming function",
     {"autocode(x,n,xmin,xmax)", "byteorder()", "_caller()", "c(name)", "chop(x,tol)", "clip(x,a,b)", "cond(x,a,b)",
      "cond(x,a,b,c)", "e(name)", "e(sample)", "epsdouble()", "epsfloat()", "float(x)", "fmtwidth(fmtstr)", "group(x)",
      "has_eprop(name)", "inlist(z,a,b,...)", "inrange(z,a,b)", "irecode(x,x1,x2,...,xn)", "matrix(exp)", "maxbyte()",
      "maxdouble()", "maxfloat()", "maxint()", "maxlong()", "mi(x1,x2,...,xn)", "minbyte()", "mindouble()",
      "minfloat()", "minint()", "minlong()", "missing(x1,x2,...,xn)", "r(name)", "recode(x,x1,x2,...,xn)", "replay()",
      "return(name)", "s(name)", "scalar(exp)", "smallestdouble()"}},
    {"Dates and times", "date and time function",
     {"Cdhms(e,h,m,s)", "Chms(h,m,s)", "Clock(s1,s2[,Y])", "clock(s1,s2[,Y])", "Cmdyhms(M,D,Y,h,m,s)", "Cofc(e)",
      "cofC(e)", "Cofd(e)", "cofd(e)", "date(s1,s2)", "date(s1,s2,Y)", "day(e)", "dhms(e,h,m,s)", "dofC(e)", "dofc(e)",
      "dofh(h)", "dofm(m)", "dofq(q)", "dofw(w)", "dofy(y)", "dow(e)", "doy(e)", "halfyear(e)", "halfyearly(s1,s2 [,Y])",
      "hh(e)", "hhC(e)", "hms(h,m,s)", "hofd(e)", "hours(ms)", "mdy(M,D,Y)", "mdyhms(M,D,Y,h,m,s)", "minutes(ms)",
      "mm(e)", "mmC(e)", "mofd(e)", "month(e)", "monthly(s1,s2 [,Y])", "msofhours(h)", "msofminutes(m)", "qofd(e)",
      "quarter(e)", "quarterly(s1,s2 [,Y])", "seconds(ms)", "ss(e)", "ssC(e)", "tC(l)", "tc(l)", "td(l)", "th(l)",
      "tm(l)", "tq(l)", "tw(l)", "week(e)", "weekly(s1,s2 [,Y])", "wofd(e)", "year(e)", "yearly(s1,s2 [,Y])",
      "yh(Y,H)", "ym(Y,M)", "yofd(e)", "yq(Y,Q)", "yw(Y,W)"}},
    {"Time spans", "time-span function", {"tin(d1,d2)", "twithin(d1,d2)"}},
    {"Matrix", "matrix function",
     {"colnumb(M,s)", "colsof(M)", "det(M)", "diag0cnt(M)", "el(M,i,j)", "issymmetric(M)", "matmissing(M)",
      "mreldif(X,Y)", "rownumb(M,s)", "rowsof(M)", "trace(M)"}},
    {"Operators", "operator", {">", "<", ">=", "<=", "==", "!=", "&", "|", "!", "(", ")", "="}},
};

// The descriptions that say more than the category's wording.
static const struct {
    // The key must match an entry's inserted text exactly, arguments included, or the category's
    // plain sentence is shown instead.
    const char* text;
    const char* desc;
} descriptions[] = {
    {"abs(x)", "Returns the absolute value of x."},
    {"atan2(y,x)", "Returns the radian value of the arctangent of y/x where the signs of the parameters y and x are "
                   "used to determine the quadrant of the answer."},
    {"sqrt(x)", "Returns the square root of x."},
    {"exp(x)", "Returns the exponential function of x."},
    {"ln(x)", "Returns the natural logarithm of x."},
    {"runiform()", "Returns uniformly distributed random numbers on the interval [0,1)."},
    {"normal(z)", "Returns the cumulative standard normal distribution at z."},
    {"length(s)", "Returns the length of the string s."},
    {">", "Greater than"},       {"<", "Less than"},          {">=", "Greater than or equal to"},
    {"<=", "Less than or equal to"}, {"==", "Equal to"},      {"!=", "Not equal to"},
    {"&", "Logical and"},        {"|", "Logical or"},         {"!", "Logical not"},
    {"(", "Open parenthesis"},   {")", "Close parenthesis"},  {"=", "Assignment"},
};

// The count follows the table, so a new category needs no change here. The vectors inside do not
// disturb it, as sizeof takes their fixed object size and not their contents.
static int ncategories() { return static_cast<int>(sizeof categories / sizeof categories[0]); }

// Cuts the arguments off: "atan2(y,x)" shows as "atan2()". Text without a parenthesis, or starting
// with one like the operator "(", is shown whole. Two entries may share a shown name, as
// "round(x)" and "round(x,y)" do, so a row has to be identified by its index and not by its name.
static std::string shown_name(const char* text) {
    const char* p = std::strchr(text, '(');
    if (!p || p == text) return text;
    return std::string(text, p) + "()";
}

// Gives the specific description if the table has one, else a sentence from the noun: cos(x)
// yields "The mathematical function cos(x)." Both indexes must be in range; callers check for a
// missing selection first.
static std::string description(int cat, int i) {
    const char* t = categories[cat].entries[static_cast<size_t>(i)];
    for (const auto& d : descriptions)
        if (std::strcmp(d.text, t) == 0) return d.desc;
    return std::string("The ") + categories[cat].noun + " " + t + ".";
}

// Pads the entry with spaces and reports where its first argument lies, as a half-open range
// within the padded text. For "atan2(y,x)" the text is " atan2(y,x) " and the range is 7 to 8, the
// "y". Both ends stay npos when there is nothing to select.
void exp_insert_text(const std::string& entry, std::string* text, size_t* from, size_t* to) {
    *text = " " + entry + " ";
    *from = *to = std::string::npos;
    // Operators without a parenthesis stop here, with the range unset.
    const size_t open = text->find('(');
    if (open == std::string::npos) return;
    size_t end = text->find(',', open);
    if (end == std::string::npos) end = text->find(')', open);
    // Covers the lone operator "(", which has no closing partner, and functions without arguments
    // such as "runiform()", where the closing parenthesis follows at once.
    if (end == std::string::npos || end == open + 1) return;
    *from = open + 1;
    *to = end;
}

namespace {
// The one builder: its window and controls while it is shown.
struct builderdf {
    // Doubles as the flag for an open builder: the other functions test it before they use the
    // controls.
    winsys::Window* window = nullptr;
    // Owns the controls; the plain pointers below point into this tree and are good for as long as
    // it lives. They are not cleared by builder_close, so they may be used only while window is
    // set.
    std::unique_ptr<Control> root;
    Control *categories = nullptr, *functions = nullptr, *description = nullptr, *expression = nullptr, *title = nullptr;
    // The control whose edit button opened the builder, which receives the expression on OK.
    dctldf* target = nullptr;
};
}  // namespace
static builderdf builder;

// The single way down for OK, Cancel, the close box and the dialog's own closing. A second call
// finds no window and does nothing.
static void builder_close() {
    if (!builder.window) return;
    winsys::Window* w = builder.window;
    // Cleared before w->close(), because closing can run the willClose hook, which calls back into
    // here if the builder still names that window.
    builder.window = nullptr;
    builder.target = nullptr;
    // The controls may be running a hook: they go with the window at the next pass.
    static std::vector<std::unique_ptr<Control>> gone;
    // Frees the tree kept from the previous close, then parks the current one, so at most one
    // closed builder's controls are held. The button whose action is running now therefore stays
    // valid until that action has returned.
    gone.clear();
    gone.push_back(std::move(builder.root));
    w->close();
}
static const resetter reset_builder({}, [] {
    if (builder.window) builder.window->close();
    // Puts every field back to its initial value, so the next exp_dialog starts as if no builder
    // had been shown.
    builder = builderdf{};
});

// Refills the function list, selects its first row and sets the heading and description to match.
// The rows are made in table order, which keeps row numbers equal to entry indexes.
static void show_category(int cat) {
    std::vector<std::string> rows;
    for (const char* e : categories[cat].entries) rows.push_back(shown_name(e));
    builder.functions->setItems(rows);
    builder.functions->setSelected({0});
    builder.title->setTitle(std::string("Categories: ") + categories[cat].category);
    builder.description->setTitle(description(cat, 0));
}

static void insert_function() {
    const int cat = builder.categories->firstSelected(), i = builder.functions->firstSelected();
    // A negative index means nothing is selected in that list, and indexing the table with it
    // would be out of bounds.
    if (cat < 0 || i < 0) return;
    std::string text;
    size_t from, to;
    exp_insert_text(categories[cat].entries[static_cast<size_t>(i)], &text, &from, &to);
    Control* e = builder.expression;
    e->focus();
    // The insertion point is taken before the insert and capped at the text's length, since the
    // offsets from exp_insert_text count from there.
    const size_t at = std::min(e->selStart(), e->text().size());
    e->insert(text);
    // Selects the first argument so that typing replaces it. With "y +" and the caret at 3, "
    // sqrt(x) " goes in with the range 6 to 7, and 9 to 10 is selected, the "x".
    if (from != std::string::npos) e->setSelection(at + from, at + to);
}

// Inserts the key's title as it stands, without the padding insert_function adds.
static void keypad(const std::string& title) {
    Control* e = builder.expression;
    e->focus();
    const size_t at = std::min(e->selStart(), e->text().size());
    e->insert(title);
    // Selects the blank between the parentheses, one place after the insertion point, so the next
    // thing typed takes its place.
    if (title == "( )") e->setSelection(at + 1, at + 2);
}

// Target and text are copied before builder_close, which clears the target and gives up the
// controls. The field is edited last, so an on-change action runs with the builder already closed
// and may open it anew.
static void builder_ok() {
    dctldf* t = builder.target;
    const std::string text = builder.expression->text();
    builder_close();
    if (!t) return;
    // The expression goes into the control's field as an edit of it: value and onchange follow.
    t->c->userReplaceText(text);
}

static void exp_dialog(dctldf* v) {
    winsys::App* a = winsys::app();
    if (!a) return;
    // There is one builder at a time: opening it for another control discards the expression in
    // progress.
    if (builder.window) builder_close();
    const Rect pf = v->win->window->frame();
    builder.window = shell::create_content_window("Expression builder", winsys::WindowKind::panel, {pf.x + 20, pf.y + 22, 520, 360});
    builder.target = v;
    builder.root = winsys::createRootControl(builder.window);
    builder.root->setFrame({0, 0, 520, 360});
    Control* r = builder.root.get();
    builder.title = r->add(ControlKind::statictext, {10, 10, 300, 14});
    builder.categories = r->add(ControlKind::listbox, {10, 30, 150, 150});
    builder.functions = r->add(ControlKind::listbox, {170, 30, 170, 150});
    builder.description = r->add(ControlKind::textbox, {350, 30, 160, 150});
    builder.expression = r->add(ControlKind::textfield, {10, 190, 500, 80});
    std::vector<std::string> cats;
    for (int i = 0; i < ncategories(); i++) cats.push_back(categories[i].category);
    builder.categories->setItems(cats);
    builder.categories->setSelected({0});
    // The first fill is done directly, before the list hooks are set below. The hooks capture no
    // state, as they reach the controls through the shared builder.
    show_category(0);
    builder.categories->onAction = [] {
        if (builder.categories->firstSelected() >= 0) show_category(builder.categories->firstSelected());
    };
    builder.functions->onAction = [] {
        const int c = builder.categories->firstSelected(), i = builder.functions->firstSelected();
        // With no row selected the description is blanked, so it does not go on describing a
        // former choice.
        builder.description->setTitle(c >= 0 && i >= 0 ? description(c, i) : "");
    };
    builder.functions->onDoubleClick = [](int) { insert_function(); };
    static const char* const keys[] = {"+", "-", "*", "/", "^", "( )", ">", "<", ">=", "<=", "==", "!=", "&", "|", "!"};
    // Fifteen keys, 30 wide at steps of 33, run from 10 to 502 and so fit the width of 520.
    // Another key would end at 535, beyond the edge.
    double x = 10;
    for (const char* k : keys) {
        Control* b = r->add(ControlKind::pushbutton, {x, 280, 30, 24});
        b->setTitle(k);
        // The hook holds its own copy of the title, which the keypad function inserts as text.
        const std::string t = k;
        b->onAction = [t] { keypad(t); };
        x += 33;
    }
    Control* ok = r->add(ControlKind::pushbutton, {520 - 88, 360 - 34, 84, 32});
    ok->setTitle("OK");
    ok->onAction = builder_ok;
    ok->setKeyEquivalent(winsys::Key::ret);
    Control* cancel = r->add(ControlKind::pushbutton, {520 - 172, 360 - 34, 84, 32});
    cancel->setTitle("Cancel");
    cancel->onAction = builder_close;
    cancel->setKeyEquivalent(winsys::Key::escape);
    // Return in the expression presses OK.
    builder.expression->onKey = [ok](const winsys::KeyEvent& k) {
        // Return with Alt held is left unhandled, so the field gets to deal with it.
        if ((k.key == winsys::Key::ret || k.key == winsys::Key::enter) && !(k.mods & winsys::MOD_ALT)) {
            ok->userClick();
            return true;
        }
        return false;
    };
    // Editing starts from what the control's field holds now, so OK without changes puts the same
    // text back.
    builder.expression->setText(v->c->text());
    builder.window->shouldClose = [] {
        builder_close();
        // The window has been closed by builder_close already, so the close request itself is
        // refused.
        return false;
    };
    // A sheet on the dialog's window: the dialog closing closes the builder with it, and then
    // nothing keeps its window or the dialog's control.
    winsys::Window* bw = builder.window;
    bw->willClose = [bw] {
        // The comparison guards against a late notice from an earlier window: if another builder
        // has been opened since, or none is open, nothing is closed.
        if (builder.window == bw) builder_close();
    };
    a->beginSheet(bw, v->win->window);
    builder.expression->focus();
}

// The pointer is lent, not given: it is null while no builder is open and must not be kept past
// the closing.
Control* builder_root() { return builder.window ? builder.root.get() : nullptr; }
Control* builder_part(const std::string& name) {
    if (!builder.window) return nullptr;
    if (name == "categories") return builder.categories;
    if (name == "functions") return builder.functions;
    if (name == "expression") return builder.expression;
    if (name == "description") return builder.description;
    // Names other than the four fixed ones are matched against button titles, so "OK", "Cancel"
    // and keypad keys such as ">=" can be found. An unknown name gives null.
    for (const auto& c : builder.root->children())
        if (c->kind() == ControlKind::pushbutton && c->title() == name) return c.get();
    return nullptr;
}
winsys::Window* builder_window() { return builder.window; }
// A variable clicked while an expression control has the focus goes into the builder.
void exp_addtext(const std::string& text) {
    // Text arriving while no builder is open is dropped.
    if (builder.window) smart_insert(builder.expression, text);
}

void editbutton_pushed(dctldf* v) {
    // Chooses the panel by control type; a control of another type gets no panel.
    if (v->ctype == CT_BROWSE) browse_for_file(v);
    if (v->ctype == CT_EXP) exp_dialog(v);
}

}  // namespace dorir::dialogs
