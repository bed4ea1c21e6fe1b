// Fuzzes the JPEG decoder: any input ends in a picture or a refusal, never in a crash or exit.
#include "platform/core/jpeg.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::JpegPicture picture;
    QString error;
    const bool ok = platform::decodeJpeg(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), picture, &error);
    if (ok && picture.rgb.size() != qsizetype(picture.width) * picture.height * 3)
        std::abort();
    if (!ok && !picture.rgb.isEmpty())
        std::abort();
    return 0;
}
