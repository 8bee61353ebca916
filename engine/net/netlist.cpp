// Site and package listings (the Results-window form: hints where a window would show links).
#include "engine/net/netlist.h"

#include <cstdio>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/reset.h"
#include "engine/net/netsite.h"
#include "engine/output/kdm.h"
#include "engine/output/spout.h"

namespace dorir {

// Prints a site's table of contents or one package description, using the pkgdescdf or tocdf the
// caller has already loaded. The version kept in that structure picks the markup, so listtoc and
// listpkg first call myspoutsetver and then pass the same version to the link and highlight
// helpers. Text from the site goes through spoutsite, while fixed wording goes straight to the
// output. Both listings look at stopflag between lines and return 1 when the user has stopped
// them, otherwise 0.
static const resetter reset_here({});

namespace {

int hilev(int version) { return version > 1 ? 2 : 1; }

// Site text highlighted in the syntax of the file's version.
void sitehi(int version, const std::string& text) { spoutsite(version > 1 ? "{hilite:" + text + "}" : "^" + text + "^"); }

// Takes a computed width as it stands: zero or a negative count writes nothing.
void blanks(int n) {
    if (n > 0) dupblnk(n);
}

void nl() { spoutkdm("\n"); }

// One entry of a site listing: four blanks, the link, padding to 18 columns, the text.
void entry(int v, const char* sub, const std::string& name, const std::string& text) {
    blanks(4);
    // An entry without a usable name gets blanks in place of the link, so its text still starts in
    // the same column as the others.
    if (name.empty() || name == "-") {
        blanks(18);
    } else {
        myspoutcmdlnk(v, "net", std::string(sub) + " " + name, name);
        // A 5-letter name is followed by 13 blanks. One of 18 letters or more still gets one, so
        // that name and text never run together.
        blanks(name.size() < 18 ? 18 - static_cast<int>(name.size()) : 1);
    }
    spoutsite(text);
    nl();
}

std::string shownname(const std::string& name) {
    // "foo.pkg" is shown as "foo"; a name that is nothing but ".pkg" stays whole, as there would
    // be nothing left to show.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pkg") == 0) return name.substr(0, name.size() - 4);
    return name;
}

}  // namespace

void spoutsite(const std::string& text) {
    // With no current kdm_cur the guards still need something to hold, and dummy serves as that;
    // the text is then written without any link kind being changed.
    u8 dummy = 0;
    keep<u8> kv(kdm_cur ? kdm_cur->kvkind : dummy, u8{22});
    keep<u8> vemo(kdm_cur ? kdm_cur->vemokind : dummy, u8{24});
    spoutkdm(text.c_str());
}

void myspoutsetver(int version) {
    spoutsetkdmlweak();
    if (version > 1)
        spout_setcoloroflev();
    else
        spoutkdm("{k6hlp}\n");
}

// With command "net", args "describe foo" and text "foo", version 2 gives {net describe foo:foo}
// and version 1 gives @net:describe foo!foo@.
void myspoutcmdlnk(int version, const char* command, const std::string& args, const std::string& text) {
    std::string s = version > 1 ? "{" + std::string(command) + " " + args + ":" + text + "}"
                                : "@" + std::string(command) + ":" + args + "!" + text + "@";
    spoutkdm(s.c_str());
}

void myspouthelptext(int version, const std::string& topic, const std::string& text) {
    std::string s = version > 1 ? "{help " + topic + ":" + text + "}" : "@" + topic + "!" + text + "@";
    spoutkdm(s.c_str());
}

void displaypkgname(int version, const std::string& name) { spouthi(hilev(version), shownname(name).c_str()); }

// Any nonzero kind counts as an installation file, so kinds 1, 1, 0 give counts[1] = 2 and
// counts[0] = 1.
void count_filetypes(int counts[2], const pkgdescdf& pkg) {
    counts[0] = counts[1] = 0;
    for (u8 k : pkg.kinds) counts[k ? 1 : 0]++;
}

int listtoc(const tocdf& toc) {
    const int v = toc.version;
    myspoutsetver(v);
    spoutdiv(hilev(v));
    spout21(fromdir.c_str());
    nl();
    // The first description line is the title; the rest, from index 1, is the body printed below
    // it.
    if (toc.desc.empty()) {
        spoutkdm("(no title)\n");
    } else {
        sitehi(v, toc.desc[0]);
        nl();
    }
    spoutdiv(hilev(v));
    if (stopflag) return 1;
    if (toc.desc.size() > 1) {
        nl();
        for (size_t i = 1; i < toc.desc.size(); i++) {
            spoutsite(toc.desc[i]);
            nl();
            if (stopflag) return 1;
        }
    }
    int n[3] = {0, 0, 0};
    // The kind is used directly as an index, so a table of contents may hold only the kinds 0, 1
    // and 2.
    for (u8 k : toc.kinds) n[k]++;
    if (toc.nentries() == 0) {
        nl();
        spoutkdm("This site provides additions and other materials for use with Dorir but\n");
        spoutkdm("provides no table of contents.  No doubt you have a memo from somebody\n");
        spoutkdm("telling you what you can -");
        spouthi(hilev(v), "net install");
        spoutkdm("- and -");
        spouthi(hilev(v), "net get");
        spoutkdm("-.\n");
        spoutdiv(hilev(v));
        return stopflag ? 1 : 0;
    }
    // The order of this table is the order on the screen: links first, then directories, then
    // packages. The field kind ties each row to toc.kinds, and sub is the net subcommand that its
    // links run.
    struct sectiondf {
        int kind;
        const char* head;
        const char* word;
        const char* tail;
        const char* sub;
    } sections[] = {{2, "PLACES you could -", "net link", "- to:\n", "link"},
                    {0, "DIRECTORIES you could -", "net cd", "- to:\n", "cd"},
                    {1, "PACKAGES you could -", "net describe", "-:\n", "describe"}};
    for (const sectiondf& sec : sections) {
        // A section without entries is left out together with its heading.
        if (!n[sec.kind]) continue;
        nl();
        spoutkdm(sec.head);
        spouthi(hilev(v), sec.word);
        spoutkdm(sec.tail);
        for (int i = 0; i < toc.nentries(); i++) {
            if (toc.kinds[static_cast<size_t>(i)] != sec.kind) continue;
            // A link entry is shown by its link name, which is what stnet_link_u looks up; its
            // names element holds the address it leads to.
            const std::string& name = sec.kind == 2 ? toc.linknames[static_cast<size_t>(i)] : toc.names[static_cast<size_t>(i)];
            entry(v, sec.sub, name, toc.texts[static_cast<size_t>(i)]);
            if (stopflag) return 1;
        }
    }
    // The site's syntax ends here, so the closing line is drawn at the fixed level 2 and not at
    // the level of the file's version.
    spoutsetkdmlweak();
    spoutdiv(2);
    return stopflag ? 1 : 0;
}

int listpkg(const pkgdescdf& pkg, int flags) {
    const int v = pkg.version;
    const int h = hilev(v);
    const std::string title = pkg.desc.empty() ? "" : pkg.desc[0];
    myspoutsetver(v);
    // Shared by the brief and the full form. An entry with seqno 3 starts with "[3] "; a seqno of
    // 0 shows no number, with or without LP_NONUMBER.
    auto headline = [&] {
        if (pkg.seqno > 0 && !(flags & LP_NONUMBER)) spout21(("[" + std::to_string(pkg.seqno) + "] ").c_str());
        spout21("package ");
        displaypkgname(v, pkg.name);
        spout21(" from ");
        spout21(pkg.site.c_str());
        nl();
    };
    if (!(flags & LP_FULL)) {
        nl();
        headline();
        if (flags & LP_DESCLINK) {
            blanks(6);
            // The package is named by its uid and not by its file name, so the link picks out this
            // very entry even if another has the same name.
            myspoutcmdlnk(v, "ado", "describe [*" + std::to_string(pkg.uid) + "]",
                          title.empty() ? "(click here to list files)" : title);
        } else if (!title.empty()) {
            blanks(6);
            sitehi(v, title);
            nl();
        }
        return stopflag ? 1 : 0;
    }
    keep<u8> lev(c_outlev, LEV_TEXT);
    spoutdiv(h);
    headline();
    spoutdiv(h);
    nl();
    spouthi(h, "TITLE");
    if (flags & LP_RMLINK) {
        blanks(48);
        myspoutcmdlnk(v, "adorm", "uninstall [*" + std::to_string(pkg.uid) + "]", "(click here to uninstall)");
    }
    nl();
    blanks(6);
    spoutsite(title.empty() ? "(none)" : title);
    nl();
    nl();
    spouthi(h, "DESCRIPTION/AUTHOR(S)");
    nl();
    // One line or none means there is no text beyond the title, which has already been printed
    // above.
    if (pkg.desc.size() <= 1) {
        blanks(6);
        spoutkdm("(none)\n");
    }
    for (size_t i = 1; i < pkg.desc.size(); i++) {
        blanks(6);
        spoutsite(pkg.desc[i]);
        nl();
        if (stopflag) return 1;
    }
    int counts[2];
    count_filetypes(counts, pkg);
    // Measured on the name as shown, without ".pkg", because that is what the hints below print.
    const int namelen = static_cast<int>(shownname(pkg.name).size());
    if (!counts[0] && !counts[1]) {
        nl();
        spouthi(h, "INSTALLATION AND ANCILLARY FILES");
        nl();
        blanks(6);
        spoutkdm("(none)\n");
    }
    // The pads make up for the different heading lengths: 18 + 41 and 15 + 44 are both 59. For the
    // name "foo" both hints therefore start after 56 characters, and a longer name moves them
    // left. If the name uses up the whole pad, blanks writes nothing.
    struct groupdf {
        int kind;
        const char* head;
        int pad;
        const char* word;
    } groups[] = {{1, "INSTALLATION FILES", 41, "net install"}, {0, "ANCILLARY FILES", 44, "net get"}};
    for (const groupdf& g : groups) {
        if (!counts[g.kind]) continue;
        nl();
        spouthi(h, g.head);
        if (flags & LP_HINTS) {
            blanks(g.pad - namelen);
            spout21("(type ");
            spouthi(h, g.word);
            spout21(" ");
            displaypkgname(v, pkg.name);
            spout21(")");
        }
        nl();
        for (int i = 0; i < pkg.nfiles(); i++) {
            if (pkg.kinds[static_cast<size_t>(i)] != g.kind) continue;
            blanks(6);
            spout21(pkg.files[static_cast<size_t>(i)].c_str());
            nl();
            if (stopflag) return 1;
        }
    }
    if (flags & LP_DATE) {
        nl();
        spouthi(h, "INSTALLED ON");
        nl();
        blanks(6);
        // Skips leading blanks so that the date lines up with the indent; a date that is empty or
        // all blanks prints as an empty line.
        size_t b = pkg.date.find_first_not_of(' ');
        spout21(b == std::string::npos ? "" : pkg.date.c_str() + b);
        nl();
    }
    spoutsetkdmlweak();
    spoutdiv(2);
    return stopflag ? 1 : 0;
}

}  // namespace dorir
