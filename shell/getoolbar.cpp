// The graph editor's contextual toolbar (gedit.h): the panel of the selected object's type and
// its controls, filled from the object's styles in the class system; a change of a control
// queues an edit command for the editor programs ("_gm_dlg_edits, ...").
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/dialog/gedisend.h"
#include "shell/alerts.h"
#include "shell/gedit.h"

namespace dorir::shell {

// Returns the first control with the tag, or null. The pointer goes into the vector, so it must
// not be kept once controls are added or the panel is replaced.
TBControl* TBPanel::find(int tag) {
    for (TBControl& c : controls)
        if (c.tag == tag) return &c;
    return nullptr;
}

namespace {

int echo() { return ge_level > 2; }

// The panel of each toolbar type.
const char* panel_of(int tbt, bool pie) {
    // Indexed by toolbar type, 0 to 28, so the order matters. Some types share a panel: 18 with
    // 19, 24 with 25, and 28 with 2.
    static const char* const names[] = {"tbtNone",       "tbtLine",     "tbtScatter",    "tbtArea",
                                        "tbtSpike",      "tbtBar",      "tbtBarM",       "tbtMarkerLabel",
                                        "tbtText",       "tbtAxis",     "tbtArrow",      "tbtPieSlice",
                                        "tbtGraph",      "tbtByGraph",  "tbtLegend",     "tbtPlotRegion",
                                        "tbtPCArrow",    "tbtRefLine",  "tbtConnected",  "tbtConnected",
                                        "tbtRectangle",  "tbtMarker",   "tbtDotPlotLine", "tbtBoxPlot",
                                        "tbtBoxRegion",  "tbtBoxRegion", "tbtDotRegion", "tbtGridEditor",
                                        "tbtScatter"};
    if (tbt == -1) return "tbtNone";
    // Null tells populate_cst to leave the present panel as it is.
    if (tbt < 0 || tbt > 28) return nullptr;
    if (tbt == 12 && pie) return "tbtGraphNoAspect";
    if (tbt == 13 && pie) return "tbtByGraphNoAspect";
    return names[tbt];
}

// A style pop-up: the kind's labels, the object's current style index, the command format.
struct popupdf {
    int tag;
    // Names two lists in the class system: .__STYLES_LABEL holds the texts shown, .__STYLES the
    // values placed in commands.
    const char* kind;
    const char* path;    // null: from the format
    const char* format;
    // 0 fills one %s with the value, 2 and 3 repeat the value that many times, and -2 fills in the
    // object name and then the value.
    int args;            // how the format takes its arguments
    // True when the path hangs on the object itself instead of on its style.
    bool direct;
};

// The style paths of a command format: each " style(a(b(c(%s))))" gives a.b.c.
std::vector<std::string> style_paths(const std::string& fmt) {
    // For " style(marker(fillcolor(%s))) style(marker(linestyle(color(%s))))" the result is
    // "marker.fillcolor" and "marker.linestyle.color".
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        // The leading space matters: without it the search would also stop inside "linestyle(" or
        // "shadestyle(".
        size_t p = fmt.find(" style(", at);
        if (p == std::string::npos) return out;
        p += 7;
        size_t pct = fmt.find('%', p);
        if (pct == std::string::npos) return out;
        std::string s = fmt.substr(p, pct - p);
        while (!s.empty() && s.back() == '(') s.pop_back();
        // The brackets at the end are gone by now, so those left stand between two names and
        // become dots.
        for (char& ch : s)
            if (ch == '(') ch = '.';
        out.push_back(s);
        at = pct;
    }
}

// Gives the place of the 1-based style index. For object ".g.plot1", index 3 and path
// "marker.size" it is ".g.plot1.obs_styles[3].marker.size.styledex". A negative index reads the
// style of the whole object.
std::string style_key(const std::string& obj, int index, const std::string& path, bool direct) {
    if (direct) return obj + "." + path + ".styledex";
    if (index < 0) return obj + ".style." + path + ".styledex";
    return obj + ".obs_styles[" + std::to_string(index) + "]." + path + ".styledex";
}

// The class system counts from 1 and the list from 0, so label 1 is row 0. Reading stops at the
// first gap, because skipping one would shift the later rows against their style indexes.
std::vector<std::string> labels_of(const std::string& kind) {
    std::vector<std::string> out;
    std::string arr = ".__STYLES_LABEL." + kind;
    int n = gedi_cls_nels(arr);
    for (int i = 1; i <= n; i++) {
        std::string p = arr + "[" + std::to_string(i) + "]";
        if (!gedi_cls_exists(p)) break;
        out.push_back(gedi_cls_str(p));
    }
    return out;
}

void add_popup(ginfodf* gi, TBPanel& panel, const popupdf& d) {
    const gedistatedf& s = gi->gedi;
    TBControl c;
    c.tag = d.tag;
    c.kind = "popup";
    c.props["format"] = d.format;
    c.props["__STYLES"] = d.kind;
    c.props["objname"] = s.t_objname;
    c.props["arguments"] = std::to_string(d.args);
    std::vector<std::string> paths = d.path ? std::vector<std::string>{d.path} : style_paths(d.format);
    // Without a path or a label list the control still takes its place on the panel, but with no
    // items, so tb_choose refuses every row.
    if (paths.empty() || gedi_cls_nels(".__STYLES_LABEL." + std::string(d.kind)) < 0) {
        panel.controls.push_back(c);
        return;
    }
    c.items = labels_of(d.kind);
    c.connected = true;
    double v;
    if (gedi_cls_num(style_key(s.t_objname, s.t_objindex, paths[0], d.direct), &v)) {
        bool multiple = false;
        // A format that sets several styles at once can find them unequal. Each further path is
        // compared with the first, and one that cannot be read is passed over.
        if (!d.path)
            for (size_t i = 1; i < paths.size(); i++) {
                double w;
                if (gedi_cls_num(style_key(s.t_objname, s.t_objindex, paths[i], d.direct), &w) && w != v) multiple = true;
            }
        if (multiple) {
            // The extra item goes last, so the other rows keep their numbers. With 20 labels it is
            // row 20 and "depth" is 21. tb_choose uses "depth" to find the item and take it away
            // again.
            c.items.push_back("<multiple colors>");
            c.selected = static_cast<int>(c.items.size()) - 1;
            c.props["depth"] = std::to_string(c.items.size());
        } else {
            // Style index 5 is row 4.
            c.selected = static_cast<int>(v) - 1;
        }
    }
    // "value" holds the row last shown or chosen. tb_choose compares with it to avoid sending the
    // same choice twice.
    c.props["value"] = std::to_string(c.selected);
    panel.controls.push_back(c);
}

// For an entry "__STYLES" holds the format of the path its value is read from, not the name of a
// style kind. The text is filled in later by populate_cst.
void add_entry(ginfodf* gi, TBPanel& panel, int tag, const char* valuefmt, const char* format, bool number,
               int args = 0) {
    TBControl c;
    c.tag = tag;
    c.kind = number ? "number" : "entry";
    c.connected = true;
    c.props["format"] = format;
    c.props["__STYLES"] = valuefmt;
    c.props["objname"] = gi->gedi.t_objname;
    c.props["arguments"] = std::to_string(args);
    panel.controls.push_back(c);
}

// Fills the first %s. An object name that begins with "." placed after a "." (".%s.Edit")
// keeps one dot, so that the command names the object.
std::string fill1(const std::string& fmt, const std::string& a) {
    size_t p = fmt.find("%s");
    if (p == std::string::npos) return fmt;
    bool dot = p > 0 && fmt[p - 1] == '.' && !a.empty() && a[0] == '.';
    return fmt.substr(0, p) + (dot ? a.substr(1) : a) + fmt.substr(p + 2);
}

// "." followed by the object name, one dot either way.
std::string dotted(const std::string& obj) { return !obj.empty() && obj[0] == '.' ? obj : "." + obj; }

// Each pass fills the first %s still open, so the arguments must be in the order of the format.
// Arguments left over change nothing.
std::string fill_all(std::string fmt, const std::vector<std::string>& args) {
    for (const std::string& a : args) fmt = fill1(fmt, a);
    return fmt;
}

// The current value an entry shows: a number with %g, or the text (an array of strings as one
// quoted string).
bool entry_value(const TBControl& c, std::string* out) {
    std::string path = fill1(c.props.at("__STYLES"), c.props.at("objname"));
    if (c.kind == "number") {
        double v;
        if (!gedi_cls_num(path, &v)) return false;
        char b[64];
        // %g keeps six significant digits and drops trailing zeros, so 0.50 shows as "0.5".
        // tb_entry compares typed text with this form.
        std::snprintf(b, sizeof b, "%g", v);
        *out = b;
        return true;
    }
    return gedi_cls_text(path, out);
}

// When the value cannot be read, the old text stays.
void show_entry_value(TBControl& c) {
    std::string v;
    if (entry_value(c, &v)) c.text = v;
}

// The common end of most edits. An index of 0 or more adds jindex(), which narrows the edit to one
// observation, matching the obs_styles path in style_key. An unsafe object name or a command over
// 511 characters is dropped without a message.
void queue_edit(ginfodf* gi, std::string obj, const std::string& part) {
    std::string cmd = "_gm_dlg_edits, object(" + obj + ") " + part;
    if (gi->gedi.t_objindex >= 0) cmd += " jindex(" + std::to_string(gi->gedi.t_objindex) + ")";
    if (!gedi_safe_name(obj.c_str()) || cmd.size() > 511) return;
    gedi_queue(cmd, echo());
}

// The labels of a style kind or class, and the selected item from a 1-based style index.
void fill_labels(TBControl& c, const std::string& kind, const std::string& dexpath) {
    c.items = labels_of(kind);
    double v;
    // If the index cannot be read, the selection keeps its default.
    if (gedi_cls_num(dexpath, &v)) c.selected = static_cast<int>(v) - 1;
    c.props["value"] = std::to_string(c.selected);
}

// The plot type: the labels and values of the type object's class.
void add_plottype(TBPanel& p, const std::string& obj) {
    TBControl c{1007, "popup"};
    c.special = "plottype";
    c.props["objname"] = obj;
    std::string cls = gedi_cls_classname(obj + ".type");
    double v;
    if (cls.empty() || gedi_cls_nels(".__STYLES_LABEL." + cls) < 0 || !gedi_cls_num(obj + ".type.styledex", &v)) {
        c.enabled = false;
        p.controls.push_back(c);
        return;
    }
    c.props["__STYLES"] = cls;
    fill_labels(c, cls, obj + ".type.styledex");
    c.connected = true;
    p.controls.push_back(c);
}

// The "special" word decides what tb_click sends for the button.
void add_button(TBPanel& p, int tag, const char* special, const char* tip) {
    TBControl c{tag, "button"};
    c.special = special;
    c.tooltip = tip;
    c.connected = true;
    p.controls.push_back(c);
}

void add_orientation(TBPanel& p, const std::string& obj) {
    TBControl c{1016, "popup"};
    c.special = "orientation";
    // The order matters: row 0 and row 1 stand for the horizontal flag being 0 or 1, so the flag
    // can be used directly as the row.
    c.items = {"Vertical", "Horizontal"};
    // This member holds the name of another object, and the flag is read from that one.
    std::string b = gedi_cls_str(obj + ".bargraph.bargraph");
    double v;
    if (!b.empty() && gedi_cls_num(b + ".horizontal.istrue", &v)) c.selected = static_cast<int>(std::trunc(v));
    c.props["value"] = std::to_string(c.selected);
    c.connected = true;
    p.controls.push_back(c);
}

// The member holds the axis name that the style path is built on. If it reads "x" and the path is
// "tickangle", the index comes from ".style.xstyle.tickangle.styledex" of the object.
void add_axis_text(TBPanel& p, const std::string& obj, int tag, const char* member, const char* kind,
                   const char* path, const char* format) {
    TBControl c{tag, "popup"};
    c.special = "axistext";
    c.props["objname"] = obj;
    c.props["__STYLES"] = kind;
    // The name of the member is kept, not its content, because tb_choose reads the axis again when
    // it sends.
    c.props["axistype"] = member;
    c.props["format"] = format;
    std::string a = gedi_cls_str(obj + "." + member);
    fill_labels(c, kind, obj + ".style." + a + "style." + path + ".styledex");
    c.connected = true;
    p.controls.push_back(c);
}

void add_show_grid(TBPanel& p, const std::string& obj) {
    TBControl c{1012, "check"};
    c.special = "showgrid";
    c.props["objname"] = obj;
    std::string a = gedi_cls_str(obj + ".dlg_major");
    // Unlike in add_axis_text, this is the axis name itself. tb_click puts it straight into
    // "draw_..._grid".
    c.props["axistype"] = a;
    double v;
    if (!a.empty() && gedi_cls_num(obj + ".style.draw_" + a + "_grid.istrue", &v)) {
        c.checked = std::trunc(v) != 0;
        // Connected only when the present state could be read, so a click never flips an unknown
        // state.
        c.connected = true;
    }
    p.controls.push_back(c);
}

// The dot plot's colour: which style paths it shows depends on the dot type.
void add_dot_color(TBPanel& p, const std::string& obj) {
    TBControl c{1001, "popup"};
    c.special = "dotcolor";
    c.props["objname"] = obj;
    c.props["__STYLES"] = "color";
    c.items = labels_of("color");
    double d = 0, a = 0, b = 0;
    bool have = gedi_cls_num(obj + ".grstyle.dottype.styledex", &d);
    // Selects the shared colour when both paths agree, or adds the "<multiple colors>" item as
    // add_popup does. If either cannot be read, the selection stays as it was.
    auto two = [&](const char* p1, const char* p2) {
        if (!gedi_cls_num(obj + p1, &a) || !gedi_cls_num(obj + p2, &b)) return;
        if (a == b) {
            c.selected = static_cast<int>(a) - 1;
        } else {
            c.items.push_back("<multiple colors>");
            c.selected = static_cast<int>(c.items.size()) - 1;
            c.props["depth"] = std::to_string(c.items.size());
        }
    };
    // Dot type 2 has one line colour, type 3 a fill and an outline, type 1 a marker's outline and
    // fill. tb_choose splits by the same numbers, so the two must be changed together.
    if (have && d == 2) {
        if (gedi_cls_num(obj + ".grstyle.dot_linestyle.color.styledex", &a)) c.selected = static_cast<int>(a) - 1;
    } else if (have && d == 3) {
        two(".grstyle.dot_areastyle.shadestyle.color.styledex", ".grstyle.dot_areastyle.linestyle.color.styledex");
    } else if (have && d == 1) {
        two(".grstyle.dots_ptstyle.linestyle.color.styledex", ".grstyle.dots_ptstyle.fillcolor.styledex");
    }
    c.props["value"] = std::to_string(c.selected);
    c.connected = true;
    p.controls.push_back(c);
}

// A style value placed into an edit command: nothing that would end a part of the command or
// expand as a macro.
bool safe_value(const std::string& v) {
    if (v.empty()) return false;
    for (char ch : v)
        if (static_cast<unsigned char>(ch) < 32 || std::strchr("\"`$(),\\", ch)) return false;
    return true;
}

// The object an edit is addressed to. The title entry sets "objnameformat" to "%s.title", so for
// object ".g" the edit goes to ".g.title".
std::string objname_of(const TBControl& c) {
    std::string o = c.props.at("objname");
    auto f = c.props.find("objnameformat");
    if (f != c.props.end()) o = fill1(f->second, o);
    return o;
}

// Needs the "arguments" property, which add_popup and add_entry set. Controls made by the other
// helpers must be dealt with before this is called, because at() throws on a missing key.
int argsof(const TBControl& c) { return std::atoi(c.props.at("arguments").c_str()); }

}  // namespace

// The whole text is one finite number.
static bool is_number(const std::string& text) {
    // strtod skips leading blanks, so they are refused here. Trailing text is caught by the end
    // pointer, and "inf" or "nan" by isfinite. "1e3" passes.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    return end && !*end && std::isfinite(v);
}

// Both ends belong to the range: with 0 and 100, "100" passes and "100.5" does not.
bool tb_number_in_range(const std::string& text, int min, int max) {
    if (!is_number(text)) return false;
    double v = std::strtod(text.c_str(), nullptr);
    return v >= min && v <= max;
}

// Builds a whole new panel for the selected object and puts it in place at the end. Control
// pointers taken from the old panel must not be used afterwards. An editor whose panel has no name
// is left alone.
void populate_cst(ginfodf* gi) {
    GraphEditor* ed = editor_of(gi);
    if (!ed || ed->panel.name.empty()) return;
    const gedistatedf& s = gi->gedi;
    int t = s.tbt;
    bool pie = false;
    if (t == 12) pie = gedi_cls_isofclass(std::string(".") + gi->gname, "piegraph_g");
    // A by-graph is judged by its first member graph.
    if (t == 13) pie = gedi_cls_isofclass(std::string(".") + gi->gname + ".graphs[1]", "piegraph_g");
    const char* name = panel_of(t, pie);
    if (!name) return;
    TBPanel p;
    p.name = name;
    auto popup = [&](const popupdf& d) { add_popup(gi, p, d); };
    // Marker fill and outline share one colour list. A choice sets both, and two different present
    // colours show as "<multiple colors>".
    const char* scat = " style(marker(fillcolor(%s))) style(marker(linestyle(color(%s))))";
    const char* area2 = " style(area(shadestyle(color(%s)))) style(area(linestyle(color(%s))))";
    std::string obj = s.t_objname;
    auto plottype = [&] { add_plottype(p, obj); };
    auto args = [&](int a) { p.controls.back().props["arguments"] = std::to_string(a); };
    switch (t) {
    case 1:
        plottype();
        popup({1001, "color", "line.color", " style(line(color(%s)))", 0, false});
        popup({1003, "linewidth", "line.width", " style(line(width(%s)))", 0, false});
        popup({1026, "linepattern", "line.pattern", " style(line(pattern(%s)))", 0, false});
        break;
    case 2: case 21: case 28:
        // Type 21 shares the marker controls but gets no plot type list.
        if (t != 21) plottype();
        popup({1001, "color", nullptr, scat, 2, false});
        popup({1002, "symbolsize", "marker.size", " style(marker(size(%s)))", 0, false});
        popup({1006, "symbol", "marker.symbol", " style(marker(symbol(%s)))", 0, false});
        break;
    case 3:
        plottype();
        popup({1001, "color", nullptr, area2, 2, false});
        popup({1008, "intensity", "area.shadestyle.intensity", " style(area(shadestyle(intensity(%s))))", 0, false});
        popup({1005, "linewidth", "area.linestyle.width", " style(area(linestyle(width(%s))))", 0, false});
        break;
    case 4: case 16:
        plottype();
        // Type 16 also has markers, so its colour covers three styles, and it gets a size list for
        // them.
        if (t == 16)
            popup({1001, "color", nullptr,
                   " style(marker(fillcolor(%s))) style(marker(linestyle(color(%s)))) style(area(linestyle(color(%s))))", 3,
                   false});
        else
            popup({1001, "color", "area.linestyle.color", " style(area(linestyle(color(%s))))", 0, false});
        if (t == 16) popup({1010, "symbolsize", "marker.size", " style(marker(size(%s)))", 0, false});
        popup({1003, "linewidth", "area.linestyle.width", " style(area(linestyle(width(%s))))", 0, false});
        popup({1026, "linepattern", "area.linestyle.pattern", " style(area(linestyle(pattern(%s))))", 0, false});
        break;
    case 5: case 6:
        plottype();
        popup({1001, "color", nullptr, area2, 2, false});
        popup({1005, "linewidth", "area.linestyle.width", " style(area(linestyle(width(%s))))", 0, false});
        // Type 5 has a numeric bar size typed into an entry. Type 6 uses the same tag for a list
        // of marker sizes.
        if (t == 5) add_entry(gi, p, 1015, "%s.bar_size", "set(bar_size %s)", true);
        else popup({1015, "symbolsize", "marker.size", " style(marker(size(%s)))", 0, false});
        break;
    case 7:
        popup({1001, "color", "label.textstyle.color", " style(label(textstyle(color(%s))))", 0, false});
        popup({1002, "gsize", "label.textstyle.size", " style(label(textstyle(size(%s))))", 0, false});
        popup({1027, "clockdir", "label.position", " style(label(position(%s)))", 0, false});
        break;
    case 8:
        popup({1001, "color", "color", " style(color(%s))", 0, false});
        popup({1002, "gsize", "size", " style(size(%s))", 0, false});
        popup({1004, "margin", "margin", " style(margin(%s))", 0, false});
        if (s.mode != 4) add_entry(gi, p, 1035, "%s.text", "setstrarray(text %s)", false);
        break;
    case 9:
        add_button(p, 1011, "axisrule", "");
        add_axis_text(p, obj, 1013, "dlg_major", "gsize", "tickstyle.textstyle.size", "tickstyle(textstyle(size(%s)))");
        add_axis_text(p, obj, 1014, "dlg_major", "anglestyle", "tickangle", "tickangle(%s)");
        add_show_grid(p, obj);
        break;
    case 10:
        // The two leading blanks do no harm: style_paths finds " style(" at the second one.
        popup({1001, "color", nullptr,
               "  style(linestyle(color(%s))) style(headstyle(fillcolor(%s))) style(headstyle(linestyle(color(%s))))", 3,
               false});
        popup({1003, "linewidth", "linestyle.width", " style(linestyle(width(%s)))", 0, false});
        popup({1009, "arrowdir", "headpos", " style(headpos(%s))", 0, false});
        popup({1010, "symbolsize", "headstyle.size", " style(headstyle(size(%s)))", 0, false});
        break;
    case 11:
        popup({1001, "color", nullptr, " style(shadestyle(color(%s))) style(linestyle(color(%s)))", 2, false});
        popup({1008, "intensity", "shadestyle.intensity", " style(shadestyle(intensity(%s)))", 0, false});
        // Read from ".explode.styledex" on the object itself and written with set() instead of
        // style(), hence the direct flag.
        if (!s.iskey2) popup({1028, "gsize", "explode", " set(explode %s)", 0, true});
        break;
    case 12: case 13: {
        popup({1001, "color", "boxstyle.shadestyle.color", " style(boxstyle(shadestyle(color(%s))))", 0, false});
        add_entry(gi, p, 1019, "%s.gmetric_mult", "set(gmetric_mult %s)", true);
        // The reference points to the entry just added and is good only until the next control is
        // added, so the properties are set right here.
        TBControl& sc = p.controls.back();
        // The presence of "title" is what makes tb_entry apply the range. An entry without it
        // takes any finite number.
        sc.props["title"] = "Scale:";
        sc.props["min"] = "0";
        sc.props["max"] = "100";
        // -2 puts the object name into ".%s." and the typed number into the second place. For pies
        // the entry is left out, in line with their "NoAspect" panels.
        if (!pie)
            add_entry(gi, p, 1020, t == 13 ? "%s.graphs[1].style.aspect_ratio.val" : "%s.style.aspect_ratio.val",
                      "cmd(_gm_edit .%s.SetAspectRatio %s)", true, -2);
        if (t == 13)
            add_entry(gi, p, 1021, "%s.cols",
                      "cmd(_gm_edit .%s.Edit, cmd(.set_cols = %s) cmd(.set_rows = 0)) style(aspect_pos(north))", true,
                      -2);
        // The value is read from "%s.title.text" on the graph, but the edit is addressed to its
        // title object. -1 is none of the special cases in tb_entry, so the text simply fills the
        // one %s.
        add_entry(gi, p, 1030, "%s.title.text", "setstrarray(text %s)", false, -1);
        p.controls.back().props["objnameformat"] = "%s.title";
        break;
    }
    case 14:
        // Reads the column count from the style, while the edit goes through the object's own Edit
        // command and needs its name first, hence -2.
        add_entry(gi, p, 1021, "%s.style.cols.val", "cmd(_gm_edit .%s.Edit, style(cols(%s)) style(rows(0)) keepstyles)",
                  true, -2);
        popup({1013, "gsize", "labelstyle.size", "cmd(_gm_edit .%s.Edit, style(labelstyle(size(%s))))", -2, false});
        popup({1001, "color", "boxstyle.shadestyle.color", " style(boxstyle(shadestyle(color(%s))))", 0, false});
        popup({1025, "color", "boxstyle.linestyle.color", " style(boxstyle(linestyle(color(%s))))", 0, false});
        break;
    case 15:
        popup({1001, "color", nullptr, " style(boxstyle(shadestyle(color(%s)))) style(boxstyle(linestyle(color(%s))))", 2,
               false});
        popup({1004, "margin", "margin", " style(margin(%s))", 0, false});
        break;
    case 17:
        popup({1001, "color", "linestyle.color", " style(linestyle(color(%s)))", 0, false});
        popup({1003, "linewidth", "linestyle.width", " style(linestyle(width(%s)))", 0, false});
        popup({1026, "linepattern", "linestyle.pattern", " style(linestyle(pattern(%s)))", 0, false});
        add_entry(gi, p, 1029, "%s.z", "set(z %s)", true);
        break;
    case 18: case 19: {
        plottype();
        popup({1001, "color", nullptr,
               t == 19 ? " style(marker(fillcolor(%s))) style(marker(linestyle(color(%s)))) style(line(color(%s)))"
                       : " style(marker(fillcolor(%s))) style(marker(linestyle(color(%s)))) style(area(linestyle(color(%s))))",
               3, false});
        popup({1002, "symbolsize", "marker.size", " style(marker(size(%s)))", 0, false});
        popup({1006, "symbol", "marker.symbol", " style(marker(symbol(%s)))", 0, false});
        // Type 19 draws its line with the line style only if the object type is "connected".
        // Otherwise the width is read from and written to the area outline.
        bool line = t == 19 && std::string(s.t_objtype) == "connected";
        popup({1003, "linewidth", line ? "line.width" : "area.linestyle.width",
               line ? " style(line(width(%s)))" : " style(area(linestyle(width(%s))))", 0, false});
        break;
    }
    case 20:
        // iskey2 moves the same styles one level down, under "area".
        if (s.iskey2) {
            popup({1001, "color", nullptr, area2, 2, false});
            // With a null path the place is taken from the format, here
            // "area.shadestyle.intensity".
            popup({1008, "intensity", nullptr, " style(area(shadestyle(intensity(%s))))", 0, false});
        } else {
            popup({1001, "color", nullptr, " style(shadestyle(color(%s))) style(linestyle(color(%s)))", 2, false});
            popup({1008, "intensity", nullptr, " style(shadestyle(intensity(%s)))", 0, false});
        }
        break;
    case 22:
        // The format has three %s and one %i, which the argument codes do not cover. The special
        // mark set below sends it through its own branch in tb_choose.
        popup({1022, "dottypestyle", "grstyle.dottype",
               "cmd(_gm_edit .%s.grstyle.editstyle dottype(%s) editcopy)  epilog(_gedi toolbar dotplotline %s %i)", 0,
               true});
        p.controls.back().special = "dottype";
        add_dot_color(p, obj);
        break;
    case 23:
        // Without iskey2 the box styles lie under "pstyle.area", with it directly under "area".
        if (!s.iskey2) {
            popup({1001, "color", nullptr,
                   " style(pstyle(area(shadestyle(color(%s))))) style(pstyle(area(linestyle(color(%s)))))", 2, false});
            popup({1008, "intensity", "pstyle.area.shadestyle.intensity",
                   " style(pstyle(area(shadestyle(intensity(%s)))))", 0, false});
            popup({1005, "linewidth", "pstyle.area.linestyle.width", " style(pstyle(area(linestyle(width(%s)))))", 0,
                   false});
        } else {
            popup({1001, "color", nullptr, area2, 2, false});
            popup({1008, "intensity", "area.shadestyle.intensity", " style(area(shadestyle(intensity(%s))))", 0, false});
            popup({1005, "linewidth", "area.linestyle.width", " style(area(linestyle(width(%s))))", 0, false});
        }
        break;
    case 24: case 25: case 26:
        popup({1001, "color", nullptr, " style(boxstyle(shadestyle(color(%s)))) style(boxstyle(linestyle(color(%s))))", 2,
               false});
        popup({1004, "margin", "margin", " style(margin(%s))", 0, false});
        // Orientation is offered for types 24 and 25, sorting for 24 and 26, and rotating for all
        // three.
        if (t != 26) add_orientation(p, obj);
        add_button(p, 1017, "rotate", "Cycle through over categories including having one category in the legend");
        if (t != 25) add_button(p, 1018, "sort", "Sort descending");
        break;
    case 27: {
        // Each pair is the text shown and the words sent inside gridedit().
        static const char* const ex[][2] = {{"Left 1 cell", "Expand left 1"},        {"Right 1 cell", "Expand right 1"},
                                            {"Above 1 cell", "Expand above 1"},      {"Below 1 cell", "Expand below 1"},
                                            {"Span full horizontal", "Expand horizontal"},
                                            {"Span full vertical", "Expand vertical"}};
        static const char* const co[][2] = {{"Left 1 cell", "Contract left 1"}, {"Right 1 cell", "Contract right 1"},
                                            {"Above 1 cell", "Contract above 1"}, {"Below 1 cell", "Contract below 1"}};
        TBControl e{1023, "cells"}, c{1024, "cells"};
        // Row 0 is only a caption, and its empty action keeps items and actions in step. tb_choose
        // sends nothing for it.
        e.items.push_back("Expand Cell");
        e.actions.push_back("");
        for (auto& r : ex) e.items.push_back(r[0]), e.actions.push_back(r[1]);
        c.items.push_back("Contract Cell");
        c.actions.push_back("");
        for (auto& r : co) c.items.push_back(r[0]), c.actions.push_back(r[1]);
        e.connected = c.connected = true;
        p.controls.push_back(e);
        p.controls.push_back(c);
        break;
    }
    default: break;
    }
    (void)args;
    // Done after the switch, when each entry has its properties, because reading a value needs the
    // path and object name.
    for (TBControl& c : p.controls)
        if (c.kind == "number" || c.kind == "entry") show_entry_value(c);
    // The serial goes up by one for each panel put in place, so a new panel can be told from the
    // one before even if the name is the same.
    p.serial = ed->panel.serial + 1;
    ed->panel = p;
}

// Takes a chosen row, turns it into a style value and queues the edit. Special controls build
// their own commands and return. The others fill their format by the argument code and end in
// queue_edit.
void tb_choose(ginfodf* gi, int tag, int row) {
    GraphEditor* ed = editor_of(gi);
    TBControl* c = ed ? ed->panel.find(tag) : nullptr;
    if (!c || !c->connected || row < 0 || row >= static_cast<int>(c->items.size())) return;
    if (c->kind == "cells") {
        if (row > 0) gedi_queue("_gm_dlg_edits, gridedit(" + c->actions[static_cast<size_t>(row)] + ")", echo());
        return;
    }
    if (c->kind != "popup") return;
    c->selected = row;
    if (std::to_string(row) == c->props["value"]) return;   // the same item: nothing to send
    c->props["value"] = std::to_string(row);
    auto depth = c->props.find("depth");
    // A real colour replaces the mixed ones, so the "<multiple colors>" item goes. It is the last
    // item, so the chosen row still points to the right label.
    if (depth != c->props.end()) {
        int d = std::atoi(depth->second.c_str());
        if (row == d - 1) return;   // "<multiple colors>" itself
        c->items.pop_back();
        c->props.erase(depth);
    }
    // Comes before the style lookup because this control has no style kind. The command names the
    // inner bar graph as the object, but the edit runs on the selected object.
    if (c->special == "orientation") {
        std::string b = gedi_cls_str(std::string(gi->gedi.t_objname) + ".bargraph.bargraph");
        if (b.empty() || !gedi_safe_name(b.c_str())) return;
        gedi_queue("_gm_dlg_edits, object(" + b + ") cmd(_gm_edit " + dotted(gi->gedi.t_objname) + ".GraphEdit, cmd(_set_horizontal " +
                       (row == 1 ? "yes" : "no") + "))",
                   echo());
        return;
    }
    std::string kind = c->props["__STYLES"];
    // Row 4 reads element 5. The value found here goes into the command, not the label the user
    // saw.
    std::string vpath = ".__STYLES." + kind + "[" + std::to_string(row + 1) + "]";
    if (!gedi_cls_exists(vpath)) return;
    std::string v = gedi_cls_str(vpath);
    // The value is placed in the command unquoted, so a bracket or comma in it would change how
    // the command is split.
    if (!safe_value(v)) return;
    std::string obj = objname_of(*c);
    if (c->special == "plottype") {
        // This and the following special branches queue directly and bypass the name check in
        // queue_edit, so they make their own.
        if (!gedi_safe_name(obj.c_str())) return;
        gedi_queue("_gm_dlg_edits, object(" + obj + ") cmd(_gm_edit " + dotted(obj) + ".SetType " + v + ")", echo());
        // The callee takes a writable character pointer, so it gets a copy of the name.
        std::string o = obj;
        send_browserselect_cmd(gi, o.data(), echo());
        return;
    }
    if (c->special == "axistext") {
        std::string a = gedi_cls_str(obj + "." + c->props["axistype"]);
        if (!gedi_safe_name(obj.c_str()) || !gedi_safe_name(a.c_str())) return;
        // If the axis reads "x" and the format is "tickangle(%s)", the part sent is
        // style(xstyle(tickangle(...))).
        gedi_queue("_gm_dlg_edits, object(" + obj + ") style(" + a + "style(" + fill1(c->props["format"], v) + "))", echo());
        return;
    }
    if (c->special == "dottype") {
        std::string to = gi->gedi.t_objname;
        if (!gedi_safe_name(to.c_str())) return;
        // The object name goes in first and third place, the value between them. The %i takes the
        // index separately, because fill1 knows only %s.
        std::string f = fill_all(c->props["format"], {to, v, to});
        size_t pi = f.find("%i");
        if (pi != std::string::npos) f = f.substr(0, pi) + std::to_string(gi->gedi.t_objindex) + f.substr(pi + 2);
        gedi_queue("_gm_dlg_edits, object(" + to + ") " + f, echo());
        return;
    }
    if (c->special == "dotcolor") {
        // The dot type is read again, since it may have changed after the panel was filled, and it
        // decides which styles to set.
        double d = 0;
        if (!gedi_safe_name(obj.c_str()) || !gedi_cls_num(obj + ".grstyle.dottype.styledex", &d)) return;
        // The common opening of each edit part. Types 3 and 1 send two parts in one command, so
        // that outline and fill change together.
        std::string e = "cmd(_gm_edit " + dotted(obj) + ".grstyle.editstyle ";
        std::string cmd = "_gm_dlg_edits, object(" + obj + ") ";
        if (d == 2) cmd += e + "dot_linestyle(color(" + v + ")) editcopy)";
        else if (d == 3)
            cmd += e + "dot_areastyle(shadestyle(color(" + v + "))) editcopy) " + e + "dot_areastyle(linestyle(color(" + v +
                   "))) editcopy)";
        else if (d == 1)
            cmd += e + "dots_ptstyle(linestyle(color(" + v + "))) editcopy) " + e + "dots_ptstyle(fillcolor(" + v +
                   ")) editcopy)";
        else return;
        gedi_queue(cmd, echo());
        return;
    }
    int a = argsof(*c);
    // With code 2 and the value "red", " style(marker(fillcolor(%s)))
    // style(marker(linestyle(color(%s))))" gets "red" in both places. Code -2 takes the object
    // name first. All other codes fill a single %s.
    std::string part = a == 2   ? fill_all(c->props["format"], {v, v})
                       : a == 3 ? fill_all(c->props["format"], {v, v, v})
                       : a == -2 ? fill_all(c->props["format"], {obj, v})
                                 : fill1(c->props["format"], v);
    queue_edit(gi, obj, part);
}

// Takes the text of an entry when the user has finished with it. Escape puts the current value
// back, unchanged text sends nothing, and the rest is checked and queued.
void tb_entry(ginfodf* gi, int tag, const std::string& text, const std::string& key) {
    GraphEditor* ed = editor_of(gi);
    TBControl* c = ed ? ed->panel.find(tag) : nullptr;
    if (!c || (c->kind != "number" && c->kind != "entry")) return;
    if (key == "escape") {
        show_entry_value(*c);
        return;
    }
    c->text = text;
    std::string cur;
    bool have = entry_value(*c, &cur);
    // Compares text and not numbers: if the entry shows "0.5", typing "0.50" counts as a change
    // and is sent.
    if (have && text == cur) return;
    if (c->kind == "number") {
        // A number entry sends only a number (the whole text read as one); with a range, one
        // within it. Anything else shows the current value again.
        bool ranged = c->props.count("title") != 0;
        int lo = ranged ? std::atoi(c->props["min"].c_str()) : 0, hi = ranged ? std::atoi(c->props["max"].c_str()) : 0;
        bool number = is_number(text);
        if (!number || (ranged && !tb_number_in_range(text, lo, hi))) {
            // Only a number outside the range brings up a message. Text that is no number is
            // replaced by the current value without one.
            if (number) {
                char msg[256];
                std::snprintf(msg, sizeof msg, "\"%s\" out of range.\nValue must be greater than %d and less than %d.",
                              c->props["title"].c_str(), lo, hi);
                show_alert(0, msg, "");
            }
            show_entry_value(*c);
            return;
        }
    }
    // Clearing a text entry sends no edit. For a number entry empty text has already been turned
    // back above.
    if (text.empty()) return;
    std::string obj = objname_of(*c);
    int a = argsof(*c);
    // Follows the argument codes of tb_choose, without code 3, which no entry uses.
    std::string part = a == -2 ? fill_all(c->props["format"], {obj, text})
                       : a == 2 ? fill_all(c->props["format"], {text, text})
                                : fill1(c->props["format"], text);
    queue_edit(gi, obj, part);
}

// Handles the push buttons and the grid check box. The object name goes into every command here,
// so it is checked once before the branches.
void tb_click(ginfodf* gi, int tag) {
    GraphEditor* ed = editor_of(gi);
    TBControl* c = ed ? ed->panel.find(tag) : nullptr;
    if (!c || !c->connected) return;
    std::string obj = gi->gedi.t_objname;
    if (!gedi_safe_name(obj.c_str())) return;
    if (c->special == "axisrule") {
        gedi_queue("_gedi showdialog gr_ed_axis_rule " + obj, echo());
    } else if (c->special == "rotate" || c->special == "sort") {
        // Rotating and sorting act like the orientation list: the command names the inner bar
        // graph, and GraphEdit runs on the selected object.
        std::string b = gedi_cls_str(obj + ".bargraph.bargraph");
        if (b.empty() || !gedi_safe_name(b.c_str())) return;
        gedi_queue("_gm_dlg_edits, object(" + b + ") cmd(_gm_edit " + dotted(obj) + ".GraphEdit, cmd(" +
                       (c->special == "rotate" ? "_set_rotate" : "_set_sort_height 0") + "))",
                   echo());
    } else if (c->special == "showgrid") {
        // Flipped first, because the yes or no in the command is taken from the new state.
        c->checked = !c->checked;
        std::string a = c->props["axistype"];
        if (!gedi_safe_name(a.c_str())) return;
        gedi_queue("_gm_dlg_edits, object(" + obj + ") style(draw_" + a + "_grid(" + (c->checked ? "yes" : "no") + "))",
                   echo());
    }
}

}  // namespace dorir::shell
