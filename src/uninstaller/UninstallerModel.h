#pragma once

#include "ActivitySource.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The uninstaller's model. The installed-application scanner and the
// leftover finders are not part of this build yet, so the model holds its
// starting state: no applications, nothing running, no report.
class UninstallerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_DISABLE_COPY_MOVE(UninstallerModel)

    Q_PROPERTY(QVariantList apps READ apps NOTIFY appsChanged)
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
    Q_PROPERTY(bool findingOrphans READ findingOrphans NOTIFY findingOrphansChanged)
    Q_PROPERTY(qint64 selectedOrphanSize READ selectedOrphanSize NOTIFY selectedOrphanSizeChanged)

public:
    explicit UninstallerModel(QObject *parent = nullptr) : QObject(parent) {}

    QVariantList apps() const { return {}; }
    bool working() const { return false; }
    bool findingOrphans() const { return false; }
    qint64 selectedOrphanSize() const { return 0; }

    // Without the scanners these start nothing: the list stays empty, no
    // search runs and no application is selected.
    Q_INVOKABLE void loadApps() {}
    Q_INVOKABLE void scanOrphans() {}
    Q_INVOKABLE void select(const QVariant &app) { Q_UNUSED(app) }

    // What the activity feed reads of this model's work.
    ActivitySource *activitySource() { return &m_activitySource; }

signals:
    void appsChanged();
    void workingChanged();
    void findingOrphansChanged();
    void selectedOrphanSizeChanged();

private:
    ActivityReport activityReport() const
    {
        // A removal outranks the leftover search.
        ActivityReport r = working()          ? ActivityReport::removing()
                           : findingOrphans() ? ActivityReport::searching(QStringLiteral("Procurando restos de apps"),
                                                                          selectedOrphanSize())
                                              : ActivityReport();
        r.selected = selectedOrphanSize();
        return r;
    }
    ActivitySource m_activitySource{this, &UninstallerModel::activityReport,
                                    {&UninstallerModel::workingChanged,
                                     &UninstallerModel::findingOrphansChanged,
                                     &UninstallerModel::selectedOrphanSizeChanged}};
};
