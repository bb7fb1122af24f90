#!/usr/bin/env python3
"""Writes a Godot 3 project that shows our building as the game does at the player's spawn.

The boxes and cylinders of content/scenes/Graybox2.json (every mesh whose node is active) keep their
world transforms and their materials' colours and emission, the point lights their colours, ranges and
positions, the scene's ambient colour and linear fog, and the camera stands where the player's eyes are
at the first task's spawn point (60 degrees high, 1280x720). Our world is left-handed with +z forward
and Godot's right-handed with -z forward, so every transform is mirrored in z, which shows the same
picture. A small script quits after the number of drawn frames in NS_FRAMES (default 1), and writes
the last one to the PNG file NS_SCREENSHOT names, if any.

    python3 bench/godot_scene.py OUT_DIR [--content DIR]
"""

import argparse
import json
import math
import os
import sys

# Where the player's eyes are at the first task's spawn point: content/scenes/Interactive.json puts the
# spawn at (0, 0, -6) looking along +z, and the player template's camera is 1.6 above its feet.
SPAWN_EYE = (0.0, 1.6, -6.0)
CAMERA_FOV = 60.0
CAMERA_NEAR = 0.03
CAMERA_FAR = 60.0
WIDTH, HEIGHT = 1280, 720

# Our primitives: a unit box, and a cylinder of radius 0.5 and height 2.
MESHES = {
    "box": '[sub_resource type="CubeMesh" id={id}]\nsize = Vector3( 1, 1, 1 )\n',
    "cylinder": '[sub_resource type="CylinderMesh" id={id}]\ntop_radius = 0.5\nbottom_radius = 0.5\n'
                'height = 2.0\n',
}


def quat_multiply(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz,
            aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw)


def axis_angle(axis, degrees):
    half = math.radians(degrees) / 2.0
    s = math.sin(half)
    return (math.cos(half), axis[0] * s, axis[1] * s, axis[2] * s)


def from_euler(degrees):
    """The engine's order: about z, then x, then y (yaw * pitch * roll)."""
    x, y, z = degrees
    return quat_multiply(quat_multiply(axis_angle((0, 1, 0), y), axis_angle((1, 0, 0), x)),
                         axis_angle((0, 0, 1), z))


def quat_matrix(q):
    w, x, y, z = q
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
            [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
            [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]]


def compose(parent, position, rotation, scale):
    """A world transform (3x4 as basis rows and origin) from the parent's and the local pose."""
    basis, origin = parent
    local = quat_matrix(from_euler(rotation))
    local = [[local[r][c] * scale[c] for c in range(3)] for r in range(3)]
    world_basis = [[sum(basis[r][k] * local[k][c] for k in range(3)) for c in range(3)] for r in range(3)]
    world_origin = [origin[r] + sum(basis[r][k] * position[k] for k in range(3)) for r in range(3)]
    return world_basis, world_origin


def mirrored(transform):
    """The same transform in Godot's frame: z flipped on both sides."""
    basis, origin = transform
    flip = [1, 1, -1]
    return ([[basis[r][c] * flip[r] * flip[c] for c in range(3)] for r in range(3)],
            [origin[0], origin[1], -origin[2]])


def transform_text(transform):
    basis, origin = mirrored(transform)
    # Godot writes a basis column by column: x axis, y axis, z axis.
    numbers = [basis[r][c] for c in range(3) for r in range(3)] + origin
    return "Transform( " + ", ".join(f"{n:.6g}" for n in numbers) + " )"


def colour(text, default=(1.0, 1.0, 1.0, 1.0)):
    if isinstance(text, list):
        values = [float(v) for v in text] + [1.0] * (4 - len(text))
        return tuple(values[:4])
    if not isinstance(text, str) or not text.startswith("#"):
        return default
    digits = text[1:]
    values = [int(digits[i:i + 2], 16) / 255.0 for i in range(0, len(digits), 2)]
    return tuple(values + [1.0] * (4 - len(values)))


def colour_text(c):
    return "Color( " + ", ".join(f"{v:.4g}" for v in c) + " )"


def collect(node, parent, active, found):
    """Every active mesh and light under `node`, with its world transform."""
    active = active and node.get("active", True)
    here = compose(parent, node.get("position", [0, 0, 0]), node.get("rotation", [0, 0, 0]),
                   node.get("scale", [1, 1, 1]))
    if active:
        for component in node.get("components", []):
            kind = component.get("type")
            if kind == "MeshRenderer" and component.get("mesh") in MESHES:
                materials = component.get("materials") or ["Wall"]
                found["meshes"].append((component["mesh"], materials[0], here))
            elif kind == "Light" and component.get("type", "Light") == "Light":
                found["lights"].append((component, here))
            elif kind == "RenderSettings":
                found["settings"] = component
    for child in node.get("children", []):
        collect(child, here, active, found)


def load_material(content, name):
    path = os.path.join(content, "materials", name + ".json")
    with open(path, encoding="utf-8") as file:
        params = json.load(file).get("params", {})
    return colour(params.get("_Color")), colour(params.get("_EmissionColor"), (0.0, 0.0, 0.0, 1.0))


def write_project(out, content):
    with open(os.path.join(content, "scenes", "Graybox2.json"), encoding="utf-8") as file:
        scene = json.load(file)
    found = {"meshes": [], "lights": [], "settings": {}}
    identity = ([[1, 0, 0], [0, 1, 0], [0, 0, 1]], [0, 0, 0])
    for node in scene["nodes"]:
        collect(node, identity, True, found)

    materials = sorted({material for _, material, _ in found["meshes"]})
    ids = {}
    resources = []
    next_id = 1
    for mesh in sorted(MESHES):
        ids["mesh:" + mesh] = next_id
        resources.append(MESHES[mesh].format(id=next_id))
        next_id += 1
    for material in materials:
        albedo, emission = load_material(content, material)
        text = f'[sub_resource type="SpatialMaterial" id={next_id}]\nalbedo_color = {colour_text(albedo)}\n'
        if any(v > 0.0 for v in emission[:3]):
            text += f"emission_enabled = true\nemission = {colour_text(emission)}\nemission_energy = 1.0\n"
        ids["material:" + material] = next_id
        resources.append(text)
        next_id += 1
    settings = found["settings"]
    fog = colour(settings.get("fogColor", "#000000"))
    environment_id = next_id
    resources.append(
        f'[sub_resource type="Environment" id={environment_id}]\nbackground_mode = 1\n'
        f"background_color = {colour_text(fog)}\n"
        f"ambient_light_color = {colour_text(colour(settings.get('ambientColor', '#000000')))}\n"
        f"ambient_light_energy = {settings.get('ambientIntensity', 1.0)}\n"
        f"fog_enabled = {'true' if settings.get('fog', False) else 'false'}\n"
        f"fog_color = {colour_text(fog)}\nfog_depth_begin = {settings.get('fogStart', 6)}\n"
        f"fog_depth_end = {settings.get('fogEnd', 32)}\nfog_depth_curve = 1.0\n"
        "fog_height_enabled = false\ntonemap_mode = 0\n")

    lines = [f'[gd_scene load_steps={len(resources) + 2} format=2]\n',
             '[ext_resource path="res://Timer.gd" type="Script" id=1]\n']
    lines += resources
    lines.append('[node name="Building" type="Spatial"]\nscript = ExtResource( 1 )\n')
    lines.append(f'[node name="Environment" type="WorldEnvironment" parent="."]\n'
                 f"environment = SubResource( {environment_id} )\n")
    eye = ([[1, 0, 0], [0, 1, 0], [0, 0, 1]], list(SPAWN_EYE))
    lines.append(f'[node name="Camera" type="Camera" parent="."]\ntransform = {transform_text(eye)}\n'
                 f"current = true\nfov = {CAMERA_FOV}\nnear = {CAMERA_NEAR}\nfar = {CAMERA_FAR}\n")
    for index, (mesh, material, transform) in enumerate(found["meshes"]):
        lines.append(f'[node name="Mesh{index}" type="MeshInstance" parent="."]\n'
                     f"transform = {transform_text(transform)}\n"
                     f"mesh = SubResource( {ids['mesh:' + mesh]} )\n"
                     f"material/0 = SubResource( {ids['material:' + material]} )\n")
    for index, (light, transform) in enumerate(found["lights"]):
        # Our falloff is an inverse square windowed to the range; Godot's a power of the distance left.
        lines.append(f'[node name="Light{index}" type="OmniLight" parent="."]\n'
                     f"transform = {transform_text(transform)}\n"
                     f"light_color = {colour_text(colour(light.get('color', '#FFFFFF')))}\n"
                     f"light_energy = {float(light.get('intensity', 1.0)) / 4.0:.4g}\n"
                     f"omni_range = {float(light.get('range', 10.0)):.4g}\nomni_attenuation = 2.0\n")

    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "Building.tscn"), "w", encoding="utf-8") as file:
        file.write("\n".join(lines))
    with open(os.path.join(out, "Timer.gd"), "w", encoding="utf-8") as file:
        file.write(TIMER_SCRIPT)
    with open(os.path.join(out, "project.godot"), "w", encoding="utf-8") as file:
        file.write(PROJECT.format(width=WIDTH, height=HEIGHT))
    return len(found["meshes"]), len(found["lights"])


# Quits once NS_FRAMES frames have been drawn, leaving a picture of the last in NS_SCREENSHOT if set.
TIMER_SCRIPT = """extends Spatial

var drawn = 0
var quit_after = 1

func _ready():
    var wanted = OS.get_environment("NS_FRAMES")
    if wanted != "":
        quit_after = int(wanted)
    VisualServer.connect("frame_post_draw", self, "_on_frame_drawn")

func _on_frame_drawn():
    drawn += 1
    if drawn == quit_after:
        var shot = OS.get_environment("NS_SCREENSHOT")
        if shot != "":
            var image = get_viewport().get_texture().get_data()
            image.flip_y()
            image.save_png(shot)
        get_tree().quit()
"""

# The GLES3 renderer without vsync, as ours runs; an 8-bit frame buffer like ours.
PROJECT = """config_version=4

[application]

config/name="Building"
run/main_scene="res://Building.tscn"

[display]

window/size/width={width}
window/size/height={height}
window/vsync/use_vsync=false

[logging]

file_logging/enable_file_logging=false

[rendering]

quality/driver/driver_name="GLES3"
quality/depth/hdr=false
environment/default_clear_color=Color( 0, 0, 0, 1 )
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", help="the folder to write the project into")
    parser.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "content"))
    args = parser.parse_args()
    meshes, lights = write_project(args.out, args.content)
    print(f"{args.out}: {meshes} boxes and cylinders, {lights} point lights")
    return 0


if __name__ == "__main__":
    sys.exit(main())
