#version 300 es
// Red and blue pulled apart by (_AmountX, _AmountY), in fractions of the picture's size, around green.
precision highp float;

in vec2 v_UV;

uniform sampler2D _MainTex;
uniform float _AmountX;
uniform float _AmountY;

out vec4 o_Color;

void main() {
    vec2 offset = vec2(_AmountX, _AmountY);
    vec4 center = texture(_MainTex, v_UV);
    float red = texture(_MainTex, v_UV + offset).r;
    float blue = texture(_MainTex, v_UV - offset).b;
    o_Color = vec4(red, center.g, blue, center.a);
}
