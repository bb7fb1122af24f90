#version 300 es
// A surface of flickering static whose strength is _Amount (the white-noise wall), fogged like the room.
precision highp float;
// The hash needs full 32-bit integers; mediump ones may be 16 bits on phones (and in Mesa).
precision highp int;

in vec3 v_WorldPosition;
in vec2 v_UV;

uniform vec4 _Color;
uniform float _Amount;
uniform float _Density;
uniform float u_Time;
uniform float _GrainRate;  // grain changes a second: 24, fewer while flashing is reduced
uniform vec4 u_FogColor;
uniform vec2 u_FogRange;
uniform vec3 u_CameraPosition;

out vec4 o_Color;

float Hash(uvec3 v) {
    uint h = v.x * 1973u + v.y * 9277u + v.z * 26699u;
    h = (h ^ (h >> 15u)) * 0x2c1b3c6du;
    h = (h ^ (h >> 12u)) * 0x297a2d39u;
    h ^= h >> 15u;
    return float(h & 0xFFFFu) / 65535.0;
}

void main() {
    uvec2 cell = uvec2(v_UV * _Density);
    float grain = Hash(uvec3(cell, uint(u_Time * _GrainRate)));
    vec3 color = _Color.rgb * grain * clamp(_Amount, 0.0, 1.0);
    float fog = clamp((distance(u_CameraPosition, v_WorldPosition) - u_FogRange.x) / (u_FogRange.y - u_FogRange.x),
                      0.0, 1.0) * u_FogColor.a;
    o_Color = vec4(mix(color, u_FogColor.rgb, fog), 1.0);
}
