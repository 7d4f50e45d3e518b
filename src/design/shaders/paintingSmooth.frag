#version 440
// The finish of the painted backdrop: a light blur, the appearance's
// opacity and a fade toward the top (clear at the top edge, half at 30 %
// of the height, full from 70 % down).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float blurRadius;
    float appearanceOpacity;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(source, 0));
    // A 5 x 5 Gaussian whose deviation is the blur radius in texels.
    float s = max(blurRadius, 0.01);
    vec4 soma = vec4(0.0);
    float peso = 0.0;
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            float w = exp(-float(i * i + j * j) / (2.0 * s * s));
            soma += texture(source, qt_TexCoord0 + vec2(float(i), float(j)) * texel) * w;
            peso += w;
        }
    }
    float y = qt_TexCoord0.y;
    float mascara = y < 0.3 ? 0.5 * y / 0.3 : (y < 0.7 ? 0.5 + 0.5 * (y - 0.3) / 0.4 : 1.0);
    fragColor = soma / peso * mascara * appearanceOpacity * qt_Opacity;
}
