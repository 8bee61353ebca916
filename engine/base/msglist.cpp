// The message list and the string table. Callers address entries by number, so every entry
// keeps its place, the empty ones included. The string table has a second form for the
// terminal program, which differs in a few entries.
#include "engine/base/msglist.h"

#include <cstring>

#include "engine/base/platform.h"
#include "engine/base/strutil.h"

namespace dorir {

// The packed message list: NUL-terminated texts one after the other, an empty entry being a
// lone terminator.
static const char msgblock[] =
    "not possible on xp data\n\0"            // 0
    "requires xp data\n\0"                   // 1
    "no; data in memory would be lost\n\0"   // 2
    "no dataset in use\n\0"                  // 3
    "syntax\0"                               // 4
    "expression too long\n\0"                // 5
    "%format\0"                              // 6
    "request may not be combined with by\n\0"  // 7
    "you must start with an empty dataset\n\0" // 8
    "last estimates\0"                       // 9
    "not possible with test\n\0"             // 10
    "last test\0"                            // 11
    "too few \0"                             // 12
    "too many \0"                            // 13
    "variables specified\n\0"                // 14
    "values\n\0"                             // 15
    "log file already open\n\0"              // 16
    "not sorted\n\0"                         // 17
    "system limit exceeded - see manual\n\0" // 18
    "no room to add more \0"                 // 19
    "variables\n\0"                          // 20
    "observations\n\0"                       // 21
    "no fullscreen hardware\n\0"             // 22
    "no observations\n\0"                    // 23
    "unidentifiable error\n\0"               // 24
    "%s not allowed\n\0"                     // 25
    "%s required\n\0"                        // 26
    "\0\0\0\0\0\0\0\0\0\0\0\0\0"             // 27-39
    "name\0"                                 // 40
    "no variables defined\n\0"               // 41
    "%s already defined\n\0"                 // 42
    "%s ambiguous abbreviation\n\0"          // 43
    "multiple by's not allowed\n\0"          // 44
    "\0"                                     // 45
    "unrecognized command\n\0"               // 46
    "\0\0"                                   // 47-48
    "file specification\0"                   // 49
    "record too long\n\0"                    // 50
    "unexpected end of file\n\0"             // 51
    "file does not contain dictionary\n\0"   // 52
    "dictionary invalid\n\0"                 // 53
    "\0"                                     // 54
    "no log file open\n\0"                   // 55
    "\0"                                     // 56
    "repeated categorical variable in term\n\0"  // 57
    "repeated term\n\0"                      // 58
    "attempt to classify extraneous variable\n\0"  // 59
    "variable left unclassified\n\0"         // 60
    "variable classified inconsistently\n\0" // 61
    "term contains more than 8 variables\n\0"  // 62
    "too many variables or values\n\0"       // 63
    "term not in model\n\0"                  // 64
    "'%s' found where %s expected\n\0"       // 65
    "xp (%d) - see manual\n\0"               // 66
    "obs was %d, now %d\n\0"                 // 67
    "\0"                                     // 68
    "not possible with weighted data\n\0"    // 69
    "may not use noninteger frequency weights\n\0"  // 70
    "number\0"                               // 71
    "nothing\0"                              // 72
    "\0\0\0\0\0\0"                           // 73-78
    "Dorir 1.0 -- Statistics/Data Analysis\nVelmark Software\n";  // 79

// Walks the list from its start on each call, as no table of offsets is kept: the cost grows with
// n, and a message's number is simply the count of terminators before it. Taking out or adding an
// entry in the middle therefore renumbers all that follow. The pointer returned is the caller's
// own buffer, so the text lasts as long as dst does.
char* loadmsg(std::span<char> dst, int n) {
    // The cap also bounds the walk: a large n would carry strlen past the last text and out of the
    // array. A request for 500 gives "nothing", message 72. Negative numbers need no test, because
    // the loop below then runs zero times and leaves p on message 0. A text added above 72 can be
    // fetched only once this limit is raised.
    if (n > 72) n = 72;
    const char* p = msgblock;
    // The + 1 steps over the terminator, which is what makes an empty entry count as a step. For n
    // = 1, strlen gives 24 for message 0, its newline included, and p lands on offset 25, the r of
    // "requires". At the empty message 45 the step is a single byte.
    for (int i = 0; i < n; i++) p += std::strlen(p) + 1;
    copyz(dst, p);
    return dst.data();
}

// The start-up banner of the window-system program.
static const char banner[] =
    "  ____             _\n"
    " |  _ \\  ___  _ __(_)_ __\n"
    " | | | |/ _ \\| '__| | '__|   Dorir 1.0\n"
    " | |_| | (_) | |  | | |      Statistics/Data Analysis\n"
    " |____/ \\___/|_|  |_|_|\n"
    "      Velmark Software             1400 Harbour Street, Suite 12\n"
    "      Telephone 555-0142             Northfield, NF 04410\n"
    "      Fax 555-0143                   Web: www.velmark.example\n"
    "      E-mail: service@velmark.example\n"
    "      Orders: orders@velmark.example  Support: support@velmark.example\n";

// The size here and the limit 104 in strlist_entry go together, so an entry added at the end
// changes both. With too few texts the compiler fills the tail with null pointers and does not
// complain; too many fail to compile. A text left out in the middle moves the later ones down by
// one, and so does a forgotten comma, since adjacent literals join into one.
static const char* const strlist[105] = {
    banner,                                                      // 0
    "     (8087 support included)\r\n",                          // 1
    "",                                                          // 2
    "Expansion Modules Attached:\r\n",                           // 3
    "     (none)\r\n",                                           // 4
    "Invalid option(s)",                                         // 5
    "Initialization failure.",                                   // 6
    "Allocation failure.",                                       // 7
    "EXE file is corrupt.  Contact Velmark.\r\n",                // 8
    "", "",                                                      // 9-10
    "nvar %d nobs %d\n",                                         // 11
    "mvar %d mobs %d tobs %d\n",                                 // 12
    "lrecl %d\n",                                                // 13
    "%8x memsize\n",                                             // 14
    "",                                                          // 15
    "%8lx xtraptr\n",                                            // 16
    "%8lx vlblptr\n",                                            // 17
    "%8lx cddaptr\n",                                            // 18
    "Map:\n",                                                    // 19
    "",                                                          // 20
    "base %4x stack %4x mneed %4x\n",                            // 21
    "EMSmode %s v%x st=%x mh=%x s0=%x tp=%x fp=%x up=%x\n",      // 22
    "Analysis of Variance\n",                                    // 23
    "Between groups",                                            // 24
    " Within groups",                                            // 25
    "chi2(x) = x%8.4fx  Prob>chi2 = x%5.3f\n",                   // 26
    "Bartlett's test for equal variances:  ",                    // 27
    "Bartlett's test performed on cells with positive variance:\n",  // 28
    "single",                                                    // 29
    "multiple",                                                  // 30
    "%d %s-observation cells not used\n",                        // 31
    "Comparison of ",                                            // 32
    "(Bonferroni)\n",                                            // 33
    "(Scheffe)\n",                                               // 34
    "(Sidak)\n",                                                 // 35
    "Row Mean-",                                                 // 36
    "Col Mean ",                                                 // 37
    "",                                                          // 38
    "Variable ",                                                 // 39
    "", "",                                                      // 40-41
    ", convergence not achieved.",                               // 42
    "",                                                          // 43
    " completely determined.\n",                                 // 44
    "Comparison of Outcomes and Probabilities\n",                // 45
    "Pr < .5",                                                   // 46
    "Pr >= .5",                                                  // 47
    "", "", "", "", "", "",                                      // 48-53
    " predicts %s perfectly",                                    // 54
    "success",                                                   // 55
    "failure",                                                   // 56
    "%s dropped and %d obs not used\n",                          // 57
    "",                                                          // 58
    " except for\n",                                             // 59
    " subsample:\n",                                             // 60
    "%s dropped because of collinearity.\n",                     // 61
    "outcome does not vary.\n",                                  // 62
    "Number of Observations",                                    // 63
    "Non-\n",                                                    // 64
    "Integers",                                                  // 65
    "Negative",                                                  // 66
    "Zero",                                                      // 67
    "Positive",                                                  // 68
    "Missing",                                                   // 69
    "(More than 99 unique values)\n",                            // 70
    "(%d unique value",                                          // 71
    " is labeled ",                                              // 72
    "and all values are",                                        // 73
    "but %d value",                                              // 74
    "s are",                                                     // 75
    " is",                                                       // 76
    " NOT",                                                      // 77
    " documented in the label.\n",                               // 78
    "Means",                                                     // 79
    "Standard Deviations",                                       // 80
    "Frequencies",                                               // 81
    "(Type exit to return to Dorir)",                            // 82
    " is %s in using data but will be %s now)\n",                // 83
    "(eof not at end of obs)\n",                                 // 84
    "(%d observations read)\n",                                  // 85
    "assertion is false",                                        // 86
    "%d contradiction",                                          // 87
    "out of %d",                                                 // 88
    "(null assertion)",                                          // 89
    "(%d observation",                                           // 90
    "deleted)",                                                  // 91
    "created)\n",                                                // 92
    "insufficient observations\n",                               // 93
    "nonpositive values encountered\n",                          // 94
    "not labeled\n",                                             // 95
    " duplicated\n",                                             // 96
    "A new version of Dorir is available\n",                     // 97
    "Call 555-0144 to obtain your copy.\n",                      // 98
    "principal components",                                      // 99
    "principal component factors",                               // 100
    "principal factors",                                         // 101
    "maximum likelihood factors",                                // 102
    "iterated principal factors",                                // 103
    "Component    Eigenvalue     Difference    Proportion    Cumulative\n",  // 104
};

// Entries in which the terminal program's table differs.
struct strdiffdf {
    // The same index as in strlist. strlist_entry tests the range first, so a row numbered outside
    // 0-104 would never be reached.
    int n;             // entry number
    // Stands in for the whole entry, not a part of it; "" silences the text, as for entry 0, where
    // the terminal program gets no banner from this table.
    const char* text;  // the terminal program's text
};
// The differences go both ways: 5 to 7 gain line ends, 58 has text only here, and the others are
// blanked. The rows are searched one by one and the first match wins, so their order matters only
// if a number appears twice.
static const strdiffdf console_strlist[] = {
    {0, ""},
    {5, "Invalid option(s)\r\n"},
    {6, "\r\nInitialization failure.\r\n"},
    {7, "\r\nAllocation failure.\r\n"},
    {58, "outcome = "},
    {61, ""},
    {62, ""},
    {64, ""},
    {65, ""},
    {87, ""},
    {88, ""},
};

// Chooses the form anew on each call, so a pointer fetched before dorir_console changes still
// shows the earlier program's text. The result points at static text: it stays valid for the whole
// run, and callers must neither free nor write it.
const char* strlist_entry(int i) {
    // Comes before both lookups because i indexes strlist directly. For -1 or 105 the result is an
    // empty text and not null, so a caller can print it without a check.
    if (i < 0 || i > 104) return "";
    // The flag starts as 1 in platform.cpp, so the terminal forms apply until it is cleared. Entry
    // 5 then ends in "\r\n"; with the flag at 0 the search is skipped and the same call gives
    // "Invalid option(s)" with no line end.
    if (dorir_console)
        for (const strdiffdf& d : console_strlist)
            if (d.n == i) return d.text;
    // The terminal program gets here too, for entries such as 11 that have no row in
    // console_strlist.
    return strlist[i];
}

// Fills the message by hand and not through printf: the arguments are already texts, so both
// conversions are treated alike and no type can mismatch. For example, fillmsg(67, {"10", "8"})
// gives "obs was 10, now 8\n". The result owns its characters, so the argument texts need to live
// only for the call.
std::string fillmsg(int n, std::initializer_list<std::string_view> args) {
    // Relies on the 88-byte limit that the header states for messages. A longer text added to the
    // list would be cut here before it is filled, and could lose a conversion. The filled message
    // may be longer than this, since out grows as needed.
    char fmt[88];
    loadmsg(fmt, n);
    std::string out;
    // Arguments are used strictly from left to right: message 65 with {"x", "number"} gives "'x'
    // found where number expected\n".
    auto next = args.begin();
    for (const char* p = fmt; *p; ++p) {
        // Only these two pairs count as conversions. In message 6, "%format", an f follows the
        // percent sign, so the text comes out whole. Reading p[1] stays in bounds even for a
        // percent sign at the very end, where it is the terminator.
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
            // Once the arguments run out a conversion simply vanishes: message 25 with none gives
            // " not allowed\n". Surplus arguments are ignored. Inserted text is not scanned again,
            // so a "%s" inside an argument is kept as it is.
            if (next != args.end()) out += *next++;
            // Steps onto the conversion letter, and the loop's own ++p then passes it. Without
            // this, message 25 filled with "by" would read "bys not allowed".
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// Follows the same choice of program as strlist_entry, and an i out of range copies an empty text.
// Unlike fillmsg it leaves conversions alone: entry 11 arrives as "nvar %d nobs %d\n" for the
// caller to fill.
char* loadstr(std::span<char> dst, int i) {
    copyz(dst, strlist_entry(i));
    return dst.data();
}

}  // namespace dorir
