// Where the model's message boxes go: the platform's box once the GL half has
// installed it, standard error before that (tests, tools, pure loads).
#include "model/model.h"

#include <cstdio>

namespace {
ModelMessageBox messageBoxHook = nullptr;
}

void setModelMessageBox(ModelMessageBox show) { messageBoxHook = show; }

void showModelMessage(const char* text, const char* caption) {
    if (messageBoxHook) {
        messageBoxHook(text, caption);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption, text);
}
