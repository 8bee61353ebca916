// Return codes and their messages: error() with the standard message of every code, the
// message builders for recurring failures, the messages of file errors, and small number helpers.
#pragma once
#include "engine/base/base.h"
#include "engine/base/msglist.h"
#include "engine/base/rc.h"

namespace dorir {

extern u8 newerror;  // error() writes in weak-zazi mode at level 3 while set


// Writes the standard message of rc at the error level and returns the code the caller is to
// return: rc, 0 for the notes (the codes named ..._NOTE) and the public code of a private one.
[[nodiscard]] int error(int rc);
// Writes error()'s message of rc for a caller that returns a code of its own or goes on.
void errsay(int rc);
// Writes the standard message of rc at the output level in force (error() sets the error level
// first); returns the code the message stands for.
int errmsg(int rc);
// How error() treats a code, from engine/base/rccodes.inc; *gives (when not null) receives the
// code error() returns for it.
enum class rckind { plain, list, own, note, as, quiet, unlisted };
rckind rc_kind(int rc, int* gives);
// The one-line standard message of rc (ending in a newline) when it has one, else null.
const char* plainmsg(int rc);
void errors(int n);
int error2s(const char* name, int n, int rc);
int required(const char* what);
int notalow(const char* what);
// The failures error2() reports about a name; each writes its message and gives its code.
enum nameerr : int {
    NAME_INVALID = 1,     // "NAME invalid name", 198
    NAME_INVALIDVAR = 2,  // "NAME invalid varname", 198
    NAME_DEFINED = 3,     // "NAME already defined", 110
    NAME_AMBIGUOUS = 4,   // "NAME ambiguous abbreviation", 111
    NAME_NOTFOUND = 5,    // "NAME not found", 111
    NAME_NOTLABELED = 6,  // "NAME not labeled", 182
};
int error2(int kind, const char* name);  // kind: a nameerr
int error2part(const char* subject, int rc, int colon);
int invalid(const char* what);
// Prints text at the error level (the output level is put back) and returns rc.
int errret(const char* text, int rc);
void spouterrblnk(const char* text);
int gnrnotfound(const char* name);
int varnotfound(const char* name);
int eqnotfound(const char* name);
int regrnotfound(const char* name);
int labnotfound(const char* name);
int matnotfound(const char* name);
int macnotfound(const char* name);
int veqnonf(const char* name);
int nomatchbrace();
int braceerror(char brace);
int unbalanced_quotes();
int unmatchedquote();
int noobsnoerr();
void strcolonbb(const char* subject);
int rcpdtoobig(const char* subject);
int rcpinvalid(const char* subject);
int rcptoolong(const char* subject);
int experr(const char* found, int quotefound, const char* expected, int quoteexpected);
int errornumlist(int rc, int single);
void obsshortage();
void widthshortage();
void varshortage();
void maxwidthshortage();
void matsizeshortage();
void plural(int n);
void missmsg(int n, int endline);

// Prints the standard message of file error rc about the named file (name may be null or
// empty) and returns rc.
int fierr(int rc, const char* name);
void fierr_std_msg(const char* name, const char* text);

}  // namespace dorir
