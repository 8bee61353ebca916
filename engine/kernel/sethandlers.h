// Handlers of the set words whose value has a syntax or an effect of its own. Each is called by
// the set dispatcher with the word consumed and returns a return code.
#pragma once
#include <string>

namespace dorir {

// Reads a value written like a file name (quotes keep blanks) of at most 498 characters, or
// nothing; a comma that follows is left for the options. 0, or 198 when it is too long.
int setfnvalue(std::string* out);

void settrace(int on);
void setlevel(const char* text);
int GetHTTPProxySetting(char* host, int size, int* port);

int set_more();
int set_wrk(const char* word);
int set_level();
int set_type();
int set_grscheme();
int set_printcolor(const char* word);
int set_httpproxy();
int set_httpproxyhost();
int set_httpproxyport();
int set_httpproxyauth();
int set_httpproxyuser();
int set_httpproxypw();
int set_trace();
int set_tracedepth();
int set_tracehilite();
int set_curscm();
int set_m_libpath();
int set_output();
int set_prefix();
int set_tol();
int set_maxdb();
int set_reventries();
int set_floatwindow(int var);
int set_revvarkeyboard(int var);
int set_mac_eolchar();
int set_update_bool(int prompt);
int set_update_num();
int set_scrollbufsize();
int set_linegap();
int set_varlabelpos();
int set_charset();
int set_logtype();
int set_graphics();
int set_dlgcert();
int set_avail_proc();

}  // namespace dorir
