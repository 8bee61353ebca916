// Label languages: the variable labels, value-label attachments and data label of a dataset in
// several languages. The current language's labels are the live ones; every other language L
// is kept in characteristics: v[_lang_v_L] (v's variable label), v[_lang_l_L] (the name of the
// set v uses) and _dta[_lang_v_L] (the data label), with _dta[_lang_list] naming every language
// and _dta[_lang_c] the current one. A dataset that never used languages has one, "default".
#pragma once
#include <string>
#include <vector>

namespace dorir {

constexpr int MLL_MAXLANG = 100;   // languages of one dataset
constexpr int MLL_NAMELEN = 24;    // characters of a language name

// 0 for a valid language name (a name of at most 24 characters); else 198, with "name invalid
// name" written at the error level when loud.
int mll_chkname(const char* name, int loud);
// The current language (both characteristics are set to "default" when either is missing or
// the current name is not a valid language name).
std::string mll_current();
bool mll_iscurrent(const char* name);
void mll_setcurrent(const char* name);
// The languages in ascending byte order (invalid words of the list skipped, at most 100).
std::vector<std::string> mll_languages();
bool mll_langexists(const char* name);
// 0 when name was added or is there already; 1 when 100 languages exist (nothing changes).
int mll_addlanguage(const char* name);
// Removes name from the list; true when it was there.
bool mll_rmlanguage(const char* name);
// Replaces oldname by newname in the list, keeping its stored order.
void mll_langrename(const char* oldname, const char* newname);
// 0 and *out = the first language in ascending order other than name; 1 when none.
int mll_findnewlang(std::string* out, const char* name);
// The names joined by single blanks; "default" for none.
std::string mll_build_langstr(const std::vector<std::string>& names);

// Saves the live labels as language L's characteristics.
void mlc_post(const char* L);
// Makes language L's characteristics the live labels.
void mlc_copy(const char* L);
// Removes language L's characteristics.
void mlc_clear(const char* L);
// Removes every live label: variable labels, attachments and the data label.
void mlc_clear_current();

// The subcommands of label language, each with its messages; 0 or a code after its message.
// A new language name, made current (with copy keeping the live labels, else without labels):
int mll_new(const std::string& name, int copy);
// The current language renamed name:
int mll_rename(const std::string& name);
// Language name removed (another made current first when it is the current one):
int mll_delete(const std::string& name);
// Language name made current: the live labels go to the current language's characteristics and
// name's come in.
int mll_set(const std::string& name);

}  // namespace dorir
