#version 300 es
// Writes no colour: passes that only mark the stencil.
precision mediump float;

out vec4 o_Color;

void main() {
    o_Color = vec4(0.0);
}
