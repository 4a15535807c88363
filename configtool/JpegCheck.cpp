#include "JpegCheck.h"

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace JpegCheck {

namespace {

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf escape;
    bool ranOut = false;
};

void fail(j_common_ptr info)
{
    // libjpeg wants its error exit never to return; this jump is its documented way back.
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->escape, 1); // NOLINT(cert-err52-cpp)
}

void note(j_common_ptr info, int level)
{
    auto *err = reinterpret_cast<ErrorManager *>(info->err);
    // Level -1 is a warning about corrupt data. The memory source warns
    // JWRN_JPEG_EOF when it has to invent an end-of-image mark; a mark met
    // inside the scan data (JWRN_HIT_MARKER) means the scan was cut short.
    if (level < 0 && (err->base.msg_code == JWRN_JPEG_EOF || err->base.msg_code == JWRN_HIT_MARKER))
        err->ranOut = true;
}

void silent(j_common_ptr)
{
}

} // namespace

bool isComplete(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    jpeg_decompress_struct info;
    ErrorManager err;
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = fail;
    err.base.emit_message = note;
    err.base.output_message = silent;
    // Nothing with a destructor may live between setjmp and longjmp: the
    // row buffer comes from the decoder's own pools.
    if (setjmp(err.escape)) { // NOLINT(cert-err52-cpp): the way back from fail() above
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // A hostile header must not make the decoder ask for gigabytes: past
    // this, a progressive picture's buffers fail and the file is refused.
    info.mem->max_memory_to_use = 256L * 1024 * 1024;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Only completeness matters: the smallest scale decodes every scan fastest.
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&info);
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height && !err.ranOut)
        jpeg_read_scanlines(&info, rows, 1);
    if (!err.ranOut)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return !err.ranOut;
}

} // namespace JpegCheck
