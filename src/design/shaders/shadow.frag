#version 440
// The soft shadow of a rounded rectangle: a Gaussian falloff of its signed
// distance, drawn in an item grown by three deviations on every side.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    vec2 shapeSize;
    float cornerRadius;
    float deviation;
    vec4 color;
};

float boxDistance(vec2 p, vec2 halfSize, float r)
{
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float erfApprox(float x)
{
    float s = sign(x);
    float a = abs(x);
    float t = 1.0 + (0.278393 + (0.230389 + 0.078108 * a * a) * a) * a;
    return s * (1.0 - 1.0 / (t * t * t * t));
}

void main()
{
    vec2 p = (qt_TexCoord0 - 0.5) * itemSize;
    float d = boxDistance(p, shapeSize * 0.5, min(cornerRadius, min(shapeSize.x, shapeSize.y) * 0.5));
    float a = 0.5 - 0.5 * erfApprox(d / (max(deviation, 0.01) * 1.41421356));
    fragColor = vec4(color.rgb, 1.0) * a * qt_Opacity;
}
