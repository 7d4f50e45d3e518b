#pragma once

#include "KeyedList.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the monitor page shows, worked out from the model's plain objects
// (a snapshot, a temperature reading, a group, a server) so the views only
// place it. Every function is pure; QML reads them through the singleton.
class MonitorCards : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Page gauges: {value (0...1), text}.
    Q_INVOKABLE static QVariantMap memoryGauge(const QVariant &memory);
    Q_INVOKABLE static QVariantMap cpuGauge(const QVariant &snapshot);
    // Bar colour of a gauge: danger above 0.85.
    Q_INVOKABLE static bool gaugeDanger(double value) { return value > 0.85; }

    // The resources that have a card, in declaration order, as raw values.
    Q_INVOKABLE static QStringList visibleResources(const QVariant &snapshot, const QVariant &temperaturas);
    Q_INVOKABLE static int colunas(double largura, double vao);
    // `resources` cut into rows of `colunas` cards.
    Q_INVOKABLE static QVariantList fileiras(const QStringList &resources, int colunas);
    // Centre of card `k` of a row, from the row's leading edge.
    Q_INVOKABLE static double denteX(int k, double largura, double vao, int colunas);
    // A card: {titulo, simbolo, valor, unidade, detalhe, teto (undefined for
    // none), alerta, indice (place among the seven), accessibleName}.
    Q_INVOKABLE static QVariantMap cardContent(const QString &recurso, const QVariant &snapshot, const QVariant &temperaturas);
    // The last 48 live values.
    Q_INVOKABLE static QVariantList tileHistory(const QVariant &values);
    // Memory strip scale: the first group's memory, at least 1.
    Q_INVOKABLE static double topAppsScale(const QVariantList &groups);
    Q_INVOKABLE static QString memoryText(double bytes);

    // Detail panel.
    Q_INVOKABLE static QString panelTitle(const QString &recurso);
    Q_INVOKABLE static QString emptyText(const QString &recurso);
    // "measuring", "items" or "empty".
    Q_INVOKABLE static QString listState(bool medindo, int items);
    // Usage row: the hover button and the context menu entries
    // ("fechar", "forcar", "revelar").
    Q_INVOKABLE static QString quitButtonTitle(const QVariantMap &group);
    Q_INVOKABLE static QStringList menuEntries(const QVariantMap &group);

    // Facts: [{label, value}].
    Q_INVOKABLE static QVariantList factsFor(const QString &recurso, const QVariant &snapshot, const QVariant &temperaturas);
    // Memory breakdown: [{label, bytes, texto}] and each
    // capsule's width in a bar `width` wide.
    Q_INVOKABLE static QVariantList memoryParts(const QVariant &snapshot);
    Q_INVOKABLE static double capsuleWidth(double width, double part, double total);
    Q_INVOKABLE static double coreBarHeight(double value, double height);

    // Apps tab.
    // {processos, cpu, cpuHigh, memoria, memoryHigh, children (≤ 15), remainderText ("" or "+ N processos menores")}
    Q_INVOKABLE static QVariantMap appRow(const QVariantMap &group);
    Q_INVOKABLE static QString quitTitle(const QVariant &group, bool forcar);
    Q_INVOKABLE static QString quitAction(bool forcar);
    Q_INVOKABLE static QString quitMessage(const QVariant &group, bool forcar);

    // Dev-server tab.
    Q_INVOKABLE static QString serversSummary(KeyedList *servers);
    // Pid of the first idle server, 0 when none.
    Q_INVOKABLE static int highlightedPid(KeyedList *servers);
    // {port, ports, detalhe, memoria, trabalhando}
    Q_INVOKABLE static QVariantMap serverRow(const QVariantMap &server);
    Q_INVOKABLE static QString stopTitle(const QVariant &server);
    Q_INVOKABLE static QString stopMessage(const QVariant &server);

    // Why a quit or stop left a process running, or that what it named had
    // ended before it (the model's refusal).
    Q_INVOKABLE static QString refusalTitle(const QVariant &refusal);
    Q_INVOKABLE static QString refusalMessage(const QVariant &refusal);
};
