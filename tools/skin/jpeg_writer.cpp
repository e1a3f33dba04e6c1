#include "jpeg_writer.h"

#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace {

// libjpeg's default error handler calls exit(); ours jumps back instead.
struct ErrorManager {
    jpeg_error_mgr pub{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX]{};
};

[[noreturn]] void jumpOnError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void ignoreWarning(j_common_ptr)
{
}

// Owns the compressor and the memory destination buffer.
struct Compressor {
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool created = false;

    Compressor() = default;
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    ~Compressor()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

} // namespace

QByteArray encodeJpeg(const QImage& image, int quality)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // On the heap so its contents stay well defined across longjmp.
    const auto c = std::make_unique<Compressor>();

    c->cinfo.err = jpeg_std_error(&c->err.pub);
    c->err.pub.error_exit = jumpOnError;
    c->err.pub.output_message = ignoreWarning;
    if (setjmp(c->err.jump))
        throw std::runtime_error(std::string("libjpeg: ") + c->err.message);

    // Only trivially destructible locals from here on: longjmp may land above them.
    jpeg_create_compress(&c->cinfo);
    c->created = true;
    jpeg_mem_dest(&c->cinfo, &c->buffer, &c->size);

    c->cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    c->cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    c->cinfo.input_components = 3;
    c->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c->cinfo);
    jpeg_set_quality(&c->cinfo, quality, TRUE);
    // Full-resolution chroma: the buttons are tiny and full of coloured edges.
    for (int i = 0; i < c->cinfo.num_components; ++i) {
        c->cinfo.comp_info[i].h_samp_factor = 1;
        c->cinfo.comp_info[i].v_samp_factor = 1;
    }
    c->cinfo.optimize_coding = TRUE;
    c->cinfo.dct_method = JDCT_ISLOW;

    jpeg_start_compress(&c->cinfo, TRUE);
    while (c->cinfo.next_scanline < c->cinfo.image_height) {
        auto* row =
            const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(c->cinfo.next_scanline)));
        jpeg_write_scanlines(&c->cinfo, &row, 1);
    }
    jpeg_finish_compress(&c->cinfo);

    return QByteArray(reinterpret_cast<const char*>(c->buffer), static_cast<qsizetype>(c->size));
}
