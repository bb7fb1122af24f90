#version 300 es
// Depth alone: the shadow map has no colour. The faces turned away from the light are drawn (the pass
// culls the front ones), so a lit face compares with the far side of its own object and never shades
// itself.
precision mediump float;

void main() {
}
