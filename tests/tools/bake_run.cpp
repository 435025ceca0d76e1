#include "bake_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bake_fixture.h"

namespace bakerun {

namespace fs = std::filesystem;

BakeRun runBake(const TempDir& dir, const std::string& args, const std::string& before) {
    const std::string err = dir.path() + "/stderr.txt";
    const std::string command = before + " " + std::string(LUMIVAR_BAKE) + " " + args + " >/dev/null 2>" + err;
    BakeRun r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // The shell reports a killed child as 128 + the signal.
    if (r.status > 128) r.status = -1;
    r.err = fileBytes(err);
    return r;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> folderFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files[fs::relative(it->path(), folder).string()] = fileBytes(it->path().string());
    return files;
}

std::string leftovers(const std::string& folder) {
    std::string names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(".lumivar-bake", 0) == 0)
            names += it->path().filename().string() + " ";
    return names;
}

std::string boxRoomWithTexture(const std::string& bitmap, const std::string& after) {
    std::string s = bakefixture::boxRoom(after);
    const std::string walls = "*MATERIAL_NAME \"walls\"\n";
    s.insert(s.find(walls) + walls.size(), "\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP \"" + bitmap + "\"\n\t\t}\n");
    return s;
}

std::string bmpBytes(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    const int row = (width * 3 + 3) / 4 * 4;
    const int size = 54 + row * height;
    std::string s(static_cast<size_t>(size), '\0');
    auto put = [&](int at, int value, int bytes) {
        for (int k = 0; k < bytes; ++k) s[static_cast<size_t>(at + k)] = static_cast<char>((value >> (8 * k)) & 0xFF);
    };
    s[0] = 'B';
    s[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, row * height, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(54 + y * row + x * 3);
            s[at] = static_cast<char>(b);
            s[at + 1] = static_cast<char>(g);
            s[at + 2] = static_cast<char>(r);
        }
    return s;
}

}  // namespace bakerun
