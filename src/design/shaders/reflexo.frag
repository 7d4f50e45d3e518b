#version 440
// The pointer light of a capsule button: a radial spot at the pointer and a
// band tilted 20 degrees that sweeps across once, both inside the capsule.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 tamanho;
    vec2 ponto;
    float spotStrength;
    float forca;
    float varrida;
    vec4 cor;
};

void main()
{
    vec2 p = qt_TexCoord0 * tamanho;
    float w = tamanho.x;
    float h = tamanho.y;

    float r = h * 0.5;
    vec2 q = abs(p - tamanho * 0.5) - tamanho * 0.5 + vec2(r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float dentro = clamp(0.5 - d, 0.0, 1.0);

    float alcance = 0.55 * max(w, 60.0);
    float spot = spotStrength * clamp(1.0 - length(p - ponto) / alcance, 0.0, 1.0);

    vec2 centro = vec2(w * 0.5 + varrida * 0.95 * w, h * 0.5);
    float s = sin(radians(20.0));
    float c = cos(radians(20.0));
    vec2 rel = p - centro;
    float local = c * rel.x + s * rel.y;
    float u = local / (0.7 * w) + 0.5;
    float faixa = forca * 1.1 * clamp(1.0 - abs(u - 0.5) / 0.2, 0.0, 1.0);

    float a = clamp(spot + faixa, 0.0, 1.0) * dentro;
    fragColor = vec4(cor.rgb, 1.0) * a * qt_Opacity;
}
