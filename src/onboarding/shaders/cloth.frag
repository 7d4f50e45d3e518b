// The cloth: plain Lambert lighting of the desktop picture (or of the paper
// colour behind it). No image-based lighting: the studio probe is for the
// mascot's gloss, and over a full-screen cloth it costs most of a frame.
vec3 surface;

void MAIN()
{
    surface = paper ? paperColor.rgb : qt_sRGBToLinear(texture(picture, UV0)).rgb;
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
