// Clock readings: seconds and milliseconds since the epoch, with the local time on request.
#include "engine/base/timer.h"

#include <ctime>
#include <sys/time.h>

namespace dorir {

void gettime(timerecdf* rec, int withlocal) {
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    *rec = timerecdf{};
    rec->seconds = static_cast<int>(static_cast<u32>(tv.tv_sec));
    rec->milliseconds = static_cast<int>(tv.tv_usec / 1000);
    if (withlocal) {
        // Taken from the same reading as seconds, so the two agree; without withlocal these fields
        // keep the zeros set above.
        time_t t = tv.tv_sec;
        struct tm lt;
        ::localtime_r(&t, &lt);
        rec->hour = lt.tm_hour;
        rec->minute = lt.tm_min;
        rec->second = lt.tm_sec;
        rec->day = lt.tm_mday;
        rec->month = lt.tm_mon + 1;
        rec->year = lt.tm_year + 1900;
    }
}

void timediff(const timerecdf* a, const timerecdf* b, int out[2]) {
    // Counts in hundredths of a second: from 10 s 900 ms to 12 s 100 ms is -80 + 200 = 120, giving
    // out = {1, 20}. When b is earlier than a, neither part is positive.
    int h = (b->milliseconds - a->milliseconds) / 10 + 100 * (b->seconds - a->seconds);
    out[0] = h / 100;
    out[1] = h % 100;
}

double timediff_sec(const timerecdf* a, const timerecdf* b) {
    // The millisecond part may be negative and corrects the whole seconds: the same two readings
    // give 2 - 0.8 = 1.2.
    return (b->seconds - a->seconds) + (b->milliseconds - a->milliseconds) / 1000.0;
}

}  // namespace dorir
