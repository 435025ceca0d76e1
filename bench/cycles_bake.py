# The peer of the bake benchmark: Blender's Cycles bakes the lightmaps of a
# scene lumivar-bake has baked, into the same texels.
#
#   blender -b --factory-startup -P bench/cycles_bake.py -- \
#       SCENE.gltf LIGHTS.txt OUT_DIR THREADS BOUNCES SAMPLES[,SAMPLES...]
#
# SCENE.gltf is lumivar-bake's --format gltf output: TEXCOORD_1 (Blender's
# second UV map) is the lightmap layout, each material's MOZ_lightmap names
# the object's lightmap, whose size the bake target takes. LIGHTS.txt holds
# the baker's lights and reflectances in its own units, one per line (world
# metres, y up; the benchmark writes it from the scene layer):
#
#   lamp X Y Z R G B RADIUS                  point light, intensity R,G,B
#   spot X Y Z R G B RADIUS DX DY DZ COS_HOTSPOT COS_FALLOFF
#   sun DX DY DZ R G B ANGULAR_RADIUS        D: where the light goes
#   object NAME FR FG FB SELFILLUM           reflectance: base texture x F
#
# Units: the baker's lightmap value is the irradiance in units where a white
# surface under 1 shows at full brightness; Cycles' diffuse light without
# colour is the irradiance over pi. A point light of intensity I is a Blender
# lamp of 4 pi^2 I watts and a sun of irradiance E one of pi E; an emitter
# the baker sees as radiance L (its gathering rays average what they meet)
# is an emission of strength L. Textures are taken as the baker takes them,
# their bytes as reflectance (Non-Color).
#
# For every sample count, in the order given: one bake of every object that
# does not glow (type DIFFUSE, direct and indirect, no colour, no margin),
# timed, and each object's image as raw 32-bit floats RGBA, rows bottom up,
# in OUT_DIR/NAME.SAMPLES.raw. Texels the bake did not cover keep alpha 0.
# Last, NAME.seen.raw: the share of each texel's hemisphere that meets
# front faces (see the end).
# Standard output gets "cycles-bench: ..." lines: the import's time, then
# "samples N seconds T" per bake, and "object NAME W H LIGHTMAP" per target.
import json
import math
import os
import sys
import time

import bpy
import mathutils
import numpy

# Blender 3.4's glTF importer still names numpy's bool by its old alias,
# which numpy 1.24 removed.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

args = sys.argv[sys.argv.index("--") + 1:]
scene_path, lights_path, out_dir = args[0], args[1], args[2]
threads, bounces = int(args[3]), int(args[4])
sample_counts = [int(s) for s in args[5].split(",")]


def say(text):
    print("cycles-bench: " + text, flush=True)


def blender_axes(x, y, z):
    # The baker's world (y up) as glTF's importer turns it (z up).
    return mathutils.Vector((x, -z, y))


bpy.ops.wm.read_factory_settings(use_empty=True)
t0 = time.perf_counter()
bpy.ops.import_scene.gltf(filepath=scene_path)
say("import seconds %.3f" % (time.perf_counter() - t0))
scene = bpy.context.scene

# The imported lights are replaced by the baker's own.
for o in [o for o in scene.objects if o.type == "LIGHT"]:
    bpy.data.objects.remove(o)

factors = {}
for line in open(lights_path):
    f = line.split()
    if not f:
        continue
    if f[0] == "object":
        factors[f[1]] = ([float(v) for v in f[2:5]], float(f[5]))
        continue
    v = [float(x) for x in f[1:]]
    kind = {"lamp": "POINT", "spot": "SPOT", "sun": "SUN"}[f[0]]
    light = bpy.data.lights.new(f[0], kind)
    colour = v[3:6]
    peak = max(colour)
    if peak <= 0.0:
        continue
    light.color = [c / peak for c in colour]
    light.use_shadow = True
    o = bpy.data.objects.new(f[0], light)
    scene.collection.objects.link(o)
    if kind == "SUN":
        light.energy = math.pi * peak
        light.angle = 2.0 * v[6]
        d = blender_axes(v[0], v[1], v[2])
    else:
        light.energy = 4.0 * math.pi * math.pi * peak
        light.shadow_soft_size = v[6]
        o.location = blender_axes(v[0], v[1], v[2])
        d = None
        if kind == "SPOT":
            d = blender_axes(v[7], v[8], v[9])
            cos_hot, cos_fall = v[10], v[11]
            # Cycles' cone: a smooth step over spot_blend x (1 - cos(half
            # the size)) of the cosine, from the edge inwards.
            light.spot_size = 2.0 * math.acos(cos_fall)
            light.spot_blend = min(1.0, max(0.0, (cos_hot - cos_fall) / (1.0 - cos_fall)))
    if d is not None:
        o.rotation_mode = "QUATERNION"
        o.rotation_quaternion = d.normalized().to_track_quat("-Z", "Y")

# Lightmap sizes and files from the glTF's own materials.
gltf = json.load(open(scene_path))
def lightmap_of(mesh_index):
    for p in gltf["meshes"][mesh_index]["primitives"]:
        ext = gltf["materials"][p.get("material", 0)].get("extensions", {}).get("MOZ_lightmap")
        if ext:
            image = gltf["images"][gltf["textures"][ext["index"]]["source"]]
            return os.path.join(os.path.dirname(scene_path), image["uri"])
    return None
lightmaps = {n["name"]: lightmap_of(n["mesh"]) for n in gltf["nodes"] if "mesh" in n}


def base_image(material):
    if not material or not material.node_tree:
        return None
    for node in material.node_tree.nodes:
        if node.type == "TEX_IMAGE" and node.image:
            return node.image
    return None


targets = []
for o in [o for o in scene.objects if o.type == "MESH"]:
    name = o.name
    factor, glow = factors.get(name, ([1.0, 1.0, 1.0], 0.0))
    image = base_image(o.active_material)
    m = bpy.data.materials.new(name + " bake")
    m.use_nodes = True
    nodes, links = m.node_tree.nodes, m.node_tree.links
    nodes.clear()
    out = nodes.new("ShaderNodeOutputMaterial")
    colour = nodes.new("ShaderNodeMixRGB")
    colour.blend_type = "MULTIPLY"
    colour.inputs["Fac"].default_value = 1.0
    colour.inputs["Color1"].default_value = (1.0, 1.0, 1.0, 1.0)
    if image:
        image.colorspace_settings.name = "Non-Color"
        tex = nodes.new("ShaderNodeTexImage")
        tex.image = image
        uv = nodes.new("ShaderNodeUVMap")
        uv.uv_map = o.data.uv_layers[0].name
        links.new(uv.outputs["UV"], tex.inputs["Vector"])
        links.new(tex.outputs["Color"], colour.inputs["Color1"])
    if glow > 0.0:
        colour.inputs["Color2"].default_value = (glow, glow, glow, 1.0)
        glowing = nodes.new("ShaderNodeEmission")
        glowing.inputs["Strength"].default_value = 1.0
        links.new(colour.outputs["Color"], glowing.inputs["Color"])
        # It glows from its front only, as the baker's do: seen from behind
        # it is dark.
        back = nodes.new("ShaderNodeBsdfDiffuse")
        back.inputs["Color"].default_value = (0.0, 0.0, 0.0, 1.0)
        side = nodes.new("ShaderNodeNewGeometry")
        shader = nodes.new("ShaderNodeMixShader")
        links.new(side.outputs["Backfacing"], shader.inputs["Fac"])
        links.new(glowing.outputs[0], shader.inputs[1])
        links.new(back.outputs[0], shader.inputs[2])
        # The baker's light passes through what glows (a lamp's glass, the sky).
        o.visible_shadow = False
    else:
        colour.inputs["Color2"].default_value = (factor[0], factor[1], factor[2], 1.0)
        shader = nodes.new("ShaderNodeBsdfDiffuse")
        links.new(colour.outputs["Color"], shader.inputs["Color"])
    links.new(shader.outputs[0], out.inputs["Surface"])
    o.data.materials.clear()
    o.data.materials.append(m)
    if glow > 0.0 or len(o.data.uv_layers) < 2 or not lightmaps.get(name):
        continue
    ours = bpy.data.images.load(lightmaps[name])
    w, h = ours.size
    target = bpy.data.images.new(name + " cycles", w, h, alpha=True, float_buffer=True)
    node = nodes.new("ShaderNodeTexImage")
    node.image = target
    nodes.active = node
    o.data.uv_layers.active = o.data.uv_layers[1]
    targets.append((o, target))
    say("object %s %d %d %s" % (name, w, h, lightmaps[name]))

scene.render.engine = "CYCLES"
scene.cycles.device = "CPU"
scene.render.threads_mode = "FIXED"
scene.render.threads = threads
c = scene.cycles
c.use_adaptive_sampling = False
c.use_denoising = False
c.sample_clamp_direct = 0.0
c.sample_clamp_indirect = 0.0
c.light_sampling_threshold = 0.0
c.max_bounces = bounces
c.diffuse_bounces = bounces
c.glossy_bounces = 0
c.transmission_bounces = 0
c.volume_bounces = 0
c.transparent_max_bounces = 0
c.caustics_reflective = False
c.caustics_refractive = False

bpy.ops.object.select_all(action="DESELECT")
for o, _ in targets:
    o.select_set(True)
bpy.context.view_layer.objects.active = targets[0][0]

def bake_into_targets(samples, name):
    for _, target in targets:
        target.pixels.foreach_set(numpy.zeros(len(target.pixels), dtype=numpy.float32))
    c.samples = samples
    t0 = time.perf_counter()
    bpy.ops.object.bake(type="DIFFUSE", pass_filter={"DIRECT", "INDIRECT"}, margin=0, use_clear=False)
    seconds = time.perf_counter() - t0
    for o, target in targets:
        pixels = numpy.empty(len(target.pixels), dtype=numpy.float32)
        target.pixels.foreach_get(pixels)
        pixels.tofile(os.path.join(out_dir, "%s.%s.raw" % (o.name, name)))
    return seconds


for n in sample_counts:
    say("samples %d seconds %.3f" % (n, bake_into_targets(n, str(n))))

# Which texels anyone can see: every surface glows white from its front and
# the lights are off, so a texel's light is the share of its hemisphere that
# meets front faces (or the sky beyond the room). Texels inside a solid or
# under a member laid on the surface see back faces, and no one sees them.
for o in [o for o in scene.objects if o.type == "LIGHT"]:
    o.hide_render = True
for o in [o for o in scene.objects if o.type == "MESH"]:
    nodes, links = o.active_material.node_tree.nodes, o.active_material.node_tree.links
    white = nodes.new("ShaderNodeEmission")
    black = nodes.new("ShaderNodeBsdfDiffuse")
    black.inputs["Color"].default_value = (0.0, 0.0, 0.0, 1.0)
    side = nodes.new("ShaderNodeNewGeometry")
    mix = nodes.new("ShaderNodeMixShader")
    links.new(side.outputs["Backfacing"], mix.inputs["Fac"])
    links.new(white.outputs[0], mix.inputs[1])
    links.new(black.outputs[0], mix.inputs[2])
    receiving = nodes.new("ShaderNodeBsdfDiffuse")
    both = nodes.new("ShaderNodeAddShader")
    links.new(mix.outputs[0], both.inputs[0])
    links.new(receiving.outputs[0], both.inputs[1])
    output = [n for n in nodes if n.type == "OUTPUT_MATERIAL"][0]
    links.new(both.outputs[0], output.inputs["Surface"])
    o.visible_shadow = True
c.max_bounces = 0
bake_into_targets(16, "seen")
