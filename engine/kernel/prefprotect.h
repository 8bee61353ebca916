// Protection of secrets kept in the preference store (the HTTP proxy password): the text is
// encrypted and authenticated with libsodium's secretbox under a key derived, for each purpose,
// from a random master key kept in a file beside the preference file, readable by its owner
// only. The protected form is printable.
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

// What a protected text is for; a text protected for one purpose does not open for another,
// so the pref command cannot turn a stored secret back into clear text.
enum prefpurpose : int { PROTECT_SECRET = 1, PROTECT_USER = 2 };

// Protects text; 0 with the printable form in out, 1 when it cannot be done (no key, text too
// long for a preference value).
int pref_protect(const std::string& text, int purpose, std::string* out);
// Undoes pref_protect; 0 with the clear text in out, 1 when the form is not one protected for
// that purpose with this key. Forms that earlier versions wrote open too.
int pref_unprotect(const std::string& form, int purpose, std::string* out);
// A secret that the main store keeps under section and key in the earlier versions' form is
// stored again in the current form and the store written; 0 when it was renewed, 1 when there
// was nothing to renew or it could not be (a form that does not open is left as it is).
int pref_renew_secret(const char* section, const char* key, int purpose);

}  // namespace dorir
