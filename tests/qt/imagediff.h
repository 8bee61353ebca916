// Pixels of two pictures compared channel by channel, for the screenshot tests.
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <string>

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

// A picture against the stored one at path (written instead when writing_golden()): of
// one size, with at most 1/per of the pixels differing by more than `levels` in a channel. The
// offscreen Qt tests take the defaults, 0.5% beyond 24 levels (fonts are pinned, their rendering
// may differ a little).
inline void expect_like_stored(const QImage& picture, const std::string& path, int levels = 24, long per = 200) {
    if (writing_golden()) picture.save(QString::fromStdString(path), "PNG");
    QImage stored(QString::fromStdString(path));
    ASSERT_FALSE(stored.isNull()) << path;
    stored = stored.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(stored.size(), picture.size()) << path;
    long bad = differing(stored, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), levels);
    EXPECT_LE(bad, static_cast<long>(picture.width()) * picture.height() / per) << path << ": " << bad << " pixels differ";
}

}  // namespace testkit
