// Cutting a text into pieces of whole words.
#include "engine/estimation/tables/stringpiece.h"

namespace dorir {

std::string stringpiece(int n, int width, const std::string& text, int brk) {
    size_t i = 0;
    const size_t len = text.size();
    const size_t w = width > 0 ? static_cast<size_t>(width) : 1;
    for (int k = 1;; k++) {
        while (i < len && text[i] == ' ') i++;
        if (i >= len) return "";
        std::string piece;
        if (len - i <= w) {
            piece = text.substr(i);
            i = len;
        } else {
            // The longest run of whole words that fits.
            size_t end = i, j = i;
            while (j < len) {
                size_t e = j;
                while (e < len && text[e] != ' ') e++;
                if (e - i > w) break;
                end = e;
                j = e;
                while (j < len && text[j] == ' ') j++;
            }
            if (end == i) {
                // A single word longer than the width.
                size_t e = i;
                while (e < len && text[e] != ' ') e++;
                end = brk ? i + w : e;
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
