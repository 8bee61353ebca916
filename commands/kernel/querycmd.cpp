// The query command. Grammar:  query [word]
// Without a word the full report; a group word prints one group; born, compilenumber,
// pagesize and sortseed print or store a single value (the reports: engine/kernel/query.cpp).
#include <string>

#include "engine/base/errors.h"
#include "engine/kernel/handlers.h"
#include "engine/kernel/memsettings.h"
#include "engine/kernel/query.h"
#include "engine/output/spout.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

int query() {
    std::string t = gettok(prsestd);
    if (t.empty()) return query_all();
    if (t.size() > 32 || *gettok(prsestd)) return error(RC_SYNTAX);
    const char* w = t.c_str();
    if (t == "born") return query_born();
    if (t == "compilenumber") return query_cnumber();
    if (cmdcmp(w, "efficiency", 3)) return efficiency_settings();
    if (cmdcmp(w, "interface", 5)) return interface_settings();
    if (cmdcmp(w, "graphics", 5)) return query_graphics();
    if (cmdcmp(w, "vuro", 4)) return vuro_settings();
    if (cmdcmp(w, "memory", 3)) return query_memory();
    if (cmdcmp(w, "network", 3)) return network_settings();
    if (cmdcmp(w, "update", 2)) return update_settings();
    if (cmdcmp(w, "other", 3)) return other_settings();
    if (cmdcmp(w, "output", 3)) return output_settings();
    if (t == "pagesize") return query_pagesize();
    if (t == "sortseed") return query_sortseed();
    if (t == "trace") return trace_settings();
    if (t == "debug" && dorir_debug) return query_debug();
    return error(RC_SYNTAX);
}

}  // namespace dorir
