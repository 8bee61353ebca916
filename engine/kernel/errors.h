// Return codes and their messages: error() with the standard message of every code, the
// message builders for recurring failures, the error command, and small number helpers.
#pragma once
#include "engine/base.h"
#include "engine/expr/msglist.h"

namespace dorir {

extern u8 newerror;  // error() writes in weak-zazi mode at level 3 while set


int error(int rc);
void errors(int n);
int error2s(const char* name, int n, int rc);
int required(const char* what);
int notalow(const char* what);
int error2(int kind, const char* name);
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
int extended_error(double value);
int errcmd();
void plural(int n);
void missmsg(int n, int endline);
int mkfltno(const char* text, double* value, void** labelsets, int var, int autolabel, int obs);

}  // namespace dorir
