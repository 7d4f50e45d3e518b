#pragma once

#include "Process.h"

#include <QByteArray>

// What a tool that ran and ended by itself answers: its output and its exit
// status. For test seams that stand in for a tool.
inline Process::Result toolAnswer(const QByteArray &output = {}, int status = 0)
{
    Process::Result result;
    result.output = output;
    result.started = true;
    result.exitCode = status;
    return result;
}
