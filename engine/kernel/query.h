// The query command: the settings report, grouped under headings, its line printers (also
// used by the translator and graph-preference queries) and the single-value queries.
#pragma once

namespace dorir {

int query_all();

void dispheader(const char* title);
void dispdivider();
void dispsetting(int result, const char* topic, const char* word, const char* value, const char* remark);
void disponoffsetting(int result, const char* topic, const char* word, int flag, const char* remark);
void dispintsetting(int result, const char* topic, const char* word, int n, const char* remark);
const char* distat(int flag);

int output_settings();
int interface_settings();
int graphics_settings();
int efficiency_settings();
int network_settings();
int update_settings();
int trace_settings();
int vuro_settings();
int other_settings();
int query_debug();

int query_born();
int query_cnumber();
int query_pagesize();
int query_graphics();
int query_sortseed();

// The build date and its compile number.
extern const char borndate[];
constexpr int compile_number = 559;

}  // namespace dorir
