/*
 * Holds the list of junk and works out where each item lies, how it is turned and how large it is.
 * espalhar walks the table in order and draws its numbers from h, a hash of a running index, so an
 * item's place depends on the items before it as well as on the screen size. Reordering the table
 * therefore changes the layout.
 */
#include "Lixo3D.h"

#include <algorithm>
#include <cmath>

namespace Lixo3D {

const std::vector<Item> &table()
{
    static const std::vector<Item> items = {
        {QStringLiteral("Caches do Chrome"), 1.8, QStringLiteral("app:com.google.Chrome|pasta")},
        {QStringLiteral("IMG_4021 (2).HEIC"), 0.4, QStringLiteral("heic")},
        {QStringLiteral("instalador_final_v3.dmg"), 2.6, QStringLiteral("dmg")},
        {QStringLiteral("node_modules"), 1.1, QStringLiteral("pasta")},
        {QStringLiteral("DerivedData do Xcode"), 4.2, QStringLiteral("app:com.apple.dt.Xcode|pasta")},
        {QStringLiteral("log_2023.txt"), 0.2, QStringLiteral("txt")},
        {QStringLiteral("backup antigo.zip"), 3.1, QStringLiteral("zip")},
        {QStringLiteral("sem título.pdf"), 0.1, QStringLiteral("pdf")},
        {QStringLiteral("WhatsApp Video 2025.mp4"), 0.9, QStringLiteral("mp4")},
        {QStringLiteral("Simulador iOS 17"), 5.3, QStringLiteral("app:com.apple.iphonesimulator|pasta")},
        {QStringLiteral("Captura de Tela.png"), 0.3, QStringLiteral("png")},
        {QStringLiteral("Instalar Zoom.pkg"), 0.6, QStringLiteral("app:us.zoom.xos|pkg")},
        {QStringLiteral("Cache do Teams"), 0.8, QStringLiteral("app:com.microsoft.teams2|pasta")},
        {QStringLiteral("Spotify/Data"), 1.4, QStringLiteral("app:com.spotify.client|pasta")},
        {QStringLiteral("thumbnail_cache.db"), 0.5, QStringLiteral("db")},
        {QStringLiteral("video_final_FINAL.mov"), 2.2, QStringLiteral("mov")},
        {QStringLiteral("setup (1).pkg"), 0.7, QStringLiteral("pkg")},
        {QStringLiteral("mail_anexo.pdf"), 0.2, QStringLiteral("pdf")},
        {QStringLiteral("IMG_0042 (3).jpg"), 0.3, QStringLiteral("jpg")},
        {QStringLiteral("Xcode Archives"), 3.4, QStringLiteral("pasta")},
        {QStringLiteral("Lixeira esquecida"), 1.6, QStringLiteral("lixeira")},
        {QStringLiteral("Planilha velha.xlsx"), 0.2, QStringLiteral("xlsx")},
    };
    return items;
}

float h(int n)
{
    const float v = std::sin(float(n) * 91.7f + 1.9f) * 43758.5453f;
    // floor rounds down, so negative values land in range too: -0.25 gives 0.75.
    return v - std::floor(v);
}

std::vector<Comida> espalhar(float W, float H, float z)
{
    const float m = std::min(W, H) * 0.13f;
    int j = 1;
    std::vector<std::array<float, 2>> accepted;
    std::vector<Comida> out;
    const auto &items = table();
    for (int i = 0; i < int(items.size()); ++i) {
        float x = 0, y = 0;
        for (int attempt = 1;; ++attempt) {
            // Candidates span x from -0.43 W to 0.43 W and y from -0.43 H to 0.35 H. j moves on
            // with each try and is not reset between items, so a redraw gets fresh numbers.
            x = W * (h(j) - 0.5f) * 0.86f;
            y = H * (h(j + 1) - 0.5f) * 0.78f - 0.04f * H;
            j += 2;
            if (attempt == 60)
                break;
            const bool crowded = std::any_of(accepted.begin(), accepted.end(), [&](const auto &p) {
                return std::hypot(x - p[0], y - p[1]) <= m;
            });
            const bool topBand = std::fabs(x) < 260 && y > 0.24f * H;
            if (!crowded && !topBand)
                break;
        }
        accepted.push_back({x, y});
        // Size grows with gb up to a cap of 5: an item of 5.3 on a screen 1100 high gets 5 * 0.09
        // + 0.95 = 1.4, and a bite radius of 58.8.
        const float s = H * float(std::min(items[size_t(i)].gb, 5.0) * 0.09 + 0.95) / 1100;
        Comida c;
        c.row = i;
        c.position = {x, y, z};
        // The turn is hashed from the row alone, so it does not change with the screen size or the
        // number of redraws.
        c.angles = {(h(3 * i) - 0.5f) * 0.35f, (h(3 * i + 1) - 0.5f) * 0.35f, (h(3 * i + 2) - 0.5f) * 0.6f};
        c.escala = s;
        c.raio = 42 * s;
        out.push_back(c);
    }
    return out;
}

} // namespace Lixo3D
