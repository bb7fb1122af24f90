#version 300 es
// Forward shading: the nearest few point, spot and directional lights, a low ambient light and distance
// fog. A grey-box grid in world space marks every metre where _Grid is above 0.
precision highp float;

in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;

uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float _Grid;
uniform vec4 _GridColor;

uniform int u_LightCount;
uniform vec4 u_LightPosition[4];   // xyz position, w type (0 point, 1 spot, 2 directional)
uniform vec4 u_LightColor[4];      // rgb colour times intensity, w range
uniform vec4 u_LightDirection[4];  // xyz direction, w cosine of the spot's half angle
uniform vec3 u_Ambient;
uniform vec4 u_FogColor;           // a = 0 turns fog off
uniform vec2 u_FogRange;
uniform vec3 u_CameraPosition;

out vec4 o_Color;

float GridLines(vec3 p, vec3 n) {
    vec3 cell = abs(fract(p + 0.5) - 0.5);
    vec3 width = fwidth(p) * 1.5 + 0.004;
    vec3 line = 1.0 - smoothstep(vec3(0.0), width, cell);
    // Only the two axes along the surface draw lines.
    vec3 along = 1.0 - abs(normalize(n));
    return clamp(max(max(line.x * along.x, line.y * along.y), line.z * along.z), 0.0, 1.0);
}

void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
    vec3 n = normalize(v_Normal);
    if (_Grid > 0.0) {
        albedo.rgb = mix(albedo.rgb, _GridColor.rgb, GridLines(v_WorldPosition * _Grid, n) * _GridColor.a);
    }
    vec3 light = u_Ambient;
    for (int i = 0; i < 4; ++i) {
        if (i >= u_LightCount) {
            break;
        }
        vec3 toLight;
        float attenuation = 1.0;
        if (u_LightPosition[i].w > 1.5) {
            toLight = -u_LightDirection[i].xyz;
        } else {
            vec3 offset = u_LightPosition[i].xyz - v_WorldPosition;
            float distanceSquared = max(dot(offset, offset), 0.0001);
            toLight = offset * inversesqrt(distanceSquared);
            float range = u_LightColor[i].w;
            float ratio = distanceSquared / (range * range);
            float window = clamp(1.0 - ratio * ratio, 0.0, 1.0);
            attenuation = window * window / max(distanceSquared, 0.25);
            if (u_LightPosition[i].w > 0.5) {
                float cosOuter = u_LightDirection[i].w;
                float cosAngle = dot(-toLight, u_LightDirection[i].xyz);
                float cosInner = mix(cosOuter, 1.0, 0.25);
                attenuation *= smoothstep(cosOuter, cosInner, cosAngle);
            }
        }
        light += u_LightColor[i].rgb * attenuation * max(dot(n, toLight), 0.0);
    }
    vec3 color = albedo.rgb * light + _EmissionColor.rgb;
    float fog = clamp((distance(u_CameraPosition, v_WorldPosition) - u_FogRange.x) / (u_FogRange.y - u_FogRange.x),
                      0.0, 1.0) * u_FogColor.a;
    o_Color = vec4(mix(color, u_FogColor.rgb, fog), 1.0);
}
