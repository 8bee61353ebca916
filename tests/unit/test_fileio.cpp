// The file layer: opening by the flag bits, URLs through a fake HTTP client, the chunked
// reads, copying files and URLs, directories, and the handle buffer of the file command.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/loopstate.h"
#include "engine/files/fhandle.h"
#include "engine/files/fileio.h"
#include "engine/files/kvcopy.h"
#include "engine/files/kvdir.h"
#include "files.h"
#include "harness.h"

using namespace dorir;

namespace {

std::string path(const std::string& name) { return testkit::scratchdir() + "/" + name; }

std::string slurp(const std::string& p) { return testkit::readfile(p); }
bool exists(const std::string& p) { return testkit::pathexists(p); }

// A stand-in HTTP client that records its requests and answers with a fixed body or error.
struct fakeweb {
    static int calls;
    static std::string lastpath;
    static int lastport;
    static int answer;  // web error returned; 0 writes the body
    static int get(const char*, const char*, int port, const char* p, int fd, int) {
        calls++;
        lastpath = p;
        lastport = port;
        if (answer) return answer;
        return ::write(fd, "body\n", 5) == 5 ? 0 : 9;
    }
    webclientdf saved;
    fakeweb() : saved(webclient) {
        calls = 0;
        answer = 0;
        webclient.get = get;
    }
    ~fakeweb() { webclient = saved; }
};
int fakeweb::calls = 0;
std::string fakeweb::lastpath;
int fakeweb::lastport = 0;
int fakeweb::answer = 0;

}  // namespace

TEST(FileLayer, WritingFlags) {
    testkit::boot();
    const std::string f = path("w.txt");
    ::unlink(f.c_str());
    int fd = kv_open(f.c_str(), KV_WRITE);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "old", 3), 3);
    kv_close(fd);
    // an existing file without replace: 602, untouched
    EXPECT_EQ(kv_open(f.c_str(), KV_WRITE | KV_NOMSG), -602);
    EXPECT_EQ(slurp(f), "old");
    // replace erases it first
    fd = kv_open(f.c_str(), KV_WRITE | KV_REPLACE);
    ASSERT_GE(fd, 0);
    kv_close(fd);
    EXPECT_EQ(slurp(f), "");
    // replace of a missing file prints the note unless quiet
    ::unlink(f.c_str());
    testkit::printed();
    fd = kv_open(f.c_str(), KV_WRITE | KV_REPLACE);
    kv_close(fd);
    EXPECT_TRUE(testkit::contains(testkit::printed(), "(note: file " + f + " not found)"));
    ::unlink(f.c_str());
    fd = kv_open(f.c_str(), KV_WRITE | KV_REPLACE | KV_NOMSG);
    kv_close(fd);
    EXPECT_TRUE(testkit::printed().empty());
    // appending, and a file readable by everyone whatever the mask
    fd = kv_open(f.c_str(), KV_APPEND);
    ASSERT_EQ(::write(fd, "more", 4), 4);
    kv_close(fd);
    EXPECT_EQ(slurp(f), "more");
    const std::string all = path("all.txt");
    ::unlink(all.c_str());
    mode_t old = ::umask(077);
    fd = kv_open(all.c_str(), KV_WRITE | KV_ALLREAD);
    ::umask(old);
    kv_close(fd);
    struct stat st;
    ASSERT_EQ(::stat(all.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0444, 0444u);
    // reading: a leading double quote is dropped; a directory is no file
    fd = kv_open(("\"" + f).c_str(), 0);
    EXPECT_GE(fd, 0);
    kv_close(fd);
    EXPECT_EQ(kv_open(testkit::scratchdir().c_str(), KV_NOMSG), -601);
    EXPECT_EQ(kv_open(path("missing.txt").c_str(), KV_NOMSG), -601);
}

TEST(FileLayer, ChunkedReads) {
    testkit::boot();
    const std::string f = path("c.bin");
    {
        std::ofstream out(f, std::ios::binary);
        out << std::string(20000, 'x');
    }
    int fd = kv_open(f.c_str(), 0);
    std::vector<char> buf(40000);
    EXPECT_EQ(dorir_read(fd, buf.data(), 40000), 20000);
    EXPECT_EQ(dorir_read(fd, buf.data(), 40000), 0);
    kv_close(fd);
    EXPECT_EQ(lkorvi_read(-1, buf.data(), 40000), -1);
}

TEST(FileLayer, Urls) {
    testkit::boot();
    struct casedf {
        const char* url;
        int flags;
        int rc;
    } cases[] = {
        {"http://host/f", KV_WRITE, 633},      {"http://host/f", KV_APPEND, 633},
        {"http://host/f", KV_NOURL, 632},      {"ftp://host/f", 0, 671},
        {"http://host:123456/f", 0, 670},      {"http://host:12a/f", 0, 670},
        {"http://host", 0, 0},                  {"http://host:8080/a/b", 0, 0},
    };
    fakeweb web;
    for (const casedf& c : cases) {
        int fd = kv_open(c.url, c.flags | KV_NOMSG);
        EXPECT_EQ(fd < 0 ? -fd : 0, c.rc) << c.url;
        if (fd >= 0) {
            char b[8] = {};
            EXPECT_EQ(dorir_read(fd, b, 5), 5);
            EXPECT_STREQ(b, "body\n");
            kv_close(fd);
        }
    }
    EXPECT_EQ(fakeweb::lastpath, "/a/b");
    EXPECT_EQ(fakeweb::lastport, 8080);
    // ten downloads open at once; an eleventh is refused
    std::vector<int> fds;
    for (int i = 0; i < 10; i++) fds.push_back(kv_open("http://host/f", KV_NOMSG));
    for (int fd : fds) EXPECT_GE(fd, 0);
    EXPECT_EQ(kv_open("http://host/f", KV_NOMSG), -681);
    for (int fd : fds) kv_close(fd);
    EXPECT_GE(kv_open("http://host/f", KV_NOMSG), 0);
    // the real client: nothing listens on port 1 of this machine
    webclient = web.saved;
    EXPECT_EQ(kv_open("http://127.0.0.1:1/f", KV_NOMSG), -677);
}

TEST(FileLayer, DownloadRetries) {
    testkit::boot();
    fakeweb web;
    fakeweb::answer = 7;
    const std::string to = path("dl.txt");
    EXPECT_EQ(kv_copyfile("http://other.host/f", to.c_str(), KV_NOMSG | KV_REPLACE), 691);
    EXPECT_EQ(fakeweb::calls, 1);
    fakeweb::calls = 0;
    EXPECT_EQ(kv_copyfile("http://archive.dorir.org/f", to.c_str(), KV_NOMSG | KV_REPLACE), 691);
    EXPECT_EQ(fakeweb::calls, 10);
    EXPECT_FALSE(exists(to));
}

TEST(FileLayer, Copying) {
    testkit::boot();
    const std::string from = path("from.txt"), to = path("to.txt");
    {
        std::ofstream out(from, std::ios::binary);
        out << std::string(5000, 'y');
    }
    ::unlink(to.c_str());
    EXPECT_EQ(kv_copyfile(from.c_str(), to.c_str(), 0), 0);
    EXPECT_EQ(slurp(to), slurp(from));
    EXPECT_EQ(kv_copyfile(from.c_str(), to.c_str(), KV_NOMSG), 602);
    EXPECT_EQ(kv_copyfile(from.c_str(), to.c_str(), KV_REPLACE | KV_NOMSG), 0);
    EXPECT_EQ(kv_copyfile(path("none.txt").c_str(), path("n2.txt").c_str(), KV_NOMSG), 601);
    // Break during the copy leaves no target
    ::unlink(to.c_str());
    stopflag = 1;
    EXPECT_EQ(kv_copyfile(from.c_str(), to.c_str(), 0), 1);
    stopflag = 0;
    EXPECT_FALSE(exists(to));
}

TEST(FileLayer, Directories) {
    testkit::boot();
    const std::string top = path("d1");
    std::filesystem::remove_all(top);  // what a run before this one in the process left
    EXPECT_EQ(kv_r_mkdir((top + "/a/b").c_str(), 0), 0);
    EXPECT_EQ(kv_r_mkdir((top + "/a/b").c_str(), 0), 1);
    EXPECT_EQ(kv_mkdir((top + "/c/").c_str(), 1), 0);
    EXPECT_EQ(kv_mkdir("", 0), 1);
    EXPECT_EQ(kv_mkdir("/", 0), 1);
    {
        std::ofstream out(top + "/file.txt");
        out << "x";
    }
    auto list = [&](int kind) {
        kvdirdf it;
        std::set<std::string> names;
        EXPECT_EQ(kv_dir_open(&it, top.c_str(), 0), 0);
        std::string e;
        while (kv_dir_next(&it, kind, &e) == 0) names.insert(e);
        kv_dir_close(&it);
        return names;
    };
    EXPECT_EQ(list(2), (std::set<std::string>{"a", "c"}));
    EXPECT_EQ(list(1), (std::set<std::string>{"file.txt"}));
    EXPECT_EQ(list(-1), (std::set<std::string>{"a", "c", "file.txt"}));
    EXPECT_EQ(kv_rmdir((top + "/a").c_str()), 1);
    EXPECT_EQ(kv_rmdir((top + "/a/b/").c_str()), 0);
    EXPECT_EQ(kv_rmdir((top + "/a").c_str()), 0);
    EXPECT_EQ(kv_rmdir("/"), 1);
}

TEST(FileHandle, BufferDirections) {
    testkit::boot();
    const std::string f = path("h.bin");
    ::unlink(f.c_str());
    fhandledf h{};
    h.fd = ::open(f.c_str(), O_RDWR | O_CREAT, 0600);
    h.mode = 3;
    h.type = 0;
    h.border = 2;
    char b[16] = {};
    // a binary request on a text handle is refused
    EXPECT_EQ(stfile_byteread(&h, b, 4, 1), -2);
    // writing "abc" leaves it waiting; the logical position counts it
    ASSERT_EQ(stfile_bufwrite(&h, "abc", 3), 0);
    EXPECT_EQ(stfile_pos(&h, 0, 1), 3);
    EXPECT_EQ(h.pos, 3);
    // reading after writing reads from the logical position (here: the end)
    EXPECT_EQ(stfile_byteread(&h, b, 4, 0), 0);
    EXPECT_EQ(stfile_pos(&h, 0, 0), 0);
    EXPECT_EQ(stfile_byteread(&h, b, 4, 0), 3);
    EXPECT_STREQ(b, "abc");
    // a write of more than the buffer goes through whole
    std::string big(1500, 'q');
    EXPECT_EQ(stfile_pos(&h, 0, 2), 3);
    ASSERT_EQ(stfile_bufwrite(&h, big.data(), static_cast<int>(big.size())), 0);
    ASSERT_EQ(bufflush(&h), 0);
    ::close(h.fd);
    EXPECT_EQ(slurp(f), "abc" + big);
    // a write-only handle refuses reads, a read-only one writes
    fhandledf w{};
    w.mode = 2;
    EXPECT_EQ(stfile_byteread(&w, b, 1, 0), -3);
    fhandledf r{};
    r.mode = 1;
    EXPECT_EQ(stfile_bufwrite(&r, "x", 1), 1);
}

TEST(FileHandle, TemporaryHandlesCloseWithTheirProgram) {
    testkit::boot();
    const std::string f = path("tmp.txt");
    // a program that opens a temporary-named handle and one with an ordinary name
    std::string body = "program define opens2\n tempname t\n file open `t' using " + f +
                       ", write replace\n file open keep using " + f + "2, write replace\nend\n";
    std::string dofile = testkit::writefile("opens.do", body);
    testkit::run("do " + dofile);
    testkit::run("opens2");
    std::vector<std::string> out = testkit::run("file query");
    EXPECT_TRUE(testkit::contains(out, "keep"));
    EXPECT_FALSE(testkit::contains(out, "__"));
    testkit::run("file close _all");
}
