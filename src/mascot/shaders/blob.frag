// A soft round spot drawn on a square: full strength at the centre, fading
// through two stops to nothing at the rim. The output is premultiplied;
// `alpha` 0 makes it pure added light, and `exponent` 2 gives light that
// falls off as its stored, premultiplied colour does.
VARYING vec2 uv;

void MAIN()
{
    float r = length(uv - vec2(0.5)) * 2.0;
    float w = r < 0.3 ? mix(1.0, 0.45626346, r / 0.3)
            : r < 0.62 ? mix(0.45626346, 0.11899368, (r - 0.3) / 0.32)
            : r < 1.0 ? mix(0.11899368, 0.0, (r - 0.62) / 0.38)
            : 0.0;
    float a = pow(strength * w, exponent) * intensity;
    FRAGCOLOR = vec4(tint.rgb * a, alpha * a);
}
