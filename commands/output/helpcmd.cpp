// The help command (chelp, man, help.ado) and _findhlpalias: a topic becomes a file name of
// a-z, 0-9 and "_" (so no topic reaches outside the folders of the ado path), is looked up in
// the alias file of its first letter, then found along the ado path as NAME.kvhlp or NAME.hlp;
// ".h other" first lines redirect, "INCLUDE help part" lines show part.ihlp in their place.
// Shown in a terminal, help is rendered in a private stream whose lines are kept in a viewer
// line store, so that "b" at --more-- backs up a page.
#include "engine/kernel/help.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/data/results.h"
#include "engine/files/paths.h"
#include "engine/kernel/adopath.h"
#include "engine/kernel/handlers.h"
#include "engine/output/kdm.h"
#include "engine/output/linestore.h"
#include "engine/output/spout.h"
#include "engine/output/viewroute.h"
#include "engine/parse/tokenizer.h"

namespace dorir {

// ---- display with backing up --------------------------------------------------------------------

namespace {

struct helpctxdf {
    infbufdf* store;  // the rendered lines of this help text
    kdmdf* disp;      // the stream that shows them
};

void showline(helpctxdf* ctx, const tpldf* line, int* key) { *key = kdmsendtpl(ctx->disp, line, 0); }

// Two empty lines without a prompt between them, then line n - 2P again: the page before the
// one on screen starts there. Returns the number of the next line to show.
int resetpagecount(helpctxdf* ctx, int n) {
    int p = ctx->disp->plen;
    if (p <= 0) return n;
    keep cur(kdm_cur, ctx->disp);
    for (int i = 0; i < 2; i++) {
        ctx->disp->linesince = 0;
        int k;
        showline(ctx, &tpl_empty, &k);
    }
    ctx->disp->linesince = 0;
    n = n - 2 * p;
    if (n < 1) n = 1;
    int len;
    if (const u8* rec = infbuffind(ctx->store, n, &len)) {
        int k;
        showline(ctx, reinterpret_cast<const tpldf*>(rec), &k);
    }
    ctx->disp->linesince = 0;
    return n + 1;
}

void dobackup(helpctxdf* ctx, int last) {
    if (last <= 0) return;
    int n = resetpagecount(ctx, last);
    while (n <= last) {
        int len;
        const u8* rec = infbuffind(ctx->store, n, &len);
        if (!rec) return;
        int key;
        showline(ctx, reinterpret_cast<const tpldf*>(rec), &key);
        if (key == 113 || key == 3) return;
        n = key == 'b' ? resetpagecount(ctx, n) : n + 1;
    }
}

int helpren(void* user, const tpldf* line, int code) {
    auto* ctx = static_cast<helpctxdf*>(user);
    if (code == KDMRTN_LINE) {
        infbufadd(ctx->store, line, tpl_total(line));
        int key;
        showline(ctx, line, &key);
        if (key == 'b') dobackup(ctx, ctx->store->nextline - 1);
    } else if (code == 12) {
        int key = kdmmore(ctx->disp);
        if (key == 'b') dobackup(ctx, ctx->store->nextline - 1);
    }
    return 0;
}

}  // namespace

int help(int check) {
    const char* topic = c_ptr ? c_ptr : "";
    while (*topic == ' ') topic++;
    std::string t = topic;
    // The window program shows help in a viewer.
    if (!check && !logthehelp && viewerhooks.whelp) return viewerhooks.whelp(0, t.c_str());
    int rc;
    if (logthehelp || !kdm_cur) {
        rc = ashelp(t.c_str(), check);
    } else if (nokbrd) {
        return error(RC_BATCH_NOTE);
    } else {
        kdmdf* disp = kdm_cur;
        kdmdf* priv = kdmopen();
        infbufdf* store = priv ? infbufopen(TPL_MAX) : nullptr;
        if (!priv || !store) {
            if (priv) kdmclose(priv);
            rc = ashelp(t.c_str(), check);
        } else {
            kdmcharsdf chars;
            kdmquery_chars(disp, &chars);
            kdmset_chars(priv, &chars);
            helpctxdf ctx{store, disp};
            kdmset_user(priv, helpren, &ctx);
            {
                keep cur(kdm_cur, priv);
                rc = ashelp(t.c_str(), check);
                kdmclose(priv);
            }
            infbufclose(store);
        }
    }
    if (rc < 0) return check ? 198 : 0;
    return rc;
}

// _findhlpalias topic: r(name) the topic's alias, or 111 without a message.
int usfindhlpalias() {
    std::string w = gettok(prsestd);
    if (w.empty()) return error(RC_SYNTAX);
    if (*gettok(prsestd)) return error(RC_SYNTAX);
    retval_clear();
    std::string alias;
    if (!findalias(w, &alias)) return RC_NOTFOUND;
    retval_set_local("name", alias.c_str());
    return 0;
}

}  // namespace dorir
