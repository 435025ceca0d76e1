// Image files: what the texture readers make of them, and the pixels as a
// binary PPM (colour) or PGM (grey), top row first, for comparison with
// another program's decode.
#include <cstdio>
#include <cstdlib>

#include "image/image.h"
#include "inspect.h"
#include "report.h"

namespace {

// Reads one image, reports its size and pixel layout, and on request writes the pixels out.
// inspectImage calls readImage and turns a refusal into the verdict's failure. Otherwise it lets
// dump write the PPM or PGM before the report is printed, because a failed dump belongs in the
// verdict. These steps share one pixel buffer, which is freed once at the end.
bool dump(const Image& image, const char* path, std::string& reason) {
    // Refused before the fopen, which would empty an existing file.
    if (image.bytesPerPixel != 1 && image.bytesPerPixel != 3 && image.bytesPerPixel != 4) {
        reason = "only 1, 3 or 4 bytes per pixel can be written";
        return false;
    }
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        reason = "cannot write the file";
        return false;
    }
    const bool grey = image.bytesPerPixel == 1;
    std::fprintf(f, "%s\n%d %d\n255\n", grey ? "P5" : "P6", image.width, image.height);
    // Widened before the multiplication, so that the product is not worked out in int.
    const size_t rowBytes = static_cast<size_t>(image.width) * image.bytesPerPixel;
    bool ok = true;
    for (int y = image.height - 1; y >= 0 && ok; --y) {  // rows are held bottom row first
        const unsigned char* p = image.pixels + rowBytes * static_cast<size_t>(y);
        for (int x = 0; x < image.width && ok; ++x, p += image.bytesPerPixel) {
            if (grey) {
                ok = std::fputc(p[0], f) != EOF;
                continue;
            }
            // A fourth byte is dropped, since P6 holds three per pixel: with bgrOrder set, the
            // bytes 10, 20, 30, 40 come out as 30, 20, 10.
            const unsigned char rgb[3] = {image.bgrOrder ? p[2] : p[0], p[1], image.bgrOrder ? p[0] : p[2]};
            ok = std::fwrite(rgb, 1, 3, f) == 3;
        }
    }
    // Output is buffered, so a full disk may show up only when fclose flushes it.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) reason = "cannot write the file";
    return ok;
}

}  // namespace

int inspectImage(const InspectOptions& options, std::FILE* out) {
    ImageStatus status;
    Image image = readImage(options.path.c_str(), &status);
    Verdict verdict;
    if (!image.pixels) {
        verdict.failure = imageReason(status);
        verdict.failureCode = imageFaultCode(status.fault);
    } else {
        verdict.warnings = imageWarnings(options.path, image.bytesPerPixel);
        std::string reason;
        // A failed dump leaves the pixels in place: the report still gives the size, beside the
        // failure.
        if (!options.dumpPath.empty() && !dump(image, options.dumpPath.c_str(), reason)) {
            verdict.failure = options.dumpPath + ": " + reason;
            verdict.failureCode = "dump";
        }
    }
    if (options.json) {
        Json json(out);
        json.beginReport("image", options.path, verdict);
        if (image.pixels) {
            json.field("width", image.width);
            json.field("height", image.height);
            json.field("bytesPerPixel", image.bytesPerPixel);
            json.field("bgrOrder", static_cast<int>(image.bgrOrder));
        }
        json.endObject();
    } else {
        if (image.pixels)
            std::fprintf(out, "%dx%d bytesPerPixel=%d bgrOrder=%d\n", image.width, image.height, image.bytesPerPixel,
                         image.bgrOrder);
        writeVerdictText(verdict, out);
    }
    std::free(image.pixels);
    return verdict.status();
}
