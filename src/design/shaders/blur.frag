#version 440
// Softens a layer in one pass: the centre and two rings of bilinear taps,
// weighted like a gaussian whose spread is half the radius. Edges clamp, as
// the layer's texture does.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    float radius;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 unit = radius / max(itemSize, vec2(1.0));
    vec4 sum = texture(source, qt_TexCoord0) * 0.16;
    for (int i = 0; i < 6; ++i) {
        float a = float(i) * 1.0471976;
        sum += texture(source, qt_TexCoord0 + unit * 0.45 * vec2(cos(a), sin(a))) * 0.08;
    }
    for (int i = 0; i < 12; ++i) {
        float a = float(i) * 0.5235988 + 0.2617994;
        sum += texture(source, qt_TexCoord0 + unit * 0.9 * vec2(cos(a), sin(a))) * 0.03;
    }
    fragColor = sum * qt_Opacity;
}
