# The glTF reader and writer (a file of its own so that the other readers'
# tests register beside it without touching these lines).
lumivar_add_test(scenefile_gltf_test
  SOURCES gltf_fixture.cpp gltf_geometry_test.cpp gltf_materials_test.cpp gltf_errors_test.cpp gltf_blender_test.cpp gltf_writer_test.cpp gltf_draco_test.cpp
  LIBS lumivar_scenefile_core)
# With libdraco, KHR_draco_mesh_compression is read, and the test encodes its own.
find_package(draco QUIET)
if(TARGET draco::draco)
  target_compile_definitions(scenefile_gltf_test PRIVATE LUMIVAR_HAVE_DRACO=1)
  target_link_libraries(scenefile_gltf_test PRIVATE draco::draco)
endif()
