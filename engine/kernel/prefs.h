// The preference store: text values under a section and a key, one text file per store,
// worked on through a sorted working copy in the temporary directory and a small cache of
// recent changes; the real file is replaced only when the store is written. Also the main
// store's location, the group loaders and savers run at start-up and exit, and the pref
// command.
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

constexpr int PREF_CACHE_N = 200;     // cache entries
constexpr int PREF_CACHE_SIZE = 5400; // bytes of the cache's string area
constexpr int PREF_NAMES_MAX = 96;    // section and key together
constexpr int PREF_TEXT_MAX = 498;    // characters of a text
constexpr int PREF_LINE_MAX = 694;    // characters of a line of the file
constexpr int PREF_WINDOW = 1394;     // bytes read at a time from the working copy

// One cache entry: offsets of its three strings in the string area.
struct prefcacheentrydf {
    int section;  // offset of the section name
    int key;      // offset of the key
    int text;     // offset of the text ("" means the key is deleted)
};

// The cache of recent changes.
struct prefcachedf {
    int n;                                   // entries in use
    int cpos;                                // bytes used of the string area
    int order[PREF_CACHE_N];                 // entry numbers in ascending (section, key) order, then the free ones
    prefcacheentrydf entries[PREF_CACHE_N];  // the entries
    char strings[PREF_CACHE_SIZE];           // the string area
};

// One preference store.
struct prefstoredf {
    char basedir[499];  // directory of the file (1-498 characters)
    char basefile[33];  // the file's name (1-32 characters)
    u8 fileexists;      // the real file exists
    u8 updated;         // the working copy holds changes not yet written to the real file
    int tmpfino;        // number of the working copy's temporary file
    int tmpfino2;       // number of the spare temporary file used while merging
    int tmpfd;          // descriptor of the open working copy, -1 when closed
    u8 t_exists;        // the working copy exists
    prefcachedf cache;  // recent changes
};

// Buffered writer of the working copy and the real file.
struct bufiodf {
    int fd;          // descriptor
    int mode;        // 1 writing
    int n;           // bytes buffered
    int error;       // sticky error flag
    char buf[1024];  // the buffer
};

extern prefstoredf* prefH;  // the main store (null when there is none)
extern int tmpficnt;        // highest temporary-file number handed to stores so far
extern prefstoredf* indir[3];  // store slots of the pref command

prefstoredf* prefopen(const char* basedir, const char* basefile);
char* prefget(prefstoredf* store, const char* section, const char* key, const char* dflt, char* dst, int size);
u64 prefgetupint(const char* section, const char* key, u64 dflt);
int prefgetnint(const char* section, const char* key, int dflt);
int prefsave(prefstoredf* store, const char* section, const char* key, const char* text);
int prefsaveupint(const char* section, const char* key, u64 value);
int prefsavenint(const char* section, const char* key, int value);
int prefdel(prefstoredf* store, const char* section, const char* key);
int prefwrite(prefstoredf* store);
int write_prefs();
void prefclose(prefstoredf* store);
void close_prefs();
void prefshutdown();
void open_prefs();
// Shows, once, the note of a preference file that start-up set aside because it was no regular
// file (a symbolic link, a FIFO, a device or a directory); nothing otherwise.
void pref_startup_note();
// The directory of the preference files ("$HOME/.dorir10/console/"); "" without a home
// directory or when the path would pass 498 characters.
std::string get_prefs_path();

// Preference groups of other subsystems, visited by the group functions in the order they
// were registered.
struct prefgroupdf {
    void (*init)();  // set the group's settings to their defaults
    void (*load)();  // read them from the main store
    void (*save)();  // write them into the main store
};
void sprefs_register(const prefgroupdf& group);
void sprefs_init();
void sprefs_load();
void sprefs_save();
void sprefs_reinit();

void bufio_initwr(bufiodf* w, int fd);
int bufio_write(bufiodf* w, const char* bytes, int n);
int bufio_flush(bufiodf* w);

}  // namespace dorir
