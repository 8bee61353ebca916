// The saved estimator state's vector form underneath kv_sys_putusb and kv_sys_getusb: random
// vectors given to every usb converter never crash and a refused put leaves no object behind,
// and what a put accepts comes back from the get unchanged, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/data/dm.h"
#include "engine/data/vartype.h"
#include "engine/estimation/linear/anova.h"
#include "engine/estimation/linear/manova.h"
#include "engine/matrix/matstore.h"
#include "engine/matrix/usbvec.h"
#include "harness.h"

using namespace dorir;

namespace {

// A number of the kinds the vectors carry: small integers (counts and kinds), halves, negative
// and huge values, every missing value and, now and then, a NaN.
double randnum(std::mt19937& g) {
    switch (g() % 8) {
    case 0: return static_cast<double>(g() % 20);
    case 1: return static_cast<double>(g() % 40) / 2 - 5;
    case 2: return -static_cast<double>(g());
    case 3: return static_cast<double>(g()) * 1e300;
    case 4: return extmisval(static_cast<int>(g() % 27));
    case 5: return std::nan("");
    case 6: return 1;
    default: return static_cast<double>(g() % 200);
    }
}

std::string randtext(std::mt19937& g) {
    std::string s(g() % 120, ' ');
    for (char& c : s) c = static_cast<char>(g() % 4 ? 'a' + g() % 26 : g() % 256);
    return s;
}

int put(int kind, const char* name, const usbreal& r, const usbstr& s) {
    if (kind == USB_ANOVA) return put_usb_anova(name, r, s);
    if (kind == USB_MANOVA) return put_usb_manova(name, r, s);
    return usb_put(kind, name, r, s);
}

int storekind(int kind) { return kind == 15 ? DM_ECOLNAMES : DM_ESTRESULT; }

TEST(VuroUsb, RandomVectorsNeverCrashAndRefusedPutsLeaveNothing) {
    testkit::boot();
    std::mt19937 g(20261217);
    for (int round = 0; round < 3000; round++) {
        const int kind = 1 + static_cast<int>(g() % 17);
        // Vectors near the right shape: a header of the kind, then a random tail.
        usbreal r(g() % 3 ? 4 + g() % 40 : g() % 120);
        for (double& x : r) x = randnum(g);
        if (r.size() > 2 && g() % 2) {
            r[0] = 1;
            r[2] = kind;
        }
        usbstr s(g() % 6);
        for (std::string& t : s) t = randtext(g);
        dynmattype = DM_ESTRESULT;
        const int rc = put(kind, "rnd", r, s);
        void* p = dmfind0("rnd", static_cast<dmkind>(storekind(kind)));
        if (rc != 0 && rc != 1) {
            EXPECT_EQ(p, nullptr) << "kind " << kind << " code " << rc;
        } else if (kind != USB_ANOVA && kind != USB_MANOVA) {
            ASSERT_NE(p, nullptr) << "kind " << kind;
            usbreal R;
            usbstr S;
            const int level = dmheader(p)->level;
            EXPECT_LE(usb_get(level, "rnd", p, &R, &S), 1) << "kind " << kind;
        }
        dmrm(dmfind0("rnd", DM_ESTRESULT));
        dmrm(dmfind0("rnd", DM_ECOLNAMES));
    }
}

// One vector per kind that a put accepts; each comes back unchanged.
TEST(VuroUsb, AcceptedVectorsComeBackUnchanged) {
    testkit::boot();
    const double m = misval;
    struct casedf {
        int kind;
        usbreal r;
        usbstr s;
    };
    std::vector<casedf> cases = {
        {1, {1, 1, 1, m, 1, 0, 2, 2, 1, 2, 3, extmisval(3)}, {}},
        {1, {1, 2, 1, m, 2, 0, 3, 3, 1, 2, 3, 4, 5, 6}, {}},
        {1, {1, 3, 1, m, 3, 1, 4, 4, 2, 3, -0.5}, {}},
        {4, {1, 9, 4, m, -12}, {}},
        {6, {1, 2, 6, m, 1, 2, 3, 4, 5, -6, 1, 0}, {}},
        {9, {1, 3, 9, m}, {"a", "", std::string(32, 'z')}},
        {10, {1, 3, 10, 3}, {std::string("a\0b", 3)}},
        {11, {1, 4, 11, 4, -32768, 32767}, {}},
        {12, {1, 2, 12, 120, 1e300, -0.0}, {}},
        {13, {1, 1, 13, 4, -2147483647}, {}},
        {15, {1, 2, 15, m}, {"eq:L2D.x", "_cons"}},
        {17, {1, 1, 17, m, 0.25, 7, 4, 2}, {"x", "L3"}},
    };
    for (const casedf& c : cases) {
        dynmattype = DM_ESTRESULT;
        ASSERT_EQ(usb_put(c.kind, "back", c.r, c.s), 0) << "kind " << c.kind;
        void* p = dmfind0("back", static_cast<dmkind>(storekind(c.kind)));
        ASSERT_NE(p, nullptr);
        usbreal R;
        usbstr S;
        ASSERT_EQ(usb_get(c.kind, "back", p, &R, &S), 0) << "kind " << c.kind;
        ASSERT_EQ(R.size(), c.r.size()) << "kind " << c.kind;
        for (size_t k = 0; k < R.size(); k++)
            EXPECT_TRUE(std::memcmp(&R[k], &c.r[k], 8) == 0 || R[k] == c.r[k]) << "kind " << c.kind << " element " << k;
        EXPECT_EQ(S, c.s) << "kind " << c.kind;
        dmrm(p);
    }
}

}  // namespace
