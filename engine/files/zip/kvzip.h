// Zip archives: the job record of one zip or unzip, packing files and folders into a new archive
// (deflated at a level, optionally with the zip format's traditional password protection) and
// unpacking every member, or one, below the working directory. Archives are read and written
// through minizip; the traditional encryption is done here, around minizip's raw member
// input and output. Unpacking never writes outside the working directory: member names with a
// ".." component are refused, leading separators are dropped, and no symbolic link is
// followed on the way to a member's file.
#pragma once
#include <deque>
#include <optional>
#include <string>

#include "engine/base/base.h"

namespace dorir {

// The job of one zipfile or unzipfile command (or of the update code's unzip).
struct KvZipfile {
    std::string name;                     // the archive
    std::optional<std::string> password;  // absent when none was given
    int overwrite = 1;                    // 1 overwrite existing files (unzip) or archive (zip)
    u32 level = 6;                        // 0 stored, 1-9 deflate at that level
    std::deque<std::string> files;        // paths to add; each new one goes to the front
};

// Setters; 1000 for an absent record or text.
int setKvZipfileName(KvZipfile* job, const char* name);
int setPassword(KvZipfile* job, const char* password);
void setOverwrite(KvZipfile* job, int overwrite);       // 1 for any positive value, else 0
void setCompressionLevel(KvZipfile* job, u32 level);    // a level of 10 or more becomes 6
int addFileToKvZipfile(KvZipfile* job, const char* path);

// Adds a file, or every file below a folder (sorted by name within each folder; a folder that
// is already being walked, reached again through a link, is not entered again); 601 for a path
// that is neither, 909 when memory runs out.
int addEntryToKvZipfile(KvZipfile* job, const char* path);

// Writes the archive of a job: one member per file in list order. 0, 691 when the archive
// cannot be created (reported by error unless quiet), 909. Problems with single files are
// reported and do not fail the job.
int zip(KvZipfile* job, bool quiet);
// Extracts every member (member null) or the named one (case ignored) below the working
// directory. 0, 1000 for an absent job, 601 when the archive cannot be opened, 691 when any
// member failed (each reported by error unless quiet).
int unzip(KvZipfile* job, const char* member, bool quiet);

// Checks an archive before it is unpacked where nothing may land outside the folder: 0 when
// every member name is relative (no leading separator, no drive) with no ".." element and no
// member is a symbolic link; 691 otherwise; 601 when the archive cannot be opened.
int zipconfined(const char* archive);

// 1 when path is a folder / not a folder, 0 otherwise, -1 when it cannot be examined.
int isFile(const char* path);
int isDirectory(const char* path);

// The zip format's traditional encryption: the three keys and their update, in the form the
// format defines (a stream cipher keyed by the password, with a 12-byte header whose last byte
// checks the password).
struct zipcryptdf {
    u32 k0 = 0x12345678, k1 = 0x23456789, k2 = 0x34567890;
    explicit zipcryptdf(const std::string& password);
    unsigned char encrypt(unsigned char c);
    unsigned char decrypt(unsigned char c);
private:
    unsigned char stream() const;
    void update(unsigned char c);
};

}  // namespace dorir
