#version 440
// A rounded rectangle (or its inner border) filled with a linear gradient of
// up to four stops between two unit points, antialiased at its edge.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 tamanho;
    float raio;
    vec2 de;
    vec2 ate;
    vec4 posicoes;
    vec4 cor0;
    vec4 cor1;
    vec4 cor2;
    vec4 cor3;
    float contagem;
    float borda;
};

float caixa(vec2 p, vec2 metade, float r)
{
    vec2 q = abs(p) - metade + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main()
{
    vec2 eixo = ate - de;
    float t = clamp(dot(qt_TexCoord0 - de, eixo) / max(dot(eixo, eixo), 1e-6), 0.0, 1.0);
    // Colours arrive premultiplied and are mixed so, so a fade to clear
    // does not grey.
    vec4 c = cor0;
    if (contagem > 1.5)
        c = mix(c, cor1, clamp((t - posicoes.x) / max(posicoes.y - posicoes.x, 1e-6), 0.0, 1.0));
    if (contagem > 2.5)
        c = mix(c, cor2, clamp((t - posicoes.y) / max(posicoes.z - posicoes.y, 1e-6), 0.0, 1.0));
    if (contagem > 3.5)
        c = mix(c, cor3, clamp((t - posicoes.z) / max(posicoes.w - posicoes.z, 1e-6), 0.0, 1.0));
    vec2 p = (qt_TexCoord0 - 0.5) * tamanho;
    float d = caixa(p, tamanho * 0.5, min(raio, min(tamanho.x, tamanho.y) * 0.5));
    float a = clamp(0.5 - d, 0.0, 1.0);
    // With a border width, only the ring of that width inside the edge.
    if (borda > 0.0)
        a *= clamp(d + borda + 0.5, 0.0, 1.0);
    fragColor = c * a * qt_Opacity;
}
