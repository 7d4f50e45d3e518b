/*
 * Deals a fixed table of made-up photos as an endless deck and works out how each card looks at
 * any moment. The photo, pose and lit functions are static and depend on nothing but their
 * arguments; the object itself holds just the top index, the last card sent off and the freed
 * bytes. jogar() moves that state on and then emits changed(), after which QML reads the
 * properties again and can ask card() for the indices it shows.
 */
#include "ComingSoonDeck.h"

#include "Symbols.h"

const QList<FotoFalsa> &ComingSoonDeck::fotos()
{
    // cores holds the start and then the end colour. tamanho counts only where apaga is true, so
    // the kept cards leave it at 0.
    static const QList<FotoFalsa> table{
        {Symbols::name("camera.viewfinder"), QStringLiteral("Print de 2023"), {0xFFB36B, 0xFF5000}, true, 4'200'000},
        {Symbols::name("sun.max.fill"), QStringLiteral("Praia, a boa"), {0x7CC6FF, 0x2C7BE5}, false, 0},
        {Symbols::name("aqi.medium"), QStringLiteral("Borrada"), {0xC9C2BA, 0x7A716A}, true, 3'100'000},
        {Symbols::name("bubble.left.and.bubble.right.fill"), QStringLiteral("Figurinha do WhatsApp"),
         {0x8EE3A6, 0x1F9D55}, true, 900'000},
        {Symbols::name("heart.fill"), QStringLiteral("Aniversário da vó"), {0xFF9FB0, 0xE3263A}, false, 0},
        {Symbols::name("video.fill"), QStringLiteral("Vídeo de 4 min tremido"), {0x9C8CFF, 0x4B3BD6}, true,
         612'000'000},
        {Symbols::name("square.on.square"), QStringLiteral("Repetida"), {0xFFD36B, 0xD99A00}, true, 2'800'000},
    };
    return table;
}

const FotoFalsa &ComingSoonDeck::photo(int index)
{
    // The second modulo lifts a negative remainder back into the table: with seven entries, -1
    // gives (-1 + 7) % 7 = 6.
    const int n = int(fotos().size());
    return fotos()[((index % n) + n) % n];
}

CardPose ComingSoonDeck::pose(int index, int topo, std::optional<FlyingCard> voando)
{
    const int d = index - topo;
    const bool gone = index < topo;
    const bool right = voando && voando->indice == index && voando->paraDireita;
    // Only the card sent off last can rest on the right; earlier ones sit on the left whichever
    // side they took.
    if (gone)
        return {1.0, right ? 330.0 : -330.0, -30.0, right ? 22.0 : -22.0, 0.0, -index};
    // Two places below the top, d = 2 gives scale 0.9, dy 28 and opacity 0.6. The negated index
    // stacks earlier cards above later ones.
    return {1.0 - 0.05 * d, 0.0, 14.0 * d, 0.0, d < 2 ? 1.0 : 0.6, -index};
}

bool ComingSoonDeck::lit(bool paraDireita, int topo, std::optional<FlyingCard> voando)
{
    return voando && voando->paraDireita == paraDireita && topo == voando->indice + 1;
}

void ComingSoonDeck::jogar()
{
    // Taken before m_topo moves on, since the side and the bytes belong to the card that leaves.
    const FotoFalsa &f = photo(m_topo);
    m_voando = FlyingCard{m_topo, !f.apaga};
    ++m_topo;
    if (f.apaga)
        m_liberado += f.tamanho;
    emit changed();
}

QVariantMap ComingSoonDeck::card(int index) const
{
    const FotoFalsa &f = photo(index);
    const CardPose p = pose(index, m_topo, m_voando);
    const bool right = m_voando && m_voando->indice == index && m_voando->paraDireita;
    // fromRgb() ignores the alpha byte, which the table leaves at 0, so both colours come out
    // opaque.
    return {
        {QStringLiteral("simbolo"), f.simbolo},
        {QStringLiteral("rotulo"), f.rotulo},
        {QStringLiteral("startColour"), QColor::fromRgb(f.cores[0])},
        {QStringLiteral("endColour"), QColor::fromRgb(f.cores[1])},
        {QStringLiteral("tamanho"), double(f.tamanho)},
        {QStringLiteral("kept"), right},
        {QStringLiteral("gone"), index < m_topo},
        {QStringLiteral("scale"), p.scale},
        {QStringLiteral("dx"), p.dx},
        {QStringLiteral("dy"), p.dy},
        {QStringLiteral("rotation"), p.rotation},
        {QStringLiteral("opacity"), p.opacity},
        {QStringLiteral("z"), p.z},
    };
}
