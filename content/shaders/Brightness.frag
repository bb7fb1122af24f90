#version 300 es
// The player's brightness over the view: every channel raised to 1 / (1 + _Lift), so black stays black,
// white stays white and the shadows between open up (_Lift above 0) or close (below 0). At 0 the pass
// is skipped. Postprocessing::ApplyBrightness is the same curve for the interface's calibration mark.
precision highp float;

in vec2 v_UV;

uniform sampler2D _MainTex;
uniform float _Lift;

out vec4 o_Color;

void main() {
    vec4 picture = texture(_MainTex, v_UV);
    o_Color = vec4(pow(max(picture.rgb, vec3(0.0)), vec3(1.0 / (1.0 + _Lift))), picture.a);
}
