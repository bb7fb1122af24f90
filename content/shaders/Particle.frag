#version 300 es
// A soft round spot in the particle's colour.
precision highp float;

in vec2 v_UV;
in vec4 v_Color;

uniform vec4 _Color;

out vec4 o_Color;

void main() {
    float r = length(v_UV - 0.5) * 2.0;
    float alpha = 1.0 - smoothstep(0.4, 1.0, r);
    o_Color = vec4(v_Color.rgb * _Color.rgb, v_Color.a * _Color.a * alpha);
}
