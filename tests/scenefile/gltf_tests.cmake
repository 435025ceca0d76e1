# The glTF reader and writer (a file of its own so that the other readers'
# tests register beside it without touching these lines).
lumivar_add_test(scenefile_gltf_test
  SOURCES gltf_fixture.cpp gltf_geometry_test.cpp gltf_materials_test.cpp gltf_errors_test.cpp gltf_blender_test.cpp gltf_writer_test.cpp
  LIBS lumivar_scenefile_core)
