#version 300 es
// World normals packed into 0..1, for passes that ask for the camera's normals.
precision mediump float;

in vec3 v_Normal;

out vec4 o_Color;

void main() {
    o_Color = vec4(normalize(v_Normal) * 0.5 + 0.5, 1.0);
}
