#include "Voxels.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Centres sit on a half-unit grid; doubled, they are integer keys.
quint64 chave(QVector3D c, QVector3D tamanho)
{
    const auto eixo = [](float v, float t) { return quint64(qint64(std::lround(v / t * 2)) & 0x1FFFFF); };
    return eixo(c.x(), tamanho.x()) << 42 | eixo(c.y(), tamanho.y()) << 21 | eixo(c.z(), tamanho.z());
}

void escrever(QByteArray &dados, QVector3D p, QVector3D n)
{
    const std::array<float, 6> v{p.x(), p.y(), p.z(), n.x(), n.y(), n.z()};
    dados.append(reinterpret_cast<const char *>(v.data()), qsizetype(sizeof(v)));
}

} // namespace

namespace Voxels {

Mesh caixas(const std::vector<QVector3D> &centros, QVector3D tamanho, const std::vector<QVector3D> &vizinhos)
{
    QSet<quint64> ocupadas;
    for (const QVector3D &c : vizinhos.empty() ? centros : vizinhos)
        ocupadas.insert(chave(c, tamanho));

    // Each face: its normal and two edge directions (counter-clockwise seen
    // from outside).
    struct Face {
        QVector3D n, u, v;
    };
    static const std::array<Face, 6> faces{{
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    }};

    Mesh m;
    const QVector3D meio = tamanho / 2;
    constexpr float inf = std::numeric_limits<float>::max();
    QVector3D minimo(inf, inf, inf), maximo(-inf, -inf, -inf);
    quint32 base = 0;
    for (const QVector3D &c : centros) {
        for (const Face &f : faces) {
            if (ocupadas.contains(chave(c + f.n * tamanho, tamanho)))
                continue;
            const QVector3D centro = c + f.n * meio;
            const QVector3D u = f.u * meio, v = f.v * meio;
            escrever(m.vertices, centro - u - v, f.n);
            escrever(m.vertices, centro + u - v, f.n);
            escrever(m.vertices, centro + u + v, f.n);
            escrever(m.vertices, centro - u + v, f.n);
            const std::array<quint32, 6> idx{base, base + 1, base + 2, base, base + 2, base + 3};
            m.indices.append(reinterpret_cast<const char *>(idx.data()), qsizetype(sizeof(idx)));
            base += 4;
        }
        minimo = QVector3D(std::min(minimo.x(), c.x() - meio.x()), std::min(minimo.y(), c.y() - meio.y()),
                           std::min(minimo.z(), c.z() - meio.z()));
        maximo = QVector3D(std::max(maximo.x(), c.x() + meio.x()), std::max(maximo.y(), c.y() + meio.y()),
                           std::max(maximo.z(), c.z() + meio.z()));
    }
    if (!centros.empty()) {
        m.minimo = minimo;
        m.maximo = maximo;
    }
    return m;
}

std::vector<QVector3D> desenho(const QStringList &linhas, QChar marca, float y)
{
    std::vector<QVector3D> celulas;
    const int n = int(linhas.size());
    for (int i = 0; i < n; ++i) {
        const QString &linha = linhas[i];
        const int m = int(linha.size());
        for (int j = 0; j < m; ++j) {
            if (linha[j] == marca)
                celulas.emplace_back(float(j) - float(m) / 2 + 0.5f, y, float(n - 1) / 2 - float(i));
        }
    }
    return celulas;
}

QStringList espelho(const QStringList &linhas)
{
    QStringList r;
    for (const QString &l : linhas) {
        QString inv = l;
        std::reverse(inv.begin(), inv.end());
        r.append(inv);
    }
    return r;
}

} // namespace Voxels
