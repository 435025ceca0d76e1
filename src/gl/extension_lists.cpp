// Extension lists as text: whole-word lookup, space to line-feed copies and
// the removal of withheld names. No GL here.
#include "gl/extensions.h"

#include <cstring>

namespace ext {
namespace {

// Calls `visit(start, length)` for every `separator`-separated word of `text`.
template <typename Visit>
void forEachWord(const char* text, char separator, Visit visit) {
    const char* word = text;
    while (true) {
        const char* end = std::strchr(word, separator);
        size_t length = end ? static_cast<size_t>(end - word) : std::strlen(word);
        visit(word, length);
        if (!end) return;
        word = end + 1;
    }
}

bool sameWord(const char* word, size_t length, const char* name) {
    return std::strlen(name) == length && std::strncmp(word, name, length) == 0;
}

}  // namespace

bool isExtensionSupported(const char* list, const char* name) {
    if (!list || !name || !*name) return false;
    bool found = false;
    forEachWord(list, '\n', [&](const char* word, size_t length) {
        if (sameWord(word, length, name)) found = true;
    });
    return found;
}

std::string lineFeedList(const char* spaceSeparated) {
    std::string copy = spaceSeparated ? spaceSeparated : "";
    for (char& c : copy) {
        if (c == ' ') c = '\n';
    }
    return copy;
}

void removeWithheld(std::string& list, const char* withheld) {
    if (!withheld || !*withheld) return;
    std::string kept;
    forEachWord(list.c_str(), '\n', [&](const char* word, size_t length) {
        bool drop = false;
        forEachWord(withheld, ',', [&](const char* name, size_t nameLength) {
            // Items may carry spaces around them: "a, b".
            while (nameLength && *name == ' ') ++name, --nameLength;
            while (nameLength && name[nameLength - 1] == ' ') --nameLength;
            if (nameLength && nameLength == length && std::strncmp(word, name, length) == 0) drop = true;
        });
        if (drop || length == 0) return;
        if (!kept.empty()) kept += '\n';
        kept.append(word, length);
    });
    list = kept;
}

}  // namespace ext
