#include "TrashBinModel.h"

TrashBinModel::TrashBinModel(QObject *parent) : QObject(parent) {}
