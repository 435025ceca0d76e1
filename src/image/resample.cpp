// Power-of-two sides within the driver's limit: bilinear stretching and
// box-filter halvings on 8-bit channels.
//
// Every operation is written once, per row: the whole-image operations run
// their row over every row, and fitTextureSize streams the stretched rows
// through a chain of halvings, each holding at most one row.
#include <cmath>
#include <cstring>

#include "image/image_local.h"

using namespace image_detail;

namespace {

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// 2 raised to the number of significant bits of n: the smallest power of two
// above n when n is not one itself.
int nextPowerOfTwo(int n) {
    int bits = 0;
    for (unsigned v = static_cast<unsigned>(n); v != 0; v >>= 1) ++bits;
    return 1 << bits;
}

Image blankLike(const Image& source, int width, int height) {
    Image out = blankImage(width, height, source.bytesPerPixel);
    if (out.pixels) out.bgrOrder = source.bgrOrder;
    return out;
}

bool usable(const Image& image) {
    return image.pixels && imageSizeAcceptable(image.width, image.height, image.bytesPerPixel);
}

std::size_t rowBytesOf(int width, int bytesPerPixel) { return static_cast<std::size_t>(width) * bytesPerPixel; }

// Source position of output index i on an axis of `target` outputs over
// `side` source pixels. The position is worked out in double precision and
// rounded to single precision once: rounding the quotient first as well
// moves a sixth of the positions by one step, and with them bytes that lie
// on a whole value. A one-pixel target has no spacing to divide by: position 0.
float samplePosition(int i, int target, int side) {
    if (target == 1) return 0.0f;
    return static_cast<float>(static_cast<double>(i) / static_cast<double>(target - 1) * static_cast<double>(side));
}

// The rows of `source` stretched to newWidth x newHeight, made one at a time.
// Channel values are taken as floats where they are used, which gives the
// same sums as a float copy of the whole source without its 4 bytes per channel.
class BilinearRows {
public:
    BilinearRows(const Image& source, int newWidth) : source_(source), newWidth_(newWidth) {
        columns_ = static_cast<Column*>(std::malloc(sizeof(Column) * static_cast<std::size_t>(newWidth)));
        if (!columns_) return;
        for (int j = 0; j < newWidth; ++j) {
            const float x = samplePosition(j, newWidth, source.width);
            columns_[j].index = static_cast<int>(std::floor(x));
            columns_[j].fraction = x - std::floor(x);
        }
    }
    ~BilinearRows() { std::free(columns_); }
    BilinearRows(const BilinearRows&) = delete;
    BilinearRows& operator=(const BilinearRows&) = delete;

    bool ready() const { return columns_ != nullptr; }

    // Output row i of newHeight rows, newWidth x bytesPerPixel bytes.
    void row(int i, int newHeight, unsigned char* dst) const {
        const int W = source_.width, H = source_.height, bpp = source_.bytesPerPixel;
        const float y = samplePosition(i, newHeight, H);
        const int iy = static_cast<int>(std::floor(y));
        const float fy = y - std::floor(y);
        auto at = [&](int a, int b, int k) {
            return static_cast<float>(source_.pixels[(static_cast<std::size_t>(b) * W + a) * bpp + k]);
        };
        for (int j = 0; j < newWidth_; ++j) {
            const int ix = columns_[j].index;
            const float fx = columns_[j].fraction;
            for (int k = 0; k < bpp; ++k, ++dst) {
                float v;
                if (ix < W - 1 && iy < H - 1)
                    v = (1 - fy) * ((1 - fx) * at(ix, iy, k) + fx * at(ix + 1, iy, k)) +
                        fy * ((1 - fx) * at(ix, iy + 1, k) + fx * at(ix + 1, iy + 1, k));
                else if (ix < W - 1)  // bottom edge reached
                    v = (1 - fx) * at(ix, H - 1, k) + fx * at(ix + 1, H - 1, k);
                else if (iy < H - 1)  // right edge reached
                    v = (1 - fy) * at(W - 1, iy, k) + fy * at(W - 1, iy + 1, k);
                else
                    v = at(W - 1, H - 1, k);
                // Truncation, not rounding; the clamp only keeps float error
                // from leaving the byte range.
                *dst = static_cast<unsigned char>(v <= 0.0f ? 0.0f : (v >= 255.0f ? 255.0f : v));
            }
        }
    }

private:
    struct Column {
        int index;
        float fraction;
    };
    const Image& source_;
    int newWidth_;
    Column* columns_ = nullptr;
};

// One output row of each halving, from its one or two input rows.
void halveRowWidth(const unsigned char* row, int outWidth, int bpp, unsigned char* dst) {
    for (int j = 0; j < outWidth; ++j)
        for (int k = 0; k < bpp; ++k) *dst++ = (row[2 * j * bpp + k] + row[(2 * j + 1) * bpp + k]) >> 1;
}

// The analyzer reads `a` as a held row never written: it assumes a stage
// holding on its first row, though `holding` starts false and the first row
// is always copied into `held` before a second one arrives.
void halveRowsHeight(const unsigned char* a, const unsigned char* b, std::size_t rowBytes, unsigned char* dst) {
    // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult): `a` is always written, see above
    for (std::size_t n = 0; n < rowBytes; ++n) *dst++ = (a[n] + b[n]) >> 1;
}

void halveRowsBoth(const unsigned char* a, const unsigned char* b, int outWidth, int bpp, unsigned char* dst) {
    for (int j = 0; j < outWidth; ++j)
        for (int k = 0; k < bpp; ++k) {
            const int left = 2 * j * bpp + k, right = (2 * j + 1) * bpp + k;
            // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult): as in halveRowsHeight
            *dst++ = (a[left] + a[right] + b[left] + b[right]) >> 2;
        }
}

enum class Halving { Both, Width, Height };

// Halvings in a row, fed the rows of their input one after another, bottom
// row first; the last one writes into `out`. A stage that takes two rows
// keeps the first until the second arrives.
class HalvingChain {
public:
    static constexpr int kMaxStages = 32;  // sides of at most kMaxImageSide (2^14) halve 14 times each
    static_assert(kMaxImageSide <= 1 << 14, "two sides' halvings must fit the chain");

    HalvingChain(int width, int bytesPerPixel) : bpp_(bytesPerPixel), width_(width) {}
    ~HalvingChain() {
        for (int s = 0; s < count_; ++s) {
            std::free(stages_[s].held);
            std::free(stages_[s].made);
        }
    }
    HalvingChain(const HalvingChain&) = delete;
    HalvingChain& operator=(const HalvingChain&) = delete;

    // False when memory for its rows is short.
    bool add(Halving kind) {
        if (count_ == kMaxStages) return false;
        Stage& s = stages_[count_++];
        s.kind = kind;
        s.inWidth = width_;
        if (kind != Halving::Height) width_ /= 2;
        s.outWidth = width_;
        if (kind != Halving::Width) s.held = static_cast<unsigned char*>(std::malloc(rowBytesOf(s.inWidth, bpp_)));
        s.made = static_cast<unsigned char*>(std::malloc(rowBytesOf(s.outWidth, bpp_)));
        return s.made && (kind == Halving::Width || s.held);
    }
    int outputWidth() const { return width_; }

    void start(unsigned char* out) {
        out_ = out;
        written_ = 0;
    }
    void push(const unsigned char* row) { feed(0, row); }

private:
    struct Stage {
        Halving kind = Halving::Width;
        int inWidth = 0, outWidth = 0;
        unsigned char* held = nullptr;  // the first of a pair of rows
        bool holding = false;
        unsigned char* made = nullptr;  // the row this stage passes on
    };

    void feed(int index, const unsigned char* row) {
        if (index == count_) {
            const std::size_t bytes = rowBytesOf(width_, bpp_);
            std::memcpy(out_ + bytes * written_++, row, bytes);
            return;
        }
        Stage& s = stages_[index];
        if (s.kind == Halving::Width) {
            halveRowWidth(row, s.outWidth, bpp_, s.made);
        } else if (!s.holding) {
            std::memcpy(s.held, row, rowBytesOf(s.inWidth, bpp_));
            s.holding = true;
            return;
        } else {
            if (s.kind == Halving::Both)
                halveRowsBoth(s.held, row, s.outWidth, bpp_, s.made);
            else
                halveRowsHeight(s.held, row, rowBytesOf(s.inWidth, bpp_), s.made);
            s.holding = false;
        }
        feed(index + 1, s.made);
    }

    int bpp_;
    int width_;
    Stage stages_[kMaxStages];
    int count_ = 0;
    unsigned char* out_ = nullptr;
    std::size_t written_ = 0;
};

// The fitted texture's buffer: its sides are powers of two no larger than
// the source's next ones, so within kMaxImageSide, and it may be larger than
// kMaxImageBytes (a 9000 x 4100 source makes 16384 x 8192 on a driver that
// takes it).
unsigned char* allocateTexture(int width, int height, int bytesPerPixel) {
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) return nullptr;
    return static_cast<unsigned char*>(
        std::malloc(rowBytesOf(width, bytesPerPixel) * static_cast<std::size_t>(height)));
}

// Stretches `source` to width x height a row at a time into the chain;
// false when memory for the row is short.
bool streamStretched(const Image& source, int width, int height, HalvingChain& chain) {
    const BilinearRows rows(source, width);
    unsigned char* row = static_cast<unsigned char*>(std::malloc(rowBytesOf(width, source.bytesPerPixel)));
    const bool ready = rows.ready() && row;
    for (int i = 0; ready && i < height; ++i) {
        rows.row(i, height, row);
        chain.push(row);
    }
    std::free(row);
    return ready;
}

int failFit(Image& image, ImageStatus* status, ImageFault fault, long long value = 0) {
    if (status) {
        status->fault = fault;
        status->width = image.width;
        status->height = image.height;
        status->bytesPerPixel = image.bytesPerPixel;
        status->value = value;
    }
    std::free(image.pixels);
    image = Image{};
    return 0;
}

}  // namespace

Image resampleBilinear(const Image& source, int newWidth, int newHeight) {
    if (!usable(source)) return Image{};
    Image out = blankLike(source, newWidth, newHeight);
    if (!out.pixels) return out;
    const BilinearRows rows(source, newWidth);
    if (!rows.ready()) {
        std::free(out.pixels);
        return Image{};
    }
    const std::size_t rowBytes = rowBytesOf(newWidth, source.bytesPerPixel);
    for (int i = 0; i < newHeight; ++i) rows.row(i, newHeight, out.pixels + rowBytes * i);
    return out;
}

Image halveWidth(const Image& source) {
    if (!usable(source) || source.width < 2) return Image{};
    Image out = blankLike(source, source.width / 2, source.height);
    if (!out.pixels) return out;
    const int bpp = source.bytesPerPixel;
    for (int y = 0; y < out.height; ++y)
        halveRowWidth(source.pixels + rowBytesOf(source.width, bpp) * y, out.width, bpp,
                      out.pixels + rowBytesOf(out.width, bpp) * y);
    return out;
}

Image halveHeight(const Image& source) {
    if (!usable(source) || source.height < 2) return Image{};
    Image out = blankLike(source, source.width, source.height / 2);
    if (!out.pixels) return out;
    const std::size_t rowBytes = rowBytesOf(source.width, source.bytesPerPixel);
    for (int i = 0; i < out.height; ++i) {
        const unsigned char* a = source.pixels + rowBytes * (2 * i);
        halveRowsHeight(a, a + rowBytes, rowBytes, out.pixels + rowBytes * i);
    }
    return out;
}

Image halveBoth(const Image& source) {
    // Both sides must be at least 2: halving a side of 1 would leave none.
    if (!usable(source) || source.width < 2 || source.height < 2) return Image{};
    Image out = blankLike(source, source.width / 2, source.height / 2);
    if (!out.pixels) return out;
    const int bpp = source.bytesPerPixel;
    const std::size_t rowBytes = rowBytesOf(source.width, bpp);
    for (int i = 0; i < out.height; ++i) {
        const unsigned char* a = source.pixels + rowBytes * (2 * i);
        halveRowsBoth(a, a + rowBytes, out.width, bpp, out.pixels + rowBytesOf(out.width, bpp) * i);
    }
    return out;
}

int fitTextureSize(Image& image, int maxTextureSize, ImageStatus* status) {
    if (!image.pixels) return failFit(image, status, ImageFault::NoPixels);
    if (maxTextureSize < 1) return failFit(image, status, ImageFault::NoTextureSize, maxTextureSize);

    // An image that needs no step is left as it is, whatever its size.
    if (isPowerOfTwo(image.width) && isPowerOfTwo(image.height) && image.width <= maxTextureSize &&
        image.height <= maxTextureSize)
        return 1;
    if (!usable(image)) return failFit(image, status, sizeFault(image.width, image.height, image.bytesPerPixel));

    // Sides are only ever enlarged by the stretch, and when one side needs
    // it both axes are resampled.
    const int stretchedWidth = isPowerOfTwo(image.width) ? image.width : nextPowerOfTwo(image.width);
    const int stretchedHeight = isPowerOfTwo(image.height) ? image.height : nextPowerOfTwo(image.height);
    const bool stretch = stretchedWidth != image.width || stretchedHeight != image.height;
    int width = stretchedWidth, height = stretchedHeight;
    Halving plan[HalvingChain::kMaxStages];
    int steps = 0;
    for (; width > maxTextureSize && height > maxTextureSize; width /= 2, height /= 2) plan[steps++] = Halving::Both;
    for (; width > maxTextureSize; width /= 2) plan[steps++] = Halving::Width;
    for (; height > maxTextureSize; height /= 2) plan[steps++] = Halving::Height;

    const int bpp = image.bytesPerPixel;
    HalvingChain chain(stretchedWidth, bpp);
    for (int s = 0; s < steps; ++s)
        if (!chain.add(plan[s])) return failFit(image, status, ImageFault::OutOfMemory);
    unsigned char* out = allocateTexture(width, height, bpp);
    if (!out) return failFit(image, status, ImageFault::OutOfMemory);
    chain.start(out);
    if (stretch) {
        if (!streamStretched(image, stretchedWidth, stretchedHeight, chain)) {
            std::free(out);
            return failFit(image, status, ImageFault::OutOfMemory);
        }
    } else {
        const std::size_t rowBytes = rowBytesOf(image.width, bpp);
        for (int i = 0; i < image.height; ++i) chain.push(image.pixels + rowBytes * i);
    }
    std::free(image.pixels);
    image.pixels = out;
    image.width = width;
    image.height = height;
    return 1;
}
