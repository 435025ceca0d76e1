// Whole-word lookup in lists of names, and LUMIVAR_WITHHOLD.
#include "platform/word_list.h"

#include <cstdlib>
#include <cstring>

namespace platform {

bool listHasWord(const char* list, const char* name, const char* separators) {
    if (!list || !name || !*name) return false;
    size_t length = std::strlen(name);
    const char* word = list;
    while (*word) {
        // A run of separators gives a zero-length word here, which cannot match because an empty
        // `name` was refused above.
        size_t wordLength = std::strcspn(word, separators);
        const char* start = word;
        const char* end = word + wordLength;
        while (start < end && *start == ' ') ++start;
        while (end > start && end[-1] == ' ') --end;
        // Lengths are compared first, so a name that merely begins a longer word does not match.
        if (static_cast<size_t>(end - start) == length && std::strncmp(start, name, length) == 0) {
            return true;
        }
        word += wordLength;
        // Steps over a separator, but stays on the terminator so that the loop ends.
        if (*word) ++word;
    }
    return false;
}

const char* withheldNames() { return std::getenv("LUMIVAR_WITHHOLD"); }

// With the variable unset the list is null, so nothing is withheld.
bool isWithheld(const char* name) { return listHasWord(withheldNames(), name, ","); }

}  // namespace platform
