#version 300 es
// Meshes of the scene: world position, normal, UV and vertex colour for the fragment stage.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;

uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform mat3 u_NormalMatrix;
uniform vec4 _Tiling;

out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;

void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPosition = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    vec4 tiling = _Tiling == vec4(0.0) ? vec4(1.0, 1.0, 0.0, 0.0) : _Tiling;
    v_UV = a_UV * tiling.xy + tiling.zw;
    v_Color = a_Color;
    gl_Position = u_ViewProjection * world;
}
