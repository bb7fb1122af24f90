#version 300 es
// The object pushed out along its smooth normals by a constant number of pixels on screen.
layout(location = 0) in vec3 a_Position;
layout(location = 4) in vec3 a_SmoothNormal;

uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform mat3 u_NormalMatrix;
uniform vec4 u_ScreenSize;
uniform float _OutlineWidth;

void main() {
    vec4 clip = u_ViewProjection * (u_Model * vec4(a_Position, 1.0));
    vec3 worldNormal = normalize(u_NormalMatrix * a_SmoothNormal);
    vec2 screenNormal = (u_ViewProjection * vec4(worldNormal, 0.0)).xy;
    float length2 = dot(screenNormal, screenNormal);
    vec2 direction = length2 > 1e-8 ? screenNormal * inversesqrt(length2) : vec2(0.0);
    clip.xy += direction * _OutlineWidth * 2.0 * u_ScreenSize.zw * clip.w;
    gl_Position = clip;
}
