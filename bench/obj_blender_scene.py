# The real OBJ scene of the OBJ loading benchmark, written by Blender's OBJ
# exporter with its default options:
#
#   blender -b --factory-startup -P bench/obj_blender_scene.py -- OUTPUT.obj
#
# Four smooth-shaded monkeys, subdivided four times (about 1 M triangles in
# all), with their UV maps and two materials, one of them textured.
import sys

import bpy

out = sys.argv[sys.argv.index("--") + 1]
bpy.ops.wm.read_factory_settings(use_empty=True)

image = bpy.data.images.new("grid", 8, 8)
image.filepath_raw = out[:-4] + "_grid.png"
image.file_format = "PNG"
image.save()

materials = []
for name, textured in (("Skin", True), ("Paint", False)):
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    if textured:
        node = m.node_tree.nodes.new("ShaderNodeTexImage")
        node.image = image
        m.node_tree.links.new(node.outputs["Color"], m.node_tree.nodes["Principled BSDF"].inputs["Base Color"])
    materials.append(m)

for i in range(4):
    bpy.ops.mesh.primitive_monkey_add(size=1.0, location=(3.0 * i, 0.0, 1.0))
    monkey = bpy.context.active_object
    monkey.name = "Monkey.%d" % i
    monkey.data.materials.append(materials[i % 2])
    modifier = monkey.modifiers.new("Subdivision", "SUBSURF")
    modifier.levels = 4
    bpy.ops.object.shade_smooth()

bpy.ops.wm.obj_export(filepath=out)
