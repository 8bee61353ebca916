// The version in force, the missing-value mode, and the messages about versions.
#include "engine/base/version.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/guards.h"
#include "engine/base/reset.h"
#include "engine/base/textout.h"

namespace dorir {

// Keeps the version state, which starts at this interpreter's own version, and words the refusal
// of a version: badver prints the error line and then either updatemsg's paragraph or the purchase
// address, with prver writing the numbers.
int vernum = DORIR_VERNUM;
int caller_vernum = DORIR_VERNUM;
u8 mvmodern = 1;

static const resetter reset_here({vernum, caller_vernum, mvmodern});

static const char purchase_url[] = "https://www.velmark.com/dorir/";
static const char update_url[] = "https://www.velmark.com/dorir/update/";

std::string prver(int v) {
    char b[32];
    // Whole versions go their own way because %g drops trailing zeros: 1000 would come out as "10"
    // instead of "10.0".
    if (v % 100 == 0) {
        std::snprintf(b, sizeof b, "%d.0", v / 100);
        return b;
    }
    std::snprintf(b, sizeof b, "%g", v / 100.0);
    std::string s = b;
    // %g writes a zero before the point for versions below 1, so 50 gives "0.5", which is cut to
    // ".5".
    if (s.compare(0, 2, "0.") == 0) s.erase(0, 1);
    return s;
}

void updatemsg(int v) {
    textout.markup("{p 5 5 2}\n");
    textout.markup("A free update");
    if (v) textout.markup((" to version\n" + prver(v)).c_str());
    textout.markup(" is available; type {dorir update} and follow\n");
    textout.markup("the instructions, or visit\n");
    textout.markup((std::string("{browse \"") + update_url + "\"}.\n").c_str());
    textout.markup("If you are not connected to the Internet,\n");
    textout.markup("you can contact Velmark to obtain\n");
    textout.markup("the latest version.\n");
    textout.markup("{p_end}\n");
}

int badver(int v) {
    // The error level holds until the return, so the paragraph printed by updatemsg goes out under
    // it too.
    keep outlev(c_outlev, LEV_ERROR);
    textout.text(("this is version " + prver(DORIR_VERNUM) + " of Dorir; it cannot run version " + prver(v) +
             " programs\n")
                .c_str());
    // Within the 10.x range the update is free: 1020 gets the update paragraph, 1100 the purchase
    // one.
    if (v >= 1000 && v <= 1099) {
        updatemsg(v);
    } else {
        textout.markup("{p 5 5 2}\n");
        textout.markup("You can purchase the latest version of Dorir by visiting\n");
        textout.markup((std::string("{browse \"") + purchase_url + "\"}.\n").c_str());
        textout.markup("{p_end}\n");
    }
    return 9;
}

}  // namespace dorir
