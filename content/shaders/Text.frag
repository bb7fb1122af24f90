#version 300 es
// Glyphs from the font atlas: its alpha is the glyph's coverage.
precision highp float;

in vec2 v_UV;

uniform sampler2D _MainTex;
uniform vec4 _Color;

out vec4 o_Color;

void main() {
    float coverage = texture(_MainTex, v_UV).a;
    if (coverage < 0.01) {
        discard;
    }
    o_Color = vec4(_Color.rgb, _Color.a * coverage);
}
