// XML spreadsheets (doctype excel): the writer of a workbook of one worksheet whose first row
// holds the variable names, and the reader of one worksheet, optionally limited to a sheet and
// a cell range, that makes one variable per column with a storage type taken from the first
// data row's cells. Rows are numbered in their sheet, a Row's ss:Index moving the count forward
// (rows skipped that way are empty observations). A row beyond the row count the table
// declares, or a cell beyond its column count, is refused.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/strutil.h"
#include "engine/base/textout.h"
#include "engine/data/caldate.h"
#include "engine/data/checks.h"
#include "engine/data/dataset.h"
#include "engine/data/memory.h"
#include "engine/data/vartype.h"
#include "engine/expr/regexp.h"
#include "engine/files/xml/xmldoc.h"
#include "engine/files/xml/xmlread.h"
#include "engine/output/spout.h"
#include "engine/parse/macro.h"

namespace dorir {

// ---- the writer -------------------------------------------------------------------------------

namespace {

struct excelwriter {
    xmlwriterdf* w;
    const xmloptsdf& opt;
    std::string line;
    std::string enc;
    // Writes text at depth (no line end).
    int piece(std::string_view text, int depth) { return WriteStr(w, text, opt.legible ? depth : -1); }
    // Writes text and a line end at depth.
    int put(std::string_view text, int depth) {
        line.assign(text);
        line.push_back('\n');
        return piece(line, depth);
    }
    // Writes a line made of two writes, the second without indentation.
    int put2(std::string_view a, std::string_view b, int depth) {
        if (int rc = piece(a, depth)) return rc;
        line.assign(b);
        line.push_back('\n');
        return piece(line, -1);
    }
};

// The text of a cell of variable v in observation j: false for a missing number.
bool celltext(int v, int j, std::string* text) {
    const int t = typlist[v - 1];
    char b[400];
    if (is_strtype(t)) {
        text->assign(dtaptr(v, j), strnlen(dtaptr(v, j), static_cast<size_t>(t)));
    } else {
        const double x = dorir_data(v, j);
        if (ismissing(x)) return false;
        if (t == ST_FLOAT || t == ST_DOUBLE) {
            // The shortest text that reads back as the same double: "%f", six decimals, would
            // write 1e-7 as 0 and 0.1234567 as 0.123457, and the sheet would read back other data.
            const auto r = std::to_chars(b, b + sizeof b, x);
            text->assign(b, r.ptr);
        } else {
            std::snprintf(b, sizeof b, "%lld", static_cast<long long>(x));
            text->assign(b);
        }
    }
    size_t a = text->find_first_not_of(' ');
    if (a == std::string::npos) {
        text->clear();
    } else {
        text->erase(0, a);
        text->erase(text->find_last_not_of(' ') + 1);
    }
    if (text->size() > 511) text->resize(511);
    return true;
}

int write_worksheet(excelwriter& d, int rows) {
    if (int rc = d.put("<Worksheet ss:Name=\"Sheet1\">", 1)) return rc;
    const std::string k = std::to_string(d.opt.vars.size());
    if (int rc = d.piece("<Table ss:ExpandedColumnCount=\"" + k + "\" ", 2)) return rc;
    if (int rc = d.put("ss:ExpandedRowCount=\"" + std::to_string(rows) + "\"", -1)) return rc;
    if (int rc = d.put(" x:FullColumns=\"1\" x:FullRows=\"1\">", 2)) return rc;
    if (nobs > 0 && !d.opt.vars.empty()) {
        if (int rc = d.put("<Row>", 3)) return rc;
        for (int v : d.opt.vars) {
            d.line = std::string("<Cell ss:StyleID=\"s1\"><Data ss:Type=\"String\">") + var_name(v) + "</Data></Cell>";
            if (int rc = d.put(d.line, 4)) return rc;
        }
        if (int rc = d.put("</Row>", 3)) return rc;
        std::string text, cell;
        for (int j = d.opt.first; j <= d.opt.last; j++) {
            if (!selobs(j)) continue;
            if (pollbreak()) return stopflag;
            if (int rc = d.put("<Row>", 3)) return rc;
            for (int v : d.opt.vars) {
                if (!celltext(v, j, &text)) {
                    cell = "<Cell></Cell>";
                } else {
                    if (xml_raw2xml(text, 3583, &d.enc)) {
                        error_msg(109, text.c_str(), nullptr);
                        return RC_STOREMEM;
                    }
                    cell = is_strtype(typlist[v - 1]) ? "<Cell><Data ss:Type=\"String\">" : "<Cell><Data ss:Type=\"Number\">";
                    cell += d.enc;
                    cell += "</Data></Cell>";
                }
                if (int rc = d.put(cell, 4)) return rc;
            }
            if (int rc = d.put("</Row>", 3)) return rc;
        }
    }
    if (int rc = d.put("</Table>", 2)) return rc;
    if (int rc = d.put2("<WorksheetOptions ", "xmlns=\"urn:schemas-microsoft-com:office:excel\">", 2)) return rc;
    if (int rc = d.put("<ProtectedObjects>False</ProtectedObjects>", 3)) return rc;
    if (int rc = d.put("<ProtectedScenarios>False</ProtectedScenarios>", 3)) return rc;
    if (int rc = d.put("</WorksheetOptions>", 2)) return rc;
    return d.put("</Worksheet>", 1);
}

}  // namespace

int xml_save_excel(xmlwriterdf* w, const xmloptsdf& opt) {
    excelwriter d{w, opt, {}, {}};
    int rows = 1;  // the name row and every observation written
    for (int j = d.opt.first; j <= d.opt.last; j++) {
        if (pollbreak()) return stopflag;
        if (selobs(j)) rows++;
    }
    const struct {
        int depth;
        const char* a;
        const char* b;  // second piece, or null
    } head[] = {
        {0, "<?xml version=\"1.0\" encoding=\"US-ASCII\" ", "standalone=\"yes\"?>"},
        {0, "<?mso-application progid=\"Excel.Sheet\"?>", nullptr},
        {0, "<Workbook ", "xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""},
        {0, " xmlns:o=\"urn:schemas-microsoft-com:office:office\"", nullptr},
        {0, " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"", nullptr},
        {0, " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"", nullptr},
        {1, " xmlns:html=\"http://www.w3.org/TR/REC-html40\">", nullptr},
        {1, "<DocumentProperties ", "xmlns=\"urn:schemas-microsoft-com:office:office\">"},
        {2, "<Author></Author>", nullptr},
        {2, "<LastAuthor></LastAuthor>", nullptr},
        {2, "<Created></Created>", nullptr},
        {2, "<LastSaved></LastSaved>", nullptr},
        {2, "<Company></Company>", nullptr},
        {2, "<Version></Version>", nullptr},
        {1, "</DocumentProperties>", nullptr},
        {1, "<ExcelWorkbook ", " xmlns=\"urn:schemas-microsoft-com:office:excel\">"},
        {2, "<ProtectStructure>False</ProtectStructure>", nullptr},
        {2, "<ProtectWindows>False</ProtectWindows>", nullptr},
        {1, "</ExcelWorkbook>", nullptr},
        {1, "<Styles>", nullptr},
        {2, "<Style ss:ID=\"s1\">", nullptr},
        {3, "<Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Bottom\"/>", nullptr},
        {3, "<Font ss:Bold=\"1\"/>", nullptr},
        {3, "<NumberFormat/>", nullptr},
        {2, "</Style>", nullptr},
        {1, "</Styles>", nullptr},
        {1, "<Names>", nullptr},
        {1, "</Names>", nullptr},
    };
    for (const auto& h : head)
        if (int rc = h.b ? d.put2(h.a, h.b, h.depth) : d.put(h.a, h.depth)) return rc;
    if (int rc = write_worksheet(d, rows)) return rc;
    if (int rc = d.put("</Workbook>", 0)) return rc;
    return xml_flush(w);
}

// ---- the reader -------------------------------------------------------------------------------

namespace {

// The kind of a cell for storing.
enum celltype { CT_EMPTY, CT_STRING, CT_NUMBER, CT_DATE, CT_NONE };

// The state of one read.
struct excelreader {
    xmloptsdf* opt;
    bool ranged = false;          // a cell range was given
    long r1 = 0, r2 = 0;          // its first and last row
    long c1 = 0, c2 = 0;          // its first and last column
    long rownum = 0;              // number of the last row seen in the chosen sheet
    long first = 0;               // number of the first row taken (0 before it)
    bool made = false;            // the variables exist
    xmlnodedf* namerow = nullptr; // the name row (firstrow), kept in the tree
    long ncols = 0;               // the table's column count (no range), 0 when unknown
    long lastobs = 0;             // highest observation stored
    std::string sheet;            // the chosen sheet
};

long attrlong(const xmlnodedf* node, const char* name, bool* has) {
    const xmlattrdf* a = xml_find_attribute(node, name);
    *has = a != nullptr;
    if (!a) return 0;
    errno = 0;
    long long x = std::strtoll(a->value.c_str(), nullptr, 10);
    if (x > 2147483647LL) x = 2147483647LL;
    if (x < -2147483647LL) x = -2147483647LL;
    return static_cast<long>(x);
}

// The Data element of a cell (ss:Data also), or null.
const xmlnodedf* celldata(const xmlnodedf* cell) {
    for (const char* name : {"Data", "ss:Data"})
        for (u32 kind : {XK_OPEN, XK_EMPTY})
            if (const xmlnodedf* d = xml_find_child(const_cast<xmlnodedf*>(cell), name, kind)) return d;
    return nullptr;
}

// The cell type of a Data element's ss:Type; CT_NONE for an unknown type.
celltype typeofcell(const std::string& type, const xmloptsdf& opt) {
    if (opt.allstring) return CT_STRING;
    if (type == "String" || type == "Error") return CT_STRING;
    if (type == "Number" || type == "Boolean") return CT_NUMBER;
    if (type == "DateTime") return opt.datestring ? CT_STRING : CT_DATE;
    return CT_NONE;
}

// The cells of a row by column number (a cell's ss:Index moves the column forward).
std::map<long, const xmlnodedf*> cellsof(const xmlnodedf* row) {
    std::map<long, const xmlnodedf*> cells;
    long col = 0;
    for (const xmlnodedf* c = row->child; c; c = c->next) {
        if (c->name != "Cell" && c->name != "ss:Cell") continue;
        bool has;
        long n = attrlong(c, "ss:Index", &has);
        col = has && n > col ? n : col + 1;
        cells[col] = c;
    }
    return cells;
}

// Column letters as a number (A = 1, Z = 26, AA = 27); false when too large.
bool base26to10(const std::string& letters, long* col) {
    long n = 0;
    for (char c : letters) {
        n = n * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
        if (n > 16777216) return false;
    }
    *col = n;
    return true;
}

// Parses the cell range text; 0 or 198 after message 114.
int parserange(excelreader& x) {
    auto re = stregcomp("(([A-Za-z]+)([0-9]+)):(([A-Za-z]+)([0-9]+))");
    if (!re || !stregexec(re.get(), x.opt->cells.c_str())) return error_msg(114, nullptr, nullptr);
    auto group = [&](int k) { return std::string(re->match_start[k], re->match_end[k]); };
    auto rownumber = [](const std::string& s) { return s.size() > 9 ? -1L : std::atol(s.c_str()); };
    x.r1 = rownumber(group(3));
    x.r2 = rownumber(group(6));
    if (!base26to10(group(2), &x.c1) || !base26to10(group(5), &x.c2) || x.r1 <= 0 || x.r2 <= 0 || x.c1 <= 0 || x.c2 <= 0 ||
        x.r2 < x.r1 || x.c2 < x.c1)
        return error_msg(114, nullptr, nullptr);
    x.ranged = true;
    return 0;
}

// The sheet name of a row into name; 0 or 610 after its message.
int excelss_get_sheetname(const xmlnodedf* row, std::string* name) {
    const xmlnodedf* w = row->parent;
    while (w && !(w->name == "Worksheet" && w->kind == XK_OPEN)) w = w->parent;
    if (!w) return error_msg(101, "could not find Worksheet element", nullptr);
    const xmlattrdf* a = xml_find_attribute(w, "ss:Name");
    if (!a) return error_msg(102, "ss:Name", "Worksheet");
    *name = a->value.substr(0, 32);
    return 0;
}

void note(const std::string& text) {
    keep lev(c_outlev, u8{LEV_TEXT});
    spout21(text.c_str());
}

// The storage type of a new variable from its data cell (null: none); 0 or 610 in *rc.
int vartypeof(const xmlnodedf* cell, const xmloptsdf& opt, bool* date, int* rc) {
    *date = false;
    const xmlnodedf* data = cell ? celldata(cell) : nullptr;
    if (!data) return ST_STRMAX;
    const xmlattrdf* t = xml_find_attribute(data, "ss:Type");
    if (!t) {
        *rc = error_msg(102, "ss:Type", "Data");
        return 0;
    }
    switch (typeofcell(t->value, opt)) {
    case CT_NUMBER: return ST_DOUBLE;
    case CT_DATE: *date = true; return ST_DOUBLE;
    case CT_NONE: note("(unknown Excel type: " + t->value + "; defaulting to String type)\n"); return ST_STRMAX;
    default: return ST_STRMAX;
    }
}

int memhint(int rc) {
    keep lev(c_outlev, u8{LEV_ERROR});
    spout21("As a possible solution, try increasing memory using -set memory-\n");
    return rc;
}

int xmlexcelss_gen_vars(excelreader& x, xmlnodedf* row) {
    xmlnodedf* table = row->parent;
    if (!table) return error_msg(101, "couldn't find Table element", nullptr);
    long long n;
    if (x.ranged) {
        n = x.r2 - x.r1 + 1;
    } else {
        bool has;
        n = attrlong(table, "ss:ExpandedRowCount", &has);
        if (!has) return error_msg(102, "ss:ExpandedRowCount", "Table");
        if (n < 0) {
            keep lev(c_outlev, u8{LEV_ERROR});
            spout21("bad ss:ExpandedRowCount value; must be positive integer\n");
            return RC_NOOBS_NOTE;
        }
        x.ncols = attrlong(table, "ss:ExpandedColumnCount", &has);
        if (!has) return error_msg(102, "ss:ExpandedColumnCount", "Table");
    }
    if (x.opt->firstrow && n > 0) n--;
    const int most = reparmaxobs() - 1;
    if (n > most) return memhint(chkrange("obs", n > 2147483647LL ? 2147483647 : static_cast<int>(n), 0, most));
    if (n >= maxobs)
        if (int rc = repartobs(static_cast<int>(n) - maxobs + 1)) return error(rc);
    nobs = static_cast<int>(n);

    const auto data = cellsof(row);
    const auto names = x.opt->firstrow && x.namerow ? cellsof(x.namerow) : std::map<long, const xmlnodedf*>{};
    long last = data.empty() ? 0 : data.rbegin()->first;
    if (x.opt->firstrow) last = std::min(last, names.empty() ? 0L : names.rbegin()->first);
    for (long col = 1; col <= last; col++) {
        if (x.ranged && (col < x.c1 || col > x.c2)) continue;
        if (pollbreak()) return stopflag;
        const std::string dflt = "var" + std::to_string(col);
        std::string name = dflt;
        if (x.opt->firstrow) {
            auto nc = names.find(col);
            const xmlnodedf* nd = nc == names.end() ? nullptr : celldata(nc->second);
            if (nd) {
                name = xml_get_tag_text(nd, 32);
                if (name.find(' ') != std::string::npos) {
                    for (char& c : name)
                        if (c == ' ') c = '_';
                    note("(spaces converted to underscores for variable name: " + name + ")\n");
                }
                if (int rc = chkreskeywrds(name.c_str())) return rc;
                if (chkname(name.c_str(), 1)) {
                    keep lev(c_outlev, u8{LEV_TEXT});
                    spout21("(");
                    c_outlev = LEV_RESULT;
                    spout21(name.c_str());
                    c_outlev = LEV_TEXT;
                    spout21(" is invalid variable name; renaming to ");
                    c_outlev = LEV_RESULT;
                    spout21(dflt.c_str());
                    c_outlev = LEV_TEXT;
                    spout21(")\n");
                    name = dflt;
                }
            }
        }
        auto dc = data.find(col);
        bool date;
        int rc = 0;
        const int type = vartypeof(dc == data.end() ? nullptr : dc->second, *x.opt, &date, &rc);
        if (!type) return rc;
        if (int code = addvar(name.c_str(), type)) return code;
        xml_blankvar(nvar);
        if (date) copyz(fmtlist[nvar - 1], "%td");
    }
    if (x.ranged && x.c2 - x.c1 + 1 > nvar) error_msg(116, "variables", nullptr);
    x.made = true;
    return 0;
}

// True for a date display format: one beginning %d, %-d, %td or %-td.
bool is_datefmt(const char* f) {
    return std::strncmp(f, "%d", 2) == 0 || std::strncmp(f, "%-d", 3) == 0 || std::strncmp(f, "%td", 3) == 0 ||
           std::strncmp(f, "%-td", 4) == 0;
}

// The elapsed date of a DateTime text "yyyy-mm-ddT...", or missing when it names no day.
double convert_to_stdate(const std::string& t) {
    auto digits = [&](size_t at, size_t n) {
        for (size_t k = at; k < at + n; k++)
            if (k >= t.size() || t[k] < '0' || t[k] > '9') return false;
        return true;
    };
    if (t.size() < 12 || !digits(0, 4) || t[4] != '-' || !digits(5, 2) || t[7] != '-' || !digits(8, 2) || t[10] != 'T')
        return misval;
    if (t[0] != '1' && t[0] != '2') return misval;
    if (t[5] > '1' || t[8] > '3') return misval;
    return stedate(std::atoi(t.substr(5, 2).c_str()), std::atoi(t.substr(8, 2).c_str()), std::atoi(t.substr(0, 4).c_str()));
}

// Stores one cell; 0, or 610 after message 100 for a mismatch without the missing option.
int load_data(excelreader& x, int v, int j, celltype ct, const std::string& text) {
    const int t = typlist[v - 1];
    bool mismatch = false;
    if (is_strtype(t)) {
        if (ct == CT_NUMBER || ct == CT_DATE)
            mismatch = true;
        else
            safe_sstore(v, j, text.c_str());
    } else if (t == ST_FLOAT || t == ST_DOUBLE) {
        double value = misval;
        if (is_datefmt(fmtlist[v - 1])) {
            if (ct == CT_DATE) value = convert_to_stdate(text);
        } else if (ct == CT_NUMBER) {
            char* end;
            const char* s = text.c_str();
            double y = std::strtod(s, &end);
            while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') end++;
            if (end != s && !*end && y > -8.988465674311579e+307 && y < 8.988465674311579e+307) value = y;
        }
        if (ismissing(value))
            mismatch = true;
        else
            store(v, j, value);
    } else {
        mismatch = true;
    }
    if (!mismatch) return 0;
    if (x.opt->missing) {
        if (is_strtype(t))
            safe_sstore(v, j, "");
        else
            store(v, j, misval);
        return 0;
    }
    return error_msg(100, nullptr, nullptr);
}

int xmlexcelss_load_data(excelreader& x, const xmlnodedf* row, int j) {
    if (j > nobs) return error_msg(101, "more rows than ss:ExpandedRowCount", nullptr);
    if (j > x.lastobs) x.lastobs = j;
    for (const auto& [col, cell] : cellsof(row)) {
        if (!x.ranged && x.ncols > 0 && col > x.ncols)
            return error_msg(101, "more cells than ss:ExpandedColumnCount", nullptr);
        long v = col;
        if (x.ranged) {
            if (col < x.c1 || col > x.c2) continue;
            v = col - x.c1 + 1;
        }
        if (v > nvar) continue;
        const xmlnodedf* data = celldata(cell);
        if (!data) continue;
        const xmlattrdf* type = xml_find_attribute(data, "ss:Type");
        if (!type) return error_msg(102, "ss:Type", "Data");
        // The whole text: a number may be written with more digits than a string can hold.
        if (int rc = load_data(x, static_cast<int>(v), j, typeofcell(type->value, *x.opt), xml_get_tag_text(data, std::string::npos)))
            return rc;
    }
    return 0;
}

int excelss_row_callback(excelreader& x, xmldocdf*, xmlnodedf* row) {
    if (pollbreak()) return stopflag;
    std::string sheet;
    if (int rc = excelss_get_sheetname(row, &sheet)) return rc;
    if (x.sheet.empty() && !x.opt->sheetgiven) x.sheet = sheet;
    if (sheet != x.sheet) return 0;
    x.opt->sheetseen = true;
    if (!x.opt->cells.empty() && !x.ranged)
        if (int rc = parserange(x)) return rc;
    bool has;
    const long index = attrlong(row, "ss:Index", &has);
    x.rownum = has && index > x.rownum ? index : x.rownum + 1;
    if (x.ranged && (x.rownum < x.r1 || x.rownum > x.r2)) return 0;
    if (!x.first) {
        x.first = x.ranged ? x.r1 : x.rownum;
        if (x.opt->firstrow) {
            x.first = x.rownum;
            x.namerow = row;
            return -1;
        }
    }
    if (!x.made)
        if (int rc = xmlexcelss_gen_vars(x, row)) return rc;
    const long j = x.opt->firstrow ? x.rownum - x.first : x.rownum - x.first + 1;
    if (j > 2147483647L) return error_msg(101, "more rows than ss:ExpandedRowCount", nullptr);
    return xmlexcelss_load_data(x, row, static_cast<int>(j));
}

}  // namespace

int xml_read_excel_worksheet(const char* path, xmloptsdf* opt) {
    excelreader x{opt};
    opt->sheetseen = false;
    if (opt->sheetgiven) x.sheet = opt->sheet;
    xmldocdf doc;
    xml_add_callback(&doc, "LastSaved", [](xmldocdf*, xmlnodedf*) { return 0; });
    xml_add_callback(&doc, "Row", [&x](xmldocdf* d, xmlnodedf* n) { return excelss_row_callback(x, d, n); });
    int rc = xml_parse_doc(path, &doc);
    xml_free_doc(&doc);
    if (rc) return rc;
    if (x.ranged && x.made && x.lastobs < nobs) {
        error_msg(116, "observations", nullptr);
        nobs = static_cast<int>(x.lastobs);
    }
    macsave("S_FN", path);
    i_nvar = nvar;
    if (!opt->sheetseen) return error_msg(112, opt->sheetgiven ? opt->sheet.c_str() : nullptr, nullptr);
    return 0;
}

}  // namespace dorir
