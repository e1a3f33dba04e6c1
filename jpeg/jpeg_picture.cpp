/*
 * Decodes a JPEG in memory into a 32-bit QImage and turns libjpeg's errors into exceptions.
 * DecodeJpeg owns the image and the error state, and DecodeInto makes the libjpeg calls in their
 * required order. A fatal error reaches OnError, which stores the text and jumps back into
 * DecodeInto; that returns false, and DecodeJpeg throws with the text.
 */
#include "jpeg_picture.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace {

// libjpeg's default error handler prints and calls exit(); ours jumps back
// into DecodeInto with the message kept.
struct ErrorManager {
    // Must stay the first member: OnError casts the pointer to it back to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    // libjpeg does not expect error_exit to return, so control has to leave by this jump.
    std::longjmp(errors->jump, 1);
}

void OnMessage(j_common_ptr)
{
} // warnings stay off stderr

// Only trivially destructible locals live here: longjmp may skip this frame.
bool DecodeInto(const unsigned char* bytes, unsigned long size, QImage& image, ErrorManager& errors)
{
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.output_message = OnMessage;
    // Gives 0 when first reached and 1 after OnError's jump. It is set before
    // jpeg_create_decompress because that call can already fail; info starts zeroed, so destroying
    // it then is harmless.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX; // the byte order of QImage::Format_RGB32
    jpeg_start_decompress(&info);
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        std::snprintf(errors.message, sizeof errors.message, "picture too large");
        return false;
    }
    // Each row is decoded straight into the image, and jpeg_read_scanlines advances
    // output_scanline, which ends the loop.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage DecodeJpeg(const QByteArray& data)
{
    QImage image;
    ErrorManager errors{};
    if (data.isEmpty())
        throw std::runtime_error("JPEG picture is empty");
    if (!DecodeInto(reinterpret_cast<const unsigned char*>(data.constData()),
                    static_cast<unsigned long>(data.size()), image, errors))
        throw std::runtime_error(std::string("JPEG picture cannot be read: ") + errors.message);
    return image;
}
