#version 300 es
// Interface colours are straight alpha: sprites as drawn, glyphs white with their coverage as alpha.
precision mediump float;

in vec2 v_UV;
in vec4 v_Color;
in float v_Textured;

uniform sampler2D _MainTex;

out vec4 o_Color;

void main() {
    vec4 picture = mix(vec4(1.0), texture(_MainTex, v_UV), v_Textured);
    o_Color = picture * v_Color;
}
