// Package installation: "net install" copies a package's installation files into the
// installation directory (each into the subdirectory of its first letter) and records the
// package in the tracking file; "net get" copies its ancillary files into the "other"
// directory. Every file is downloaded and compared first; nothing is written until all have
// arrived and no conflict is left. Installed names are the lower-cased last elements of the
// package's names, so nothing lands outside the chosen directories, and nothing fetched is run.
#pragma once
#include <string>

#include "engine/net/pkgfile.h"

namespace dorir {

// "net install" (install set) or "net get"; the rest of the command line is the package word
// and the options.
int stnet_get(int install);
// Removes the files of the unwanted kinds.
void editpkg(pkgdescdf& pkg, int keepinstall, int keepancillary);
int loadcomponents(pkgdescdf& pkg);
int verifynewcomponents(pkgdescdf& pkg, const std::string& adod, const std::string& other, int replace, int force);
// 0 same, -1 different, or the code of a file that cannot be opened.
int filesthesame(const std::string& a, const std::string& b, int force);
std::string makerealpath(const std::string& adod, const std::string& other, const std::string& file, int kind);
int xeqpkg(pkgdescdf& pkg, const std::string& adod, const std::string& other);
int copycomponents(const std::string& dir, const pkgdescdf& pkg, int kind);

}  // namespace dorir
