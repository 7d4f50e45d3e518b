#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// One application or process group of a device's live signals.
struct Processo {
    QString nome;
    double cpu = 0;      // percent of one core, summed over the group
    qint64 memoria = 0;  // bytes
    bool operator==(const Processo &) const = default;
};

// One device's live signals.
struct Sinais {
    QString papel;
    QString nome;
    QString modelo;
    QString sistema;
    QDateTime quando;
    std::optional<double> cpu;  // busy share since the previous reading, 0 to 1
    qint64 memUsada = 0;
    qint64 memTotal = 0;
    qint64 discoLivre = 0;
    qint64 discoTotal = 0;
    std::optional<int> bateria;
    bool carregando = false;
    bool economia = false;
    int termico = 0;
    std::optional<double> temperatura;
    double ligadoHa = 0;
    std::optional<qint64> lixo;
    std::optional<qint64> lixeira;
    std::optional<int> fotos;
    std::optional<int> videos;
    std::optional<qint64> liberado;
    QList<Processo> processos;

    bool operator==(const Sinais &) const = default;

    // How "quando" is written: seconds since 2001-01-01 UTC (the cloud
    // store's coder) or an ISO 8601 text.
    enum class Dates { SinceReference, Iso8601 };

    // Optional fields are left out when absent; the rest are always written.
    QJsonObject toJson(Dates dates = Dates::SinceReference) const;
    // Every non-optional key is required with its type; optional ones may be
    // missing; unknown keys are ignored.
    static std::optional<Sinais> fromJson(const QJsonObject &object, Dates dates = Dates::SinceReference);
    static std::optional<Sinais> fromJson(const QByteArray &json, Dates dates = Dates::SinceReference);

    // For views: the JSON object as a map, "quando" as a date.
    QVariantMap toMap() const;
};
