// The steps of update that stand on the preference store (the handler, commands/net/updatecmd.cpp,
// reads the forms and shows the query's dates; the installing steps are engine/net/updinstall.cpp):
// the source dates read, kept under their preference keys so that a later start can tell of an
// update seen but not installed, the comparisons and runs of update ado and update executable
// under their folder's lock, and the update check of DorirWX at start-up.
#pragma once
#include <string>

namespace dorir {

// The date of the executable of class cls and of the ado-files at the source validated last (kept
// under xeqsourcedate and adosourcedate in DorirWX).
std::string source_execdate(const char* cls);
std::string source_adodate();
// Validates the source (the current one when current); 0 or a code after its message.
int updvalidate(const std::string& source, bool current);
// update ado from source into directory: installs the source's newer ado-files (with force
// whatever their date; lettered into folders by first letter) under the folder's lock; with
// checkonly only *newer is set. 0 or a code after its message.
int stupdate_ado_u(const std::string& source, bool current, const std::string& directory, bool force, bool lettered,
                   bool checkonly, bool* newer);
// update executable from source into target: installs the executable cls, name when newer
// (with force whenever the source has one) under the folder's lock, with the instructions of
// the swap when instructions. 0 or a code after its message.
int stupdate_exec_u(const std::string& cls, const std::string& name, const std::string& source, bool current,
                    const std::string& target, bool force, bool instructions);
// The start-up check of DorirWX (nothing in batch mode, with -q or in the terminal program):
// with a counter, the start-up note of an update seen at a source and not installed; without,
// after the start-up profiles, the check of the current source at the interval, asking first
// when update_prompt is on. The start-up reaches it through stupdate_startup_hook
// (engine/net/update.h), which the commands layer's install fills.
void stupdate_startup_query(int* counter);

}  // namespace dorir
