// One image reader through readImage: the file name's extension picks the
// reader when the bytes carry no signature (FUZZ_IMAGE_NAME), and the same
// bytes through readImageMemory. A successful read must hold exactly the
// pixel buffer its size promises; every byte of it is read so that
// AddressSanitizer sees a short buffer. A refused read must say why.
#include "fuzz_support.h"
#include "image/image.h"

#ifndef FUZZ_IMAGE_NAME
#error "FUZZ_IMAGE_NAME names the scratch file, with the extension of the reader under test"
#endif

namespace {

void check(Image& image, const ImageStatus& status) {
    if (!image.pixels) {
        // Every refusal says why, in words that fit.
        if (status.fault == ImageFault::None) fuzz::broken("a refused image without a reason");
        char words[128];
        describeImageStatus(status, words, sizeof words);
        if (words[0] == '\0') fuzz::broken("a reason without words");
        return;
    }
    if (status.fault != ImageFault::None) fuzz::broken("an image read with a reason for refusing it");
    if (image.bytesPerPixel != 1 && image.bytesPerPixel != 3 && image.bytesPerPixel != 4)
        fuzz::broken("bytes per pixel other than 1, 3 or 4");
    if (!imageSizeAcceptable(image.width, image.height, image.bytesPerPixel))
        fuzz::broken("an image beyond the size limits");
    const size_t bytes = size_t(image.width) * image.height * image.bytesPerPixel;
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum += image.pixels[i];
    volatile unsigned keep = sum;
    (void)keep;
    flipRows(image);
    std::free(image.pixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchFile file(FUZZ_IMAGE_NAME);
    file.write(data, size);
    ImageStatus status;
    Image image = readImage(file.path(), &status);
    check(image, status);
    ImageStatus memoryStatus;
    Image memory = readImageMemory(data, size, FUZZ_IMAGE_NAME, &memoryStatus);
    check(memory, memoryStatus);
    return 0;
}
