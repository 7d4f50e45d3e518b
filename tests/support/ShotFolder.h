#pragma once

#include "WaitUntil.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <functional>

// Where the cases named Screenshots save their pictures: the folder $CAPTURAS
// names (`make shots` sets it), made when missing. A case skips when it is not
// set:
//     const ShotFolder shots;
//     if (!shots.wanted())
//         GTEST_SKIP() << "CAPTURAS not set";
class ShotFolder
{
public:
    ShotFolder() : m_folder(qEnvironmentVariable("CAPTURAS"))
    {
        if (wanted())
            QDir().mkpath(m_folder);
    }

    [[nodiscard]] bool wanted() const { return !m_folder.isEmpty(); }
    [[nodiscard]] QString folder() const { return m_folder; }

    // `name` with the appearance it was taken in: "-escuro" or "-claro".
    [[nodiscard]] static QString themed(const QString &name, bool dark)
    {
        return name + (dark ? QStringLiteral("-escuro") : QStringLiteral("-claro"));
    }

    // Saves `window`, a Qt Quick window, as "<name>.png" once `ready` holds
    // (when given) and the window has drawn `frames` frames since.
    template <typename Window>
    ::testing::AssertionResult save(Window *window, const QString &name, const std::function<bool()> &ready = {},
                                    int frames = 2) const
    {
        if (ready) {
            if (auto waited = waitUntil(ready); !waited)
                return waited << " (" << name.toStdString() << ")";
        }
        if (auto drawn = waitForFrames(window, frames); !drawn)
            return drawn << " (" << name.toStdString() << ")";
        const QImage image = window->grabWindow();
        if (image.isNull())
            return ::testing::AssertionFailure() << "nothing grabbed for " << name.toStdString();
        const QString file = m_folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!image.save(file))
            return ::testing::AssertionFailure() << "could not write " << file.toStdString();
        return ::testing::AssertionSuccess();
    }

private:
    QString m_folder;
};
