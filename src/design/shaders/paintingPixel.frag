#version 440
// The painting in three tones: sampled in square blocks of `pixel` texels,
// its lightness ordered-dithered onto tone1, tone2 and tone3. With `lightSet` 1
// the lightest areas take tone1 (the palest tone of the light set); with 0
// they take tone3 (the brightest of the dark set), so light stays light.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float pixel;
    float lightSet;
    vec4 tone1;
    vec4 tone2;
    vec4 tone3;
};
layout(binding = 1) uniform sampler2D source;

float bayer(vec2 b)
{
    // 4 x 4 ordered-dither threshold in (0, 1).
    int x = int(mod(b.x, 4.0));
    int y = int(mod(b.y, 4.0));
    int m[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
    return (float(m[y * 4 + x]) + 0.5) / 16.0;
}

void main()
{
    vec2 texels = vec2(textureSize(source, 0));
    float lado = max(pixel, 1.0);
    vec2 bloco = floor(qt_TexCoord0 * texels / lado);
    vec4 amostra = texture(source, clamp((bloco + 0.5) * lado / texels, vec2(0.0), vec2(1.0)));
    vec3 rgb = amostra.a > 0.0 ? amostra.rgb / amostra.a : vec3(0.0);
    float luz = dot(rgb, vec3(0.299, 0.587, 0.114));

    // Thirds of lightness make the three bands; the dither moves the edges
    // so gradients read as mixed pixels instead of hard steps.
    float nivel = clamp(luz * 3.0 + (bayer(bloco) - 0.5) * 0.5, 0.0, 2.999);
    float indice = floor(nivel);
    if (lightSet > 0.5)
        indice = 2.0 - indice;
    vec3 cor = indice < 0.5 ? tone1.rgb : (indice < 1.5 ? tone2.rgb : tone3.rgb);
    fragColor = vec4(cor, 1.0) * amostra.a * qt_Opacity;
}
