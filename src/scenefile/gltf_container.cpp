// The container: the JSON text of a .gltf, or the chunks of a .glb (every
// length checked against the file before it is believed), parsed with
// simdjson; the document's own upkeep.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "scenefile/gltf_local.h"

namespace scenefile {

namespace gltf {

Document::~Document() {
    for (const Buffer& b : buffers)
        if (b.fd >= 0 && b.fd != glbFd) ::close(b.fd);
    if (glbFd >= 0) ::close(glbFd);
}

void Document::warn(const std::string& place, const std::string& text) const {
    info->warnings.push_back(std::string(path) + (place.empty() ? "" : ", " + place) + ": " + text);
}

namespace {

constexpr uint32_t kGlbMagic = 0x46546C67;   // "glTF"
constexpr uint32_t kChunkJson = 0x4E4F534A;  // "JSON"
constexpr uint32_t kChunkBin = 0x004E4942;   // "BIN\0"

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void readAt(int fd, uint64_t offset, unsigned char* out, size_t n, const std::string& place) {
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) raise(place, "the file ended early");
        done += static_cast<size_t>(got);
    }
}

std::string byteAt(uint64_t offset) { return "byte " + std::to_string(offset); }

// The JSON text (with simdjson's padding after it) of a .gltf or a .glb.
std::unique_ptr<unsigned char[]> readJson(Document& doc, uint64_t fileSize, size_t& jsonLength) {
    unsigned char head[12] = {};
    const size_t headBytes = fileSize < sizeof head ? static_cast<size_t>(fileSize) : sizeof head;
    readAt(doc.glbFd, 0, head, headBytes, byteAt(0));
    uint64_t jsonOffset = 0, length = fileSize;
    doc.binary = headBytes >= 4 && le32(head) == kGlbMagic;
    if (doc.binary) {
        if (fileSize < 20)
            raise(byteAt(0), "a GLB file of " + std::to_string(fileSize) +
                                 " bytes has no room for its "
                                 "header and a chunk");
        if (le32(head + 4) != 2) raise(byteAt(4), "GLB version " + std::to_string(le32(head + 4)) + "; only 2 is read");
        length = le32(head + 8);
        if (length > fileSize)
            raise(byteAt(8), "the header gives a length of " + std::to_string(length) + " bytes; the file holds " +
                                 std::to_string(fileSize));
        if (length < 20) raise(byteAt(8), "the header gives a length of " + std::to_string(length) + " bytes");
        unsigned char chunk[8];
        readAt(doc.glbFd, 12, chunk, 8, byteAt(12));
        const uint64_t chunkLength = le32(chunk);
        if (le32(chunk + 4) != kChunkJson) raise(byteAt(16), "the first chunk is not JSON");
        if (chunkLength > length - 20)
            raise(byteAt(12), "the JSON chunk's length of " + std::to_string(chunkLength) +
                                  " bytes runs past the "
                                  "file's " +
                                  std::to_string(length));
        jsonOffset = 20;
        jsonLength = static_cast<size_t>(chunkLength);
        // The chunks after it: the first BIN is buffer 0; others are skipped.
        uint64_t at = 20 + chunkLength;
        while (at + 8 <= length) {
            readAt(doc.glbFd, at, chunk, 8, byteAt(at));
            const uint64_t n = le32(chunk);
            if (n > length - at - 8)
                raise(byteAt(at), "a chunk length of " + std::to_string(n) + " bytes runs past the file's " +
                                      std::to_string(length));
            if (le32(chunk + 4) == kChunkBin && !doc.hasGlbBin) {
                doc.hasGlbBin = true;
                doc.glbBinOffset = at + 8;
                doc.glbBinLength = n;
            }
            at += 8 + n;
        }
    } else {
        jsonLength = static_cast<size_t>(fileSize);
    }
    std::unique_ptr<unsigned char[]> text(new unsigned char[jsonLength + simdjson::SIMDJSON_PADDING]);
    std::memset(text.get() + jsonLength, 0, simdjson::SIMDJSON_PADDING);
    readAt(doc.glbFd, jsonOffset, text.get(), jsonLength, byteAt(jsonOffset));
    return text;
}

}  // namespace

std::unique_ptr<unsigned char[]> readContainer(Document& doc, size_t& jsonLength) {
    doc.glbFd = ::open(doc.path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (doc.glbFd < 0 || ::fstat(doc.glbFd, &st) != 0 || !S_ISREG(st.st_mode))
        raise("", std::string("cannot open the file: ") + std::strerror(errno ? errno : EINVAL));
    return readJson(doc, static_cast<uint64_t>(st.st_size), jsonLength);
}

Object parseJson(Document& doc, simdjson::dom::parser& parser, const unsigned char* text, size_t length) {
    // Writers are asked to leave out a UTF-8 byte-order mark; some write one.
    const size_t bom = length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    Element root;
    const simdjson::error_code e = parser.parse(text + bom, length - bom, false).get(root);
    if (e == simdjson::SUCCESS) return asObject(root, "/");
    if (e == simdjson::MEMALLOC) throw std::bad_alloc();
    // simdjson's document reader names the kind of fault, not its offset:
    // a walk of the text finds the byte (in the file: a GLB's JSON chunk
    // starts at byte 20), and for a .gltf its line.
    JsonFault fault;
    if (findJsonFault(text + bom, length - bom, fault)) {
        const size_t at = bom + fault.offset;
        std::string place = byteAt((doc.binary ? 20 : 0) + at);
        if (!doc.binary) {
            size_t line = 1;
            for (size_t i = 0; i < at; ++i) line += text[i] == '\n';
            place += " (line " + std::to_string(line) + ")";
        }
        raise(place, std::string("not valid JSON: ") + fault.what);
    }
    const std::string place = doc.binary ? "the JSON chunk at byte 20" : "JSON";
    if (e == simdjson::DEPTH_ERROR) raise(place, "nested deeper than 1024 levels");
    raise(place, std::string("not valid JSON (") + simdjson::error_message(e) + ")");
}

}  // namespace gltf
}  // namespace scenefile
