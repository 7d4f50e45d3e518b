#version 440
// Paints a colour outside a quarter circle of the item's size whose centre
// is `centre` (a corner of the item, in unit coordinates).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    vec2 centre;
    vec4 color;
};

void main()
{
    float d = length((qt_TexCoord0 - centre) * itemSize) - itemSize.x;
    fragColor = color * clamp(0.5 + d, 0.0, 1.0) * qt_Opacity;
}
