# The language every project of the tree compiles in (the program and the
# fuzz targets, which build the same sources with another compiler): C++17
# without compiler extensions, RelWithDebInfo unless a build type is given.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()
