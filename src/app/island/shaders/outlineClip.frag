#version 440
// Clips a layer to the island's outline, a box of `outline` (x, width,
// height, at the top) in the layer: a body `ombro` narrower on each side
// below two flared shoulders, with rounded bottom corners of `raio`, each
// curve the same quadratic as the drawn outline's.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    vec3 outline;
    float raio;
    float ombro;
};
layout(binding = 1) uniform sampler2D source;

// Where the outline's left edge lies at depth y.
float leftEdge(float y, float h, float r, float o)
{
    if (y < o) {
        float s = sqrt(max(y, 0.0) / o);
        return o * (2.0 * s - s * s);
    }
    if (y > h - r && r > 0.0) {
        float t = 1.0 - sqrt(max(1.0 - (y - (h - r)) / r, 0.0));
        return o + r * t * t;
    }
    return o;
}

void main()
{
    float w = outline.y;
    float h = outline.z;
    // Narrower than its shoulders, the outline keeps inside its box.
    float o = min(ombro, min(w / 2.0, h));
    float r = clamp(min(raio, min(w / 2.0 - o, h - o)), 0.0, raio);
    vec2 p = qt_TexCoord0 * itemSize - vec2(outline.x, 0.0);
    float left = leftEdge(p.y, h, r, o);
    float inside = min(min(p.x - left, (w - left) - p.x), min(h - p.y, p.y));
    fragColor = texture(source, qt_TexCoord0) * clamp(0.5 + inside, 0.0, 1.0) * qt_Opacity;
}
