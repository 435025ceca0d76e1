// A temporary directory for one test, removed with everything in it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

// Gives a test a fresh directory under the system's temporary path and deletes the whole tree when
// the object goes out of scope. The other methods join their relative names to that path. Copying
// is disabled, since two owners would both delete the same tree.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumivar-scene-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer ending in a null.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) path_ = buffer.data();
    }
    ~TempDir() {
        // FTW_DEPTH visits contents before their directory, which must be empty to be removed;
        // FTW_PHYS keeps the walk from following symbolic links.
        if (!path_.empty())
            nftw(path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); },
                 16, FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

    void makeDirectory(const std::string& relative) const { mkdir((path_ + "/" + relative).c_str(), 0755); }

    void write(const std::string& relative, const std::string& text) const { write(relative, text.data(), text.size()); }
    void write(const std::string& relative, const void* data, size_t size) const {
        FILE* f = std::fopen((path_ + "/" + relative).c_str(), "wb");
        if (!f) return;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

    std::vector<uint8_t> read(const std::string& relative) const {
        std::vector<uint8_t> out;
        FILE* f = std::fopen((path_ + "/" + relative).c_str(), "rb");
        if (!f) return out;
        // An int keeps EOF distinct from the byte 0xFF.
        int c;
        while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
        return out;
    }

    bool exists(const std::string& relative) const {
        struct stat st;
        return stat((path_ + "/" + relative).c_str(), &st) == 0;
    }

private:
    std::string path_;
};
