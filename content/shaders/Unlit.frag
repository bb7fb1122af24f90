#version 300 es
// A picture and a colour, untouched by light (screens, signs, lines).
precision highp float;

in vec2 v_UV;
in vec4 v_Color;

uniform sampler2D _MainTex;
uniform vec4 _Color;

out vec4 o_Color;

void main() {
    o_Color = texture(_MainTex, v_UV) * _Color * v_Color;
}
