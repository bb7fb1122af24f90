#version 300 es
// Analogue static over the picture: grains of two pixels flickering _GrainRate (24) times a second, a slow rolling
// band and a little line jitter. _Amount 0 leaves the picture untouched; 1 drowns it.
precision highp float;
// The hash needs full 32-bit integers; mediump ones may be 16 bits on phones (and in Mesa).
precision highp int;

in vec2 v_UV;

uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _Amount;
uniform float u_Time;
uniform float _GrainRate;  // grain changes a second: 24, fewer while flashing is reduced

out vec4 o_Color;

float Hash(uvec3 v) {
    uint h = v.x * 1973u + v.y * 9277u + v.z * 26699u;
    h = (h ^ (h >> 15u)) * 0x2c1b3c6du;
    h = (h ^ (h >> 12u)) * 0x297a2d39u;
    h ^= h >> 15u;
    return float(h & 0xFFFFu) / 65535.0;
}

void main() {
    float amount = clamp(_Amount, 0.0, 1.0);
    uint frame = uint(u_Time * _GrainRate);
    uvec2 cell = uvec2(gl_FragCoord.xy * 0.5);
    // Lines slip sideways a little, more as the noise grows.
    float jitter = (Hash(uvec3(0u, cell.y, frame)) - 0.5) * amount * amount * 12.0 * _MainTex_TexelSize.x;
    vec4 picture = texture(_MainTex, v_UV + vec2(jitter, 0.0));
    if (amount <= 0.0) {
        o_Color = picture;  // exactly the picture: no noise asked for
        return;
    }
    float grain = Hash(uvec3(cell, frame));
    float band = 0.85 + 0.15 * sin((v_UV.y + u_Time * 0.35) * 18.0);
    vec3 noise = vec3(grain * band);
    o_Color = vec4(mix(picture.rgb, noise, amount), picture.a);
}
