#pragma once

#include "AppGroup.h"
#include "DevServer.h"
#include "ItemUso.h"
#include "KeyedList.h"
#include "MonitorHistorico.h"
#include "MonitorLeitura.h"
#include "ProcessScanner.h"
#include "ProcessStopper.h"
#include "Sensores.h"
#include "SystemStats.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

// The live monitor: the sampling loop while its page is shown, the verdicts,
// the open card's per-app list, the per-minute history and the quit and stop
// actions, each job in a file of its own (MonitorModel*.cpp). Lives on the
// main thread; every reading runs on the thread pool.
// QML reads each value as plain data, as MonitorPresenter writes it; the
// groups and servers as keyed lists, so a pass changes their rows in place.
class MonitorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_DISABLE_COPY_MOVE(MonitorModel)

    // The groups the page lists: the first 80 of the last pass (the most
    // memory first), keyed by id.
    Q_PROPERTY(KeyedList *groups READ groupRows CONSTANT)
    // The dev servers, idle ones first, keyed by pid ("id").
    Q_PROPERTY(KeyedList *servers READ serverRows CONSTANT)
    Q_PROPERTY(QVariant memory READ memoryVariant NOTIFY memoryChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QVariant snapshot READ snapshotVariant NOTIFY snapshotChanged)
    Q_PROPERTY(QVariant temperaturas READ temperaturasVariant NOTIFY temperaturasChanged)
    Q_PROPERTY(QVariantMap vivo READ vivoVariant NOTIFY vivoChanged)
    Q_PROPERTY(QVariantList minutos READ minutosVariant NOTIFY minutosChanged)
    Q_PROPERTY(QVariant leituraGeral READ leituraGeralVariant NOTIFY leituraGeralChanged)
    Q_PROPERTY(QString selecionado READ selecionadoRaw NOTIFY selecionadoChanged)
    Q_PROPERTY(QVariantList itens READ itensVariant NOTIFY itensChanged)
    // The most rows `itens` holds.
    Q_PROPERTY(int maxRows READ maxRows CONSTANT)
    Q_PROPERTY(QVariant leitura READ leituraVariant NOTIFY leituraChanged)
    Q_PROPERTY(QVariant resto READ restoVariant NOTIFY restoChanged)
    Q_PROPERTY(bool medindo READ medindo NOTIFY medindoChanged)
    Q_PROPERTY(bool verServidores READ verServidores WRITE setVerServidores NOTIFY verServidoresChanged)
    // Whether the sampling loop runs, and whether the recorder was started.
    Q_PROPERTY(bool timer READ timer NOTIFY timerChanged)
    Q_PROPERTY(bool gravador READ gravador NOTIFY gravadorChanged)
    // The last quit or stop that left a process running because it was not
    // the one listed: {name, reason: "changed", "refused" or "failed"}, or
    // a Homebrew service that brew did not stop: {name, reason:
    // "brewMissing", "brewTimedOut" or "brewFailed"}; undefined when there
    // is none.
    Q_PROPERTY(QVariant refusal READ refusalVariant NOTIFY refusalChanged)

public:
    // What one pass reads besides the processes, memory and snapshot.
    struct Plan {
        bool gpu = false;
        bool rede = false;
        bool servers = false;
        bool temperatures = false;
        friend bool operator==(const Plan &, const Plan &) = default;
    };
    struct Pass {
        QList<AppGroup> groups;
        std::optional<QList<DevServer>> servers;
        SystemMemory memory;
        Snapshot snapshot;
        std::optional<Temperaturas> temperaturas;
    };
    // Where readings come from. Every function but appActive runs on the
    // thread pool, one call at a time per function.
    struct Services {
        // Takes the readers' first reading, which has nothing earlier to be
        // measured against: the first pass waits for a second one. None when
        // the readers need no such reading.
        std::function<void()> baseline;
        std::function<Pass(const Plan &)> pass;
        std::function<QList<PontoMinuto>()> loadHistory;
        std::function<std::optional<PontoMinuto>()> readPoint;
        std::function<bool(const QList<PontoMinuto> &)> saveHistory;
        std::function<bool()> appActive;
        std::function<int()> cores;
        std::function<QStringList()> arguments;
    };

    explicit MonitorModel(QObject *parent = nullptr);
    MonitorModel(Services services, QObject *parent = nullptr);
    ~MonitorModel() override;

    // The cadence: what pass `t` reads with card `s` open.
    static Plan plan(qint64 t, std::optional<Recurso> s, bool verServidores);
    static QStringList ordenarSemPular(const QStringList &anterior, const QStringList &candidatos,
                                       const QHash<QString, double> &valores);
    static double valor(Recurso r, const AppGroup &g);
    static double processValue(Recurso r, const ProcInfo &p);
    // The value text of a resource ("12,5%", "1,2 GB", "3 MB/s", "0,40 W").
    QString texto(Recurso r, double valor) const;
    QString detalhe(Recurso r, const AppGroup &g) const;
    std::optional<QString> calcularResto(Recurso r, const Snapshot &s) const;

    Q_INVOKABLE void start();
    // The page going away: the loop ends after the pass under way, if any.
    Q_INVOKABLE void cancelLoop();
    Q_INVOKABLE void refresh() { refresh({}); }
    void refresh(std::function<void()> then);
    // A raw value opens that card (closes it when it is the open one); "" closes.
    Q_INVOKABLE void selecionar(const QString &recurso);
    void selecionar(std::optional<Recurso> r);
    Q_INVOKABLE void iniciarHistorico();
    // QML hands back the group or server object it read from `groups` or
    // `servers`, also after it left the list.
    Q_INVOKABLE void quit(const QVariantMap &group, bool forcar);
    void quit(const AppGroup &group, bool forcar);
    Q_INVOKABLE void stop(const QVariantMap &server);
    void stop(const DevServer &server);

    const QList<AppGroup> &groupList() const { return m_groups; }
    KeyedList *groupRows() { return &m_groupRows; }
    KeyedList *serverRows() { return &m_serverRows; }
    std::optional<SystemMemory> memoryValue() const { return m_memory; }
    bool loaded() const { return m_loaded; }
    const std::optional<Snapshot> &snapshot() const { return m_snapshot; }
    const std::optional<Temperaturas> &temperaturas() const { return m_temperaturas; }
    const QMap<Recurso, QList<double>> &vivo() const { return m_vivo; }
    const QList<PontoMinuto> &minutos() const { return m_minutos; }
    const std::optional<std::pair<Recurso, Leitura>> &leituraGeral() const { return m_leituraGeral; }
    std::optional<Recurso> selecionado() const { return m_selecionado; }
    static constexpr int kMaxRows = 7;
    static int maxRows() { return kMaxRows; }
    const QList<ItemUso> &itens() const { return m_itens; }
    const std::optional<Leitura> &leitura() const { return m_leitura; }
    const std::optional<QString> &resto() const { return m_resto; }
    bool medindo() const { return m_medindo; }
    bool verServidores() const { return m_verServidores; }
    void setVerServidores(bool on);
    bool timer() const { return m_loopGeneration != 0; }
    bool gravador() const { return m_gravador; }
    struct Refusal {
        QString name;
        ProcessStopper::Result reason = ProcessStopper::Result::refused;
        // Set when it was Homebrew that did not stop it; `reason` then says nothing.
        std::optional<ProcessScanner::BrewFailure> brew;
        friend bool operator==(const Refusal &, const Refusal &) = default;
    };
    const std::optional<Refusal> &refusal() const { return m_refusal; }
    // The page has shown the refusal.
    Q_INVOKABLE void dismissRefusal();
    bool temRede() const { return m_temRede; }
    qint64 tick() const { return m_tick; }
    const QHash<QString, qint64> &cpuAltaDesde() const { return m_cpuAltaDesde; }
    EntradaLeitura entrada(const Snapshot &s, const QList<AppGroup> &groups) const;

    // The recorder's and the history's pieces, for the model's own use.
    void aplicar(const Pass &pass, bool medido);
    void anotarCPUAlta(const QList<AppGroup> &groups);
    void montarLista();

    QVariant memoryVariant() const;
    QVariant snapshotVariant() const;
    QVariant temperaturasVariant() const;
    QVariantMap vivoVariant() const;
    QVariantList minutosVariant() const;
    QVariant leituraGeralVariant() const;
    QString selecionadoRaw() const;
    QVariantList itensVariant() const;
    QVariant leituraVariant() const;
    QVariant restoVariant() const;
    QVariant refusalVariant() const;

signals:
    void memoryChanged();
    void loadedChanged();
    void snapshotChanged();
    void temperaturasChanged();
    void vivoChanged();
    void minutosChanged();
    void leituraGeralChanged();
    void selecionadoChanged();
    void itensChanged();
    void leituraChanged();
    void restoChanged();
    void medindoChanged();
    void verServidoresChanged();
    void timerChanged();
    void gravadorChanged();
    void refusalChanged();
    // A pass has been applied (tests and the page's own waits).
    void passApplied();

private:
    void loopStep(quint64 generation);
    void recordStep();
    void setMedindo(bool on);
    int cores() const;
    // Whether the page shows that resource's card on this machine.
    bool shows(Recurso r) const;
    // Keeps the first outcome that left `name` running, if any.
    void noteRefusal(const QString &name, const QList<ProcessStopper::Result> &results);
    void setRefusal(const Refusal &refusal);

    Services m_services;
    QList<AppGroup> m_groups;
    QList<DevServer> m_servers;
    KeyedList m_groupRows{QStringLiteral("id")};
    KeyedList m_serverRows{QStringLiteral("id")};
    std::optional<SystemMemory> m_memory;
    bool m_loaded = false;
    std::optional<Snapshot> m_snapshot;
    std::optional<Temperaturas> m_temperaturas;
    QMap<Recurso, QList<double>> m_vivo;
    QList<PontoMinuto> m_minutos;
    std::optional<std::pair<Recurso, Leitura>> m_leituraGeral;
    std::optional<Recurso> m_selecionado;
    // The card named on the command line, selected once a pass has shown
    // whether this machine has it.
    std::optional<Recurso> m_requestedCard;
    QList<ItemUso> m_itens;
    std::optional<Leitura> m_leitura;
    std::optional<QString> m_resto;
    bool m_medindo = false;
    bool m_verServidores = false;
    bool m_gravador = false;
    std::optional<Refusal> m_refusal;

    bool m_atualizando = false;
    // The readers' first reading is taken: every pass from then on has
    // rates between two readings.
    bool m_baselineTaken = false;
    qint64 m_tick = 0;
    QStringList m_ordem;
    QHash<QString, double> m_suaves;
    QHash<QString, QList<double>> m_historias;
    // Milliseconds on the clock seam since each group holds the CPU high.
    QHash<QString, qint64> m_cpuAltaDesde;
    bool m_temRede = false;
    qint64 m_rodadasNoCard = 0;
    // 0 while no loop runs; each start() makes a new generation.
    quint64 m_loopGeneration = 0;
    quint64 m_loopCounter = 0;
    int m_pointsAppended = 0;
};
