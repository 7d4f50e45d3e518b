/*
 * Polls for Full Disk Access and flips a mock switch through two delayed steps, each of which
 * starts its own next wait when it fires. A change of activity or motion goes through restart(),
 * which drops both pending steps and begins them again with full waits. Once access is found,
 * neither loop starts again.
 */
#include "FirstUseWatch.h"

#include "Haptics.h"
#include "MotionPrefs.h"
#include "Trash.h"
#include "Words.h"

#include <QGuiApplication>

FirstUseWatch::FirstUseWatch(QObject *parent)
    : QObject(parent),
      m_liberado(Trash::hasFullDiskAccess()),
      m_ativo(QGuiApplication::applicationState() == Qt::ApplicationActive),
      m_reduce(MotionPrefs::reduceMotion())
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { setAtivo(state == Qt::ApplicationActive); });
}

QUrl FirstUseWatch::ownProgram()
{
    return QUrl::fromLocalFile(QCoreApplication::applicationFilePath());
}

void FirstUseWatch::start()
{
    m_started = true;
    restart();
}

void FirstUseWatch::setAtivo(bool ativo)
{
    // An unchanged value must not reach restart(), which would push the pending check back by a
    // full interval.
    if (ativo == m_ativo)
        return;
    m_ativo = ativo;
    emit ativoChanged();
    restart();
}

void FirstUseWatch::setReduce(bool reduce)
{
    if (reduce == m_reduce)
        return;
    m_reduce = reduce;
    emit reduceChanged();
    restart();
}

// Both loops begin again from their first wait with the current activity.
void FirstUseWatch::restart()
{
    m_check.cancel();
    m_switch.cancel();
    if (!m_started || m_liberado)
        return;
    m_check.start(m_ativo ? activeIntervalMs : inactiveIntervalMs, [this] { check(); });
    if (m_ativo && !m_reduce && Words::settingsSwitches)
        m_switch.start(switchIntervalMs, [this] { flip(); });
}

void FirstUseWatch::check()
{
    if (Trash::hasFullDiskAccess()) {
        Haptics::perform(Haptics::Pattern::Alignment);
        m_liberado = true;
        // m_check is simply not started again, but a flip may still be pending. With m_liberado
        // already set, a restart() from a signal handler starts nothing.
        m_switch.cancel();
        emit liberadoChanged();
        return;
    }
    m_check.start(m_ativo ? activeIntervalMs : inactiveIntervalMs, [this] { check(); });
}

void FirstUseWatch::flip()
{
    m_chave = !m_chave;
    emit chaveChanged();
    m_switch.start(switchIntervalMs, [this] { flip(); });
}
