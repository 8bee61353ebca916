// The one-at-a-time hash (hashcode.h).
#include "engine/base/hashcode.h"

namespace dorir {

u32 hashcode(u32 h, int order, const void* bytes, size_t len) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < len; i++) {
        // With len 8 and order 1 the first byte mixed is b[7], the last b[0].
        h += order == 2 ? b[i] : b[len - 1 - i];
        h += h << 10;
        h ^= h >> 6;
    }
    return h;
}

double hashcode_epilog(u32 h, double n) {
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    if (n == 0) return h;
    // The largest state would scale to n itself, one past the range. Others truncate: h =
    // 2147483648 with n = 10 gives 5.
    if (h == 4294967295u) return n - 1;
    return static_cast<double>(static_cast<i64>(h * (n / 4294967295.0)));
}

}  // namespace dorir
