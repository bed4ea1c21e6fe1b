// Tests of the JPEG decoder: the committed logo, and damaged data that must fail without ending the process.
#include "platform/core/jpeg.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using platform::decodeJpeg;
using platform::JpegPicture;

namespace {

QByteArray readFixture(const char* relative)
{
    QFile file(QStringLiteral(TARNEX_SOURCE_DIR "/") + QLatin1String(relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative;
    return file.readAll();
}

QByteArray logo() { return readFixture("resources/pictures/logo.jpg"); }

// Offset of the first byte of a marker segment's data, or -1.
qsizetype markerData(const QByteArray& jpeg, unsigned char marker)
{
    const QByteArray tag = QByteArray("\xff") + char(marker);
    const qsizetype at = jpeg.indexOf(tag);
    return at < 0 ? -1 : at + 4;
}

}  // namespace

TEST(Jpeg, LogoDecodesToTwentyFourBitPixels)
{
    const QByteArray data = logo();
    ASSERT_FALSE(data.isEmpty());
    // The window's picture is a baseline JPEG: a SOF0 frame, no progressive SOF2.
    EXPECT_GE(markerData(data, 0xC0), 0);
    EXPECT_LT(markerData(data, 0xC2), 0);

    JpegPicture picture;
    QString error;
    ASSERT_TRUE(decodeJpeg(data, picture, &error)) << error.toStdString();
    EXPECT_EQ(picture.width, 170);
    EXPECT_EQ(picture.height, 115);
    EXPECT_EQ(picture.rgb.size(), 170 * 115 * 3);
    EXPECT_TRUE(error.isEmpty());

    // The page drawn on the logo is white inside and the background is blue.
    const auto pixel = [&](int x, int y) {
        const auto* p = reinterpret_cast<const unsigned char*>(picture.rgb.constData()) + (y * 170 + x) * 3;
        return qRgb(p[0], p[1], p[2]);
    };
    EXPECT_GT(qRed(pixel(30, 95)), 230);
    EXPECT_GT(qGreen(pixel(30, 95)), 230);
    EXPECT_GT(qBlue(pixel(30, 95)), 230);
    EXPECT_GT(qBlue(pixel(5, 5)), qRed(pixel(5, 5)) + 50);

    const QImage image = platform::toImage(picture);
    ASSERT_EQ(image.size(), QSize(170, 115));
    EXPECT_EQ(image.pixel(30, 95), pixel(30, 95));
    EXPECT_EQ(image.pixel(169, 114), pixel(169, 114));
}

TEST(Jpeg, DamagedDataFailsWithAReason)
{
    const QByteArray good = logo();
    ASSERT_FALSE(good.isEmpty());

    QByteArray hugeFrame = good;  // SOF0: length(2) precision(1) height(2) width(2)
    const qsizetype sof = markerData(good, 0xC0);
    ASSERT_GE(sof, 0);
    hugeFrame[sof + 1] = char(0xFF);
    hugeFrame[sof + 2] = char(0xF0);
    hugeFrame[sof + 3] = char(0xFF);
    hugeFrame[sof + 4] = char(0xF0);

    QByteArray noScan = good.left(markerData(good, 0xDA) - 4);  // everything before SOS

    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (auto& byte : noise)
        byte = char(random.bounded(256));
    QByteArray noiseAfterSoi = QByteArray("\xff\xd8", 2) + noise;

    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"one byte", QByteArray("\xff", 1)},
        {"only the start marker", QByteArray("\xff\xd8", 2)},
        {"a bitmap", readFixture("resources/pictures/page.bmp")},
        {"plain text", QByteArray("Dies ist kein Bild.\r\n")},
        {"random bytes", noise},
        {"random bytes after a start marker", noiseAfterSoi},
        {"truncated in the header", good.left(100)},
        {"truncated in the scan", good.left(good.size() / 2)},
        {"no scan at all", noScan},
        {"frame too large", hugeFrame},
    };
    for (const auto& c : cases) {
        JpegPicture picture;
        picture.width = 99;
        QString error;
        EXPECT_FALSE(decodeJpeg(c.data, picture, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(picture.width, 0) << c.name;
        EXPECT_EQ(picture.height, 0) << c.name;
        EXPECT_TRUE(picture.rgb.isEmpty()) << c.name;
        EXPECT_TRUE(platform::toImage(picture).isNull()) << c.name;
    }
}

// Every cut and many single-byte changes of the logo: each either decodes to a whole picture or
// fails; the process goes on either way (run under the sanitizers too).
TEST(Jpeg, MutatedLogoNeverEndsTheProcess)
{
    const QByteArray good = logo();
    ASSERT_FALSE(good.isEmpty());
    int failures = 0;
    const auto check = [&](const QByteArray& data) {
        JpegPicture picture;
        if (decodeJpeg(data, picture)) {
            EXPECT_GT(picture.width, 0);
            EXPECT_EQ(picture.rgb.size(), qsizetype(picture.width) * picture.height * 3);
        } else {
            ++failures;
            EXPECT_TRUE(picture.rgb.isEmpty());
        }
    };
    for (qsizetype length = 0; length < good.size(); length += 7)
        check(good.left(length));
    QRandomGenerator random(2008);
    for (int round = 0; round < 400; ++round) {
        QByteArray data = good;
        const int changes = 1 + int(random.bounded(4));
        for (int i = 0; i < changes; ++i)
            data[int(random.bounded(int(data.size())))] = char(random.bounded(256));
        check(data);
    }
    EXPECT_GT(failures, good.size() / 7);  // every cut fails at least
    // The decoder is still fine afterwards.
    JpegPicture picture;
    EXPECT_TRUE(decodeJpeg(good, picture));
}
