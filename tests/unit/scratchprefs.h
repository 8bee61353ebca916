// A scratch HOME with the preference store opened in it, for tests of what is saved there: made
// on construction; on destruction the store is closed, HOME is set back and the folder goes.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/kernel/prefs.h"
#include "files.h"

namespace testkit {

struct scratch_prefs {
    std::filesystem::path home;
    std::string oldhome;
    explicit scratch_prefs(const std::string& tag = "dorirprefs") {
        home = scratchfolder(tag);
        const char* h = std::getenv("HOME");
        oldhome = h ? h : "";
        ::setenv("HOME", home.c_str(), 1);
        dorir::open_prefs();
    }
    ~scratch_prefs() {
        dorir::close_prefs();
        ::setenv("HOME", oldhome.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    scratch_prefs(const scratch_prefs&) = delete;
    scratch_prefs& operator=(const scratch_prefs&) = delete;
};

}  // namespace testkit
