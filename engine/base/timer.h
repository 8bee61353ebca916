// The engine's clock reading and its differences.
#pragma once
#include "engine/base/base.h"

namespace dorir {

struct timerecdf {
    int hour;          // 0-23; 0 unless the local time was asked for (-1: no reading taken)
    int minute;        // local time, set only when asked for
    int second;
    int seconds;       // seconds since the epoch, truncated to 32 bits
    int milliseconds;  // 0-999
    int month;         // local date, set only when asked for
    int day;
    int year;
};

void gettime(timerecdf* rec, int withlocal);
void timediff(const timerecdf* a, const timerecdf* b, int out[2]);
double timediff_sec(const timerecdf* a, const timerecdf* b);

}  // namespace dorir
