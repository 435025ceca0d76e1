// Base64 (RFC 4648, padded with '='), for the data URIs of the glTF scenes
// the tests and the fuzz seeds write. Without gtest, so that the seed
// generator, a program of its own, can use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += a[n >> 18 & 63];
        out += a[n >> 12 & 63];
        out += i + 1 < bytes.size() ? a[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? a[n & 63] : '=';
    }
    return out;
}
