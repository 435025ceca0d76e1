/*
 * Turns the command line into the Options and the Request of one run. The parser gathers every
 * value as raw text; parseOptions then checks the values one option at a time and stores a value
 * only after its check passed, so the wording of a refusal lies here and not in the parser. An
 * option left out keeps what the caller's Options held. The first bad value ends the work with one
 * message, by which time options may already hold earlier values, so after a false return it
 * should not be used.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/option_parser.h"
#include "bake_job.h"

namespace bake {

namespace {

// Numbers separated by commas, all finite.
bool readNumbers(const char* text, float* out, int count) {
    // Walks the text with p: a number, then a comma if more are to come, and the end of the text
    // after the last. With count 3, "1,2" fails because no comma follows the 2, and "1,2,3,4"
    // fails because ",4" is left over. On failure out may already hold the first numbers.
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        out[i] = std::strtof(p, &end);
        // When strtof finds no number it leaves end at p, which catches empty text and "1,,2". It
        // also accepts "inf" and "nan" and turns overflow into infinity, hence the test for finite
        // values; a NaN would slip through the callers' range checks, since its comparisons are
        // false.
        if (end == p || !std::isfinite(out[i])) return false;
        p = end;
        if (i + 1 < count) {
            if (*p != ',') return false;
            ++p;
        }
    }
    return *p == '\0';
}

// A power of two has a single bit set, which n - 1 clears: 1024 & 1023 is 0, while 1000 & 999 is
// 992. Zero would pass the bit test, so n > 0 comes first.
bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

// The defaults and ranges in this text are typed by hand, not taken from the code, so a changed
// limit in parseOptions has to be changed here as well.
const char* usageText() {
    return "Usage: lumivar-bake IN OUT_DIR [options]\n"
           "\n"
           "Bakes lightmaps for a scene the program reads (the ASCII export, glTF, OBJ\n"
           "and, where built with assimp, the others) and writes it into OUT_DIR with\n"
           "lightmap coordinates and lightmaps added, beside the base textures it names\n"
           "and a report (<name>_bake.txt): glTF as OUT_DIR/<name>.gltf and .bin with\n"
           "PNG lightmaps (TEXCOORD_1 and MOZ_lightmap), every other scene as the ASCII\n"
           "export OUT_DIR/<name>.ase with 24-bit BMP lightmaps.\n"
           "\n"
           "Lights come from the scene's light objects (omni, target and free spot,\n"
           "directional; glTF's KHR_lights_punctual): colour x intensity is the\n"
           "irradiance at 1 m of a point light (falling with the square of the\n"
           "distance) and the irradiance of a directional one; glTF's candela and lux\n"
           "count 683 x pi to the unit. Materials with self-illumination glow and light\n"
           "the scene. A scene with no light at all gets a sky and a sun where they\n"
           "reach a fifth of its surfaces, else (a closed room) one omni light at the\n"
           "open point farthest from its surfaces; one line says which.\n"
           "\n"
           "Options:\n"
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
           "  --format ase|gltf   write the baked scene in this format (default: glTF\n"
           "                      for glTF, the ASCII export for the rest)\n"
           "  --up y|z            the up axis of OBJ, PLY, STL and OFF files (default y)\n"
           "  --smooth-angle DEG  shade a face corner with its face's own normal where\n"
           "                      the scene's normal turns more than DEG degrees from it\n"
           "                      (default: the scene's normals as given; those the\n"
           "                      reader makes for a scene without them up to 30)\n"
           "  --exposure F        the tone curve's exposure (default: automatic, 1.1 or\n"
           "                      less, down to 0.275, where that would clip over 0.45 %\n"
           "                      of the texels)\n"
           "  --ambient R,G,B     light no bounce carries, added where the scene is open\n"
           "                      (one number for grey; default 0)\n"
           "  --ao STRENGTH       how much nearby surfaces darken the bounce light, 0 to 1\n"
           "                      (default 0.7)\n"
           "  --ao-distance M     how near, in metres (default 0.5)\n"
           "  -h, --help          this text\n"
           "  --version           the version\n"
           "\n"
           "Exit status 0 when everything was written, 1 on bad input (nothing is written\n"
           "then), 2 on a bad command line.\n";
}

// Returns true for help and version too, with the options' values unchecked, so the caller must
// look at request before it uses options. On false, error holds the one line to show.
bool parseOptions(int argc, char** argv, Options& options, Request& request, std::string& error) {
    request = Request::Bake;
    // Set before parsing so that --threads can overwrite it; the copy in quality is made at the
    // very end.
    options.threads = defaultThreads();
    std::vector<std::string> positional, suns;
    // The parser keeps references to these strings and fills them during cli::parseOptions, so
    // they have to live at least as long as that call.
    std::string texel, sky, lightRadius, maxAtlas, threads, format, up, smoothAngle, exposure, ambient, ao, aoDistance;
    CLI::App app;
    cli::prepare(app);
    // One line per option; each value is checked below, in the baker's own words.
    app.add_option("--texel", texel);
    // The two flags have no value to check, so the parser writes them straight into options.
    app.add_flag("--unwrap", options.unwrap);
    app.add_flag("--grain", options.grain);
    app.add_option("--sky", sky);
    // A list option would otherwise go on taking arguments, and in "--sun 0,1,0,1,1,1 room.ase
    // out" it would swallow both paths.
    app.add_option("--sun", suns)->allow_extra_args(false);  // one value each time, any number of times
    app.add_option("--light-radius", lightRadius);
    app.add_option("--max-atlas", maxAtlas);
    app.add_option("--threads", threads);
    app.add_option("--format", format);
    app.add_option("--up", up);
    app.add_option("--smooth-angle", smoothAngle);
    app.add_option("--exposure", exposure);
    app.add_option("--ambient", ambient);
    app.add_option("--ao", ao);
    app.add_option("--ao-distance", aoDistance);
    // Takes any number of paths here; the count is checked at the end to give our own message.
    app.add_option("files", positional);

    const cli::Parsed parsed = cli::parseOptions(app, argc, argv);
    switch (parsed.request) {
        case cli::Parsed::Request::Help: request = Request::Help; return true;
        case cli::Parsed::Request::Version: request = Request::Version; return true;
        case cli::Parsed::Request::Misused: error = parsed.problem; return false;
        case cli::Parsed::Request::Run: break;
    }
    // Shared by all the checks below; six is the longest list, that of --sun. Each check reads its
    // numbers first and looks at n only when that worked, which the order of the || terms ensures.
    float n[6];
    // The count, not an empty string, tells whether an option was given, so an empty value is
    // refused instead of being taken as absent.
    if (app.count("--texel")) {
        if (!readNumbers(texel.c_str(), n, 1) || n[0] <= 0.0f) {
            error = "--texel needs a size in metres above 0";
            return false;
        }
        options.texel = n[0];
        // Keeps a size typed by the user distinct from the default, even when both are the same
        // number.
        options.texelGiven = true;
    }
    if (app.count("--light-radius")) {
        // Zero is allowed here, unlike for the texel size, which the report divides by.
        if (!readNumbers(lightRadius.c_str(), n, 1) || n[0] < 0.0f) {
            error = "--light-radius needs a size in metres, 0 or more";
            return false;
        }
        options.lightRadius = n[0];
    }
    if (app.count("--sky")) {
        if (!readNumbers(sky.c_str(), n, 3) || n[0] < 0 || n[1] < 0 || n[2] < 0) {
            error = "--sky needs R,G,B, each 0 or more";
            return false;
        }
        // Set even for 0,0,0, so that a black sky asked for differs from no sky option.
        options.skyGiven = true;
        options.sky = {n[0], n[1], n[2]};
    }
    // Needs no count: without --sun the list is empty. Each use adds one sun, in the order given.
    for (const std::string& text : suns) {
        // A direction of 0,0,0 has no unit vector, so it is refused before the scaling below.
        if (!readNumbers(text.c_str(), n, 6) || n[3] < 0 || n[4] < 0 || n[5] < 0 ||
            length(Vec3{n[0], n[1], n[2]}) <= 0.0f) {
            error = "--sun needs X,Y,Z,R,G,B: a direction towards the sun and its irradiance";
            return false;
        }
        lightbake::Sun sun;
        sun.toSun = lightbake::unitByReciprocal(Vec3{n[0], n[1], n[2]});
        sun.irradiance = {n[3], n[4], n[5]};
        options.suns.push_back(sun);
    }
    if (app.count("--max-atlas")) {
        // atoi gives 0 for text that starts with no number, which isPowerOfTwo refuses, so such
        // text gets the same message as a bad size. Of real numbers, 24 fails as no power of two
        // and 8 as too small.
        const int side = std::atoi(maxAtlas.c_str());
        if (!isPowerOfTwo(side) || side < 16 || side > lightbake::kLargestAtlasSide) {
            error = "--max-atlas needs a power of two from 16 to " + std::to_string(lightbake::kLargestAtlasSide);
            return false;
        }
        options.maxAtlas = side;
    }
    if (app.count("--threads")) {
        // Text without a number comes out as 0 and is refused with the counts below 1.
        const int count = std::atoi(threads.c_str());
        if (count < 1) {
            error = "--threads needs a number of threads, 1 or more";
            return false;
        }
        options.threads = count;
    }
    if (app.count("--format")) {
        if (format != "ase" && format != "gltf") {
            error = "--format needs ase or gltf";
            return false;
        }
        // Only two spellings pass the check above, in lower case, so whatever is not ase is gltf
        // here. A third format needs both places changed.
        options.format = format == "ase" ? Options::Format::Ase : Options::Format::Gltf;
    }
    if (app.count("--up")) {
        if (up != "y" && up != "z") {
            error = "--up needs y or z";
            return false;
        }
        options.objUp = up == "z" ? scenefile::UpAxis::Z : scenefile::UpAxis::Y;
    }
    if (app.count("--smooth-angle")) {
        if (!readNumbers(smoothAngle.c_str(), n, 1) || n[0] < 0.0f || n[0] > 180.0f) {
            error = "--smooth-angle needs an angle in degrees from 0 to 180";
            return false;
        }
        options.smoothAngle = n[0];
    }
    if (app.count("--exposure")) {
        // Zero cannot be given because it has a meaning of its own: the report calls an exposure
        // above 0 given and any other automatic.
        if (!readNumbers(exposure.c_str(), n, 1) || n[0] <= 0.0f) {
            error = "--exposure needs a number above 0";
            return false;
        }
        options.quality.exposure = n[0];
    }
    if (app.count("--ambient")) {
        // One number is tried first: "0.2" becomes 0.2, 0.2, 0.2. For "0.1,0.2,0.3" this read
        // fails at the first comma and the next one reads all three afresh. The sign checks run
        // only after one of the two reads worked.
        const bool grey = readNumbers(ambient.c_str(), n, 1);
        if (grey) n[1] = n[2] = n[0];
        if ((!grey && !readNumbers(ambient.c_str(), n, 3)) || n[0] < 0 || n[1] < 0 || n[2] < 0) {
            error = "--ambient needs R,G,B or one number, each 0 or more";
            return false;
        }
        options.quality.ambient = {n[0], n[1], n[2]};
    }
    if (app.count("--ao")) {
        if (!readNumbers(ao.c_str(), n, 1) || n[0] < 0.0f || n[0] > 1.0f) {
            error = "--ao needs a strength from 0 to 1";
            return false;
        }
        options.quality.aoStrength = n[0];
    }
    if (app.count("--ao-distance")) {
        if (!readNumbers(aoDistance.c_str(), n, 1) || n[0] <= 0.0f) {
            error = "--ao-distance needs a distance in metres above 0";
            return false;
        }
        options.quality.aoDistance = n[0];
    }
    // Checked last, so a bad option value is reported before a missing path.
    if (positional.size() != 2) {
        error = "expected IN and OUT_DIR";
        return false;
    }
    options.input = positional[0];
    options.outDir = positional[1];
    // Copied only now, when --threads has been read; an earlier copy would keep the default.
    options.quality.threads = options.threads;
    return true;
}

}  // namespace bake
