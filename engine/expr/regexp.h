// The regular-expression compiler and matcher: a pattern is compiled into a byte program of
// nodes that a recursive backtracking matcher runs against a NUL-terminated string.
#pragma once
#include <memory>
#include <vector>

namespace dorir {

constexpr int REG_NSUB = 10;  // the whole match and nine groups

// A compiled expression.
struct regexpdf {
    const char* match_start[REG_NSUB] = {};  // start of the match (0) and of each group, or null
    const char* match_end[REG_NSUB] = {};    // their ends
    char first_char = 0;            // the first character of every match, or 0
    char anchored = 0;              // matches only at the start of the string
    const char* must_literal = nullptr;  // a literal every match contains, or null
    int must_length = 0;            // its length
    std::vector<char> program;      // the nodes, after the magic byte 0x9C
};

// Compiles pattern; null after "regexp: " and the reason at error level.
std::unique_ptr<regexpdf> stregcomp(const char* pattern);
// 1 when the expression matches somewhere in s (the match bounds are recorded), else 0.
int stregexec(regexpdf* prog, const char* s);
// Writes "regexp: " and the message at error level.
void regerror(const char* message);

}  // namespace dorir
