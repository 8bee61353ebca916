// The HTTP client: HTTP/1.0 GET requests, one per connection, straight to the server or through
// the proxy of the settings, over libcurl's connection (plain or TLS). Our code writes the
// request lines and parses the status line, headers and body; every failure is a web error
// number, which rcofwc turns into a return code and its message.
//
// Web error numbers: 1 Break, 2 host not found, 3 no socket, 4 connection failed, 5 send
// failed, 6 early end, 7 read failed, 8 line too long, 9 local write failed, 10 unexpected
// status, 11-13 URL faults (file layer), 16 non-blocking refused, 18 proxy connection failed,
// 19 send to proxy failed, 20 proxy host not found, 21 time-out, 301/302 redirection, 400,
// 401, 404, 500 the server's refusals.
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

// ---- proxy and time-out settings ------------------------------------------------------------
extern u8 usehttpproxy;         // send every request to the proxy
extern u8 usehttpproxyauth;     // add Proxy-Authorization to requests through the proxy
extern char httpproxyhost[499]; // proxy host name
extern int httpproxyport;       // proxy port
extern char httpproxyuser[499]; // proxy user name
extern char httpproxypw[499];   // proxy password, in clear in memory only
extern int hosttimeout;         // longest wait for a connection, seconds (timeout1)
extern int readtimeout;         // longest wait of one send or read, seconds (timeout2)

// Store text (cut to 498 characters; the whole old field cleared first) in a proxy field.
void sethttpproxyhost(const char* text);
void sethttpproxyport(int n);
void sethttpproxyuser(const char* text);
void sethttpproxypw(const char* text);
// The terminal program's start: no proxy, no host, user or password, port 80.
void inithttpproxy();

// ---- the download record ---------------------------------------------------------------------
struct webconn;  // the open connection (libcurl's handle)

struct webdldf {
    int outfd;              // open local file that receives the body; -1 when none
    int port;               // server port
    int pos;                // index in inbuf of the last byte handed out
    int fill;               // valid bytes in inbuf
    int lastch;             // last character handed out by the line reader
    u8 eos;                 // a read returned end, error, time-out or Break
    u8 credflag;            // the request carries Authorization with credentials
    std::string path;       // request target beginning with "/"
    std::string host;       // server host name
    std::string credentials;  // "user:password" for server authentication
    std::string scheme;     // lower-case scheme: "http" or "https"
    char inbuf[1024];       // raw bytes read from the connection
    webconn* conn;          // the connection while a fetch runs
};
extern webdldf web;
extern std::string weberrtxt;  // the redirection target named by the server ("" when none)

// Resets a record: no output file, port 80, everything else empty. 0.
int initwebdownload(webdldf& r);
// The Base64 encoding (RFC 4648, with "=" padding, no line breaks) of text's bytes.
std::string uucodeit(const std::string& text);
// The User-Agent request line, with its CR LF.
std::string GetPlatformUserAgent();
// One whole GET for the record; 0 or a web error number. report asks for connection traces.
int syswebget(webdldf& r, int report);
// A web error number as a return code, with its message unless quiet; name is the URL.
int rcofwc(int err, const char* name, int quiet);
// Forgets the cached host look-up.
void forgethost();

}  // namespace dorir
