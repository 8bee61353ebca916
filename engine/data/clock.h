// Clock values: milliseconds from 1 January 1960 00:00:00.000 on two scales, %tc (every day
// 86,400,000 ms) and %tC (the leap seconds counted too, each day that ends with one having a
// 23:59:60). Building and splitting clock values, converting between the scales and to and
// from dates, the unit conversions, the parser of clock texts by a mask, and the leap-second
// tables read once from the system file leapseconds.maint. Every routine gives the missing
// value for a missing or out-of-range argument, an unreadable text, or (for the %tC routines)
// leap-second tables that cannot be built.
#pragma once
#include <string>

#include "engine/base/base.h"

namespace dorir {

constexpr int LEAPSEC_MAX = 200;  // leap-second days the tables hold

// A clock value split up. date is the elapsed date.
struct clockpartsdf {
    double date;  // elapsed date
    int hour;     // 0 .. 23
    int minute;   // 0 .. 59
    int second;   // 0 .. 59, or 60 for a leap second (%tC)
    int msec;     // 0 .. 999
};

// Finds leapseconds.maint on the ado path, filling path; false when it is not there. The
// kernel installs it at start-up (the ado path lives above this floor).
using leapfinder = bool (*)(std::string* path);
// Installs fn; returns the finder it replaces.
leapfinder set_leapfinder(leapfinder fn);
// Builds the tables when they are lacking: 0, or 1 after the file's message when it cannot be
// found or opened (the next use tries again).
int make_leapsectabs();
// Forgets the tables, so that the next use reads the file again.
void leapsec_reset();
// The leap-second days in increasing order (the tables must have been built).
int leapsec_count();
i32 leapsec_day(int k);
// 1 when elapsed date d ends with a leap second; 0 also when the tables cannot be built.
int isleapsecday(i32 d);

// %tC of a %tc value and %tc of a %tC value (23:59:60 becomes the next midnight).
double c1ofc0(double c);
double c0ofc1(double C);
// Clock value of the start of date d: kind 'c' or 'C'; missing outside the valid dates.
double kv_ofd(char kind, double d);
// %tc and %tC values of date d, hour h, minute m and second s (a fraction keeps its whole
// milliseconds); %tC accepts s of 60 at 23:59 of a leap-second day.
double stclock_dhms(double d, double h, double m, double s);
double stclock_Cdhms(double d, double h, double m, double s);
// Splits c of kind 'c' or 'C' into parts: 0, or 1 (parts zero) when c is missing or its date
// lies outside 1 January 100 .. 31 December 9999.
int clockdecomp(clockpartsdf* parts, char kind, double c);
double stdof_(char kind, double c);  // the date
double sthh(char kind, double c);    // the hour
double stmm(char kind, double c);    // the minute
double stss(char kind, double c);    // the second with the milliseconds as a fraction
double sthours(double ms);
double stminutes(double ms);
double stseconds(double ms);
double stmsofhours(double h);
double stmsofminutes(double m);
double stmsofseconds(double s);

// The value text s names by mask: kind 'c' a %tc value, 'C' a %tC value, 'd' an elapsed
// date; topyear missing when not given. The mask's letters D M Y h m s read the day, month,
// year, hour, minute and second, "#" skips a word or number, "?" one character; "18", "19",
// "20" or "21" right before Y is the century.
double stclock(const char* s, const char* mask, char kind, double topyear);

}  // namespace dorir
