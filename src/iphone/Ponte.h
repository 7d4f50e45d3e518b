#pragma once

#include "Coletor.h"
#include "Sinais.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QThreadPool>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// The live link between this computer and the phone app: each end's
// signals, the other end's histories, a command and its reply, and the link
// state. This build holds the state only: nothing starts a listener, a
// search or a connection, so a bridge stays as it was created.
class Ponte : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the bridge is Ponte.doMac")
    Q_DISABLE_COPY_MOVE(Ponte)

    // "parado", "procurando" or "conectado".
    Q_PROPERTY(QString estado READ estadoText NOTIFY estadoChanged)
    // The other end's signals as a map; empty while absent.
    Q_PROPERTY(QVariantMap outro READ outroMap NOTIFY outroChanged)
    Q_PROPERTY(bool hasOther READ hasOther NOTIFY outroChanged)
    Q_PROPERTY(QVariantMap meus READ meusMap NOTIFY meusChanged)
    Q_PROPERTY(QList<qreal> cpuOutro READ cpuOutro NOTIFY cpuOutroChanged)
    Q_PROPERTY(QList<qreal> memOutro READ memOutro NOTIFY memOutroChanged)
    Q_PROPERTY(QString resposta READ respostaText NOTIFY respostaChanged)
    Q_PROPERTY(bool executando READ executando NOTIFY executandoChanged)
    Q_PROPERTY(bool remoto READ remoto NOTIFY remotoChanged)

public:
    enum class Papel { mac, iphone };
    enum class Estado { parado, procurando, conectado };

    static QString rawValue(Papel papel);
    // "mac" and "iphone" exactly; anything else is no role.
    static std::optional<Papel> papelFrom(const QString &text);

    explicit Ponte(Papel papel, QObject *parent = nullptr);

    // The Mac side's bridge, made on first use and kept for the process.
    static Ponte &doMac();

    Papel papel() const { return m_papel; }
    Estado estado() const { return m_estado; }
    QString estadoText() const;
    const std::optional<Sinais> &outro() const { return m_outro; }
    bool hasOther() const { return m_outro.has_value(); }
    QVariantMap outroMap() const { return m_outro ? m_outro->toMap() : QVariantMap(); }
    const std::optional<Sinais> &meus() const { return m_meus; }
    QVariantMap meusMap() const { return m_meus ? m_meus->toMap() : QVariantMap(); }
    QList<qreal> cpuOutro() const { return m_cpuOutro; }
    QList<qreal> memOutro() const { return m_memOutro; }
    const std::optional<QString> &resposta() const { return m_resposta; }
    QString respostaText() const { return m_resposta.value_or(QString()); }
    bool executando() const { return m_executando; }
    bool remoto() const { return m_remoto; }
    const std::optional<QString> &ultimoComandoVisto() const { return m_ultimoComandoVisto; }
    const Coletor &coletor() const { return m_coletor; }
    const QString &coletorPapel() const { return m_coletorPapel; }

    // Each notifies only when the value changes.
    void setEstado(Estado estado);
    void setOutro(const std::optional<Sinais> &outro);
    void setCpuOutro(const QList<qreal> &values);
    void setMemOutro(const QList<qreal> &values);
    void setRemoto(bool value);

signals:
    void estadoChanged();
    void outroChanged();
    void meusChanged();
    void cpuOutroChanged();
    void memOutroChanged();
    void respostaChanged();
    void executandoChanged();
    void remotoChanged();

private:
    const Papel m_papel;
    Estado m_estado = Estado::parado;
    std::optional<Sinais> m_outro;
    std::optional<Sinais> m_meus;
    QList<qreal> m_cpuOutro;
    QList<qreal> m_memOutro;
    std::optional<QString> m_resposta;
    bool m_executando = false;
    bool m_remoto = false;

    std::function<void(Sinais &)> m_completar;
    std::function<QString(const QString &)> m_aoReceberComando;
    // The link's endpoints stay empty: no listener, search or connection is
    // ever made here.
    QObject *m_listener = nullptr;
    QObject *m_browser = nullptr;
    QObject *m_conexao = nullptr;
    QDateTime m_ultimaPublicacao;
    std::optional<QString> m_comandoPendente;
    std::optional<QString> m_ultimoComandoVisto;
    // The bridge's own serial queue; it receives no work in this build.
    QThreadPool m_fila;
    const QString m_coletorPapel;
    Coletor m_coletor;
};

// Gives QML the shared Mac bridge: Bridges.doMac.
class Bridges : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Ponte *doMac READ doMac CONSTANT)

public:
    using QObject::QObject;
    static Ponte *doMac() { return &Ponte::doMac(); }
};
