#version 300 es
// The look of the player's eyes in the dark: the corners of the view fall off (_Vignette, how much darker
// the very corner gets) and a faint grain of single pixels crawls over the picture 24 times a second
// (_Grain, how far a pixel may stray from its brightness either way). Drawn over the picture with a
// Multiply2x blend: 0.5 keeps a pixel as it is, so the grain keeps the mean brightness and black stays
// black.
precision highp float;
// The hash needs full 32-bit integers; mediump ones may be 16 bits on phones (and in Mesa).
precision highp int;

in vec2 v_UV;

uniform float _Vignette;
uniform float _Grain;
uniform float u_Time;

out vec4 o_Color;

float Hash(uvec3 v) {
    uint h = v.x * 2654435761u ^ v.y * 2246822519u ^ v.z * 3266489917u;
    h = (h ^ (h >> 15u)) * 0x2c1b3c6du;
    h = (h ^ (h >> 12u)) * 0x297a2d39u;
    h ^= h >> 15u;
    return float(h & 0xFFFFu) / 65535.0;
}

void main() {
    // 0 at the centre, 1 in the corners; the middle of the view is left alone.
    vec2 fromCentre = (v_UV - 0.5) * 2.0;
    float reach = clamp(dot(fromCentre, fromCentre) * 0.5, 0.0, 1.0);
    float keep = 1.0 - clamp(_Vignette, 0.0, 1.0) * smoothstep(0.2, 1.0, reach);
    if (_Grain > 0.0) {
        uint frame = uint(u_Time * 24.0);
        float grain = Hash(uvec3(uvec2(gl_FragCoord.xy), frame)) * 2.0 - 1.0;
        keep *= 1.0 + grain * clamp(_Grain, 0.0, 0.5);
    }
    o_Color = vec4(vec3(0.5 * keep), 1.0);
}
