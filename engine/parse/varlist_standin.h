// A stand-in for the variable-list parser, for generate, replace and format until the
// standard command parser reads variable lists: plain variable names (unique abbreviations of
// existing ones), and storage-type words before new names.
#pragma once

namespace dorir {

// Reads names up to the first word of the command syntax (nothing, a keyword or "["), into
// varlist_vr, lnvar and vrange. newvar: the names are new variables, created in list order
// (with the type of a storage-type word before a name, else float) and not yet visible.
// 0 or a return code after its message.
int standin_varlist(int newvar);

}  // namespace dorir
