// Protection of stored secrets, over libsodium: secretbox (XSalsa20 and Poly1305) for the text,
// crypto_kdf (BLAKE2b) for the key of each purpose, the library's base64 and its wiping of keys.
//
// Form of a protected text: "~" and the unpadded base64url encoding of a random nonce (24
// bytes) and the box of the text (tag and ciphertext). The box key is derived from a 32-byte
// master key with the context "dorirprf" and the purpose as the subkey number. The master key
// is read from "dorir10.key" in the directory of the main preference store, and created there
// (mode 0600) on first use.
//
// Earlier versions wrote "!" and the unpadded base64url encoding of a nonce (12 bytes), the text
// under ChaCha20 (RFC 8439, block counter from 1) and a tag, the first 16 bytes of HMAC-SHA-256
// over nonce and ciphertext; the cipher key was HMAC-SHA-256 of "dorir-pref-enc0" under the
// master key, the tag key that of "dorir-pref-tag" and the purpose's digit. Such forms still
// open, under the same master key, and a stored secret in that form is written again in the
// current one (pref_renew_secret, when the main store opens).
#include "engine/kernel/prefprotect.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/base/guards.h"
#include "engine/kernel/prefs.h"

namespace dorir {

namespace {

constexpr char MARK = '~';      // first character of the current form
constexpr char OLDMARK = '!';   // first character of the earlier versions' form
constexpr size_t OLDNONCE = 12; // bytes of the earlier form's nonce
constexpr size_t OLDTAG = 16;   // bytes of the earlier form's tag
constexpr char KDF_CONTEXT[] = "dorirprf";
static_assert(sizeof KDF_CONTEXT - 1 == crypto_kdf_CONTEXTBYTES);
static_assert(crypto_kdf_KEYBYTES == 32 && crypto_secretbox_KEYBYTES <= crypto_kdf_BYTES_MAX);
constexpr int B64 = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

// N bytes of key, wiped when they go out of scope.
template <size_t N>
struct keybytes {
    u8 b[N];
    keybytes() = default;
    keybytes(const keybytes&) = delete;
    keybytes& operator=(const keybytes&) = delete;
    ~keybytes() { sodium_memzero(b, N); }
};

// Wipes a text that held a secret.
void wipe(std::string& s) {
    if (!s.empty()) sodium_memzero(s.data(), s.size());
}

std::string b64encode(const std::vector<u8>& bin) {
    std::string s(sodium_base64_ENCODED_LEN(bin.size(), B64), '\0');
    sodium_bin2base64(s.data(), s.size(), bin.data(), bin.size(), B64);
    s.resize(std::strlen(s.c_str()));  // the encoded length counts the closing NUL
    return s;
}

// Decodes the whole of text; false on a character outside the alphabet or bits left over.
bool b64decode(const std::string& text, std::vector<u8>* bin) {
    bin->assign(text.size() * 3 / 4 + 1, 0);
    size_t n = 0;
    if (sodium_base642bin(bin->data(), bin->size(), text.data(), text.size(), nullptr, &n, nullptr, B64) != 0)
        return false;
    bin->resize(n);
    return true;
}

// ---- the master key ----------------------------------------------------------------------

int readall(int fd, u8* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return 1;
        got += static_cast<size_t>(r);
    }
    return 0;
}

int masterkey(u8 key[crypto_kdf_KEYBYTES]) {
    if (sodium_init() < 0) return 1;
    std::string d = get_prefs_path();
    if (d.empty()) return 1;
    ::mkdir(d.substr(0, d.size() - std::strlen("console/")).c_str(), 0700);
    ::mkdir(d.c_str(), 0700);
    std::string path = d + "dorir10.key";
    if (fdguard in(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)); in.open()) {
        struct stat st;
        bool ok = ::fstat(in.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == crypto_kdf_KEYBYTES &&
                  st.st_uid == ::geteuid() && readall(in.get(), key, crypto_kdf_KEYBYTES) == 0;
        return ok ? 0 : 1;
    }
    if (errno != ENOENT) return 1;
    crypto_kdf_keygen(key);
    fdguard out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.open()) return 1;
    tmpguard made(path);  // a key not wholly written is removed
    bool ok = ::write(out.get(), key, crypto_kdf_KEYBYTES) == crypto_kdf_KEYBYTES;
    ok = out.close() == 0 && ok;
    if (!ok) return 1;
    made.commit();
    return 0;
}

// The box key of a purpose.
int boxkey(int purpose, u8 key[crypto_secretbox_KEYBYTES]) {
    keybytes<crypto_kdf_KEYBYTES> master;
    if (masterkey(master.b)) return 1;
    return crypto_kdf_derive_from_key(key, crypto_secretbox_KEYBYTES, static_cast<u64>(purpose), KDF_CONTEXT,
                                      master.b) == 0
               ? 0
               : 1;
}

int open_current(const std::vector<u8>& blob, int purpose, std::string* out) {
    constexpr size_t head = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (blob.size() < head) return 1;
    keybytes<crypto_secretbox_KEYBYTES> key;
    if (boxkey(purpose, key.b)) return 1;
    std::string text(blob.size() - head, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<u8*>(text.data()), blob.data() + crypto_secretbox_NONCEBYTES,
                                   blob.size() - crypto_secretbox_NONCEBYTES, blob.data(), key.b) != 0)
        return 1;
    *out = text;
    wipe(text);
    return 0;
}

// ---- the earlier versions' form ------------------------------------------------------------

void hmac(const u8* key, const u8* data, size_t n, u8 out[crypto_auth_hmacsha256_BYTES]) {
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, key, 32);
    crypto_auth_hmacsha256_update(&st, data, n);
    crypto_auth_hmacsha256_final(&st, out);
    sodium_memzero(&st, sizeof st);
}

void oldkey(const u8* master, std::string label, u8 out[32]) {
    hmac(master, reinterpret_cast<const u8*>(label.data()), label.size(), out);
}

int open_earlier(const std::vector<u8>& blob, int purpose, std::string* out) {
    if (blob.size() < OLDNONCE + OLDTAG) return 1;
    keybytes<32> master, enc, mac, tag;
    if (masterkey(master.b)) return 1;
    oldkey(master.b, "dorir-pref-enc0", enc.b);
    oldkey(master.b, "dorir-pref-tag" + std::string(1, static_cast<char>('0' + purpose)), mac.b);
    size_t body = blob.size() - OLDTAG;
    hmac(mac.b, blob.data(), body, tag.b);
    if (sodium_memcmp(tag.b, blob.data() + body, OLDTAG) != 0) return 1;
    std::string text(body - OLDNONCE, '\0');
    crypto_stream_chacha20_ietf_xor_ic(reinterpret_cast<u8*>(text.data()), blob.data() + OLDNONCE, text.size(),
                                       blob.data(), 1, enc.b);
    *out = text;
    wipe(text);
    return 0;
}

}  // namespace

// ---- protect and unprotect ----------------------------------------------------------------

int pref_protect(const std::string& text, int purpose, std::string* out) {
    keybytes<crypto_secretbox_KEYBYTES> key;
    if (boxkey(purpose, key.b)) return 1;
    std::vector<u8> blob(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + text.size());
    randombytes_buf(blob.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(blob.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const u8*>(text.data()),
                          text.size(), blob.data(), key.b);
    std::string form = MARK + b64encode(blob);
    if (form.size() > static_cast<size_t>(PREF_TEXT_MAX)) return 1;
    *out = form;
    return 0;
}

int pref_unprotect(const std::string& form, int purpose, std::string* out) {
    std::vector<u8> blob;
    if (form.size() < 2 || sodium_init() < 0 || !b64decode(form.substr(1), &blob)) return 1;
    if (form[0] == MARK) return open_current(blob, purpose, out);
    if (form[0] == OLDMARK) return open_earlier(blob, purpose, out);
    return 1;
}

int pref_renew_secret(const char* section, const char* key, int purpose) {
    char form[PREF_TEXT_MAX + 1];
    if (!prefH || !prefget(prefH, section, key, nullptr, form, sizeof form) || form[0] != OLDMARK) return 1;
    std::string clear, renewed;
    bool ok = pref_unprotect(form, purpose, &clear) == 0 && pref_protect(clear, purpose, &renewed) == 0 &&
              prefsave(prefH, section, key, renewed.c_str()) == 0 && write_prefs() == 0;
    wipe(clear);
    return ok ? 0 : 1;
}

}  // namespace dorir
