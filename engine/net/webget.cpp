// The HTTP client over libcurl: the proxy settings, the host look-up cache, the connection
// (curl connects, through the proxy's tunnel for https, and checks certificates and host
// names), our request lines, the status line and headers read one character at a time through
// a 1024-byte buffer, and the body streamed to the output file. The waits poll the socket in
// short slices so that Break ends a transfer at once and the time-outs of the settings hold.
#include "engine/net/webget.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/errors.h"
#include "engine/base/guards.h"
#include "engine/base/loopstate.h"
#include "engine/base/platform.h"
#include "engine/base/reset.h"
#include "engine/base/strutil.h"
#include "engine/files/fileio.h"
#include "engine/files/kvcopy.h"
#include "engine/output/spout.h"

namespace dorir {

// ---- settings ----------------------------------------------------------------------------------

u8 usehttpproxy = 0;
u8 usehttpproxyauth = 0;
char httpproxyhost[499];
int httpproxyport = 8080;
char httpproxyuser[499];
char httpproxypw[499];
int hosttimeout = 120;
int readtimeout = 300;

static void setproxyfield(char (&field)[499], const char* text) {
    std::memset(field, 0, sizeof field);
    copyz(field, sizeof field, text ? text : "");
}
void sethttpproxyhost(const char* text) { setproxyfield(httpproxyhost, text); }
void sethttpproxyport(int n) { httpproxyport = n; }
void sethttpproxyuser(const char* text) { setproxyfield(httpproxyuser, text); }
void sethttpproxypw(const char* text) { setproxyfield(httpproxypw, text); }

void inithttpproxy() {
    usehttpproxy = 0;
    usehttpproxyauth = 0;
    httpproxyhost[0] = httpproxyuser[0] = 0;
    std::memset(httpproxypw, 0, sizeof httpproxypw);
    httpproxyport = 80;
}

// ---- state ---------------------------------------------------------------------------------------

webdldf web;
std::string weberrtxt;

namespace {

std::string cached_hostname;  // the name last looked up with success
in_addr node{};               // its first IPv4 address
int reuse = 0;                // fetches that reused it since the look-up

}  // namespace

void forgethost() {
    cached_hostname.clear();
    reuse = 0;
}

// The connection: libcurl's handle, the socket it opened, and the name-to-address entry it was
// told to use. Closed by closeconn.
struct webconn {
    CURL* curl = nullptr;
    curl_slist* resolve = nullptr;
    curl_socket_t sock = CURL_SOCKET_BAD;
};

namespace {

void closeconn(webdldf& r) {
    if (!r.conn) return;
    if (r.conn->curl) curl_easy_cleanup(r.conn->curl);
    curl_slist_free_all(r.conn->resolve);
    delete r.conn;
    r.conn = nullptr;
}

void releaseall() {
    closeconn(web);
    std::memset(httpproxypw, 0, sizeof httpproxypw);
}

}  // namespace

static const resetter reset_here({usehttpproxy, usehttpproxyauth, httpproxyhost, httpproxyport, httpproxyuser,
                                  httpproxypw, hosttimeout, readtimeout, cached_hostname, node, reuse, weberrtxt, web},
                                 releaseall);

int initwebdownload(webdldf& r) {
    closeconn(r);
    r.outfd = -1;
    r.port = 80;
    r.pos = r.fill = r.lastch = 0;
    r.eos = r.credflag = 0;
    r.path.clear();
    r.host.clear();
    r.credentials.clear();
    r.scheme.clear();
    r.inbuf[0] = 0;
    return 0;
}

std::string uucodeit(const std::string& text) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    for (; i + 2 < n; i += 3) {
        unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    if (i < n) {
        unsigned v = p[i] << 16;
        if (i + 1 < n) v |= p[i + 1] << 8;
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < n ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string GetPlatformUserAgent() {
    char buf[200];
    std::snprintf(buf, sizeof buf, "User-Agent: %s %d.%d (%s%s.%d.%d.%s) on %s\r\n", "Dorir/WX", 10, 1, "8", "22", 10,
                  1, "559", dorir_console ? "OS X X86-64" : "Macintosh 64-bit");
    return buf;
}

namespace {

// ---- traces ------------------------------------------------------------------------------------

void trace(const char* text) {
    if (!dorir_debug) return;
    keep<u8> lev(c_outlev, LEV_ERROR);
    spout21(text);
}

void tracef(const char* fmt, int n) {
    if (!dorir_debug) return;
    char b[120];
    std::snprintf(b, sizeof b, "%s returned %d\n", fmt, n);
    trace(b);
}

// ---- waiting -----------------------------------------------------------------------------------

using steady = std::chrono::steady_clock;

long elapsedms(steady::time_point since) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - since).count());
}

// Waits until the socket is ready for events, in slices of 50 ms that test Break and pump
// events; 0 ready, -2 Break, -3 past limit seconds since start, -1 failure.
int waitsock(curl_socket_t s, short events, steady::time_point start, int limit) {
    for (;;) {
        if (stopflag) return -2;
        if (elapsedms(start) >= 1000L * limit) return -3;
        pollfd p{s, events, 0};
        int n = ::poll(&p, 1, 50);
        if (n > 0) return 0;
        if (n < 0 && errno != EINTR) return -1;
        if (!dorir_console && ++poll_counter >= poll_rate) search_event();
    }
}

// Sends all of data: the count sent, -1 failed, -2 Break, -3 time-out.
long NBSend(webconn* c, const char* data, size_t len) {
    const auto start = steady::now();
    size_t done = 0;
    while (done < len) {
        size_t n = 0;
        CURLcode rc = curl_easy_send(c->curl, data + done, len - done, &n);
        if (rc == CURLE_OK) {
            done += n;
            continue;
        }
        if (rc != CURLE_AGAIN) {
            tracef("send: SOCKET_ERROR:", static_cast<int>(rc));
            return -1;
        }
        if (int w = waitsock(c->sock, POLLOUT, start, readtimeout)) return w;
    }
    return static_cast<long>(done);
}

// Reads up to size bytes: the count (0 at the end of the stream), -1 failed, -2 Break,
// -3 time-out (counted from the start of this call).
long NBRead(webconn* c, char* buf, size_t size) {
    const auto start = steady::now();
    for (;;) {
        if (stopflag) return -2;
        size_t n = 0;
        CURLcode rc = curl_easy_recv(c->curl, buf, size, &n);
        if (rc == CURLE_OK) return static_cast<long>(n);
        if (rc != CURLE_AGAIN) {
            tracef("read: SOCKET_ERROR:", static_cast<int>(rc));
            return -1;
        }
        if (int w = waitsock(c->sock, POLLIN, start, readtimeout)) return w;
    }
}

// ---- connecting --------------------------------------------------------------------------------

int progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    if (!dorir_console && ++poll_counter >= poll_rate) search_event();
    return stopflag ? 1 : 0;
}

size_t discard(char*, size_t size, size_t n, void*) { return size * n; }

// Opens the connection to addr:port (the server, or the proxy for plain http through it; for
// https through the proxy, a tunnel to the server). 0 or a web error number.
int establishconnection(webdldf& r, const char* connhost, int connport, const in_addr& addr, int report) {
    if (seriousweberror) return seriousweberror;
    entertain("opening connection (local)...");
    const bool viaproxy = usehttpproxy != 0;
    const bool tunnel = viaproxy && r.scheme == "https";
    r.conn = new webconn;
    CURL* c = r.conn->curl = curl_easy_init();
    if (!c) return seriousweberror = 3;
    char ip[INET_ADDRSTRLEN];
    ::inet_ntop(AF_INET, &addr, ip, sizeof ip);
    char entry[600];
    std::snprintf(entry, sizeof entry, "%s:%d:%s", connhost, connport, ip);
    r.conn->resolve = curl_slist_append(nullptr, entry);
    std::string url;
    if (tunnel) {
        url = "https://" + r.host + ":" + std::to_string(r.port) + "/";
        std::string proxy = std::string("http://") + connhost + ":" + std::to_string(connport);
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
        curl_easy_setopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
        if (usehttpproxyauth) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, httpproxyuser);
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, httpproxypw);
            curl_easy_setopt(c, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        }
    } else {
        url = (viaproxy ? std::string("http") : r.scheme) + "://" + connhost + ":" + std::to_string(connport) + "/";
        curl_easy_setopt(c, CURLOPT_PROXY, "");  // the environment's proxies are never used
    }
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_RESOLVE, r.conn->resolve);
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(hosttimeout));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(c, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const char* ca = std::getenv("CURL_CA_BUNDLE")) curl_easy_setopt(c, CURLOPT_CAINFO, ca);
    entertain("contacting host...");
    CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK && curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &r.conn->sock) != CURLE_OK) rc = CURLE_RECV_ERROR;
    if (rc != CURLE_OK) {
        if (report || dorir_debug) tracef("connect: SOCKET_ERROR:", static_cast<int>(rc));
        closeconn(r);
        if (rc == CURLE_OPERATION_TIMEDOUT) return seriousweberror = 21;
        if (rc == CURLE_ABORTED_BY_CALLBACK) return seriousweberror = 1;
        if (rc == CURLE_OUT_OF_MEMORY) return seriousweberror = 3;
        if (rc == CURLE_COULDNT_RESOLVE_PROXY) return seriousweberror = 20;
        if (rc == CURLE_COULDNT_RESOLVE_HOST && !tunnel) return seriousweberror = 2;
        return seriousweberror = viaproxy && (rc == CURLE_COULDNT_CONNECT || !tunnel) ? 18 : 4;
    }
    return 0;
}

int sendtoserver(webdldf& r, const std::string& text) {
    if (seriousweberror) return seriousweberror;
    long n = NBSend(r.conn, text.data(), text.size());
    if (n == static_cast<long>(text.size())) return 0;
    if (dorir_debug) tracef("send failed with", static_cast<int>(n));
    const bool proxy = usehttpproxy && r.scheme != "https";
    return seriousweberror = n == -3 ? 21 : n == -2 ? 1 : proxy ? 19 : 5;
}

// The request: its lines, each sent by itself. Through the proxy (plain http) the request line
// names the whole address and the proxy lines follow; inside a tunnel (https) the request is
// the straight one and the proxy's credentials went only to the proxy.
int makerequest(webdldf& r) {
    if (seriousweberror) return seriousweberror;
    entertain("requesting link...");
    const bool proxy = usehttpproxy && r.scheme != "https";
    std::string line = proxy ? "GET http://" + r.host + ":" + std::to_string(r.port) + r.path : "GET " + r.path;
    line += " HTTP/1.0\r\n";
    if (r.credflag) line += "Authorization: Basic " + uucodeit(r.credentials) + "\r\n";
    trace("send 1:\n");
    sendtoserver(r, line);
    if (proxy && usehttpproxyauth) {
        trace("send proxyauth:\n");
        std::string up = std::string(httpproxyuser) + ":" + httpproxypw;
        std::string auth = "Proxy-Authorization: Basic " + uucodeit(up) + "\r\n";
        sendtoserver(r, auth);
        std::fill(up.begin(), up.end(), '\0');
        std::fill(auth.begin(), auth.end(), '\0');
    }
    trace("send 2:\n");
    sendtoserver(r, proxy ? "Proxy-Connection: Keep-Alive\r\n" : "Connection: Keep-Alive\r\n");
    trace("send 3:\n");
    sendtoserver(r, GetPlatformUserAgent());
    trace("send 4:\n");
    sendtoserver(r, "Host: " + r.host + ":" + std::to_string(r.port) + "\r\n");
    trace("send 5:\n");
    sendtoserver(r, "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n");
    trace("send 6:\n");
    sendtoserver(r, "\r\n");
    trace("sends complete:\n");
    return seriousweberror;
}

// ---- reading the answer --------------------------------------------------------------------

constexpr int END_STREAM = 1000, END_ERROR = 1001, END_BREAK = 1002, END_TIMEOUT = 1003;

int getactualchar(webdldf& r) {
    if (r.eos) return END_STREAM;
    if (++r.pos < r.fill) return static_cast<unsigned char>(r.inbuf[r.pos]);
    long n = NBRead(r.conn, r.inbuf, sizeof r.inbuf);
    if (n <= 0) {
        r.eos = 1;
        r.fill = 0;
        r.pos = 0;
        return n == -3 ? END_TIMEOUT : n == -2 ? END_BREAK : n == 0 ? END_STREAM : END_ERROR;
    }
    r.fill = static_cast<int>(n);
    r.pos = 0;
    return static_cast<unsigned char>(r.inbuf[0]);
}

int getmappedchar(webdldf& r) {
    int c = getactualchar(r);
    if (c != '\r') return c;
    int d = getactualchar(r);
    if (d != '\n' && d < 256) r.pos--;  // given back
    return '\n';
}

int getnextchar(webdldf& r) { return r.lastch = getmappedchar(r); }

// One line ending in a newline into out; at most size - 2 characters, newline included.
int readline(webdldf& r, std::string& out, int size) {
    if (seriousweberror) return seriousweberror;
    out.clear();
    for (;;) {
        int c = getnextchar(r);
        if (c >= 256) return seriousweberror = c == END_BREAK ? 1 : c == END_TIMEOUT ? 21 : c == END_STREAM ? 6 : 7;
        if (static_cast<int>(out.size()) >= size - 2) return seriousweberror = 8;
        out += static_cast<char>(c);
        if (c == '\n') return 0;
    }
}

bool headeris(const std::string& line, const char* name, std::string* value) {
    const size_t n = std::strlen(name);
    if (line.size() <= n || line[n] != ':') return false;
    for (size_t i = 0; i < n; i++)
        if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
    size_t b = n + 1;
    while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) b++;
    size_t e = line.size();
    while (e > b && (line[e - 1] == '\n' || line[e - 1] == '\r' || line[e - 1] == ' ' || line[e - 1] == '\t')) e--;
    *value = line.substr(b, e - b);
    return true;
}

// The status line "HTTP/x.y NNN[ reason]": 0 success (2xx), 301 or 302 for the redirections
// (308 reports as 301; 303 and 307 as 302), the refusals 400, 401, 404, 500, else 10. A code
// without its reason phrase is read too, and a code that is neither success nor one of these is
// no success: either would otherwise save the server's error page as the file asked for.
int statusof(const std::string& line) {
    if (line.compare(0, 5, "HTTP/") != 0) return 10;
    size_t sp = line.find(' ');
    if (sp == std::string::npos || line.find_first_of("\r\n") < sp) return 10;
    const char* p = line.c_str() + sp + 1;
    for (int i = 0; i < 3; i++)
        if (p[i] < '0' || p[i] > '9') return 10;
    if (p[3] != ' ' && p[3] != '\n' && p[3] != '\r' && p[3] != 0) return 10;
    int code = (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
    if (code >= 200 && code <= 299) return 0;
    if (code == 301 || code == 308) return 301;
    if (code == 302 || code == 303 || code == 307) return 302;
    if (code == 401 || code == 404) return code;
    if (code >= 400 && code <= 499) return 400;
    if (code >= 500 && code <= 599) return 500;
    return 10;
}

bool writeall(int fd, const char* p, long n) { return n <= 0 || dorir_write(fd, p, static_cast<size_t>(n)) == n; }

int downloadfile(webdldf& r) {
    if (seriousweberror) return seriousweberror;
    entertain("receiving...");
    std::string line;
    if (int e = readline(r, line, 2048)) {
        tracef("readline", e);
        return e;
    }
    const int status = statusof(line);
    if (status && status != 301 && status != 302) return status == 404 ? status : seriousweberror = status;
    const bool redirect = status != 0;
    long long length = 0;
    bool known = false;
    for (;;) {
        if (stopflag) return stopflag;
        if (int e = readline(r, line, 2048)) {
            tracef("readline", e);
            return e;
        }
        if (line[0] == '\n') break;  // a CR was mapped to a newline
        std::string v;
        if (redirect) {
            // The target is kept as the server wrote it (a URL's path is case-sensitive).
            if (headeris(line, "location", &v)) {
                weberrtxt = v.substr(0, 499);
                return seriousweberror = status;
            }
        } else if (headeris(line, "content-length", &v)) {
            size_t i = 0;
            long long n = 0;
            while (i < v.size() && i < 18 && v[i] >= '0' && v[i] <= '9') n = n * 10 + (v[i++] - '0');
            known = i > 0 && i == v.size();
            length = known ? n : 0;
        }
    }
    if (redirect) {
        weberrtxt.clear();
        return seriousweberror = status;
    }
    r.pos++;  // the first byte of the body
    long long received = 0;
    int lastpct = -1;
    if (length > 0) entertainbegin("Percent complete: 0");
    // A limited fetch (webmaxbytes) keeps what came up to the limit and ends there.
    const long long limit = webmaxbytes > 0 ? webmaxbytes : -1;
    auto capped = [&](long n) { return limit >= 0 && received + n >= limit ? static_cast<long>(limit - received) : n; };
    if (r.pos < r.fill) {
        long n = capped(r.fill - r.pos);
        if (!writeall(r.outfd, r.inbuf + r.pos, n)) return seriousweberror = 9;
        received += n;
        r.pos = r.fill;
    }
    std::vector<char> block(65536);
    long last = 1;
    while (!((length > 0 || known) && received == length) && received != limit) {
        if (r.eos) {
            last = 0;
            break;
        }
        last = NBRead(r.conn, block.data(), block.size());
        if (last <= 0) break;
        if (!dorir_console && ++poll_counter >= poll_rate) search_event();
        if (stopflag) {
            entertainend();
            return stopflag;
        }
        last = capped(last);
        received += last;
        if (length > 0) {
            int pct = static_cast<int>(1000 * received / length / 25);
            if (pct > 40) pct = 40;
            if (pct != lastpct && dorir_console) entertaincont(pct > 0 && pct % 4 == 0 ? std::to_string(pct * 10 / 4).c_str() : ".");
            lastpct = pct;
        }
        if (!writeall(r.outfd, block.data(), last)) {
            entertainend();
            return seriousweberror = 9;
        }
    }
    if (last == -2) return 1;
    if (last == -1) return seriousweberror = 7;
    if (last == -3) return seriousweberror = 21;
    if (length > 0) {
        entertaincont("...done");
        entertainend();
        if (received < length && received != limit) return seriousweberror = 6;
    } else {
        entertain("done");
    }
    return 0;
}

// The address of host: the cached one for the next 21 fetches after a look-up, else a new
// look-up. 0, or 1 when the name does not resolve.
int lookup(const char* host, in_addr* out) {
    if (cached_hostname == host && !cached_hostname.empty() && reuse <= 20) {
        reuse++;
        *out = node;
        return 0;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    int e = ::getaddrinfo(host, nullptr, &hints, &res);
    if (e != 0 || !res) {
        forgethost();
        if (dorir_debug) {
            char b[80];
            std::snprintf(b, sizeof b, "gethostbyname: error %d\n", e);
            trace(b);
        }
        return 1;
    }
    node = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
    ::freeaddrinfo(res);
    cached_hostname = host;
    reuse = 0;
    *out = node;
    return 0;
}

}  // namespace

int syswebget(webdldf& r, int report) {
    static const bool curlready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!curlready) return 3;
    entertain("looking up host...");
    const bool viaproxy = usehttpproxy != 0;
    const char* host = viaproxy ? httpproxyhost : r.host.c_str();
    const int port = viaproxy ? httpproxyport : r.port;
    if (viaproxy && !*httpproxyhost) {
        entertain(nullptr);
        return 20;
    }
    in_addr addr{};
    if (lookup(host, &addr)) {
        entertain(nullptr);
        return viaproxy ? 20 : 2;
    }
    int e = establishconnection(r, host, port, addr, report);
    if (!e) e = makerequest(r);
    if (!e) e = downloadfile(r);
    closeconn(r);
    entertain(nullptr);
    return e;
}

int rcofwc(int err, const char* name, int quiet) {
    if (err <= 0) return -err;
    struct codedf {
        int err, rc;
    };
    static const codedf table[] = {{1, 1},     {2, 631},   {3, 678},   {4, 677},   {5, 676},   {6, 612},  {7, 691},
                                   {8, 691},   {9, 699},   {10, 674},  {11, 671},  {12, 670},  {13, 669}, {14, 668},
                                   {15, 667},  {16, 665},  {18, 663},  {19, 662},  {20, 660},  {21, 2},   {301, 601},
                                   {302, 601}, {400, 672}, {401, 673}, {404, 601}, {500, 675}};
    int rc = 679;
    for (const codedf& c : table)
        if (c.err == err) rc = c.rc;
    if (err == 404 && usehttpproxy) rc = 661;
    if (quiet) return rc;
    keep<u8> lev(c_outlev, LEV_ERROR);
    if (err == 9) {
        fierr(RC_DISKFULL, nullptr);
    } else if (err == 404) {
        fierr(rc, name);
    } else if (err == 8) {
        spout21("line too long from server\n");
    } else if (err == 301 || err == 302) {
        std::string s = std::string("file") + (name && *name ? std::string(" ") + name : "") + " not found\n";
        s += std::string("server says file ") + (err == 301 ? "permanently" : "temporarily") + " redirected ";
        s += weberrtxt.empty() ? "but did not give new location" : "to " + weberrtxt;
        s += "\n";
        spout21(s.c_str());
    } else if (rc == 679) {
        char b[40];
        std::snprintf(b, sizeof b, "web error %d\n", err);
        spout21(b);
    } else if (rc != 1) {
        errsay(rc);
    }
    return rc;
}

// ---- the file layer's client ---------------------------------------------------------------

namespace {

int webclient_get(const char* scheme, const char* host, int port, const char* path, int fd, int loud) {
    initwebdownload(web);
    web.scheme = scheme;
    web.host = host;
    web.port = port;
    web.path = path;
    web.outfd = fd;
    return syswebget(web, loud);
}

}  // namespace

void install_webget() {
    webclient.get = webclient_get;
    webclient.rcofwc = rcofwc;
}

}  // namespace dorir
