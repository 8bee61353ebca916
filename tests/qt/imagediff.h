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

// A picture against the stored one at path (written instead when DORIR_WRITE_GOLDEN is set): of
// one size, with at most 1/per of the pixels differing by more than `levels` in a channel. The
// offscreen Qt tests take the defaults, 0.5% beyond 24 levels (fonts are pinned, their rendering
// may differ a little).
inline void expect_like_stored(const QImage& picture, const std::string& path, int levels = 24, long per = 200) {
    if (std::getenv("DORIR_WRITE_GOLDEN")) picture.save(QString::fromStdString(path), "PNG");
    QImage stored(QString::fromStdString(path));
    ASSERT_FALSE(stored.isNull()) << path;
    stored = stored.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(stored.size(), picture.size()) << path;
    long bad = differing(stored, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), levels);
    EXPECT_LE(bad, static_cast<long>(picture.width()) * picture.height() / per) << path << ": " << bad << " pixels differ";
}

}  // namespace testkit
