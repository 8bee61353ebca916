// The keyword search of search and lookup over one keyword file (dorir1.key .. dorir15.key,
// site.key, user.key on the ado path): records of lines ".e entry", ".t title", ".o help
// topic", ".a author", ".c class", ".k keywords", ".x description" and ".z" (historical),
// separated by blank lines; the records whose keywords (or author or entry) match every word
// searched for are listed in the old help format, with dot leaders. The handler,
// commands/output/lookupcmd.cpp, reads the options, finds the files and searches the net.
#pragma once
#include <string>
#include <vector>

namespace dorir {

// A word searched for, or a word of a record.
struct luword {
    std::string text;  // the word, lower case
    int minlen;        // its shortest accepted abbreviation
    bool matched;      // search words: some word of the record matched it
};

// Search state (lookupdf).
struct lookupdf {
    std::vector<luword> words;  // the search words
    long matches = 0;           // entries listed
    long entries = 0;           // entries read
    int field = 3;              // 1 author, 2 entry, 3 keywords
    std::string cls;            // the class asked for; empty for any
    bool any = false, exact = false, detail = true, historical = false, separate = true;
    int col = 0;                // column of the listing's current line
};

// Stores the words of text, lower case, into list (dashes kept when keepdash, else taken as
// blanks); a word's last dash removed marks its shortest accepted abbreviation.
void FixWords(const std::string& text, std::vector<luword>* list, bool keepdash);
// Lists the records of the keyword file that match st's words and class, counting entries
// and matches into st. 0 or a code (RC_RECTOOLONG for a line too long, after its message).
int ProcessFile(lookupdf* st, const std::string& file);

}  // namespace dorir
