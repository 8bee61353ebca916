// Help: the topic conversion, the line reader of help and alias files, and the search that
// shows a topic's help (engine/kernel/helpsvc.cpp, beside the ado path it searches; the chelp
// and _findhlpalias commands are commands/output/helpcmd.cpp).
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

extern u8 logthehelp;  // set loghelp: help goes straight to the current stream, and its logs

// The help-file name of a topic, at most n - 1 characters: blanks and colons become one "_",
// letters are lower-cased, only a-z, 0-9 and "_" stay; "name()" becomes f_name (vf_ for
// vuro_name()).
std::string scpy(const char* topic, int n);

// Lines of a help or alias file: CR, LF, CR LF and LF CR end lines; a line longer than 254
// characters comes in pieces; at the end of the file the line is the one character 26.
struct hlpreaderdf {
    int fd;            // the file
    char buf[8192];    // read buffer
    int count = 0;     // bytes in buf
    int pos = 0;       // next byte of buf
    char lastnl = 0;   // the line-end character that ended the last line, 0 after text
    explicit hlpreaderdf(int f);
    int getachar(char* c);
    int getline(std::string* out);
    static bool at_eof(const std::string& line);
};

// The alias of a converted topic name, from the alias file of its first letter along the ado
// path; false when there is none.
bool findalias(const std::string& name, std::string* out);

// Shows the help of topic in the current stream (check 0): 0, the Break flag, or -1 after the
// not-found message; with check 1 only tells whether it exists (0 or -1).
// With path, the file shown (or found, with check 1) is named there.
int ashelp(const char* topic, int check, std::string* path = nullptr);

}  // namespace dorir
