// The graph recorder's window side (gedit.h): the Record and Pause toggles, the recordings
// folder (PERSONAL/grec/), the play menu with the current recording, the prompts about an
// unsaved recording and the sheet that names its file. The engine's editor programs keep the
// edits in the graph's "NAME.recorder" array and write or play the files.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>

#include "engine/base/reset.h"
#include "engine/dialog/gedisend.h"
#include "engine/files/sysdirs.h"
#include "engine/kernel/startup.h"
#include "shell/alerts.h"
#include "shell/gedit.h"

namespace dorir::shell {

// Path of the current recording, empty when there is none. Playing and saving set it, the play
// menu clears it when its file is gone. The string lives on the heap and is never deleted, so no
// destructor runs on it at exit.
static std::string& recording = *new std::string;
// Names typed into the save sheet, answered in order (none: the sheet is cancelled).
static std::deque<std::string>& sheet_names = *new std::deque<std::string>;
// Given to the resetter below. It empties both objects in place, so references handed out by
// current_recording stay valid.
static void release() {
    recording.clear();
    sheet_names.clear();
}

void queue_recording_name(const std::string& name) { sheet_names.push_back(name); }
static const resetter reset_here({}, release);

static int echo() { return ge_level > 2; }

std::string& current_recording() { return recording; }
void set_current_recording(const std::string& path) { recording = path; }

// The result ends in "/grec/". With "~/ado/personal" and HOME set to "/home/u" it is
// "/home/u/ado/personal/grec/". Only a "~" in first place is replaced.
std::string get_grec_dir(bool create) {
    std::string d = sysdir_personal;
    if (!d.empty() && d[0] == '~') {
        const char* home = std::getenv("HOME");
        d = std::string(home ? home : "") + d.substr(1);
    }
    if (!d.empty() && d.back() != '/') d += '/';
    d += "grec/";
    if (create) {
        // Starts at 1 to pass over a leading slash, then makes each parent before its child. The
        // path ends in a slash, so the last folder is made too. mkdir fails on a folder that
        // exists, and that is ignored.
        for (size_t i = 1; i < d.size(); i++)
            if (d[i] == '/') ::mkdir(d.substr(0, i).c_str(), 0777);
    }
    return d;
}

// An empty result means refusal, so callers must test for it before they build a command.
std::string compound_quoted(const std::string& path) {
    // A path holding a back quote, a dollar sign, a compound closing quote or a control
    // character would change the command it is placed in: none is sent.
    if (path.empty() || path.find('`') != std::string::npos || path.find('$') != std::string::npos ||
        path.find("\"'") != std::string::npos)
        return "";
    // The cast keeps bytes above 127, as in UTF-8 names, from counting as negative and so as
    // control characters.
    for (char c : path)
        if (static_cast<unsigned char>(c) < 32 || c == 127) return "";
    return "`\"" + path + "\"'";
}

// True for a regular file or a link to one. A folder of that name does not count.
static bool file_exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string last_recording_title() {
    if (recording.empty()) return "Last recording";
    std::string dir = get_grec_dir(false), name = recording;
    if (recording.starts_with(dir)) {
        std::string rest = recording.substr(dir.size());
        // Only a file directly in the folder is shown by its bare name: "demo.grec" there gives
        // "Last Recording (demo)". Anything in a subfolder or elsewhere keeps its full path.
        if (rest.find('/') == std::string::npos && rest.size() > 5) {
            name = rest;
            if (name.ends_with(".grec")) name.resize(name.size() - 5);
        }
    }
    return "Last Recording (" + name + ")";
}

// Returns pairs of title and full path. It also changes state: a current recording whose file has
// vanished is forgotten. A folder that cannot be opened gives an empty list and is not created.
std::vector<std::pair<std::string, std::string>> play_menu_recordings() {
    if (!recording.empty() && !file_exists(recording)) recording.clear();
    std::vector<std::pair<std::string, std::string>> out;
    std::string dir = get_grec_dir(false);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n.size() <= 5 || !n.ends_with(".grec") || !file_exists(dir + n)) continue;
        out.push_back({n.substr(0, n.size() - 5), dir + n});
    }
    ::closedir(d);
    // readdir promises no order, so the pairs are sorted by title.
    std::sort(out.begin(), out.end());
    return out;
}

// Ends the recording now: the engine's RecorderEnd, then the flags.
static void end_recording(GraphWindowController* c) {
    ginfodf* gi = c->ginfo();
    // No file name is passed and the result is not asked for. The flags below are cleared whatever
    // the engine answers.
    gedi_blocking(std::string(".") + gi->gname + ".RecorderEnd", nullptr, echo());
    gi->gedi.recording = gi->gedi.recordingPaused = 0;
    if (GraphEditor* ed = editor_of(gi)) {
        ed->recordButton = false;
        ed->recordTip = "Start Recording";
        ed->pauseButton = false;
        ed->pauseTip = "Pause Recording";
    }
}

static bool recorder_empty(ginfodf* gi) { return gedi_cls_nels(std::string(".") + gi->gname + ".recorder") < 1; }

void record_action(GraphWindowController* c, bool on) {
    ginfodf* gi = c->ginfo();
    GraphEditor* ed = editor_of(gi);
    if (!ed) return;
    // Must come before the button is touched, so that a toggle while busy changes nothing.
    if (gi->gedi.busy) return;
    ed->recordButton = on;
    // Stops a repeated toggle from starting or ending twice. Only a real change goes on.
    if (on == (gi->gedi.recording != 0)) return;
    if (on) {
        ed->recordTip = "Stop Recording";
        // Starting sends no command, it only raises the flag that the rest of the editor reads.
        gi->gedi.recording = 1;
        return;
    }
    ed->recordTip = "Start Recording";
    // With no edits there is nothing to save, so recording ends without a sheet.
    if (recorder_empty(gi)) {
        end_recording(c);
        return;
    }
    // The save sheet: the name typed into it (an empty field cannot be saved).
    std::string name;
    if (!sheet_names.empty()) {
        name = sheet_names.front();
        sheet_names.pop_front();
    }
    // An empty name is passed on as code 0, the same as cancelling the sheet.
    save_recording_sheet_end(c, name.empty() ? 0 : 1, name, false);
}

void pause_action(GraphWindowController* c, bool on) {
    ginfodf* gi = c->ginfo();
    GraphEditor* ed = editor_of(gi);
    if (!ed || gi->gedi.busy) return;
    ed->pauseButton = on;
    if (on == (gi->gedi.recordingPaused != 0)) return;
    ed->pauseTip = on ? "Unpause Recording" : "Pause Recording";
    gi->gedi.recordingPaused = on;
}

void play_recording(GraphWindowController* c, const std::string& path) {
    ginfodf* gi = c->ginfo();
    // Checked first, so a refused path does not become the current recording.
    std::string q = compound_quoted(path);
    if (q.empty()) {
        show_alert(0, "The recording's path cannot be used in a command.", path);
        return;
    }
    recording = path;
    gedi_queue(std::string(".") + gi->gname + ".RecorderPlay " + q, echo());
}

// "demo" becomes "demo.grec" in the recordings folder, which is created if needed. A path that
// starts with "/" stays where it is and only gains the ending.
static std::string valid_path(const std::string& text) {
    std::string p = text;
    if (p.empty() || p[0] != '/') p = get_grec_dir(true) + p;
    if (!p.ends_with(".grec")) p += ".grec";
    return p;
}

// Code 1 saves, any other code asks whether to discard. Each way out that keeps recording sets the
// button back from the flag, because record_action has already switched it off.
void save_recording_sheet_end(GraphWindowController* c, int code, const std::string& text, bool overwrite) {
    ginfodf* gi = c->ginfo();
    GraphEditor* ed = editor_of(gi);
    if (!ed) return;
    if (code != 1) {
        winsys::AlertSpec a;
        a.style = winsys::AlertStyle::warning;
        a.message = "The recording has not been saved.  Do you want to stop recording anyway?";
        a.info = "Choosing \"Yes\" will cause the recording to be discarded.";
        a.buttons = {"Yes", "No"};
        a.escape = 1;
        if (winsys::app()->runAlert(a).button == 0) end_recording(c);
        else ed->recordButton = gi->gedi.recording;
        return;
    }
    std::string p = valid_path(text);
    // Tested on the completed path, so typing "demo" also finds an existing "demo.grec".
    if (!overwrite && file_exists(p)) {
        winsys::AlertSpec a;
        a.style = winsys::AlertStyle::warning;
        a.message = "A recording named \"" + p.substr(p.rfind('/') + 1) + "\" already exists.";
        a.info = "Do you want to replace it?";
        a.buttons = {"Replace", "Cancel"};
        a.escape = 1;
        if (winsys::app()->runAlert(a).button != 0) {
            ed->recordButton = gi->gedi.recording;
            return;
        }
    }
    std::string q = compound_quoted(p);
    if (q.empty()) {
        show_alert(0, "The recording's path cannot be used in a command.", p);
        ed->recordButton = gi->gedi.recording;
        return;
    }
    recording = p;
    int rc = 0;
    // Sent as a blocking call because the flags may be cleared only once the save is known to have
    // worked.
    bool ran = gedi_blocking(std::string(".") + gi->gname + ".RecorderEnd " + q, &rc, echo());
    if (!ran || rc) {
        winsys::AlertSpec a;
        a.style = winsys::AlertStyle::critical;
        a.message = "An error occurred while saving the graph recording \"" + p + "\"!";
        a.info = "Error: " + std::to_string(rc);
        a.buttons = {"OK"};
        winsys::app()->runAlert(a);
        ed->recordButton = gi->gedi.recording;
        return;
    }
    // The flags are cleared here and not through end_recording, which would send a second
    // RecorderEnd.
    gi->gedi.recording = gi->gedi.recordingPaused = 0;
    ed->recordButton = ed->pauseButton = false;
    ed->recordTip = "Start Recording";
    ed->pauseTip = "Pause Recording";
}

// Returns true when the prompt was shown, whichever button was pressed, and false when there was
// nothing to ask.
bool display_save_recording(GraphWindowController* c) {
    ginfodf* gi = c->ginfo();
    if (!gi->gedi.recording) return false;
    if (recorder_empty(gi)) {
        end_recording(c);
        return false;
    }
    winsys::AlertSpec a;
    a.style = winsys::AlertStyle::warning;
    a.message = "The recording has not been saved.";
    a.info = "Your changes will be lost if you don\u2019t save them.";
    a.buttons = {"Save", "Cancel", "Don't Save"};
    a.escape = 1;
    int b = winsys::app()->runAlert(a).button;
    if (b == 0) {
        record_action(c, false);
    } else if (b == 2) {
        end_recording(c);
        setup_graph_editor(c, false);
    } else {
        // Cancel gives up the pending close, and recording goes on.
        gi->closepending = 0;
    }
    return true;
}

}  // namespace dorir::shell
