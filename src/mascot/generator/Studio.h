#pragma once

#include <QByteArray>

// The studio light as a pre-filtered cube map in a KTX file.
QByteArray studioKtx();
