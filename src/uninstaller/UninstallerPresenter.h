#pragma once

#include "AppIcons.h"
#include "InstalledApp.h"
#include "Leftover.h"
#include "UninstallerModel.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVariantMap>

// What the uninstaller's views read, as plain maps made from the model's
// values. Pure functions: no disk, no state.
namespace UninstallerPresenter {

// url, name, bundleID, version, isAppStore, kind ("bundle", "appImage",
// "flatpak"), systemWide, origin, icon and picture (what shows it; "" for
// the icon of the url), refusal, and size and lastUsed when known.
[[nodiscard]] QVariantMap app(const InstalledApp &app, const AppIcons::Source &icon);

// Why the application cannot be uninstalled from here, in words; "" when
// it can.
[[nodiscard]] QString refusal(const InstalledApp &app);

// Why a Flatpak with `leftovers` cannot leave: the items of its data the
// move would leave by its rules, each by its folder with why, and that a
// Flatpak leaves with all of its data or none; "" when none would stay.
[[nodiscard]] QString keptData(const QList<Leftover> &leftovers);

// What stays, as the confirmation says before asking: the items of
// `leftovers` the move would leave by its rules, with why, and `unticked`
// (a Flatpak's data the user unticked), each by its folder; "" for none.
[[nodiscard]] QString staying(const QList<Leftover> &leftovers, const QList<Leftover> &unticked);

// id, url, name, size, sizeText, place, reason, defaultOn, needsAdmin, refused.
// The size as shown never claims what could not be read: the bytes read
// followed by " ou mais" when a part could not be, and "tamanho
// desconhecido" when nothing of it could.
[[nodiscard]] QVariantMap leftover(const Leftover &item, bool needsAdmin);

// The leftovers as rows {place, items}, places in code-point order, each
// place's items in list order.
[[nodiscard]] QList<QVariantMap> groups(const QList<Leftover> &leftovers, const QSet<QString> &adminNeeded);

// The groups as rows {bundleID, total and totalText (what of it may go,
// shown as a leftover's size is; all of it for a group nothing of which
// may), canGo (something of it may), staying (how many items the rules
// hold back), needsAdmin (some item that may go does), offWhy (why a group
// starts unticked, "" when it does not; from `offWhy` by group id), items}.
[[nodiscard]] QList<QVariantMap> orphans(const QList<OrphanGroup> &groups, const QSet<QString> &adminNeeded,
                                         const QHash<QString, QString> &offWhy = {});

// What the rules hold back of what was ticked, in words for the question:
// the one item and why, or up to three named with why and a count of the
// rest; "" for none.
[[nodiscard]] QString staying(const QList<Leftover> &held);

// kind, name, freed, remaining, bundleGone, flatpak, kept, outcome
// (RunOutcome::toMap), and the page's words: title and text of the report
// drawn once the application left (or an uninstall ended), with titleEnd,
// the title's words after the name, for the page to fit a long name into
// it; notice under the header of an application still there after a step
// that did not succeed.
[[nodiscard]] QVariantMap report(const UninstallerModel::Report &report);

// A tool's output to read whole: each line as outside text, the lines
// kept apart.
[[nodiscard]] QString toolOutput(const QString &output);

// The report's title: the application gone for good, gone with items
// left, or still there; the name, then titleEnd.
[[nodiscard]] QString title(const UninstallerModel::Report &report);
[[nodiscard]] QString titleEnd(const UninstallerModel::Report &report);
// The report's text: how a step that did not succeed ended and what that
// left, else what went and what the search again found, else what stayed
// and why.
[[nodiscard]] QString text(const UninstallerModel::Report &report);
// The notice of a cancelled run whose application is still there: how the
// step ended, then what went.
[[nodiscard]] QString notice(const UninstallerModel::Report &report);

} // namespace UninstallerPresenter
