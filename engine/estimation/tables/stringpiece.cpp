// Cutting a text into pieces of whole words. Widths are the columns the text takes where it is
// shown (textwidth.h), and a long word is cut between characters.
#include "engine/estimation/tables/stringpiece.h"

#include <string_view>

#include "engine/output/textwidth.h"

namespace dorir {

std::string stringpiece(int n, int width, const std::string& text, int brk) {
    size_t i = 0;
    const size_t len = text.size();
    const int w = width > 0 ? width : 1;
    const std::string_view t(text);
    auto cols = [&](size_t from, size_t to) { return tw_width(t.substr(from, to - from)); };
    for (int k = 1;; k++) {
        while (i < len && text[i] == ' ') i++;
        if (i >= len) return "";
        std::string piece;
        if (cols(i, len) <= w) {
            piece = text.substr(i);
            i = len;
        } else {
            // The longest run of whole words that fits.
            size_t end = i, j = i;
            while (j < len) {
                size_t e = j;
                while (e < len && text[e] != ' ') e++;
                if (cols(i, e) > w) break;
                end = e;
                j = e;
                while (j < len && text[j] == ' ') j++;
            }
            if (end == i) {
                // A single word longer than the width.
                size_t e = i;
                while (e < len && text[e] != ' ') e++;
                // Cut, at least one character taken so that the pieces move on.
                size_t cut = tw_cut(t.substr(i), w);
                if (cut == 0) cut = tw_cut(t.substr(i), 2);
                end = brk ? i + cut : e;
            }
            piece = text.substr(i, end - i);
            i = end;
        }
        while (!piece.empty() && piece.back() == ' ') piece.pop_back();
        if (k == n) return piece;
    }
}

int nooflines(const std::string& text, int width) {
    int n = 0;
    while (!stringpiece(n + 1, width, text, 1).empty()) n++;
    return n > 0 ? n : 1;
}

}  // namespace dorir
