#pragma once

#include "ActivitySource.h"
#include "Rastros.h"
#include "TrashJob.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQmlIntegration>

// The cleaner of what AI coding agents leave behind: its phase, the traces of
// the last search, the ticked ones, the age limit and the applications that
// were running when the search began. Lives on the GUI thread; the scan and
// the move run in background tasks that hand plain values back.
class RastrosModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("O modelo dos rastros é criado pelo aplicativo.")
    Q_PROPERTY(Fase fase READ fase NOTIFY faseChanged)
    // The outcome of the last removal; meaningful while fase is Feito.
    Q_PROPERTY(qint64 liberado READ liberado NOTIFY faseChanged)
    Q_PROPERTY(int falhas READ falhas NOTIFY faseChanged)
    // How many paths reached the Trash.
    Q_PROPERTY(int moved READ moved NOTIFY faseChanged)
    // Which paths the last removal left in place and why, when a look just
    // before the move turned one down ("" otherwise: they were in use).
    Q_PROPERTY(QString leftInPlace READ leftInPlace NOTIFY faseChanged)
    // The traces as maps: id, ferramenta, nome, detalhe, size, grupo (the
    // Grupo's number), fechar ("" when absent), url (the first path's) and
    // reason (why the move would leave it, "" when it would not).
    Q_PROPERTY(QVariantList itens READ itensForQml NOTIFY itensChanged)
    // total(de:) of each group, in Grupo order.
    Q_PROPERTY(QVariantList totals READ totals NOTIFY itensChanged)
    Q_PROPERTY(QStringList marcados READ marcadosForQml NOTIFY marcadosChanged)
    Q_PROPERTY(int dias READ dias WRITE setDias NOTIFY diasChanged)
    Q_PROPERTY(QStringList abertos READ abertosForQml NOTIFY abertosChanged)
    Q_PROPERTY(qint64 tamanhoSelecionado READ tamanhoSelecionado NOTIFY tamanhoSelecionadoChanged)
    // The traces the rules refuse (never ticked) named with their reasons,
    // for the question; "" when none.
    Q_PROPERTY(QString stayingText READ stayingText NOTIFY itensChanged)
    // Why the last search left tools' folders out (a link on the way to
    // one), a line each; empty when it left none.
    Q_PROPERTY(QStringList deixados READ deixados NOTIFY itensChanged)

public:
    enum class Fase { Parado, Procurando, Pronto, Limpando, Feito };
    Q_ENUM(Fase)

    explicit RastrosModel(QObject *parent = nullptr);
    // What its moves to the Trash go through (a test's stand-in Trash).
    void setMovers(Trash::Movers movers) { m_trashJob->setMovers(std::move(movers)); }
    Q_DISABLE_COPY_MOVE(RastrosModel)

    Fase fase() const { return m_fase; }
    qint64 liberado() const { return m_liberado; }
    int falhas() const { return m_falhas; }
    int moved() const { return m_outcome.moved; }
    QString leftInPlace() const { return m_leftInPlace; }
    const QList<RastroItem> &itens() const { return m_itens; }
    const QSet<QString> &marcados() const { return m_marcados; }
    int dias() const { return m_dias; }
    void setDias(int dias);
    const QSet<QString> &abertos() const { return m_abertos; }

    // The traces of one group, in the order of itens.
    [[nodiscard]] QList<RastroItem> itens(RastroItem::Grupo de) const;
    // Every trace of the group that may go, ticked or not: a trace the
    // rules refuse counts in none.
    [[nodiscard]] qint64 total(RastroItem::Grupo de) const;
    // Ticked and not blocked: its application to quit is not running, and
    // it holds nothing of a third account's.
    [[nodiscard]] bool marcado(const RastroItem &item) const;
    [[nodiscard]] bool isBlocked(const RastroItem &item) const;
    // A trace the move would leave (another account's parts, a folder
    // others may write in): it never takes a tick, whoever asks.
    [[nodiscard]] static bool isRefused(const RastroItem &item);
    void alternar(const RastroItem &item);
    QString stayingText() const;
    QStringList deixados() const { return m_deixados; }
    [[nodiscard]] QList<RastroItem> selecionados() const;
    qint64 tamanhoSelecionado() const;

    // Starts a new search; returns at once. Ignored while a removal runs; a
    // search still running is overtaken.
    Q_INVOKABLE void procurar();
    // Moves the selected traces to the Trash; returns at once. Ignored while
    // a search or a removal runs.
    Q_INVOKABLE void limpar();
    // Ticks or unticks the trace with this id.
    Q_INVOKABLE void alternar(const QString &id);

    QVariantList itensForQml() const;
    QVariantList totals() const;
    QStringList marcadosForQml() const;
    QStringList abertosForQml() const;

    // What the activity feed reads of this model's work.
    ActivitySource *activitySource() { return &m_activitySource; }

signals:
    void faseChanged();
    void itensChanged();
    void marcadosChanged();
    void diasChanged();
    void abertosChanged();
    void tamanhoSelecionadoChanged();

private:
    void setFase(Fase fase, qint64 liberado = 0, int falhas = 0);
    void setItens(const QList<RastroItem> &itens);
    void setMarcados(const QSet<QString> &marcados);
    void setAbertos(const QSet<QString> &abertos);
    void updateSelectedSize();

    Fase m_fase = Fase::Parado;
    qint64 m_liberado = 0;
    int m_falhas = 0;
    RunOutcome m_outcome; // the last removal's, while fase is Feito
    QList<RastroItem> m_itens;
    QStringList m_deixados;
    QSet<QString> m_marcados;
    int m_dias = 30;
    QSet<QString> m_abertos;
    qint64 m_tamanhoSelecionado = 0;
    // Bumped by every search, so the list of an overtaken one is dropped.
    quint64 m_generation = 0;
    TrashJob *m_trashJob = new TrashJob(this);
    QString m_leftInPlace;

    ActivityReport activityReport() const;
    ActivitySource m_activitySource{this, &RastrosModel::activityReport, {&RastrosModel::faseChanged}};
};
