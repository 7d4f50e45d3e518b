// The cloth: plain Lambert lighting of the desktop picture (or of the paper
// colour behind it). No image-based lighting: the studio probe is for the
// mascot's gloss, and over a full-screen cloth it costs most of a frame.
vec3 surface;

// The picture is stored as sRGB. Our own conversion: the shader library's
// is not declared in every variant (not once the light casts shadows).
vec3 linearFromSrgb(vec3 c)
{
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
}

void MAIN()
{
    surface = paper ? paperColor.rgb : linearFromSrgb(texture(picture, UV0).rgb);
    BASE_COLOR = vec4(surface, 1.0);
}

void AMBIENT_LIGHT()
{
    DIFFUSE += surface * TOTAL_AMBIENT_COLOR;
}

void DIRECTIONAL_LIGHT()
{
    DIFFUSE += surface * LIGHT_COLOR * SHADOW_CONTRIB * vec3(max(0.0, dot(normalize(NORMAL), TO_LIGHT_DIR)));
}

void IBL_PROBE()
{
}

void SPECULAR_LIGHT()
{
}
