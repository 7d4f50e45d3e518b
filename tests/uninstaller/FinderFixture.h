/*
 * Builds the scene most leftover searches run against and turns the results into text that a test
 * can compare whole. A test adds files at paths from h() and s(), then found() puts editor() ahead
 * of the other applications, derives an identity, runs the search and passes each result through
 * line(). The editor exists only as filled-in fields: no bundle is written to disk.
 */
#pragma once

#include "AppScanner.h"
#include "Fixtures.h"
#include "LeftoverFinder.h"
#include "TempHome.h"

#include <QStringList>

#include <algorithm>
#include <functional>

// A home and a system root with one application, Acme's Editor, and what
// tests add around it; found leftovers as comparable lines.
struct FinderFixture {
    TempHome home;
    SystemRoot root;

    QString h(const QString &relative) const { return home.path() + QLatin1Char('/') + relative; }
    QString s(const QString &absolute) const { return root.at(absolute); }

    QString editorURL() const { return s(QStringLiteral("/Applications/Editor.app")); }

    InstalledApp editor() const
    {
        InstalledApp app;
        app.url = editorURL();
        app.name = QStringLiteral("Editor");
        app.bundleID = QStringLiteral("com.acme.editor");
        app.names = {QStringLiteral("Editor"), QStringLiteral("Acme Editor")};
        app.executable = QStringLiteral("Editor");
        return app;
    }

    static InstalledApp other(const QString &name, const QString &id)
    {
        InstalledApp app;
        app.url = QStringLiteral("/elsewhere/") + name + QStringLiteral(".app");
        app.name = name;
        app.bundleID = id;
        app.names = {name};
        return app;
    }

    // "~/..." for the home, "/..." for the system root.
    QString shown(const QString &path) const
    {
        // The slash in the test keeps a sibling such as "<home>2/x" from being shortened. The cut
        // leaves that slash in place, so "<home>/Library" becomes "~/Library".
        if (path.startsWith(home.path() + QLatin1Char('/')))
            return QLatin1Char('~') + path.mid(home.path().size());
        if (path.startsWith(root.path() + QLatin1Char('/')))
            return path.mid(root.path().size());
        return path;
    }

    QString line(const Leftover &l) const
    {
        return shown(l.url) + QStringLiteral(" | ") + l.place + QStringLiteral(" | ") + l.reason
               + (l.defaultOn ? QStringLiteral(" | x") : QStringLiteral(" | -"));
    }

    // Every leftover of the editor, as lines sorted by text.
    QStringList found(const QList<InstalledApp> &others = {}) const
    {
        QList<InstalledApp> all = others;
        all.prepend(editor());
        QStringList lines;
        for (const Leftover &l : LeftoverFinder::find(LeftoverFinder::identity(editor(), all)))
            lines.append(line(l));
        // The search orders by size, so sorting by text keeps expected lists independent of how
        // large the files are.
        lines.sort();
        return lines;
    }
};
