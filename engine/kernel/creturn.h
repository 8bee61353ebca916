// c() system values: cfcn answers every name with a number or a text, cfcnstr turns the answer
// into text for macro substitution; the creturn command lists them; the extended macro
// functions :set and :log read the same settings.
#pragma once

#include <span>

namespace dorir {

// Result kinds of cfcn.
constexpr int CFCN_NONE = 0;    // name not recognised
constexpr int CFCN_NUMBER = 1;  // *number_out holds the value
constexpr int CFCN_STRING = 2;  // *text_out points at the text (valid until the next call)

extern char cret_area[512];

int cfcn(const char* name, const char** text_out, double* number_out);
char* cfcnstr(const char* name, char* dst, int size);
// Installs c(name) in the expression compiler.
void cfcn_register();

void cret_list_el(const char* name);
void cret_list_el2(const char* name, const char* remark);
void cret_div(const char* title);
void cret_subdiv();

// The extended macro functions ":set word" and ":log [on]" into dst; 0 or a code.
int macsetfcn(std::span<char> dst);
int maclogfcn(std::span<char> dst);
int nologfcnerr();

}  // namespace dorir
