// Graph properties (no graph is drawn yet, so every property is empty) and the serset macro
// function (no serset is in use).
#include "engine/graphics/gdisvc.h"

#include <string>

#include "engine/base/errors.h"
#include "engine/parse/macro.h"
#include "engine/base/strutil.h"
#include "engine/parse/tokenizer.h"
#include "engine/base/reset.h"

namespace dorir {

void gdi_get_string(const char*, std::span<char> dst) { copyz(dst, ""); }

int macserfcn(std::span<char> dst) {
    copyz(dst, "");
    std::string word = gettok(prsestd);
    static const char* const words[] = {"varnames", "min",    "max",     "N",         "k",      "id",
                                        "varnum",   "type",   "format",  "onpoints",  "onlines", "onpclines",
                                        "inarea",   "inrarea", "inpolyarea"};
    bool known = false;
    for (const char* w : words) known = known || word == w;
    if (!known) return error(198);
    if ((word == "varnames" || word == "N" || word == "k") && *gettok(prsestd)) return error(198);
    return errret("no serset in use\n", 198);
}
void _gedi_get_string(const char*, std::span<char> dst) { copyz(dst, ""); }

int _gedi() { return 0; }

// Macro expansion reaches graph properties through its hooks.
static const bool macrohooks_installed = [] {
    macrohooks.gdistring = gdi_get_string;
    macrohooks.gedistring = _gedi_get_string;
    return true;
}();

// Nothing here resets: the hooks installed above while the program is loaded stay.
static const resetter reset_here({});

}  // namespace dorir
