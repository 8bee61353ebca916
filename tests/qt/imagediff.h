// Pixels of two pictures compared channel by channel, for the screenshot tests.
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace testkit {

// Pixels of two images of one size that differ by more than `levels` in some channel.
inline long differing(const QImage& a, const QImage& b, int levels) {
    long n = 0;
    for (int y = 0; y < a.height(); y++)
        for (int x = 0; x < a.width(); x++) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > levels || std::abs(qGreen(p) - qGreen(q)) > levels ||
                std::abs(qBlue(p) - qBlue(q)) > levels)
                n++;
        }
    return n;
}

// Whether this run writes the stored pictures anew instead of comparing with them:
// DORIR_WRITE_GOLDEN, or DORIR_WRITE_OUT, the switch that writes the script tests' golden logs.
inline bool writing_golden() {
    for (const char* name : {"DORIR_WRITE_GOLDEN", "DORIR_WRITE_OUT"}) {
        const char* v = std::getenv(name);
        if (v && *v && std::string(v) != "0") return true;
    }
    return false;
}

// The pictures a writing run has taken in the test that runs, each saved beside its stored file
// (PATH.new): when the test ends they replace the stored ones if it passed, and are removed if it
// failed, so that a test that fails stores no picture, whatever failed in it before or after.
class PendingPictures : public testing::EmptyTestEventListener {
public:
    void add(const std::string& path) { paths.push_back(path); }
    void OnTestEnd(const testing::TestInfo& info) override {
        const bool passed = info.result()->Passed();
        for (const std::string& path : paths) {
            const std::string fresh = path + ".new";
            if (passed && std::rename(fresh.c_str(), path.c_str()) == 0) continue;
            std::remove(fresh.c_str());
            std::fprintf(stderr, "not written: %s (%s)\n", path.c_str(), passed ? "it could not be replaced" : "the test failed");
        }
        paths.clear();
    }

private:
    std::vector<std::string> paths;
};

// The one listener of the program's writing run, handed to GoogleTest (which owns it) when the
// first picture is taken.
inline PendingPictures& pending_pictures() {
    static PendingPictures* pending = [] {
        auto* listener = new PendingPictures;
        testing::UnitTest::GetInstance()->listeners().Append(listener);
        return listener;
    }();
    return *pending;
}

// A picture against the stored one at path (taken instead when writing_golden(), and stored
// when its test passed): of one size, with at most 1/per of the pixels differing by more than
// `levels` in a channel. The offscreen Qt tests take the defaults, 0.5% beyond 24 levels (fonts
// are pinned, their rendering may differ a little).
inline void expect_like_stored(const QImage& picture, const std::string& path, int levels = 24, long per = 200) {
    std::string read = path;
    if (writing_golden()) {
        read = path + ".new";
        ASSERT_TRUE(picture.save(QString::fromStdString(read), "PNG")) << read;
        pending_pictures().add(path);
    }
    QImage stored(QString::fromStdString(read));
    ASSERT_FALSE(stored.isNull()) << path;
    stored = stored.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(stored.size(), picture.size()) << path;
    long bad = differing(stored, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), levels);
    EXPECT_LE(bad, static_cast<long>(picture.width()) * picture.height() / per) << path << ": " << bad << " pixels differ";
}

}  // namespace testkit
