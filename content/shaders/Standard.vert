#version 300 es
// Meshes of the scene: world position, normal, UV and vertex colour for the fragment stage, and the
// surface maps' coordinates: where _WorldTile is above 0, the world position on the plane the normal
// faces most, in repeats of that many metres, so a long wall repeats its picture instead of stretching
// one; else the mesh's UV.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;

uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform mat3 u_NormalMatrix;
uniform vec4 _Tiling;
uniform float _WorldTile;

out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out vec2 v_SurfaceUV;

void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPosition = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    vec4 tiling = _Tiling == vec4(0.0) ? vec4(1.0, 1.0, 0.0, 0.0) : _Tiling;
    v_UV = a_UV * tiling.xy + tiling.zw;
    v_Color = a_Color;
    if (_WorldTile > 0.0) {
        // The same choice of plane as the fragment stage's for its tangents (Lit.frag).
        vec3 facing = abs(v_Normal);
        vec2 plane = facing.y >= facing.x && facing.y >= facing.z ? world.xz
                     : (facing.x >= facing.z ? world.zy : world.xy);
        v_SurfaceUV = plane / _WorldTile;
    } else {
        v_SurfaceUV = v_UV;
    }
    gl_Position = u_ViewProjection * world;
}
