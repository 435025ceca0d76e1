// JPEG files made in the test with libjpeg's own compressor, in memory.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "image/image_files.h"

struct JpegSpec {
    int width = 8;
    int height = 8;
    int components = 3;  // 1 grey, 3 colour, 4 CMYK
    int quality = 75;
    bool progressive = false;
    bool arithmetic = false;
    int restartInterval = 0;
    std::vector<jpeg_scan_info> scans;  // a scan script of its own; empty: the library's
};

// `fillRow(y, row)` writes row y (0 the top one, as JPEG stores them) of
// width x components bytes: large pictures never need to be held whole.
template <typename FillRow>
inline Bytes encodeJpegRows(const JpegSpec& spec, FillRow fillRow) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = spec.width;
    cinfo.image_height = spec.height;
    cinfo.input_components = spec.components;
    cinfo.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : spec.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    if (spec.progressive) jpeg_simple_progression(&cinfo);
    if (!spec.scans.empty()) {
        cinfo.scan_info = spec.scans.data();
        cinfo.num_scans = static_cast<int>(spec.scans.size());
    }
    cinfo.arith_code = spec.arithmetic ? TRUE : FALSE;
    cinfo.restart_interval = spec.restartInterval;
    jpeg_start_compress(&cinfo, TRUE);
    Bytes rowBytes(static_cast<size_t>(spec.width) * spec.components);
    while (cinfo.next_scanline < cinfo.image_height) {
        fillRow(static_cast<int>(cinfo.next_scanline), rowBytes.data());
        JSAMPROW row = rowBytes.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// `topFirst` holds width x height x components bytes, top row first, as JPEG stores them.
inline Bytes encodeJpeg(const JpegSpec& spec, const Bytes& topFirst) {
    const size_t rowBytes = static_cast<size_t>(spec.width) * spec.components;
    return encodeJpegRows(spec, [&](int y, unsigned char* row) {
        std::memcpy(row, topFirst.data() + rowBytes * static_cast<size_t>(y), rowBytes);
    });
}
