#version 440
// The side panel's dotted texture: white dots `espaco` apart that grow
// toward the bottom in soft dunes, enter from the bottom up with `entrada`,
// swell in a travelling wave of strength `forcaOnda` while work runs, and
// brighten around the pointer with `luz`.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 tamanho;
    float tempo;
    float forcaOnda;
    float entrada;
    float espaco;
    vec2 mouse;
    float luz;
};

void main()
{
    vec2 p = qt_TexCoord0 * tamanho;
    vec2 c = (floor(p / espaco) + 0.5) * espaco;
    float y = clamp(c.y / max(tamanho.y, 1.0), 0.0, 1.0);

    float duna = 0.5 + 0.5 * sin(c.x * 0.035 + y * 5.0) * sin(c.x * 0.011 - y * 2.3 + 1.3);
    float tom = pow(y, 1.6) * (0.55 + 0.45 * duna);
    tom *= 1.0 + forcaOnda * 0.55 * sin((c.x * 0.5 + c.y) * 0.045 - tempo * 2.4);

    // Bottom rows first; the top is reached as entrada comes to 1.
    float revelado = smoothstep(0.0, 0.18, entrada * 1.18 - (1.0 - y));
    tom *= revelado;

    float d = length(c - mouse);
    float brilho = luz * exp(-d * d / (2.0 * 46.0 * 46.0)) * revelado;
    tom += brilho * 0.5;

    float raio = espaco * 0.42 * sqrt(clamp(tom, 0.0, 1.0));
    float pixel = max(length(fwidth(p)) * 0.7071, 1e-3);
    float a = clamp(0.5 - (length(p - c) - raio) / pixel, 0.0, 1.0);
    if (raio < 0.05)
        a = 0.0;
    a *= 0.2 + 0.3 * brilho;
    fragColor = vec4(1.0) * a * qt_Opacity;
}
