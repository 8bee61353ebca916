// Protection of secrets kept in the preference store (the HTTP proxy password): the text is
// encrypted with ChaCha20 and authenticated with HMAC-SHA-256 under a random key kept in a file
// beside the preference file, readable by its owner only. The protected form is printable.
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
// that purpose with this key.
int pref_unprotect(const std::string& form, int purpose, std::string* out);

// The primitives, exposed for their tests.
void sha256(const u8* data, size_t n, u8 out[32]);
void hmac_sha256(const u8* key, size_t keylen, const u8* data, size_t n, u8 out[32]);
void chacha20_xor(const u8 key[32], const u8 nonce[12], u32 counter, u8* data, size_t n);

}  // namespace dorir
