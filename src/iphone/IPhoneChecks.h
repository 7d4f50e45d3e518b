#pragma once

#include <QTextStream>

// The phone companion's self-checks, run by their launch arguments. Each
// writes its report to `out` and returns; the caller exits with status 0.

// "--check-nuvem": the cloud store's availability, a save of "teste" and two
// reads, done on a worker thread while the caller waits.
void checkNuvem(QTextStream &out);

// "--check-ponte": collects this machine's signals twice, one second apart,
// and prints one line of the second reading.
void checkPonte(QTextStream &out);
