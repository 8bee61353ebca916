// The reader of menu-definition files: the text files (dorir10.mnu and the files it includes,
// found on the ado path) that fill the Data, Graphics, Statistics, User, Import and Export
// menus at start-up. The grammar is written at the head of mnufile.cpp.
#pragma once
#include <string>

namespace dorir::shell {

// The main file's name without ".mnu".
constexpr const char* MAIN_MENU_FILE = "dorir10";

// Reads the main file (name without ".mnu"); 0 when it was found, opened and read without a
// stopping error, else 1. What was built before a failure stays.
int menupop(const char* name = MAIN_MENU_FILE);
// Start-up: menupop of the main file.
int makekorvimenus();
// The first name.mnu on the ado path into *path (0), or 1 with the alert "file NAME.mnu not
// found" unless quiet.
int findmnufile(std::string* path, const char* name, bool quiet);

}  // namespace dorir::shell
