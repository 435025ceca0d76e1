// Started without arguments from the folder that holds data/.
#include <cstring>

#include "app/app.h"
#include "app/timedemo.h"

// `--timedemo` alone runs the benchmark walk instead; anything else starts normally.
int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--timedemo") == 0) return timedemoMain();
    return appMain();
}
