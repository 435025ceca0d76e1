// JPEG through libjpeg's 6b interface, every decompression parameter at its
// default, from a file or from bytes in memory.
//
// libjpeg's standard error manager ends the process on a decoding error; a
// corrupt texture must instead reach the caller as "no image", so the error
// exit jumps back here. longjmp skips C++ destructors, so everything the
// decode owns lives in one malloc'd record released by hand.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

#include "image/image_local.h"

using namespace image_detail;

namespace {

// What libjpeg may allocate for itself (a progressive file keeps every
// coefficient, about 2 bytes per sample). Beyond it decoding fails with an
// error instead of exhausting memory.
constexpr long kDecoderMemoryLimit = static_cast<long>(2 * kMaxImageBytes + (std::size_t(16) << 20));

// Scans a progressive file may have. Each scan is a pass over the whole
// coefficient buffer, so a small file of thousands of tiny scans would keep
// the decoder busy for minutes; encoders write about ten.
constexpr int kMaxScans = 100;

struct ErrorManager {
    jpeg_error_mgr standard;  // first, so libjpeg's pointer is also ours
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];  // the decoder's words, for the caller
    bool tooManyScans;
};

void returnToReader(j_common_ptr cinfo) {
    ErrorManager* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->output_message)(cinfo);  // the standard text, on standard error
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->back, 1);
}

// Called by the decoder as it reads; stops it once the file has too many scans.
void limitScans(j_common_ptr cinfo) {
    const int scan = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
    if (scan <= kMaxScans) return;
    std::fprintf(stderr, "JPEG: more than %d scans, the image is refused\n", kMaxScans);
    ErrorManager* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    manager->tooManyScans = true;
    std::longjmp(manager->back, 1);
}

// Touched on both sides of setjmp, so kept out of automatic storage.
struct Decode {
    jpeg_decompress_struct cinfo;
    ErrorManager error;
    jpeg_progress_mgr progress;
    unsigned char* pixels;
    JSAMPROW* rows;
    bool created;
};

void release(Decode* d) {
    if (d->created) jpeg_destroy_decompress(&d->cinfo);
    std::free(d->rows);
    std::free(d->pixels);
    std::free(d);
}

// Why the decode jumped back, into `status`.
void refuseDecode(const ErrorManager& error, ImageStatus* status) {
    if (error.tooManyScans) {
        refuse(status, ImageFault::JpegTooManyScans);
        return;
    }
    // The decoder's own allocations: the machine, not the file.
    if (error.standard.msg_code == JERR_OUT_OF_MEMORY) {
        refuse(status, ImageFault::OutOfMemory);
        return;
    }
    refuse(status, ImageFault::JpegDecoder);
    if (status) std::snprintf(status->message, sizeof status->message, "%s", error.message);
}

// One decode from `file` when it is given, else from the bytes. The caller
// keeps the file: it is opened and closed outside the jumps.
Image decode(std::FILE* file, const unsigned char* bytes, std::size_t size, ImageStatus* status) {
    Decode* d = static_cast<Decode*>(std::calloc(1, sizeof(Decode)));
    if (!d) return refuse(status, ImageFault::OutOfMemory);

    d->cinfo.err = jpeg_std_error(&d->error.standard);
    d->error.standard.error_exit = returnToReader;
    if (setjmp(d->error.back)) {
        refuseDecode(d->error, status);
        release(d);
        return Image{};
    }
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    d->cinfo.mem->max_memory_to_use = kDecoderMemoryLimit;
    d->progress.progress_monitor = limitScans;
    d->cinfo.progress = &d->progress;
    if (file)
        jpeg_stdio_src(&d->cinfo, file);
    else
        jpeg_mem_src(&d->cinfo, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&d->cinfo, TRUE);
    // Refuse absurd sizes before the decoder allocates for them.
    if (!imageSizeAcceptable(d->cinfo.image_width, d->cinfo.image_height, d->cinfo.num_components)) {
        refuseSize(status, d->cinfo.image_width, d->cinfo.image_height, d->cinfo.num_components);
        release(d);
        return Image{};
    }
    jpeg_start_decompress(&d->cinfo);

    const int width = static_cast<int>(d->cinfo.output_width);
    const int height = static_cast<int>(d->cinfo.output_height);
    const int bytesPerPixel = d->cinfo.output_components;
    d->pixels = allocatePixels(width, height, bytesPerPixel);
    d->rows = static_cast<JSAMPROW*>(std::malloc(sizeof(JSAMPROW) * (height > 0 ? height : 1)));
    if (!d->pixels || !d->rows) {
        if (imageSizeAcceptable(width, height, bytesPerPixel))
            refuse(status, ImageFault::OutOfMemory);
        else
            refuseSize(status, width, height, bytesPerPixel);
        release(d);
        return Image{};
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
    for (int i = 0; i < height; ++i) d->rows[i] = d->pixels + rowBytes * i;
    while (d->cinfo.output_scanline < d->cinfo.output_height) {
        const JDIMENSION next = d->cinfo.output_scanline;
        jpeg_read_scanlines(&d->cinfo, d->rows + next, d->cinfo.output_height - next);
    }
    jpeg_finish_decompress(&d->cinfo);

    Image out;
    out.width = width;
    out.height = height;
    out.bytesPerPixel = bytesPerPixel;
    out.pixels = d->pixels;
    d->pixels = nullptr;
    release(d);
    flipRows(out);  // the decoder gives the top row first
    return out;
}

}  // namespace

Image readJpeg(const char* fileName, ImageStatus* status) { return readNamedFile(fileName, status, readJpegStream); }

namespace image_detail {

Image readJpegStream(std::FILE* file, ImageStatus* status) { return decode(file, nullptr, 0, status); }

Image readJpegMemory(const unsigned char* bytes, std::size_t size, ImageStatus* status) {
    return decode(nullptr, bytes, size, status);
}

}  // namespace image_detail
