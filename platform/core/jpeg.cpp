// JPEG decoding with an error manager of our own: libjpeg's default one calls exit().
#include "platform/core/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>

namespace platform {

namespace {

// The error manager: fatal errors and warnings alike jump back to the decoder, which gives up.
// A warning is libjpeg's word for damaged data it would otherwise paper over with grey
// (a truncated file, a bad Huffman code), and a damaged picture is no picture for us.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void failDecoding(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

extern "C" void noteMessage(j_common_ptr cinfo, int level)
{
    // Level -1 is a warning about the data; higher levels are trace output.
    if (level < 0)
        failDecoding(cinfo);
}

// libjpeg would print messages on stderr; ours are only kept.
extern "C" void keepMessage(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
}

// Everything the decoder touches after setjmp lives here, outside the frame that calls setjmp,
// so nothing of it is indeterminate after the jump.
struct DecodeState {
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    const QByteArray* data = nullptr;
    JpegPicture* picture = nullptr;
    bool created = false;
    bool tooLarge = false;
};

// Runs libjpeg; returns false when it jumped back with an error. Holds no objects with
// destructors, so the jump skips nothing.
bool runDecoder(DecodeState* state)
{
    if (setjmp(state->errors.jump))
        return false;

    jpeg_create_decompress(&state->cinfo);
    state->created = true;
    jpeg_mem_src(&state->cinfo, reinterpret_cast<const unsigned char*>(state->data->constData()),
                 static_cast<unsigned long>(state->data->size()));
    jpeg_read_header(&state->cinfo, TRUE);
    state->cinfo.out_color_space = JCS_RGB;
    state->cinfo.scale_num = 1;
    state->cinfo.scale_denom = 1;

    const qint64 pixels = qint64(state->cinfo.image_width) * state->cinfo.image_height;
    if (pixels > kMaxJpegPixels) {
        state->tooLarge = true;
        return false;
    }

    jpeg_start_decompress(&state->cinfo);
    const int width = int(state->cinfo.output_width);
    const int height = int(state->cinfo.output_height);
    const qsizetype stride = qsizetype(width) * 3;
    state->picture->rgb.resize(stride * height);
    auto* pixelsOut = reinterpret_cast<unsigned char*>(state->picture->rgb.data());
    while (state->cinfo.output_scanline < state->cinfo.output_height) {
        JSAMPROW row = pixelsOut + stride * state->cinfo.output_scanline;
        jpeg_read_scanlines(&state->cinfo, &row, 1);
    }
    jpeg_finish_decompress(&state->cinfo);
    state->picture->width = width;
    state->picture->height = height;
    return true;
}

}  // namespace

bool decodeJpeg(const QByteArray& data, JpegPicture& picture, QString* error)
{
    picture = JpegPicture();
    DecodeState state;
    std::memset(&state.cinfo, 0, sizeof state.cinfo);
    std::memset(state.errors.message, 0, sizeof state.errors.message);
    state.cinfo.err = jpeg_std_error(&state.errors.pub);
    state.errors.pub.error_exit = failDecoding;
    state.errors.pub.emit_message = noteMessage;
    state.errors.pub.output_message = keepMessage;
    state.data = &data;
    state.picture = &picture;

    bool decoded = false;
    QString reason;
    try {
        decoded = runDecoder(&state);
        if (!decoded)
            reason = state.tooLarge ? QStringLiteral("Bild zu groß")
                                    : QString::fromLocal8Bit(state.errors.message);
    } catch (const std::bad_alloc&) {
        reason = QStringLiteral("Zu wenig Arbeitsspeicher");
    }
    if (state.created)
        jpeg_destroy_decompress(&state.cinfo);
    if (!decoded) {
        picture = JpegPicture();
        if (error)
            *error = reason;
    }
    return decoded;
}

QImage toImage(const JpegPicture& picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return QImage();
    QImage image(picture.width, picture.height, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    const qsizetype stride = qsizetype(picture.width) * 3;
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), picture.rgb.constData() + stride * y, size_t(stride));
    return image;
}

}  // namespace platform
