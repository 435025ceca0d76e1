// Accessors: every element checked to lie inside its buffer view before a
// byte is read (min and max are not trusted), strides honoured, sparse
// values applied over a copy of the base.
#include <cstring>

#include "scenefile/gltf_local.h"

namespace scenefile {
namespace gltf {

namespace {

// Turns a glTF accessor into an AccessorData: a base pointer, a stride and a component type,
// through which get and index read single elements. readAccessor checks the type and count, then
// takes its bytes from a buffer view through viewElements or from zero-filled storage, and lets
// applySparse overwrite chosen elements last. The views must already have been read and checked
// against their buffers. The base may point into out.storage or into a buffer the Document keeps
// in memory, so both must outlive its use. Bad input ends in raise, with the JSON path of the
// culprit.
size_t componentSize(uint32_t type) {
    switch (type) {
        case kByte:
        case kUnsignedByte: return 1;
        case kShort:
        case kUnsignedShort: return 2;
        case kUnsignedInt:
        case kFloat: return 4;
        default: return 0;
    }
}

int componentsOf(const std::string& type) {
    if (type == "SCALAR") return 1;
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4" || type == "MAT2") return 4;
    if (type == "MAT3") return 9;
    if (type == "MAT4") return 16;
    return 0;
}

// Copies the bytes out because an element may start at an address not aligned for T, where a
// direct read through a cast pointer would be undefined.
template <typename T>
T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// An accessor without a buffer view is all zeros (sparse values aside); its
// size has nothing in the file to bound it, so it gets a bound of its own.
constexpr uint64_t kMaxUnbackedBytes = uint64_t(1) << 28;

// True when the result does not fit in 64 bits; out then holds a wrapped value, so callers test
// the result before using it.
bool mulOverflows(uint64_t a, uint64_t b, uint64_t& out) { return __builtin_mul_overflow(a, b, &out); }
bool addOverflows(uint64_t a, uint64_t b, uint64_t& out) { return __builtin_add_overflow(a, b, &out); }

// The bytes [offset, offset + count x stride) of a view, every element inside it.
const unsigned char* viewElements(const Document& doc, uint64_t viewIndex, uint64_t offset, uint64_t count,
                                  uint64_t elementSize, uint64_t stride, Bytes& scratch, const std::string& place) {
    const BufferView& view = doc.views[viewIndex];
    uint64_t span = 0, need = 0;
    // Has to come before the sum below, where count - 1 would wrap round for 0.
    if (count == 0) return nullptr;
    // The last element needs only its own size, not a whole stride. Three 12-byte elements at
    // stride 16 from byte 4 span 2 x 16 + 12 = 44 bytes and need a view of 48, not 52.
    if (mulOverflows(count - 1, stride, span) || addOverflows(span, elementSize, span) ||
        addOverflows(span, offset, need))
        raise(place, "a count of " + std::to_string(count) + " overflows");
    if (need > view.length)
        raise(place, std::to_string(count) + " elements of " + std::to_string(elementSize) + " bytes from byte " +
                         std::to_string(offset) + " run past the buffer view's " + std::to_string(view.length) +
                         " bytes");
    // need - offset is the span again. Because need fits the view and the view fits its buffer,
    // the added offsets cannot overflow.
    return bufferBytes(doc, view.buffer, view.offset + offset, need - offset, scratch, place);
}

void applySparse(const Document& doc, Object sparse, const std::string& path, size_t elementSize, AccessorData& out) {
    const uint64_t count = memberCount(sparse, path, "count", 0);
    if (count == 0) raise(path + "/count", "a sparse accessor needs a count of at least 1");
    if (count > out.count)
        raise(path + "/count", std::to_string(count) + " sparse values for " + std::to_string(out.count) + " elements");
    // The base as one tight copy the sparse values are written into (an
    // accessor without a view is one already).
    Bytes tight;
    // Storage can be taken over only if the base starts there and the elements are already tight.
    // The pointer test matters because readAccessor keeps old storage for reuse, so it may be
    // non-empty while the base points into a buffer in memory.
    const bool inPlace = out.stride == elementSize && out.base == out.storage.data() && !out.storage.empty();
    if (inPlace) {
        tight.swap(out.storage);
    } else {
        // Closes the gaps between elements: with 12-byte elements at stride 16, element 2 moves
        // from byte 32 to byte 24. The stride is at least the element size, so this is no larger
        // than the span already checked.
        tight.resize(out.count * elementSize);
        for (size_t i = 0; i < out.count; ++i)
            std::memcpy(&tight[i * elementSize], out.base + i * out.stride, elementSize);
    }

    Object indices, values;
    if (!memberObject(sparse, path, "indices", indices)) raise(path, "no indices");
    if (!memberObject(sparse, path, "values", values)) raise(path, "no values");
    const std::string ip = path + "/indices", vp = path + "/values";
    AccessorData idx;
    idx.componentType = static_cast<uint32_t>(memberCount(indices, ip, "componentType", 0));
    // These are the types index() can read, so its fallback value cannot come up below.
    if (idx.componentType != kUnsignedByte && idx.componentType != kUnsignedShort && idx.componentType != kUnsignedInt)
        raise(ip + "/componentType", "sparse indices must be unsigned bytes, shorts or ints");
    idx.components = 1;
    idx.count = count;
    idx.stride = componentSize(idx.componentType);
    const int64_t iv = memberIndex(indices, ip, "bufferView", doc.views.size());
    if (iv < 0) raise(ip, "no bufferView");
    // The element size doubles as the stride: indices and values are read as tightly packed,
    // whatever stride their views give.
    idx.base = viewElements(doc, iv, memberCount(indices, ip, "byteOffset", 0), count, idx.stride, idx.stride,
                            idx.storage, ip);
    Bytes valueBytes;
    const int64_t vv = memberIndex(values, vp, "bufferView", doc.views.size());
    if (vv < 0) raise(vp, "no bufferView");
    const unsigned char* v = viewElements(doc, vv, memberCount(values, vp, "byteOffset", 0), count, elementSize,
                                          elementSize, valueBytes, vp);
    // Each index is checked before its write. Order is not required, and when an index repeats the
    // later value stays. With 12-byte elements, index 2 replaces bytes 24 to 35.
    for (size_t k = 0; k < count; ++k) {
        const uint32_t at = idx.index(k);
        if (at >= out.count)
            raise(ip, "sparse index " + std::to_string(at) + " is past the " + std::to_string(out.count) + " elements");
        std::memcpy(&tight[at * elementSize], v + k * elementSize, elementSize);
    }
    // The base is taken after the swap, since only then does out.storage hold the patched copy.
    out.storage.swap(tight);
    out.base = out.storage.data();
    out.stride = elementSize;
}

}  // namespace

// Normalized integers map to 0..1 or -1..1: an unsigned byte of 255 gives 1. The signed types have
// one value below the range, so -128 / 127 is clamped to -1. Neither i nor c is checked here; the
// caller keeps them below count and components.
float AccessorData::get(size_t i, int c) const {
    const unsigned char* p = base + i * stride;
    switch (componentType) {
        case kFloat: return load<float>(p + 4 * c);
        case kUnsignedByte: {
            const float v = p[c];
            return normalized ? v / 255.0f : v;
        }
        case kByte: {
            const float v = static_cast<signed char>(p[c]);
            return normalized ? (v / 127.0f < -1.0f ? -1.0f : v / 127.0f) : v;
        }
        case kUnsignedShort: {
            const float v = load<uint16_t>(p + 2 * c);
            return normalized ? v / 65535.0f : v;
        }
        case kShort: {
            const float v = load<int16_t>(p + 2 * c);
            return normalized ? (v / 32767.0f < -1.0f ? -1.0f : v / 32767.0f) : v;
        }
        // Ignores normalized, and a float rounds integers above 2^24: 16777217 reads as 16777216.
        // index() returns them exactly.
        case kUnsignedInt: return static_cast<float>(load<uint32_t>(p + 4 * c));
        default: return 0.0f;
    }
}

// Reads the first component only. For any other type it returns the largest uint32_t, which a
// check against an element count turns away.
uint32_t AccessorData::index(size_t i) const {
    const unsigned char* p = base + i * stride;
    switch (componentType) {
        case kUnsignedByte: return p[0];
        case kUnsignedShort: return load<uint16_t>(p);
        case kUnsignedInt: return load<uint32_t>(p);
        default: return 0xFFFFFFFFu;
    }
}

void readAccessor(const Document& doc, uint64_t index, AccessorData& out) {
    const std::string path = indexPath("accessors", index);
    const Object o = doc.accessors[index];
    // Keeps the storage's allocation over the reset, so that one AccessorData used for many
    // accessors need not allocate each time.
    Bytes keep;
    keep.swap(out.storage);
    out = AccessorData{};
    out.storage.swap(keep);
    out.componentType = static_cast<uint32_t>(memberCount(o, path, "componentType", 0));
    const size_t size = componentSize(out.componentType);
    if (size == 0) raise(path + "/componentType", "not a glTF component type");
    const std::string type = memberString(o, path, "type");
    out.components = componentsOf(type);
    if (out.components == 0) raise(path + "/type", "\"" + type + "\" is not an accessor type");
    Element countElement;
    // Looked up separately because memberCount's default of 0 would make a missing count look like
    // a written 0.
    if (!member(o, "count", countElement)) raise(path, "no count");
    const uint64_t count = memberCount(o, path, "count", 0);
    if (count == 0) raise(path + "/count", "an accessor needs a count of at least 1");
    out.normalized = memberBool(o, path, "normalized", false);
    const uint64_t elementSize = size * static_cast<uint64_t>(out.components);
    const uint64_t offset = memberCount(o, path, "byteOffset", 0);
    const int64_t view = memberIndex(o, path, "bufferView", doc.views.size());
    if (view >= 0) {
        const uint32_t viewStride = doc.views[view].stride;
        // A view stride of 0 means none was given, and elements are then tight. For three floats,
        // 12 bytes, 0 becomes 12, 16 is kept and 8 is refused because elements would overlap.
        if (viewStride != 0 && viewStride < elementSize)
            raise(path, "elements of " + std::to_string(elementSize) + " bytes in a buffer view of stride " +
                            std::to_string(viewStride));
        out.stride = viewStride ? viewStride : elementSize;
        out.base = viewElements(doc, view, offset, count, elementSize, out.stride, out.storage, path + "/count");
    } else {
        uint64_t bytes = 0;
        // The bound is 268435456 bytes, or 22369621 elements of 12 bytes.
        if (mulOverflows(count, elementSize, bytes) || bytes > kMaxUnbackedBytes)
            raise(path + "/count", "a count of " + std::to_string(count) +
                                       " is too large for an accessor without a "
                                       "buffer view");
        // assign, not resize, so that bytes left from an earlier accessor are zeroed too.
        out.storage.assign(static_cast<size_t>(bytes), 0);
        out.base = out.storage.data();
        out.stride = elementSize;
    }
    // Must be set before applySparse, which checks against it and copies this many elements.
    out.count = static_cast<size_t>(count);
    Object sparse;
    if (memberObject(o, path, "sparse", sparse)) applySparse(doc, sparse, path + "/sparse", elementSize, out);
}

}  // namespace gltf
}  // namespace scenefile
