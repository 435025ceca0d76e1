# The glTF reader and writer, included from tests/CMakeLists.txt (so that
# the scene layer's own list of tests in this folder stays its own).
set(LUMIVAR_GLTF_TESTS ${CMAKE_CURRENT_LIST_DIR})
lumivar_add_test(scenefile_gltf_test
  SOURCES ${LUMIVAR_GLTF_TESTS}/gltf_fixture.cpp ${LUMIVAR_GLTF_TESTS}/gltf_geometry_test.cpp
    ${LUMIVAR_GLTF_TESTS}/gltf_materials_test.cpp ${LUMIVAR_GLTF_TESTS}/gltf_errors_test.cpp
    ${LUMIVAR_GLTF_TESTS}/gltf_blender_test.cpp ${LUMIVAR_GLTF_TESTS}/gltf_writer_test.cpp
    ${LUMIVAR_GLTF_TESTS}/gltf_draco_test.cpp
  LIBS lumivar_scenefile_core)
# With libdraco, KHR_draco_mesh_compression is read, and the test encodes its own.
find_package(draco QUIET)
if(TARGET draco::draco)
  target_compile_definitions(scenefile_gltf_test PRIVATE LUMIVAR_HAVE_DRACO=1)
  target_link_libraries(scenefile_gltf_test PRIVATE draco::draco)
endif()
