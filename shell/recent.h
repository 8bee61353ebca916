// The dataset's name in the Results window's title and the Open Recent list of datasets: the
// engine reports each new dataset name; before the next line is read the title follows it
// and the file moves to the top of Open Recent (20 files at most, kept in the preference
// store's section "Recent_Files" under the keys "0" to "19"). Choosing an entry types a use
// command.
#pragma once
#include <string>

namespace dorir::shell {

constexpr const char* RECENT_SECTION = "Recent_Files";
constexpr int RECENT_MAX = 20;

// The dataset in memory got (or lost, "") a file name.
void update_datafile_name(const char* name);
// Refreshes the title and Open Recent when the name changed: at once with force, else at most
// once every 5 seconds.
void update_title_bar(int force);
// The Results window's title: "Results - " and the cleaned path, or "Results".
void append_to_titlebar(const char* path);
// One trailing and one leading double quote taken off; made absolute unless a URL.
std::string cleanup_path(const std::string& src);
bool local_isurl(const std::string& s);
bool local_realfileexists(const std::string& path);
// The first 498 bytes of both equal (case-sensitively, as the file system compares names).
bool compare_paths(const std::string& a, const std::string& b);
// Open Recent: read from and written to the store; a file added (level: see add_recentfiles
// in recent.cpp).
void load_recentfiles(const char* section);
void save_recentfiles(const char* section);
void add_recentfiles(const std::string& path, int level);
// The files of Open Recent, top first.
int recent_count();
std::string recent_path(int i);
// Types "use" and the quoted path into the key ring.
void open_recentfiles(const std::string& path);
// Types COMMAND "PATH" and a Return into the key ring; a path that would change the command
// (holding '"', '`', '$' or a control character) is refused with an alert: false.
bool output_path(const char* command, const std::string& path);
// Whether a path can stand between double quotes in a command: one holding '"', '`', '$' or a
// control character is refused with an alert (false).
bool path_fits_command(const std::string& path);

// Called before each line is read from the keyboard: the dataset's name is compared with
// the one last reported.
void check_datafile_name();

}  // namespace dorir::shell
