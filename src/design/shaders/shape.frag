#version 440
// A rounded rectangle (or its inner border) filled with a linear gradient of
// up to four stops between two unit points, antialiased at its edge.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    float radius;
    vec2 from;
    vec2 to;
    vec4 positions;
    vec4 color0;
    vec4 color1;
    vec4 color2;
    vec4 color3;
    float count;
    float borderWidth;
};

float boxDistance(vec2 p, vec2 halfSize, float r)
{
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main()
{
    vec2 axis = to - from;
    float t = clamp(dot(qt_TexCoord0 - from, axis) / max(dot(axis, axis), 1e-6), 0.0, 1.0);
    // Colours arrive premultiplied and are mixed so, so a fade to clear
    // does not grey.
    vec4 c = color0;
    if (count > 1.5)
        c = mix(c, color1, clamp((t - positions.x) / max(positions.y - positions.x, 1e-6), 0.0, 1.0));
    if (count > 2.5)
        c = mix(c, color2, clamp((t - positions.y) / max(positions.z - positions.y, 1e-6), 0.0, 1.0));
    if (count > 3.5)
        c = mix(c, color3, clamp((t - positions.z) / max(positions.w - positions.z, 1e-6), 0.0, 1.0));
    vec2 p = (qt_TexCoord0 - 0.5) * itemSize;
    float d = boxDistance(p, itemSize * 0.5, min(radius, min(itemSize.x, itemSize.y) * 0.5));
    float a = clamp(0.5 - d, 0.0, 1.0);
    // With a border width, only the ring of that width inside the edge.
    if (borderWidth > 0.0)
        a *= clamp(d + borderWidth + 0.5, 0.0, 1.0);
    fragColor = c * a * qt_Opacity;
}
