// The two read-only phrase tables the engine prints by number: the packed message list (the
// error printers' texts) and the string table (headers, notes and messages of commands).
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace dorir {

// Copies message n into dst (cut to fit) and returns dst. Numbers of 72 or more give message
// 72, numbers of 0 or less message 0. Every message fits in 88 bytes.
char* loadmsg(std::span<char> dst, int n);
// Message n with its conversions filled in order from args: "%s" takes the next text as it
// is, "%d" the next text as well (the caller writes the number); other text is copied.
std::string fillmsg(int n, std::initializer_list<std::string_view> args);
// Copies entry i (0-104) of the string table into dst (cut to fit) and returns dst; every entry
// but 0 fits in 88 bytes.
char* loadstr(std::span<char> dst, int i);
// Entry i of the string table without copying ("" outside 0-104).
const char* strlist_entry(int i);

}  // namespace dorir
