// A temporary folder for one test, removed with everything in it (links are
// removed, never followed). Its name is made by mkdtemp, so tests running at
// the same time, in this process or any other, never share a folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

class TempDir {
public:
    TempDir() {
        const std::string pattern = (std::filesystem::temp_directory_path() / "lumivar-test-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) path_ = buffer.data();
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Empty when no folder could be made.
    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }

    void makeDirectory(const std::string& relative) const { mkdir(file(relative).c_str(), 0755); }

    // Each returns the written file's path.
    std::string write(const std::string& relative, const std::string& text) const {
        return write(relative, text.data(), text.size());
    }
    std::string write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        return write(relative, bytes.data(), bytes.size());
    }
    std::string write(const std::string& relative, const void* data, size_t size) const {
        const std::string path = file(relative);
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            if (size) std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
        return path;
    }

    std::vector<uint8_t> read(const std::string& relative) const {
        std::vector<uint8_t> out;
        std::FILE* f = std::fopen(file(relative).c_str(), "rb");
        if (!f) return out;
        int c;
        while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
        return out;
    }

    bool exists(const std::string& relative) const {
        struct stat st;
        return stat(file(relative).c_str(), &st) == 0;
    }

private:
    std::string path_;
};

// One file holding `bytes`, alone in a temporary folder of its own.
class TempFile {
public:
    TempFile(const std::string& name, const std::string& bytes) : path_(dir_.write(name, bytes)) {}
    const char* path() const { return path_.c_str(); }

private:
    TempDir dir_;
    std::string path_;
};
