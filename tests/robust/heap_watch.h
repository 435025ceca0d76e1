// Heap use of the test process through operator new and delete: the live
// bytes now and their highest point since the last reset. The readers'
// arrays, vectors and strings all come through operator new.
#pragma once

#include <cstddef>

namespace heap_watch {

void resetPeak();
std::size_t live();
std::size_t peak();

}  // namespace heap_watch
