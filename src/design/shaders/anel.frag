#version 440
// The progress ring's track and arc: a circle inset `inset` from the item's
// edge, stroked `thickness` wide; the arc covers `fracao` of it clockwise
// from twelve o'clock turned by `giro` degrees, with round caps.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 tamanho;
    float inset;
    float thickness;
    float fracao;
    float giro;
    vec4 trilho;
    vec4 arcColor;
};

const float TAU = 6.28318530718;

void main()
{
    vec2 p = (qt_TexCoord0 - 0.5) * tamanho;
    float raio = min(tamanho.x, tamanho.y) * 0.5 - inset;
    float meia = thickness * 0.5;
    float pixel = max(length(fwidth(p)) * 0.7071, 1e-3);

    float dTrilho = abs(length(p) - raio) - meia;

    // Angle clockwise from twelve o'clock (y grows downward), minus the turn.
    float inicio = radians(giro);
    float angulo = mod(atan(p.x, -p.y) - inicio, TAU);
    float extensao = clamp(fracao, 0.0, 1.0) * TAU;
    float dArco;
    if (extensao >= TAU - 1e-4 || angulo <= extensao) {
        dArco = dTrilho;
    } else {
        vec2 a = raio * vec2(sin(inicio), -cos(inicio));
        vec2 b = raio * vec2(sin(inicio + extensao), -cos(inicio + extensao));
        dArco = min(length(p - a), length(p - b)) - meia;
    }

    float aTrilho = clamp(0.5 - dTrilho / pixel, 0.0, 1.0);
    float aArco = clamp(0.5 - dArco / pixel, 0.0, 1.0);
    // Colours arrive premultiplied.
    vec4 t = trilho * aTrilho;
    vec4 c = arcColor * aArco;
    fragColor = (c + t * (1.0 - c.a)) * qt_Opacity;
}
