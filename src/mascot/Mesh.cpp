#include "Mesh.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 kAssinatura = 0x5652'4C4D; // "VRLM"
constexpr quint16 kVersao = 1;
constexpr qsizetype kVertice = 6 * qsizetype(sizeof(float));

} // namespace

namespace Mesh {

QByteArray escrever(const std::vector<MeshNode> &nos)
{
    QByteArray dados;
    QDataStream s(&dados, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_4);
    s << kAssinatura << kVersao << quint32(nos.size());
    for (const MeshNode &n : nos)
        s << n.nome << qint32(n.pai) << n.posicao << n.material << n.vertices << n.indices << n.minimo << n.maximo;
    return dados;
}

std::optional<std::vector<MeshNode>> ler(const QByteArray &dados)
{
    QDataStream s(dados);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 assinatura = 0, quantos = 0;
    quint16 versao = 0;
    s >> assinatura >> versao >> quantos;
    if (s.status() != QDataStream::Ok || assinatura != kAssinatura || versao != kVersao || quantos > 4096)
        return std::nullopt;
    std::vector<MeshNode> nos(quantos);
    for (quint32 i = 0; i < quantos; ++i) {
        MeshNode &n = nos[i];
        qint32 pai = -1;
        s >> n.nome >> pai >> n.posicao >> n.material >> n.vertices >> n.indices >> n.minimo >> n.maximo;
        if (s.status() != QDataStream::Ok || pai < -1 || pai >= qint32(i))
            return std::nullopt;
        n.pai = pai;
        // Every index must name a vertex of its own mesh.
        if (n.vertices.size() % kVertice != 0 || n.indices.size() % qsizetype(sizeof(quint32)) != 0)
            return std::nullopt;
        const quint32 vertices = quint32(n.vertices.size() / kVertice);
        const auto *idx = reinterpret_cast<const quint32 *>(n.indices.constData());
        for (qsizetype k = 0; k < n.indices.size() / qsizetype(sizeof(quint32)); ++k) {
            if (idx[k] >= vertices)
                return std::nullopt;
        }
    }
    if (!s.atEnd())
        return std::nullopt;
    return nos;
}

} // namespace Mesh
