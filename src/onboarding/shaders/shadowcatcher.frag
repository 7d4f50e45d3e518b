// Shows shadows only: black whose opacity is how much of the light is
// blocked, nothing where the light falls freely. Blended premultiplied
// (one, one minus source alpha) over what lies behind.
float blocked;

void MAIN()
{
    blocked = 0.0;
    BASE_COLOR = vec4(0.0, 0.0, 0.0, 1.0);
    METALNESS = 0.0;
    SPECULAR_AMOUNT = 0.0;
}

void AMBIENT_LIGHT()
{
}

void DIRECTIONAL_LIGHT()
{
    blocked = max(blocked, 1.0 - SHADOW_CONTRIB);
}

void IBL_PROBE()
{
}

void SPECULAR_LIGHT()
{
}

void POST_PROCESS()
{
    COLOR_SUM = vec4(0.0, 0.0, 0.0, blocked);
}
