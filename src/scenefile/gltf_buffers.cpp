// Buffers and buffer views. A buffer in a file (.bin, or the .glb's BIN
// chunk) stays there and is read by the ranges accessors and images ask
// for, so a scene costs its Model and one accessor's bytes at a time, and a
// file that shrinks while it is read is a short read, not a fault.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "scenefile/gltf_local.h"

namespace scenefile {
namespace gltf {

// Prepares a glTF document's buffers so that bufferBytes can hand out any byte range of them.
// readBuffers comes first, since readBufferViews checks every view against the buffer lengths it
// sets. A buffer is either decoded into memory from a data URI or read on demand through a
// descriptor; bufferBytes takes a negative fd as the sign of the first kind. decodeUri serves the
// file names: "%20" becomes a space, and a malformed escape is kept as written.
std::string decodeUri(const std::string& uri) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(uri.size());
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0) {
            out += static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2]));
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

// Returns false only for a URI of another scheme or a plain path, which the caller then opens as a
// file; a malformed data URI raises instead.
bool decodeDataUri(const std::string& uri, std::vector<unsigned char>& out, const std::string& place) {
    if (uri.compare(0, 5, "data:") != 0) return false;
    const size_t comma = uri.find(',');
    if (comma == std::string::npos) raise(place, "a data URI without a comma");
    const std::string head = uri.substr(5, comma - 5);
    // The length test goes first, as size() - 7 would wrap round on a shorter head. A bare
    // ";base64" without a media type passes.
    if (head.size() < 7 || head.compare(head.size() - 7, 7, ";base64") != 0)
        raise(place, "a data URI that is not base64");
    // Each byte's six bits; -1 marks a byte outside the alphabet.
    static int table[256];
    static bool ready = false;
    if (!ready) {
        std::fill(std::begin(table), std::end(table), -1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
        table[static_cast<unsigned char>('-')] = 62;  // the URL-safe alphabet too
        table[static_cast<unsigned char>('_')] = 63;
        ready = true;
    }
    out.clear();
    // Four characters carry three bytes; the extra 3 covers a last, partial group.
    out.reserve((uri.size() - comma) / 4 * 3 + 3);
    uint32_t bits = 0;
    int have = 0;
    for (size_t i = comma + 1; i < uri.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(uri[i]);
        if (c == '=') break;
        const int v = table[c];
        if (v < 0) raise(place, "a data URI with a byte that is not base64 at character " + std::to_string(i));
        // Six bits enter per character and a byte leaves once eight are waiting. "TW" is 19 then
        // 22, making 12 bits of value 1238; shifted right by the 4 left over, that is 77, or "M".
        // Older bits fall off the top of the word harmlessly because only the low ones are read.
        // Leftover bits at the end are dropped, so "=" padding may be absent.
        bits = (bits << 6) | static_cast<uint32_t>(v);
        have += 6;
        if (have >= 8) {
            have -= 8;
            out.push_back(static_cast<unsigned char>((bits >> have) & 0xFF));
        }
    }
    return true;
}

namespace {

// Returns a descriptor the caller then holds, or -1. O_NONBLOCK keeps the open from waiting on a
// named pipe. Type and size come from the open descriptor, so they describe the very file that is
// read later, even if the path is replaced.
int openRegular(const std::string& path, uint64_t& size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = static_cast<uint64_t>(st.st_size);
    return fd;
}

}  // namespace

void readBuffers(Document& doc) {
    const std::vector<Object> objects = arrayObjects(doc.root, "buffers");
    doc.buffers.resize(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::string path = indexPath("buffers", i);
        Buffer& b = doc.buffers[i];
        Element lengthElement;
        // Presence is tested apart from the value, since memberCount would give 0 for a missing
        // length.
        if (!member(objects[i], "byteLength", lengthElement)) raise(path, "no byteLength");
        b.length = memberCount(objects[i], path, "byteLength", 0);
        const std::string uri = memberString(objects[i], path, "uri");
        if (uri.empty()) {
            // Only the first buffer may leave out its uri, and only when the scene came with a BIN
            // chunk.
            if (i != 0 || !doc.hasGlbBin) raise(path, "no uri, and no GLB BIN chunk to stand for it");
            // A chunk longer than declared is accepted, and b.length still limits what can be
            // read.
            if (b.length > doc.glbBinLength)
                raise(path + "/byteLength", "declares " + std::to_string(b.length) + " bytes; the BIN chunk holds " +
                                                std::to_string(doc.glbBinLength));
            // The descriptor is shared with the document, not duplicated, so closing it through
            // both would close it twice.
            b.fd = doc.glbFd;
            b.fileOffset = doc.glbBinOffset;
            continue;
        }
        // Tested on the raw uri, before any percent-decoding, which is meant for file names only.
        if (decodeDataUri(uri, b.bytes, path + "/uri")) {
            if (b.bytes.size() < b.length)
                raise(path + "/byteLength", "declares " + std::to_string(b.length) + " bytes; the data URI holds " +
                                                std::to_string(b.bytes.size()));
            continue;
        }
        const std::string name = decodeUri(uri);
        const std::string file = name[0] == '/' ? name : std::string(doc.model->directory) + name;
        uint64_t size = 0;
        // Stored in the buffer at once, so the document still holds the descriptor if the size
        // check below raises.
        b.fd = openRegular(file, size);
        if (b.fd < 0) raise(path + "/uri", "cannot open " + file + ": " + std::strerror(errno ? errno : ENOENT));
        doc.info->files.push_back(file);
        if (size < b.length)
            raise(path + "/byteLength",
                  "declares " + std::to_string(b.length) + " bytes; " + file + " holds " + std::to_string(size));
    }
}

void readBufferViews(Document& doc) {
    doc.views.resize(doc.bufferViews.size());
    for (size_t i = 0; i < doc.bufferViews.size(); ++i) {
        const Object o = doc.bufferViews[i];
        const std::string path = indexPath("bufferViews", i);
        BufferView& v = doc.views[i];
        const int64_t buffer = memberIndex(o, path, "buffer", doc.buffers.size());
        if (buffer < 0) raise(path, "no buffer");
        v.buffer = static_cast<uint32_t>(buffer);
        v.offset = memberCount(o, path, "byteOffset", 0);
        v.length = memberCount(o, path, "byteLength", 0);
        const uint64_t stride = memberCount(o, path, "byteStride", 0);
        // 0 stands for no stride given, and readAccessor then packs elements by their own size.
        if (stride != 0 && (stride < 4 || stride > 252))
            raise(path + "/byteStride", "stride " + std::to_string(stride) + " is outside 4 to 252");
        v.stride = static_cast<uint32_t>(stride);
        const uint64_t have = doc.buffers[v.buffer].length;
        // Subtracts instead of adding, because offset + length could wrap; the first test keeps
        // the subtraction from going below zero. In a buffer of 100 bytes, offset 40 leaves 60, so
        // a length of 61 is refused.
        if (v.offset > have || v.length > have - v.offset)
            raise(path + "/byteLength", "bytes " + std::to_string(v.offset) + " + " + std::to_string(v.length) +
                                            " run past the buffer's " + std::to_string(have));
    }
}

// The pointer leads either into the document's own bytes or into scratch, and in the second case
// holds only until scratch is next changed. An in-memory buffer leaves scratch untouched.
const unsigned char* bufferBytes(const Document& doc, uint32_t buffer, uint64_t offset, uint64_t length, Bytes& scratch,
                                 const std::string& place) {
    const Buffer& b = doc.buffers[buffer];
    if (offset > b.length || length > b.length - offset) raise(place, "runs past its buffer");
    if (b.fd < 0) return b.bytes.data() + offset;
    scratch.resize(static_cast<size_t>(length));
    uint64_t done = 0;
    while (done < length) {
        // pread takes its position as an argument and does not move the descriptor's own, so
        // buffers sharing one descriptor do not disturb each other. It may return fewer bytes than
        // asked, hence the loop.
        const ssize_t got = ::pread(b.fd, scratch.data() + done, static_cast<size_t>(length - done),
                                    static_cast<off_t>(b.fileOffset + offset + done));
        if (got < 0 && errno == EINTR) continue;
        // 0 means the file ended early. Without this test the loop would spin on it forever.
        if (got <= 0) raise(place, "the buffer's file is shorter than declared (it ended or changed while read)");
        done += static_cast<uint64_t>(got);
    }
    return scratch.data();
}

}  // namespace gltf
}  // namespace scenefile
