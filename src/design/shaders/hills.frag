#version 440
// The dotted hills: a grid of dots `espaco` apart whose size shades three
// ranges of rolling hills, back to front. They rise with `entrada`, breathe
// with a wave of strength `forcaOnda` running on `tempo`, sink away with
// `saida`, swell around the pointer with `luz` and under the ring that
// spreads from `cliqueEm` as `toque` runs from 0 to 1.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 tamanho;
    float tempo;
    float forcaOnda;
    float entrada;
    float saida;
    float soDireita;
    float escuro;
    float espaco;
    vec2 mouse;
    float luz;
    vec2 cliqueEm;
    float toque;
};

const float TAU = 6.28318530718;

float suave(float x) { return x * x * (3.0 - 2.0 * x); }

// A rounded hill profile, 0 in the valleys and 1 on the tops.
float colina(float t)
{
    float a = 0.5 + 0.5 * cos(TAU * t);
    float b = 0.5 + 0.5 * cos(TAU * (t * 1.7 + 0.3));
    return pow(0.72 * a + 0.28 * b, 1.5);
}

// Height of range i (0 at the back) above the bottom edge at x, in points.
float crista(int i, float x)
{
    float fi = float(i);
    float u = x / max(tamanho.x, 1.0);
    float base = 0.30 - 0.11 * fi;
    float amp = 0.38 - 0.08 * fi;
    float f = 1.6 + 0.55 * fi;
    float fase = 0.15 + 0.45 * fi;
    float h = tamanho.y * (base + amp * colina(u * f + fase));
    h += forcaOnda * tamanho.y * 0.06 * sin(TAU * (u * 1.3 + fi * 0.27) - tempo * 1.7);

    // Keep to the right-hand side when asked.
    h *= mix(1.0, smoothstep(0.28, 0.78, u), soDireita);

    // Ranges rise one after another, the back first, sweeping across; they
    // sink the other way round on the exit.
    float escalonado = clamp(0.45 * u + 0.18 * fi, 0.0, 1.0);
    float e = clamp(entrada * 1.6 - 0.6 * escalonado, 0.0, 1.0);
    float s = clamp(saida * 1.6 - 0.6 * (1.0 - escalonado), 0.0, 1.0);
    return h * suave(e) * (1.0 - suave(s));
}

void main()
{
    vec2 p = qt_TexCoord0 * tamanho;
    // Rows count up from the bottom edge, so the lowest row sits on it
    // whatever the height.
    float altura = (floor((tamanho.y - p.y) / espaco) + 0.5) * espaco;
    vec2 c = vec2((floor(p.x / espaco) + 0.5) * espaco, tamanho.y - altura);

    float tom = 0.0;
    bool dentro = false;
    for (int i = 2; i >= 0; --i) {
        float fundo = crista(i, c.x) - altura;
        if (fundo > 0.0) {
            float camada = 0.24 + 0.26 * float(i);
            tom = camada * (0.45 + 0.55 * smoothstep(0.0, tamanho.y * 0.45, fundo));
            dentro = true;
            break;
        }
    }
    if (dentro)
        tom *= 1.0 + forcaOnda * 0.22 * sin(c.x * 0.045 + c.y * 0.02 - tempo * 2.6);

    // Pointer light and click ripple lift the dots they cross and bring up
    // a faint glow of dots where the hills are not.
    float presenca = clamp(entrada, 0.0, 1.0) * (1.0 - clamp(saida, 0.0, 1.0));
    float dMouse = length(c - mouse);
    float brilho = luz * exp(-dMouse * dMouse / (2.0 * 52.0 * 52.0));
    float anel = 0.0;
    if (toque > 0.0 && toque < 1.0) {
        float raio = toque * max(tamanho.x, tamanho.y) * 0.55;
        float dClique = length(c - cliqueEm) - raio;
        anel = (1.0 - toque) * exp(-dClique * dClique / (2.0 * 9.0 * 9.0));
    }
    float realce = (brilho * 0.55 + anel * 0.6) * presenca;
    tom += realce * (dentro ? 1.0 : 0.4);

    float raio = espaco * 0.46 * sqrt(clamp(tom, 0.0, 1.0));
    float pixel = max(length(fwidth(p)) * 0.7071, 1e-3);
    float a = clamp(0.5 - (length(p - c) - raio) / pixel, 0.0, 1.0);
    if (raio < 0.05)
        a = 0.0;

    vec3 claro = mix(vec3(1.0, 0.36, 0.07), vec3(1.0, 0.56, 0.26), clamp(realce, 0.0, 1.0));
    vec3 noite = mix(vec3(1.0, 0.42, 0.17), vec3(1.0, 0.62, 0.36), clamp(realce, 0.0, 1.0));
    vec3 cor = mix(claro, noite, escuro);
    a *= mix(0.92, 0.78, escuro);
    fragColor = vec4(cor, 1.0) * a * qt_Opacity;
}
