// Zip archives (kvzip.h): the folder walk, the archive writer, the confined extractor and the
// traditional zip encryption. minizip reads and writes the archive structure; members with a
// password are deflated and encrypted here and handed to minizip raw (and read back raw and
// decrypted), so the encryption does not depend on how minizip was built.
#include "engine/files/zip/kvzip.h"

#include <fcntl.h>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/textout.h"
#include "engine/files/fileio.h"
#include "engine/files/kvdir.h"
#include "engine/files/kvnewfile.h"
#include "engine/files/paths.h"
#include "engine/output/spout.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace dorir {

namespace {

constexpr size_t WORK = 16384;  // bytes moved per step

void msg(int level, const std::string& text) {
    keep lev(c_outlev, static_cast<u8>(level));
    spout21(text.c_str());
}

// The system's form of an engine path.
std::string syspath(const std::string& path) { return dorir2applefn(path); }

}  // namespace

// ---- the traditional encryption ---------------------------------------------------------------

zipcryptdf::zipcryptdf(const std::string& password) {
    for (char c : password) update(static_cast<unsigned char>(c));
}

void zipcryptdf::update(unsigned char c) {
    const z_crc_t* table = get_crc_table();
    k0 = static_cast<u32>(table[(k0 ^ c) & 0xff]) ^ (k0 >> 8);
    k1 = (k1 + (k0 & 0xff)) * 134775813u + 1;
    k2 = static_cast<u32>(table[(k2 ^ (k1 >> 24)) & 0xff]) ^ (k2 >> 8);
}

unsigned char zipcryptdf::stream() const {
    const u32 t = (k2 | 2) & 0xffff;
    return static_cast<unsigned char>(((t * (t ^ 1)) >> 8) & 0xff);
}

unsigned char zipcryptdf::encrypt(unsigned char c) {
    const unsigned char t = stream();
    update(c);
    return c ^ t;
}

unsigned char zipcryptdf::decrypt(unsigned char c) {
    c ^= stream();
    update(c);
    return c;
}

// ---- the job record ---------------------------------------------------------------------------

int setKvZipfileName(KvZipfile* job, const char* name) {
    if (!job || !name) return RC_SYSLIMIT;
    job->name = name;
    return 0;
}

int setPassword(KvZipfile* job, const char* password) {
    if (!job || !password) return RC_SYSLIMIT;
    job->password = password;
    return 0;
}

void setOverwrite(KvZipfile* job, int overwrite) {
    if (job) job->overwrite = overwrite > 0 ? 1 : 0;
}

void setCompressionLevel(KvZipfile* job, u32 level) {
    if (job) job->level = level >= 10 ? 6 : level;
}

int addFileToKvZipfile(KvZipfile* job, const char* path) {
    if (!job || !path) return RC_SYSLIMIT;
    job->files.emplace_front(path);
    return 0;
}

int isFile(const char* path) {
    struct stat st;
    if (::stat(syspath(path).c_str(), &st) != 0) return -1;
    return S_ISDIR(st.st_mode) ? 0 : 1;
}

int isDirectory(const char* path) {
    struct stat st;
    if (::stat(syspath(path).c_str(), &st) != 0) return -1;
    return S_ISDIR(st.st_mode) ? 1 : 0;
}

namespace {

// Walks folder, adding every file below it; ancestors holds the (device, inode) of the folders
// being walked, so that a link back to one of them is not followed.
int addDirToKvZipfile(KvZipfile* job, const std::string& folder, std::set<std::pair<dev_t, ino_t>>* ancestors) {
    struct stat st;
    if (::stat(syspath(folder).c_str(), &st) != 0) return RC_FILENOTFOUND;
    const auto id = std::make_pair(st.st_dev, st.st_ino);
    if (ancestors->count(id)) return 0;
    kvdirdf it;
    if (kv_dir_open(&it, folder.c_str(), 0)) return RC_FILENOTFOUND;
    std::vector<std::string> names;
    std::string entry;
    while (kv_dir_next(&it, -1, &entry) == 0) names.push_back(entry);
    kv_dir_close(&it);
    std::sort(names.begin(), names.end());
    ancestors->insert(id);
    int rc = 0;
    for (const std::string& n : names) {
        const std::string path = folder + "/" + n;
        const int dir = isDirectory(path.c_str());
        if (dir == 1)
            rc = addDirToKvZipfile(job, path, ancestors);
        else if (dir == 0)
            rc = addFileToKvZipfile(job, path.c_str());
        if (rc) break;
    }
    ancestors->erase(id);
    return rc;
}

}  // namespace

int addEntryToKvZipfile(KvZipfile* job, const char* path) {
    const int dir = isDirectory(path);
    if (dir < 0) return RC_FILENOTFOUND;
    if (dir == 0) return addFileToKvZipfile(job, path);
    std::set<std::pair<dev_t, ino_t>> ancestors;
    return addDirToKvZipfile(job, path, &ancestors);
}

// ---- writing ----------------------------------------------------------------------------------

namespace {

// The modification time of a file in local time (the start of 1970 when it cannot be read).
void filetime(const std::string& path, zip_fileinfo* zi) {
    std::memset(zi, 0, sizeof *zi);
    struct stat st;
    std::time_t t = 0;
    if (::stat(syspath(path).c_str(), &st) == 0) t = st.st_mtime;
    std::tm tm{};
    localtime_r(&t, &tm);
    zi->tmz_date.tm_sec = static_cast<uInt>(tm.tm_sec);
    zi->tmz_date.tm_min = static_cast<uInt>(tm.tm_min);
    zi->tmz_date.tm_hour = static_cast<uInt>(tm.tm_hour);
    zi->tmz_date.tm_mday = static_cast<uInt>(tm.tm_mday);
    zi->tmz_date.tm_mon = static_cast<uInt>(tm.tm_mon);
    zi->tmz_date.tm_year = static_cast<uInt>(tm.tm_year + 1900);
}

// The CRC-32 of a file's contents; false when it cannot be read whole.
bool getFileCrc(const std::string& path, uLong* crc, uLong* size) {
    fdguard fd(::open(syspath(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.open()) return false;
    std::vector<char> buf(WORK);
    *crc = crc32(0L, Z_NULL, 0);
    *size = 0;
    for (;;) {
        const long n = dorir_read(fd.get(), buf.data(), buf.size());
        if (n < 0) return false;
        if (n == 0) return true;
        *crc = crc32(*crc, reinterpret_cast<const Bytef*>(buf.data()), static_cast<uInt>(n));
        *size += static_cast<uLong>(n);
    }
}

// Writes the bytes of one encrypted member: the 12-byte header, then the file deflated (or
// stored at level 0) and encrypted. 0, 1 after a read failure, 2 after a write failure.
int writeencrypted(zipFile zf, int fd, const std::string& password, uLong crc, u32 level) {
    zipcryptdf keys(password);
    std::vector<unsigned char> out;
    out.reserve(WORK + 64);
    std::random_device rd;
    for (int i = 0; i < 11; i++) out.push_back(keys.encrypt(static_cast<unsigned char>(rd() & 0xff)));
    out.push_back(keys.encrypt(static_cast<unsigned char>((crc >> 24) & 0xff)));
    auto flush = [&]() {
        if (out.empty()) return 0;
        const int rc = zipWriteInFileInZip(zf, out.data(), static_cast<unsigned>(out.size()));
        out.clear();
        return rc < 0 ? 2 : 0;
    };
    z_stream zs{};
    const bool deflating = level > 0;
    if (deflating && deflateInit2(&zs, static_cast<int>(level), Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return 2;
    std::vector<unsigned char> in(WORK), packed(WORK);
    int rc = 0;
    bool end = false;
    while (!end && !rc) {
        const long n = dorir_read(fd, in.data(), in.size());
        if (n < 0) {
            rc = 1;
            break;
        }
        end = n == 0;
        if (!deflating) {
            for (long i = 0; i < n; i++) out.push_back(keys.encrypt(in[static_cast<size_t>(i)]));
            rc = flush();
            continue;
        }
        zs.next_in = in.data();
        zs.avail_in = static_cast<uInt>(n);
        do {
            zs.next_out = packed.data();
            zs.avail_out = static_cast<uInt>(packed.size());
            deflate(&zs, end ? Z_FINISH : Z_NO_FLUSH);
            const size_t got = packed.size() - zs.avail_out;
            for (size_t i = 0; i < got; i++) out.push_back(keys.encrypt(packed[i]));
            if ((rc = flush())) break;
        } while (zs.avail_out == 0);
    }
    if (deflating) deflateEnd(&zs);
    if (!rc) rc = flush();
    return rc;
}

}  // namespace

namespace {

// The archive's own file as minizip sees it: every call goes to the descriptor of the new file
// beside the target (kvnewfile.h), and the first failed write is kept with its reason, so that a
// full disk or a file-size limit fails the whole archive and is told from other failures.
struct zipsinkdf {
    int fd = -1;   // the open file
    int err = 0;   // errno of the first failed write or seek; 0 while all went well
};

voidpf ZCALLBACK sink_open(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK sink_read(voidpf, voidpf stream, void* buf, uLong n) {
    auto* s = static_cast<zipsinkdf*>(stream);
    const long got = dorir_read(s->fd, buf, n);
    return got < 0 ? 0 : static_cast<uLong>(got);
}

uLong ZCALLBACK sink_write(voidpf, voidpf stream, const void* buf, uLong n) {
    auto* s = static_cast<zipsinkdf*>(stream);
    if (s->err) return 0;
    errno = 0;
    const long put = dorir_write(s->fd, buf, n);
    if (put == static_cast<long>(n)) return n;
    s->err = errno ? errno : ENOSPC;  // a short write without a reason: the disk is full
    return put < 0 ? 0 : static_cast<uLong>(put);
}

ZPOS64_T ZCALLBACK sink_tell(voidpf, voidpf stream) {
    const off_t at = ::lseek(static_cast<zipsinkdf*>(stream)->fd, 0, SEEK_CUR);
    return at < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at);
}

long ZCALLBACK sink_seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<zipsinkdf*>(stream);
    const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END : SEEK_SET;
    if (::lseek(s->fd, static_cast<off_t>(offset), whence) >= 0) return 0;
    if (!s->err) s->err = errno;
    return -1;
}

int ZCALLBACK sink_close(voidpf, voidpf) { return 0; }  // the file is closed when it is committed

int ZCALLBACK sink_error(voidpf, voidpf stream) { return static_cast<zipsinkdf*>(stream)->err != 0; }

// The file error of a failed archive: 699 for a full disk (or a file-size limit), 693 for any
// other reason (a failure of the file or of the packing).
int writefailure(const zipsinkdf& sink) {
    return sink.err == ENOSPC || sink.err == EDQUOT || sink.err == EFBIG ? 699 : 693;
}

}  // namespace

int zip(KvZipfile* job, bool quiet) {
    if (!job) return RC_NOMEM;
    // The archive is written as a new file in the target's folder and takes the target's name
    // only once complete: a failure leaves the old archive as it was, and a symbolic link at
    // the name stays, the archive written where it leads (engine/files/kvnewfile.h).
    kvnewfiledf file;
    if (kv_create(&file, job->name.c_str(), KV_REPLACE | KV_NOMSG)) {
        if (quiet) return 691;
        if (file.why.empty()) return error(RC_IO);
        // A name refused for a reason (a link that loops, or leads into a folder that is not
        // there) says it.
        keep lev(c_outlev, u8{LEV_ERROR});
        textout.weak();
        fierr_std_msg(job->name.c_str(), ("could not be opened;\n" + file.why).c_str());
        return RC_IO;
    }
    zipsinkdf sink;
    sink.fd = file.fd;
    zlib_filefunc64_def io{};
    io.zopen64_file = sink_open;
    io.zread_file = sink_read;
    io.zwrite_file = sink_write;
    io.ztell64_file = sink_tell;
    io.zseek64_file = sink_seek;
    io.zclose_file = sink_close;
    io.zerror_file = sink_error;
    io.opaque = &sink;
    zipFile zf = zipOpen2_64(job->name.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
    if (!zf) return quiet ? 691 : error(RC_IO);
    // A write to the archive that fails ends the whole job: the new file goes, the old stays.
    auto failed = [&](const std::string& path) {
        if (!quiet) msg(3, "error in writing " + path + " in zip file\n");
        zipClose(zf, nullptr);
        kv_discard(&file);
        const int rc = writefailure(sink);
        return quiet ? rc : fierr(rc, job->name.c_str());
    };
    std::vector<char> buf(WORK);
    for (const std::string& path : job->files) {
        zip_fileinfo zi;
        filetime(path, &zi);
        if (!quiet) msg(1, "    adding: " + path + "\n");
        uLong crc = 0, size = 0;
        const bool encrypted = job->password.has_value();
        if (encrypted && !getFileCrc(path, &crc, &size)) {
            if (!quiet) msg(3, "error reading " + path + " file; skipping\n");
            continue;
        }
        const int method = job->level > 0 ? Z_DEFLATED : 0;
        int zrc = encrypted ? zipOpenNewFileInZip4(zf, path.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, method,
                                                   static_cast<int>(job->level), 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                                                   nullptr, 0, 0, 1)
                            : zipOpenNewFileInZip3(zf, path.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, method,
                                                   static_cast<int>(job->level), 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                                                   nullptr, 0);
        if (sink.err) return failed(path);
        if (zrc != ZIP_OK) {
            if (!quiet) msg(3, "error writing " + path + " to zip file; skipping\n");
            continue;
        }
        fdguard fd(::open(syspath(path).c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.open()) {
            if (!quiet) msg(3, "error reading " + path + " file; skipping\n");
        } else if (encrypted) {
            const int wrc = writeencrypted(zf, fd.get(), *job->password, crc, job->level);
            if (wrc == 1 && !quiet) msg(3, "error reading " + path + " file; skipping\n");
            if (wrc == 2) return failed(path);
        } else {
            for (;;) {
                const long n = dorir_read(fd.get(), buf.data(), buf.size());
                if (n < 0) {
                    if (!quiet) msg(3, "error reading " + path + " file; skipping\n");
                    break;
                }
                if (n == 0) break;
                if (zipWriteInFileInZip(zf, buf.data(), static_cast<unsigned>(n)) < 0) return failed(path);
            }
        }
        const int crc_rc = encrypted ? zipCloseFileInZipRaw(zf, size, crc) : zipCloseFileInZip(zf);
        if (sink.err) return failed(path);
        if (crc_rc != ZIP_OK && !quiet) msg(3, "error while closing " + path + " in zip file\n");
    }
    if (zipClose(zf, nullptr) != ZIP_OK || sink.err) {
        if (!quiet) msg(3, "error while closing " + job->name + "\n");
        kv_discard(&file);
        const int rc = writefailure(sink);
        return quiet ? rc : fierr(rc, job->name.c_str());
    }
    return kv_commit(&file);  // closes the file (left open by minizip's close) and renames it
}

// ---- extracting -------------------------------------------------------------------------------

namespace {

// The components of a member name (either separator), leading separators, empty and "."
// components dropped; false when a component is "..".
bool splitname(const std::string& name, std::vector<std::string>* parts) {
    parts->clear();
    std::string cur;
    auto take = [&]() {
        if (cur == "..") return false;
        if (!cur.empty() && cur != ".") parts->push_back(cur);
        cur.clear();
        return true;
    };
    for (char c : name) {
        if (c == '/' || c == '\\') {
            if (!take()) return false;
        } else {
            cur.push_back(c);
        }
    }
    return take();
}

// Opens (creating as needed, mode 0775) the folders of parts[0 .. n) below the working
// directory, never following a symbolic link; the descriptor of the last, or -1 with errno set
// (ELOOP for a link on the way).
int openfolders(const std::vector<std::string>& parts, size_t n) {
    int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; i < n && dir >= 0; i++) {
        int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && ::mkdirat(dir, parts[i].c_str(), 0775) == 0)
            next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A name that reads as a link's target is a symbolic link; any other refusal is a file.
        char target;
        if (next < 0 && (errno == ENOTDIR || errno == ELOOP)) errno = ::readlinkat(dir, parts[i].c_str(), &target, 1) >= 0 ? ELOOP : ENOTDIR;
        const int err = errno;
        ::close(dir);
        errno = err;
        dir = next;
    }
    return dir;
}

// The member's stored date and time as a time in local time.
std::time_t membertime(const unz_file_info& info) {
    std::tm tm{};
    tm.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
    tm.tm_min = static_cast<int>(info.tmu_date.tm_min);
    tm.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
    tm.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
    tm.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
    tm.tm_year = static_cast<int>(info.tmu_date.tm_year) - 1900;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Reads and checks the 12-byte header of an encrypted member (opened raw): 0 when the password
// checks, 603 when it does not or the header cannot be read.
int checkheader(unzFile uf, const unz_file_info& info, zipcryptdf* keys) {
    unsigned char head[12];
    if (unzReadCurrentFile(uf, head, 12) != 12) return RC_FILEOPEN;
    for (unsigned char& c : head) c = keys->decrypt(c);
    const unsigned char check = (info.flag & 8) ? static_cast<unsigned char>((info.dosDate >> 8) & 0xff)
                                                : static_cast<unsigned char>((info.crc >> 24) & 0xff);
    return head[11] == check ? 0 : 603;
}

// Reads the rest of an encrypted member through write, decrypting with keys (past the header)
// and inflating; 0, 692 when its data cannot be read or inflated to the stored CRC, 693 when
// write fails.
template <class Write>
int readencrypted(unzFile uf, const unz_file_info& info, zipcryptdf& keys, Write write) {
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) return RC_READERR;
    const bool inflating = info.compression_method == Z_DEFLATED;
    z_stream zs{};
    if (inflating && inflateInit2(&zs, -MAX_WBITS) != Z_OK) return RC_READERR;
    std::vector<unsigned char> in(WORK), plain(WORK);
    uLong crc = crc32(0L, Z_NULL, 0);
    int rc = 0, zrc = Z_OK;
    for (;;) {
        const int n = unzReadCurrentFile(uf, in.data(), static_cast<unsigned>(in.size()));
        if (n < 0) {
            rc = RC_READERR;
            break;
        }
        if (n == 0) break;
        for (int i = 0; i < n; i++) in[static_cast<size_t>(i)] = keys.decrypt(in[static_cast<size_t>(i)]);
        if (!inflating) {
            crc = crc32(crc, in.data(), static_cast<uInt>(n));
            if (!write(in.data(), static_cast<size_t>(n))) {
                rc = RC_WRITEERR;
                break;
            }
            continue;
        }
        zs.next_in = in.data();
        zs.avail_in = static_cast<uInt>(n);
        while (zs.avail_in > 0 && zrc != Z_STREAM_END) {
            zs.next_out = plain.data();
            zs.avail_out = static_cast<uInt>(plain.size());
            zrc = inflate(&zs, Z_NO_FLUSH);
            if (zrc != Z_OK && zrc != Z_STREAM_END) {
                rc = RC_READERR;
                break;
            }
            const size_t got = plain.size() - zs.avail_out;
            crc = crc32(crc, plain.data(), static_cast<uInt>(got));
            if (!write(plain.data(), got)) {
                rc = RC_WRITEERR;
                break;
            }
            if (got == 0 && zs.avail_in > 0 && zrc != Z_STREAM_END) {
                rc = RC_READERR;  // no progress: damaged data
                break;
            }
        }
        if (rc) break;
    }
    if (inflating) inflateEnd(&zs);
    if (!rc && ((inflating && zrc != Z_STREAM_END) || crc != info.crc)) rc = RC_READERR;
    return rc;
}

// The information and the whole name of the member the archive is positioned at (a name may be
// as long as the archive format allows: 65,535 bytes); false when they cannot be read.
bool memberinfo(unzFile uf, unz_file_info* info, std::string* name) {
    if (unzGetCurrentFileInfo(uf, info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    std::vector<char> buf(static_cast<size_t>(info->size_filename) + 1, '\0');
    if (unzGetCurrentFileInfo(uf, info, buf.data(), static_cast<uLong>(buf.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    name->assign(buf.data(), static_cast<size_t>(info->size_filename));
    return true;
}

// A member name as shown in messages: control characters as "?", a very long one cut.
std::string shownname(const std::string& name) {
    std::string s;
    for (char c : name) {
        if (s.size() >= 200) return s + "...";
        s += static_cast<unsigned char>(c) < 32 || c == 127 ? '?' : c;
    }
    return s;
}

// Why a member name cannot be unpacked as a path below the folder, or "" when it can: a NUL
// inside, a ".." element, a name longer than the system's path limit or an element longer than
// its name limit.
std::string badmembername(const std::string& name, std::vector<std::string>* parts) {
    if (name.find('\0') != std::string::npos) return "holds a NUL byte";
    if (!splitname(name, parts)) return "leads out of the folder";
    if (name.size() >= PATH_MAX) return "is longer than a path may be";
    for (const std::string& p : *parts)
        if (p.size() > NAME_MAX) return "has an element longer than a file name may be";
    return "";
}

// A member refused by name, its message written: unzip fails with 691 without a message of its
// own.
constexpr int REFUSED = -691;

// A member's name as it is written below the folder (its components joined by "/"), as the
// messages about the file show it.
std::string writtenname(const std::vector<std::string>& parts, bool folder) {
    std::string n;
    for (const std::string& p : parts) n += (n.empty() ? "" : "/") + p;
    return shownname(folder ? n + "/" : n);
}

// Extracts the member the archive is positioned at; 0 or a code. The file is written under a
// temporary name in its folder and renamed when complete: a failure (a damaged member, a wrong
// check value, a full disk) removes it and leaves any file of that name as it was.
int do_extract_currentfile(unzFile uf, const KvZipfile& job, bool quiet) {
    unz_file_info info;
    std::string name;
    if (!memberinfo(uf, &info, &name)) {
        if (!quiet) {
            msg(3, "error getting file information\n");
            fierr(RC_FILENOTFOUND, shownname(name).c_str());
        }
        return RC_FILENOTFOUND;
    }
    std::vector<std::string> parts;
    const bool folder = !name.empty() && (name.back() == '/' || name.back() == '\\');
    const std::string why = badmembername(name, &parts);
    if (!why.empty()) {
        if (!quiet) msg(3, "    member " + shownname(name) + " " + why + "; not unpacked\n");
        return REFUSED;
    }
    if (parts.empty() && !folder) {
        if (!quiet) fierr(RC_FILEOPEN, shownname(name).c_str());
        return RC_FILEOPEN;
    }
    // Below here the member is named as it is written: below the folder, with "/" between the
    // elements (a name from the root loses its leading separators).
    const std::string shown = writtenname(parts, folder);
    // A folder on the way that is a link is not followed.
    const auto throughlink = [&quiet, &shown] {
        if (!quiet) msg(3, "    member " + shown + " would be written through a link; not unpacked\n");
        return REFUSED;
    };
    if (folder) {
        const int d = openfolders(parts, parts.size());
        if (d < 0) {
            if (errno == ELOOP) return throughlink();
            if (!quiet) fierr(RC_FILEOPEN, shown.c_str());
            return RC_FILEOPEN;
        }
        ::close(d);
        return 0;
    }
    // Only stored and deflated members are unpacked: the library would hand out the raw bytes
    // of any other method as if they were the file.
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
        if (!quiet) {
            msg(3, "    error unzipping file: " + shown + "\n");
            msg(3, "    compression method " + std::to_string(info.compression_method) +
                       " not supported; only stored and deflated members can be unpacked\n");
        }
        return RC_BADFORMAT;
    }
    const bool encrypted = (info.flag & 1) != 0;
    int orc = encrypted ? (job.password ? unzOpenCurrentFile3(uf, nullptr, nullptr, 1, nullptr) : UNZ_PARAMERROR)
                        : unzOpenCurrentFile(uf);
    zipcryptdf keys(job.password.value_or(""));
    if (orc == UNZ_OK && encrypted && checkheader(uf, info, &keys)) {
        unzCloseCurrentFile(uf);
        orc = UNZ_BADZIPFILE;
    }
    if (orc != UNZ_OK) {
        if (!quiet) {
            msg(3, "    error unzipping file: " + shown + "\n");
            if (job.password) msg(3, "    password may be incorrect\n");
            fierr(RC_FILEOPEN, "");  // "file could not be opened": error() itself writes nothing for it
        }
        return RC_FILEOPEN;
    }
    fdguard dir(openfolders(parts, parts.size() - 1));
    if (!dir.open() && errno == ELOOP) {
        unzCloseCurrentFile(uf);
        return throughlink();
    }
    const std::string& leaf = parts.back();
    // What stands at the leaf, a link itself rather than what it points to: the leaf opened as a
    // path only, never followed, and its status read from that descriptor.
    struct stat st;
    bool there = false;
    if (dir.open()) {
        fdguard leaffd(::openat(dir.get(), leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        there = leaffd.open() && ::fstat(leaffd.get(), &st) == 0;
    }
    // Anything already there, a link included (never followed), is kept.
    if (!job.overwrite && there) {
        if (!quiet) msg(1, "    can't overwrite \"" + shown + "\"; skipping\n");
        unzCloseCurrentFile(uf);
        return 0;
    }
    // The member is written beside the file it replaces (a link or a folder standing there is
    // refused) and takes its name once whole.
    if (there && S_ISLNK(st.st_mode)) {
        unzCloseCurrentFile(uf);
        return throughlink();
    }
    kvnewfiledf out;
    if (!dir.open() || (there && S_ISDIR(st.st_mode)) ||
        kv_createat(&out, dir.get(), leaf, KV_REPLACE | KV_NOMSG, shown.c_str())) {
        if (!quiet) fierr(RC_FILEOPEN, shown.c_str());
        unzCloseCurrentFile(uf);
        return RC_FILEOPEN;
    }
    if (!quiet) msg(1, "    inflating: " + shown + "\n");
    int werr = 0;
    auto write = [&out, &werr](const void* p, size_t n) {
        if (n == 0) return true;
        errno = 0;
        if (dorir_write(out.fd, p, n) == static_cast<long>(n)) return true;
        werr = errno ? errno : ENOSPC;
        return false;
    };
    int rc = 0;
    if (encrypted) {
        rc = readencrypted(uf, info, keys, write);
    } else {
        std::vector<char> buf(WORK);
        for (;;) {
            const int n = unzReadCurrentFile(uf, buf.data(), static_cast<unsigned>(buf.size()));
            if (n < 0) {
                rc = RC_READERR;
                break;
            }
            if (n == 0) break;
            if (!write(buf.data(), static_cast<size_t>(n))) {
                rc = RC_WRITEERR;
                break;
            }
        }
    }
    const std::time_t t = membertime(info);
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    ::futimens(out.fd, times);
    const int crc = unzCloseCurrentFile(uf);
    bool badcheck = false;
    if (!rc && crc != UNZ_OK) {
        rc = RC_READERR;
        badcheck = true;
    }
    if (!rc && kv_commit(&out)) {
        rc = RC_WRITEERR;
        werr = out.err;
    }
    if (!rc) return 0;
    kv_discard(&out);
    if (rc == RC_WRITEERR && (werr == ENOSPC || werr == EDQUOT || werr == EFBIG)) rc = RC_DISKFULL;
    if (!quiet) {
        if (badcheck)
            msg(3, "    " + shown + ": data do not match the member's check value (CRC)\n");
        else if (rc == RC_DISKFULL)
            msg(3, "    " + shown + ": insufficient disk space\n");
        else
            fierr(rc, shown.c_str());
        if (rc == RC_READERR && job.password) msg(3, "error may be caused by incorrect password\n");
        msg(3, "    " + shown + " not unpacked\n");
    }
    return rc;
}

}  // namespace

int zipconfined(const char* archive) {
    unzFile uf = unzOpen(syspath(archive).c_str());
    if (!uf) return RC_FILENOTFOUND;
    int rc = 0;
    unz_global_info gi;
    if (unzGetGlobalInfo(uf, &gi) != UNZ_OK) {
        rc = RC_IO;
    } else if (gi.number_entry > 0) {
        int step = unzGoToFirstFile(uf);
        for (uLong i = 0; i < gi.number_entry && rc == 0; i++) {
            unz_file_info info;
            std::string name;
            std::vector<std::string> parts;
            if (step != UNZ_OK || !memberinfo(uf, &info, &name)) {
                rc = RC_IO;
                break;
            }
            const unsigned mode = static_cast<unsigned>(info.external_fa >> 16);
            if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':') ||
                !badmembername(name, &parts).empty() || (mode & S_IFMT) == S_IFLNK)
                rc = RC_IO;
            if (i + 1 < gi.number_entry) step = unzGoToNextFile(uf);
        }
    }
    unzClose(uf);
    return rc;
}

int unzip(KvZipfile* job, const char* member, bool quiet) {
    if (!job) return RC_SYSLIMIT;
    unzFile uf = unzOpen(syspath(job->name).c_str());
    if (!uf && !job->name.ends_with(".zip")) uf = unzOpen(syspath(job->name + ".zip").c_str());
    if (!uf) {
        if (!quiet) {
            msg(3, "cannot open " + job->name + " or " + job->name + ".zip\n");
            errsay(RC_FILENOTFOUND);
        }
        return RC_FILENOTFOUND;
    }
    int rc = 0;
    if (member) {
        if (unzLocateFile(uf, member, 2) != UNZ_OK) {
            if (!quiet) msg(3, std::string("file ") + member + " was not found in the zip file\n");
            rc = RC_IO;
        } else {
            rc = do_extract_currentfile(uf, *job, quiet);
        }
    } else {
        unz_global_info gi;
        if (unzGetGlobalInfo(uf, &gi) != UNZ_OK) {
            rc = RC_IO;
        } else if (gi.number_entry > 0 && unzGoToFirstFile(uf) == UNZ_OK) {
            for (uLong i = 0; i < gi.number_entry; i++) {
                if (pollbreak()) {
                    rc = stopflag;
                    break;
                }
                if ((rc = do_extract_currentfile(uf, *job, quiet))) break;
                if (i + 1 < gi.number_entry && unzGoToNextFile(uf) != UNZ_OK) break;
            }
        }
    }
    unzClose(uf);
    if (rc == 0 || rc == 1) return rc;
    if (rc == RC_BADFORMAT) return rc;  // a member this system cannot unpack (told by name)
    if (rc == REFUSED) return RC_IO;    // a member refused by name
    return quiet ? 691 : error(RC_IO);
}

}  // namespace dorir
