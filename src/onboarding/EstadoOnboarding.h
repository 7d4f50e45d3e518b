#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The one state of an open onboarding: the scene writes the progress
// (phase, score, last item, hint), the overlay reads it and acts through the
// six callbacks the controller fills in. Lives on the GUI thread; the scene
// posts its changes there as queued calls, one per group.
class EstadoOnboarding : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the onboarding")
    Q_DISABLE_COPY_MOVE(EstadoOnboarding)

    Q_PROPERTY(Fase fase READ fase WRITE setFase NOTIFY faseChanged)
    Q_PROPERTY(Modo modo READ modo WRITE setModo NOTIFY modoChanged)
    Q_PROPERTY(double gb READ gb WRITE setGb NOTIFY gbChanged)
    Q_PROPERTY(QString ultimo READ ultimo WRITE setUltimo NOTIFY ultimoChanged)
    Q_PROPERTY(QString dica READ dica WRITE setDica NOTIFY dicaChanged)
    Q_PROPERTY(int mordidas READ mordidas WRITE setMordidas NOTIFY mordidasChanged)
    Q_PROPERTY(QRectF areaLab READ areaLab WRITE setAreaLab NOTIFY areaLabChanged)
    Q_PROPERTY(bool liberado READ liberado NOTIFY liberadoChanged)
    // The phase and mode by case name, for the views.
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY faseChanged)
    Q_PROPERTY(QString modeName READ modeName NOTIFY modoChanged)

public:
    enum class Fase { rasgando, jogando, labirinto, permissao };
    Q_ENUM(Fase)
    enum class Modo { sozinho, voce, venceu };
    Q_ENUM(Modo)

    struct Callbacks {
        std::function<void()> aoJogar, aoEscanear, aoDeNovo, aoSair, aoAbrirAjustes, aoContinuar;
    };

    explicit EstadoOnboarding(QObject *parent = nullptr);

    Fase fase() const { return m_fase; }
    void setFase(Fase fase);
    Modo modo() const { return m_modo; }
    void setModo(Modo modo);
    double gb() const { return m_gb; }
    void setGb(double gb);
    QString ultimo() const { return m_ultimo; }
    void setUltimo(const QString &ultimo);
    QString dica() const { return m_dica; }
    void setDica(const QString &dica);
    int mordidas() const { return m_mordidas; }
    void setMordidas(int mordidas);
    QRectF areaLab() const { return m_areaLab; }
    void setAreaLab(const QRectF &area);
    bool liberado() const { return m_liberado; }
    // Only ever turns true.
    void grantAccess();
    int total = 0;

    QString phaseName() const;
    QString modeName() const;

    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
    Q_INVOKABLE void aoJogar() { call(m_callbacks.aoJogar); }
    Q_INVOKABLE void aoEscanear() { call(m_callbacks.aoEscanear); }
    Q_INVOKABLE void aoDeNovo() { call(m_callbacks.aoDeNovo); }
    Q_INVOKABLE void aoSair() { call(m_callbacks.aoSair); }
    Q_INVOKABLE void aoAbrirAjustes() { call(m_callbacks.aoAbrirAjustes); }
    Q_INVOKABLE void aoContinuar() { call(m_callbacks.aoContinuar); }

    // The number as the overlay and the posts write it: "%.1f" with a
    // decimal comma, whatever the locale.
    Q_INVOKABLE static QString decimal(double value);

signals:
    void faseChanged();
    void modoChanged();
    void gbChanged();
    void ultimoChanged();
    void dicaChanged();
    void mordidasChanged();
    void areaLabChanged();
    void liberadoChanged();

private:
    static void call(const std::function<void()> &f)
    {
        if (f)
            f();
    }

    Fase m_fase = Fase::rasgando;
    Modo m_modo = Modo::sozinho;
    double m_gb = 0;
    QString m_ultimo;
    QString m_dica;
    int m_mordidas = 0;
    QRectF m_areaLab;
    bool m_liberado = false;
    Callbacks m_callbacks;
};
