// Compares pictures for the end-to-end cases, without tools the machine may
// lack:
//   bmp_diff size A.bmp        prints "WIDTH HEIGHT" of a 24-bit BMP
//   bmp_diff diff A.bmp B.bmp  prints the share of pixels (0 ... 1) whose
//                              colour differs by more than a little
//   bmp_diff diff-upper A B    the same over the picture's upper half only
//   bmp_diff lit-middle A.bmp  the share of pixels of the middle third (in
//                              both directions) that are not black, and the
//                              mean red, green and blue over them
// Exit code 1 when a file is not a 24-bit BMP or the sizes differ.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Channel difference below which two pixels count as the same: absorbs the
// rounding of repeated blending.
constexpr int kSameColour = 24;

struct Picture {
    int width = 0, height = 0, stride = 0;
    std::vector<unsigned char> bytes;
    const unsigned char* pixel(int x, int y) const { return &bytes[54 + static_cast<size_t>(y) * stride + 3 * x]; }
};

bool readPicture(const char* path, Picture& p) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    int c;
    while ((c = std::fgetc(f)) != EOF) p.bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    if (p.bytes.size() < 54 || p.bytes[0] != 'B' || p.bytes[1] != 'M' || p.bytes[28] != 24) return false;
    auto u32 = [&](int at) {
        return static_cast<int>(p.bytes[at] | p.bytes[at + 1] << 8 | p.bytes[at + 2] << 16 | p.bytes[at + 3] << 24);
    };
    p.width = u32(18);
    p.height = u32(22);
    p.stride = (3 * p.width + 3) & ~3;
    return p.width > 0 && p.height > 0 && p.bytes.size() >= 54 + static_cast<size_t>(p.stride) * p.height;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "size") == 0) {
        Picture p;
        if (!readPicture(argv[2], p)) return 1;
        std::printf("%d %d\n", p.width, p.height);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "lit-middle") == 0) {
        Picture p;
        if (!readPicture(argv[2], p)) return 1;
        long lit = 0, total = 0;
        double sum[3] = {0, 0, 0};
        for (int y = p.height / 3; y < 2 * p.height / 3; ++y)
            for (int x = p.width / 3; x < 2 * p.width / 3; ++x) {
                const unsigned char* q = p.pixel(x, y);  // blue, green, red
                ++total;
                if (q[0] + q[1] + q[2] <= kSameColour) continue;
                ++lit;
                for (int k = 0; k < 3; ++k) sum[k] += q[2 - k];
            }
        const double n = lit > 0 ? static_cast<double>(lit) : 1.0;
        std::printf("%.6f %.0f %.0f %.0f\n", total ? static_cast<double>(lit) / total : 0.0, sum[0] / n, sum[1] / n,
                    sum[2] / n);
        return 0;
    }
    const bool upper = argc == 4 && std::strcmp(argv[1], "diff-upper") == 0;
    if (argc == 4 && (upper || std::strcmp(argv[1], "diff") == 0)) {
        Picture a, b;
        if (!readPicture(argv[2], a) || !readPicture(argv[3], b)) return 1;
        if (a.width != b.width || a.height != b.height) return 1;
        // Rows run bottom-up in the file.
        const int firstRow = upper ? a.height / 2 : 0;
        long differing = 0;
        for (int y = firstRow; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const unsigned char* p = a.pixel(x, y);
                const unsigned char* q = b.pixel(x, y);
                for (int k = 0; k < 3; ++k)
                    if (std::abs(p[k] - q[k]) > kSameColour) {
                        ++differing;
                        break;
                    }
            }
        std::printf("%.6f\n", static_cast<double>(differing) / (static_cast<double>(a.width) * (a.height - firstRow)));
        return 0;
    }
    std::fprintf(stderr,
                 "usage: bmp_diff size A.bmp | bmp_diff diff|diff-upper A.bmp B.bmp | bmp_diff lit-middle A.bmp\n");
    return 2;
}
