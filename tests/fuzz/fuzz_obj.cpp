// The OBJ reader with the preparation readScene gives it: any bytes as a
// scene file, alone in its folder (a library it names is not there).
#include "fuzz_obj_checks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzobj::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchFile file("scene.obj");
    file.write(data, size);
    fuzzobj::readAndCheck(file.path(), size);
    return 0;
}
