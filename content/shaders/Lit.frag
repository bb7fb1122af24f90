#version 300 es
// Forward shading: the nearest few point, spot and directional lights, a low ambient light and distance
// fog. A grey-box grid in world space marks every metre where _Grid is above 0.
// A material with surface maps (_Surface 1: an albedo picture; 2: that, a normal map and the roughness in
// the normal map's alpha) draws them instead of its flat colour and grid, up to the player's surface
// quality (u_SurfaceDetail, the same levels); at 0 it looks as a flat-coloured material does.
// A light with a shadow map (u_LightShadow x) lights only what its map sees first; outside the map's
// view it lights as any other light does.
precision highp float;
precision highp sampler2DShadow;

in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in vec2 v_SurfaceUV;

uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform float _Grid;
uniform vec4 _GridColor;
uniform sampler2D _AlbedoMap;
uniform sampler2D _NormalMap;
uniform float _Surface;

uniform int u_LightCount;
uniform vec4 u_LightPosition[4];   // xyz position, w type (0 point, 1 spot, 2 directional)
uniform vec4 u_LightColor[4];      // rgb colour times intensity, w range
uniform vec4 u_LightDirection[4];  // xyz direction, w cosine of the spot's half angle
uniform vec4 u_LightShadow[4];     // x 1: shadowed, y lookups (1 or 4), z a texel, w offset per metre
uniform mat4 u_ShadowMatrix[4];    // world to the shadow map's clip space
uniform sampler2DShadow u_ShadowMap0;
uniform sampler2DShadow u_ShadowMap1;
uniform sampler2DShadow u_ShadowMap2;
uniform sampler2DShadow u_ShadowMap3;
uniform vec3 u_Ambient;
uniform vec4 u_FogColor;           // a = 0 turns fog off
uniform vec2 u_FogRange;
uniform vec3 u_CameraPosition;
uniform float u_SurfaceDetail;

out vec4 o_Color;

float GridLines(vec3 p, vec3 n) {
    vec3 cell = abs(fract(p + 0.5) - 0.5);
    vec3 width = fwidth(p) * 1.5 + 0.004;
    vec3 line = 1.0 - smoothstep(vec3(0.0), width, cell);
    // Only the two axes along the surface draw lines.
    vec3 along = 1.0 - abs(normalize(n));
    return clamp(max(max(line.x * along.x, line.y * along.y), line.z * along.z), 0.0, 1.0);
}

// The normal map's normal in the world: its x runs where the surface coordinates' u grows, its y where v
// grows, on the plane Standard.vert chose for them.
vec3 MappedNormal(vec3 n, vec3 mapped) {
    vec3 facing = abs(n);
    vec3 tangent = facing.y >= facing.x && facing.y >= facing.z ? vec3(1.0, 0.0, 0.0)
                   : (facing.x >= facing.z ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0));
    vec3 bitangent = facing.y >= facing.x && facing.y >= facing.z ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0);
    return normalize(mapped.x * tangent + mapped.y * bitangent + mapped.z * n);
}

// How much of the texels around the point lie beyond it, seen from light i: 1 lit, 0 in shadow.
float ShadowLookup(int i, vec3 at) {
    if (i == 0) {
        return texture(u_ShadowMap0, at);
    }
    if (i == 1) {
        return texture(u_ShadowMap1, at);
    }
    if (i == 2) {
        return texture(u_ShadowMap2, at);
    }
    return texture(u_ShadowMap3, at);
}

// Light i's share that reaches the point (1 where nothing is in the way). The point moves a little off
// its surface first, as far as the map's texels are wide there, so a lit face does not shade itself.
float Shadow(int i, vec3 surfaceNormal, float distanceToLight) {
    vec4 shadow = u_LightShadow[i];
    if (shadow.x < 0.5) {
        return 1.0;
    }
    vec3 offsetPosition = v_WorldPosition + surfaceNormal * (shadow.w * distanceToLight);
    vec4 clip = u_ShadowMatrix[i] * vec4(offsetPosition, 1.0);
    if (clip.w <= 0.0) {
        return 1.0;
    }
    vec3 at = clip.xyz / clip.w * 0.5 + 0.5;
    // Fades out over the map's outer twentieth, so its edge draws no line.
    vec2 edge = min(at.xy, 1.0 - at.xy);
    float inside = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0);
    if (inside <= 0.0 || at.z >= 1.0) {
        return 1.0;
    }
    float lit;
    if (shadow.y > 1.5) {
        float step = shadow.z * 0.75;
        lit = 0.25 * (ShadowLookup(i, at + vec3(-step, -step, 0.0)) + ShadowLookup(i, at + vec3(step, -step, 0.0)) +
                      ShadowLookup(i, at + vec3(-step, step, 0.0)) + ShadowLookup(i, at + vec3(step, step, 0.0)));
    } else {
        lit = ShadowLookup(i, at);
    }
    return mix(1.0, lit, inside);
}

void main() {
    vec3 n = normalize(v_Normal);
    vec3 surfaceNormal = n;
    vec4 albedo;
    float gloss = 0.0;
    float detail = min(_Surface, u_SurfaceDetail);
    if (detail > 0.5) {
        albedo = texture(_AlbedoMap, v_SurfaceUV) * v_Color;
        if (detail > 1.5) {
            vec4 bump = texture(_NormalMap, v_SurfaceUV);
            n = MappedNormal(n, bump.xyz * 2.0 - 1.0);
            gloss = 1.0 - bump.a;
        }
    } else {
        albedo = texture(_MainTex, v_UV) * _Color * v_Color;
        if (_Grid > 0.0) {
            albedo.rgb = mix(albedo.rgb, _GridColor.rgb, GridLines(v_WorldPosition * _Grid, n) * _GridColor.a);
        }
    }
    // Blinn-Phong highlights from the roughness: a matte surface (gloss 0) has none.
    vec3 toEye = gloss > 0.0 ? normalize(u_CameraPosition - v_WorldPosition) : vec3(0.0);
    float shininess = exp2(1.0 + 9.0 * gloss);
    float highlight = gloss * gloss * 0.6;
    vec3 specular = vec3(0.0);
    vec3 light = u_Ambient;
    for (int i = 0; i < 4; ++i) {
        if (i >= u_LightCount) {
            break;
        }
        vec3 toLight;
        float attenuation = 1.0;
        float lightDistance = 0.0;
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
            lightDistance = sqrt(distanceSquared);
        }
        float facing = max(dot(n, toLight), 0.0);
        if (attenuation * facing > 0.0) {
            attenuation *= Shadow(i, surfaceNormal, lightDistance);
        }
        light += u_LightColor[i].rgb * attenuation * facing;
        if (gloss > 0.0 && facing > 0.0) {
            float lobe = pow(max(dot(n, normalize(toLight + toEye)), 0.0), shininess);
            specular += u_LightColor[i].rgb * attenuation * lobe * highlight;
        }
    }
    vec3 color = albedo.rgb * light + specular + _EmissionColor.rgb;
    float fog = clamp((distance(u_CameraPosition, v_WorldPosition) - u_FogRange.x) / (u_FogRange.y - u_FogRange.x),
                      0.0, 1.0) * u_FogColor.a;
    o_Color = vec4(mix(color, u_FogColor.rgb, fog), 1.0);
}
