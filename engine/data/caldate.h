// Calendar dates: elapsed dates (days from 1 January 1960 in the proleptic Gregorian calendar,
// valid from 1 January 100 to 31 December 9999), the weekly, monthly, quarterly and half-yearly
// period numbers counted from the first period of 1960, the conversions between them, and the
// parsers of dates and periods written as text. Every routine gives the missing value for a
// missing, out-of-range or unreadable argument and never fails otherwise; no argument, however
// large, is converted to an integer that cannot hold it.
#pragma once
#include "engine/base/base.h"

namespace dorir {

constexpr i32 DT_BAD = -2147483647;     // an invalid date or component inside the routines
constexpr i32 EDATE_MIN = -679350;      // 1 January 100
constexpr i32 EDATE_MAX = 2936549;      // 31 December 9999

// floor(x) into out when it lies in -2147483648 .. 2147483647 (a missing x does not): 0, else 1.
int int4floor(i32* out, double x);
// 1 when month m, day d and year y (100 .. 9999) name a day of the calendar.
int valdate(int m, int d, int y);
// The elapsed date of month m, day d, year y; DT_BAD when they name no day.
i32 istedate(int m, int d, int y);
// Month, day and year of elapsed date e; 0, or 1 (outputs unset) when e is not a valid date.
int calcmdy(i32 e, int* m, int* d, int* y);
// The weekly period of a valid elapsed date.
i32 iweekofd(i32 e);
// The month (1 .. 12) whose English name begins with the len letters at w, in any case, when
// len is at least 3; 0 otherwise.
int strmon(const char* w, int len);

// mdy(M, D, Y) with each argument floored; dofy(Y) is stedate(1, 1, Y).
double stedate(double m, double d, double y);
// A calendar part of floor(e): part 1 the month, 2 the day, 3 the year.
double stmdy(double e, int part);
// Day of the week of floor(e), 0 Sunday .. 6 Saturday, for e from 1 January 100 to the day
// after 31 December 9999.
double stdow(double e);
double exdoy(double e);       // day of the year, 1 .. 366
double exweek(double e);      // week of the year, 1 .. 52 (week 52 runs to the year's end)
double exquarter(double e);   // 1 .. 4
double exhalfyear(double e);  // 1 .. 2
double halfyearofd(double e);
double quarterofd(double e);
double monthofd(double e);
double weekofd(double e);
// First day of a period number (floored first).
double dofhalfyear(double h);
double dofquarter(double q);
double dofmonth(double m);
double dofweek(double w);
// The period number of sub-period p of year y (kind 'h', 'q', 'm' or 'w'); y in 1000 .. 9999,
// p in 1 .. the periods of a year; neither is floored.
double stything(double y, double p, char kind);

// date(s, mask [, topyear]) as versions before 10 read it: mask a permutation of m, d and y,
// the y optionally preceded by century digits; topyear missing when not given.
double stdate(const char* s, const char* mask, double topyear);
// yearly(), halfyearly(), quarterly(), monthly() and weekly() of (s, mask [, topyear]): kind
// 'y', 'h', 'q', 'm' or 'w'; topyear missing when not given.
double styhqmwd(const char* s, const char* mask, double topyear, char kind);

}  // namespace dorir
