// The work of odbc load (the handler, commands/files/odbc/odbcloadcmd.cpp, reads the command
// line and builds the query): the connection and the query, then the column conversion, the
// row fetch and the cell stores. Each result column becomes a variable whose storage type,
// display format, name and label follow from the column's description; each fetched row becomes
// an observation, subject to in and if, which the handler reads once the variables exist.
#pragma once
#include <string>

#include "engine/base/loopstate.h"
#include "engine/files/odbc/odbc.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// The request of one load.
struct odbcloaddf {
    tokposdf start{};      // the tokenizer after the word load
    tokposdf end{};        // the tokenizer after the column list
    bool collist = false;  // a column list was given
    bool ifin = false;     // an if clause or in range was given
    bool lowercase = false, noquote = false, sqlshow = false, datestring = false, allstring = false;
};

// Reads the if and in of the command into *line once the columns are variables (the handler's);
// 0 or a code after its message.
using odbcifindf = int (*)(const odbcloaddf& r, cmdline* line);

// Connects with the options of copt, runs sql (shown first under sqlshow) and loads its result
// into the empty dataset: the columns of r's column list (or all of them) as variables, the rows
// that in and if (read by ifin, called only when r.ifin) select as observations; 0 or a code
// after its message (682 for the connection or the statement, 683 for a column).
int odbc_loadquery(odbchandlesdf* h, const std::string& sql, const odbcloaddf& r, odbcifindf ifin);

}  // namespace dorir
