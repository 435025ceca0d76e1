// 24-bit PNG through libspng: the form glTF viewers take for a lightmap.
#include <spng.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "image_writers.h"

namespace imagewrite {

bool writePng(const std::string& path, const Picture& pic) {
    if (pic.width <= 0 || pic.height <= 0 || pic.rgb.size() != static_cast<size_t>(pic.width) * pic.height * 3)
        return false;
    // PNG keeps the top row first; pictures keep the bottom row first.
    const size_t stride = static_cast<size_t>(pic.width) * 3;
    std::vector<uint8_t> rows(pic.rgb.size());
    for (int y = 0; y < pic.height; ++y)
        std::copy_n(&pic.rgb[static_cast<size_t>(pic.height - 1 - y) * stride], stride, &rows[y * stride]);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    bool ok = ctx != nullptr && spng_set_png_file(ctx, f) == 0;
    if (ok) {
        spng_ihdr ihdr{};
        ihdr.width = static_cast<uint32_t>(pic.width);
        ihdr.height = static_cast<uint32_t>(pic.height);
        ihdr.bit_depth = 8;
        ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
        ok = spng_set_ihdr(ctx, &ihdr) == 0 &&
             spng_encode_image(ctx, rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0;
    }
    spng_ctx_free(ctx);
    return std::fclose(f) == 0 && ok;
}

}  // namespace imagewrite
