// The two XML document types of xmlsave and xmluse: dta (the dataset rendered as XML) and excel
// (an XML spreadsheet workbook of one worksheet). The command settings they read, the indented
// text writer every XML writer uses, the message table shared by the readers and writers, and
// the document writers and readers.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/base.h"

namespace dorir {

// The settings of one xmlsave or xmluse command.
struct xmloptsdf {
    std::string doctype = "dta";  // "dta" or "excel"
    bool legible = false;         // xmlsave: indent by tabs, num and varname attributes (dta)
    bool dtd = false;             // xmlsave: write the internal DTD (dta)
    std::vector<int> vars;        // xmlsave: the variables written, in order
    int first = 1, last = 0;      // xmlsave: the observation range written (its if applies)
    std::string sheet;            // xmluse: worksheet to read ("" the first one seen)
    bool sheetgiven = false;      // xmluse: sheet() was given
    bool sheetseen = false;       // xmluse: a row of the chosen sheet was read
    std::string cells;            // xmluse: the cell range text ("" none)
    bool firstrow = false;        // xmluse: the range's first row holds the names
    bool missing = false;         // xmluse: cells of the wrong type become missing
    bool allstring = false;       // xmluse: every variable a string
    bool datestring = false;      // xmluse: DateTime cells read as strings
    bool nocompress = false;      // xmluse: no compress after reading
};

// A file being written as lines of XML: the text is collected and written in large pieces; the
// first failed write makes every later call fail.
struct xmlwriterdf {
    int fd = -1;            // the open file
    std::string buf;        // text not yet written
    bool failed = false;    // a write failed
};

// Writes depth tabs (none below 1) and text; 0, or 693 after "I/O error on write".
int WriteStr(xmlwriterdf* w, std::string_view text, int depth);
// Writes what is collected; 0 or 693 (message written).
int xml_flush(xmlwriterdf* w);

// The message number of the readers and writers, with its names (either may be null): writes
// the message and returns its code (610 after the file report "not Dorir format" for 100-108
// and 110).
int error_msg(int number, const char* name, const char* name2);

// Writers: the whole document to w; 0 or the first failure (693, 909, 950, the Break flag).
int xml_save_dta(xmlwriterdf* w, const xmloptsdf& opt);
int xml_save_excel(xmlwriterdf* w, const xmloptsdf& opt);
// Readers: the document at path into the empty dataset; 0 or the failure code.
int xml_read_dta(const char* path, xmloptsdf* opt);
int xml_read_excel_worksheet(const char* path, xmloptsdf* opt);

// Fills the cells of variable v, just made, with missing values or empty strings (the readers
// add variables to a dataset that already has observations).
void xml_blankvar(int v);

// The text of a numeric value written into a document: integers as they are, a float by
// "%15.15f" and a double by "%25.25f" when that text reads back as the same value, otherwise
// by "%.9g" and "%.17g".
std::string xml_numtext(int type, double value);

}  // namespace dorir
