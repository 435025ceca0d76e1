// Extension lists as text: whole-word lookup, space to line-feed copies and
// the removal of withheld names. No GL here.
#include "gl/extensions.h"

#include <string>

#include "platform/word_list.h"

namespace ext {

bool isExtensionSupported(const char* list, const char* name) { return platform::listHasWord(list, name, "\n"); }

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
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        const std::string word = list.substr(start, end - start);
        if (!word.empty() && !platform::listHasWord(withheld, word.c_str(), ",")) {
            if (!kept.empty()) kept += '\n';
            kept += word;
        }
        start = end + 1;
    }
    list = kept;
}

}  // namespace ext
