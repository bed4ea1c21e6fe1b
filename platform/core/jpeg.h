// JPEG decoding through libjpeg (IJG interface) into 24-bit pixels, without ever ending the process.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

// A decoded picture: rows of 3-byte RGB pixels, top row first, rows packed without padding.
struct JpegPicture {
    int width = 0;
    int height = 0;
    QByteArray rgb;
};

// Largest picture accepted, in pixels: a damaged header must not make us ask for gigabytes.
inline constexpr qint64 kMaxJpegPixels = qint64(64) * 1024 * 1024;

// Decodes a whole JPEG file held in memory at full size. Any fault of the data (not a JPEG,
// empty, truncated, corrupt, unsupported colour space, too large) gives false, leaves picture
// empty and, when error is given, puts the decoder's reason there.
bool decodeJpeg(const QByteArray& data, JpegPicture& picture, QString* error = nullptr);

// The picture as an image of the same size; a null image for an empty picture.
QImage toImage(const JpegPicture& picture);

}  // namespace platform
