#version 300 es
// The interface over the screen: vertices come in the target's pixels from its top left.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;  // x: 1 where the picture is sampled, 0 for solid colour
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;

uniform vec4 u_ScreenSize;  // target width, height, 1 / width, 1 / height

out vec2 v_UV;
out vec4 v_Color;
out float v_Textured;

void main() {
    vec2 unit = a_Position.xy * u_ScreenSize.zw;
    v_UV = a_UV;
    v_Color = a_Color;
    v_Textured = a_Normal.x;
    gl_Position = vec4(unit.x * 2.0 - 1.0, 1.0 - unit.y * 2.0, 0.0, 1.0);
}
