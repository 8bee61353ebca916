// Fast numeric cell access for the observation loops of expressions: the cell readers and
// writers of the dataset for a known storage type, with the common cases of float and double
// inline and every special value (missing codes, overflow, underflow) left to the storage
// conversions themselves, so the results are those of dorir_data and store.
#pragma once
#include <cstring>

#include "engine/data/vartype.h"

namespace dorir {

// The storage conversions of the rare floats (missing codes, zero, tiny and huge values), taking
// and giving values, so that the loops that call them keep their own values in registers.
[[gnu::noinline, gnu::cold]] inline double float_code_value(float f) { return stdouble_of_stfloatp(&f); }
[[gnu::noinline, gnu::cold]] inline float float_of_rare(double x) {
    float f;
    stfloat(&f, x);
    return f;
}

// The value of a numeric cell of the given storage type.
inline double cell_get(int type, const char* p) {
    switch (type) {
    case ST_DOUBLE: {
        double x;
        std::memcpy(&x, p, 8);
        return x;
    }
    case ST_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        double d = f;
        return d < 1.7014118346046923e38 ? d : float_code_value(f);  // 2^127 and above: codes
    }
    case ST_LONG: {
        i32 x;
        std::memcpy(&x, p, 4);
        return x < 2147483621 ? static_cast<double>(x) : stdouble_of_stlong(x);
    }
    case ST_INT: {
        i16 x;
        std::memcpy(&x, p, 2);
        return x < 32741 ? static_cast<double>(x) : stdouble_of_stint(x);
    }
    default: {
        signed char c = static_cast<signed char>(*p);
        return c < 101 ? static_cast<double>(c) : stdouble_of_stbyte(c);
    }
    }
}

// Stores x into a numeric cell of the given storage type.
inline void cell_put(int type, char* p, double x) {
    switch (type) {
    case ST_DOUBLE: {
        x = canondbl(x);
        std::memcpy(p, &x, 8);
        break;
    }
    case ST_FLOAT: {
        float f;
        double a = x < 0 ? -x : x;
        // Normal float range: a plain conversion; zero, tiny, huge and missing values take
        // the storage rules.
        if ((a >= 5.877471754111438e-39) & (a < 1.7014118346046923e38))
            f = static_cast<float>(x);
        else
            f = float_of_rare(x);
        std::memcpy(p, &f, 4);
        break;
    }
    case ST_LONG: {
        i32 c = stlong_of_stdouble(x);
        std::memcpy(p, &c, 4);
        break;
    }
    case ST_INT: {
        i16 c = stint_of_stdouble(x);
        std::memcpy(p, &c, 2);
        break;
    }
    default: *p = static_cast<char>(stbyte_of_stdouble(x)); break;
    }
}

}  // namespace dorir
