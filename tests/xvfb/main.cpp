// The real-display suite's main: DorirWX's session starts once, then the tests act on it in
// order, each leaving the session as it found it (windows closed, data cleared).
#include <gtest/gtest.h>

#include "wxsession.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    wxt::start(argc, argv);
    return RUN_ALL_TESTS();
}
