/*
 * Pairs an application group with its figure, as number, text and fraction, and with its history
 * and process lines; the defaulted comparison covers all fields, the group included.
 */
#pragma once

#include "AppGroup.h"

#include <QList>
#include <QString>

// One row of the open card's per-app list.
struct ItemUso {
    struct Processo {
        qint32 pid = 0;
        QString nome;
        QString texto;
        friend bool operator==(const Processo &, const Processo &) = default;
    };
    QString id;
    AppGroup grupo;
    double valor = 0;
    QString texto;
    QString detalhe;
    double fracao = 0;
    QList<double> historia;
    QList<Processo> processos;
    friend bool operator==(const ItemUso &, const ItemUso &) = default;
};
