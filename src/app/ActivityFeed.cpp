#include "ActivityFeed.h"

#include "Clock.h"
#include "IlhaController.h"

#include <algorithm>

ActivityFeed::ActivityFeed(QList<ActivitySource *> sources, MostraAtividade &ilha, QObject *parent)
    : QObject(parent), m_sources(std::move(sources)), m_ilha(ilha)
{
    for (ActivitySource *s : std::as_const(m_sources))
        connect(s, &ActivitySource::changed, this, &ActivityFeed::mudou);
    // The first look only sets the starting point; it tells the island nothing.
    const QList<ActivityReport> agora = ler();
    m_atual = derivar(agora);
    m_anterior = m_atual;
    m_winner = winner(agora);
}

qsizetype ActivityFeed::winner(const QList<ActivityReport> &reports)
{
    using Work = ActivityReport::Work;
    for (Work work : {Work::Emptying, Work::Removing, Work::Searching}) {
        const auto it = std::find_if(reports.begin(), reports.end(),
                                     [work](const ActivityReport &r) { return r.work == work; });
        if (it != reports.end())
            return it - reports.begin();
    }
    return -1;
}

std::optional<Atividade> ActivityFeed::derivar(const QList<ActivityReport> &reports)
{
    const qsizetype i = winner(reports);
    if (i < 0)
        return std::nullopt;
    const ActivityReport &r = reports[i];
    switch (r.work) {
    case ActivityReport::Work::Emptying:
        return Atividade{Atividade::Tipo::lixeira, QStringLiteral("Esvaziando a Lixeira"), r.bytes, std::nullopt};
    case ActivityReport::Work::Removing:
        // Every removal reads the same, whoever moves.
        return Atividade{Atividade::Tipo::limpeza, QStringLiteral("Movendo pra Lixeira"), std::nullopt, std::nullopt};
    case ActivityReport::Work::Searching:
        return Atividade{Atividade::Tipo::procura, r.title, r.bytes, r.progress};
    case ActivityReport::Work::None:
        break;
    }
    return std::nullopt;
}

QList<ActivityReport> ActivityFeed::ler() const
{
    QList<ActivityReport> reports;
    reports.reserve(m_sources.size());
    for (const ActivitySource *s : m_sources)
        reports.append(s->report());
    return reports;
}

void ActivityFeed::mudou()
{
    const auto agora = derivar(ler());
    if (agora != m_atual) {
        m_atual = agora;
        emit atividadeChanged();
    }
    if (m_agendado)
        return;
    m_agendado = true;
    Clock::current().after(0, this, [this] {
        m_agendado = false;
        reduzir();
    });
}

void ActivityFeed::reduzir()
{
    const QList<ActivityReport> agora = ler();
    const std::optional<Atividade> nova = derivar(agora);
    if (nova == m_anterior)
        return;
    const std::optional<Atividade> velha = m_anterior;
    const qsizetype endedWinner = m_winner;
    m_anterior = nova;
    m_winner = winner(agora);

    if (nova) {
        for (qsizetype i = 0; i < agora.size(); ++i)
            if (agora[i].work == ActivityReport::Work::Removing)
                m_sawRemoving.insert(m_sources[i]);
        m_ilha.trabalhando(*nova);
    } else if (velha) {
        terminou(*velha, endedWinner, agora);
    }
}

void ActivityFeed::terminou(const Atividade &fim, qsizetype source, const QList<ActivityReport> &agora)
{
    switch (fim.tipo) {
    case Atividade::Tipo::procura: {
        // With the junk analysis ready, the bytes ticked across the models.
        std::optional<qint64> valor = fim.valor;
        if (std::any_of(agora.begin(), agora.end(), [](const ActivityReport &r) { return r.analysisReady; })) {
            valor = 0;
            for (const ActivityReport &r : agora)
                *valor += r.selected;
        }
        m_ilha.concluir(QStringLiteral("Análise pronta"), valor);
        break;
    }
    case Atividade::Tipo::limpeza: {
        // Only what was seen being removed in this stretch of work counts:
        // a result left from an earlier removal must not be added again.
        qint64 soma = 0;
        for (qsizetype i = 0; i < agora.size(); ++i)
            if (m_sawRemoving.contains(m_sources[i]))
                soma += agora[i].freed.value_or(0);
        m_sawRemoving.clear();
        m_ilha.concluir(QStringLiteral("Foram pra Lixeira"), soma);
        break;
    }
    case Atividade::Tipo::lixeira:
        // Only the Trash empties: the result of the source that was emptying.
        m_ilha.concluir(QStringLiteral("Apagado de vez"), agora[source].freed);
        break;
    }
}
