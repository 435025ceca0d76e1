#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "bake_job.h"

namespace bake {

namespace {

// Numbers separated by commas, all finite.
bool readNumbers(const char* text, float* out, int count) {
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        out[i] = std::strtof(p, &end);
        if (end == p || !std::isfinite(out[i])) return false;
        p = end;
        if (i + 1 < count) {
            if (*p != ',') return false;
            ++p;
        }
    }
    return *p == '\0';
}

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

const char* usageText() {
    return "usage: lumivar-bake IN.ase OUT_DIR [options]\n"
           "\n"
           "Bakes lightmaps for a scene and writes OUT_DIR/<name>.ase, the scene with\n"
           "lightmap coordinates and lightmap maps added, beside the lightmaps (24-bit\n"
           "BMP), the base textures it names and a report (<name>_bake.txt).\n"
           "\n"
           "Lights come from the scene's light objects (omni, target and free spot,\n"
           "directional): colour x intensity is the irradiance at 1 m of a point light\n"
           "(falling with the square of the distance) and the irradiance of a\n"
           "directional one. Materials with self-illumination glow and light the scene.\n"
           "A scene with no light at all gets one omni light above its middle.\n"
           "\n"
           "options:\n"
           "  --texel M           metres per lightmap texel (default 0.05)\n"
           "  --unwrap            make new charts for every object, not only for those\n"
           "                      without lightmap coordinates\n"
           "  --sky R,G,B         radiance of the sky that rays leaving the scene see\n"
           "  --sun X,Y,Z,R,G,B   a sun in direction X,Y,Z (y up) with irradiance R,G,B\n"
           "                      (may be given more than once)\n"
           "  --light-radius M    size of point lights, for soft shadows (default 0.05)\n"
           "  --max-atlas N       largest atlas side, a power of two (default 1024)\n"
           "  --threads N         threads of the bake (default: all); the result is the\n"
           "                      same for any N\n"
           "  --grain             bake twice with other random numbers and report the\n"
           "                      grain, the spread between the two, per object\n"
           "  --help              this text\n"
           "\n"
           "Exit status 0 when everything was written, 1 on bad input (nothing is written\n"
           "then), 2 on a bad command line.\n";
}

bool parseOptions(int argc, char** argv, Options& options, bool& help, std::string& error) {
    help = false;
    options.threads = defaultThreads();
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            help = true;
            return true;
        }
        if (!std::strcmp(a, "--unwrap")) {
            options.unwrap = true;
            continue;
        }
        if (!std::strcmp(a, "--grain")) {
            options.grain = true;
            continue;
        }
        const bool takesValue = !std::strcmp(a, "--texel") || !std::strcmp(a, "--sky") || !std::strcmp(a, "--sun") ||
                                !std::strcmp(a, "--light-radius") || !std::strcmp(a, "--max-atlas") ||
                                !std::strcmp(a, "--threads");
        if (!takesValue) {
            if (a[0] == '-' && a[1] != '\0') {
                error = std::string("unknown option ") + a;
                return false;
            }
            positional.push_back(a);
            continue;
        }
        const char* v = value();
        if (!v) {
            error = std::string(a) + " needs a value";
            return false;
        }
        float n[6];
        if (!std::strcmp(a, "--texel")) {
            if (!readNumbers(v, n, 1) || n[0] <= 0.0f) {
                error = "--texel needs a size in metres above 0";
                return false;
            }
            options.texel = n[0];
        } else if (!std::strcmp(a, "--light-radius")) {
            if (!readNumbers(v, n, 1) || n[0] < 0.0f) {
                error = "--light-radius needs a size in metres, 0 or more";
                return false;
            }
            options.lightRadius = n[0];
        } else if (!std::strcmp(a, "--sky")) {
            if (!readNumbers(v, n, 3) || n[0] < 0 || n[1] < 0 || n[2] < 0) {
                error = "--sky needs R,G,B, each 0 or more";
                return false;
            }
            options.skyGiven = true;
            options.sky = {n[0], n[1], n[2]};
        } else if (!std::strcmp(a, "--sun")) {
            if (!readNumbers(v, n, 6) || n[3] < 0 || n[4] < 0 || n[5] < 0 ||
                lightbake::length(V3{n[0], n[1], n[2]}) <= 0.0f) {
                error = "--sun needs X,Y,Z,R,G,B: a direction towards the sun and its irradiance";
                return false;
            }
            lightbake::Sun sun;
            sun.toSun = lightbake::normalize(V3{n[0], n[1], n[2]});
            sun.irradiance = {n[3], n[4], n[5]};
            options.suns.push_back(sun);
        } else if (!std::strcmp(a, "--max-atlas")) {
            const int side = std::atoi(v);
            if (!isPowerOfTwo(side) || side < 16 || side > lightbake::kLargestAtlasSide) {
                error = "--max-atlas needs a power of two from 16 to " + std::to_string(lightbake::kLargestAtlasSide);
                return false;
            }
            options.maxAtlas = side;
        } else {
            const int threads = std::atoi(v);
            if (threads < 1) {
                error = "--threads needs a number of threads, 1 or more";
                return false;
            }
            options.threads = threads;
        }
    }
    if (positional.size() != 2) {
        error = "expected IN.ase and OUT_DIR";
        return false;
    }
    options.input = positional[0];
    options.outDir = positional[1];
    options.quality.threads = options.threads;
    return true;
}

}  // namespace bake
