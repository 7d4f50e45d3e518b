#pragma once

#include "AppIcons.h"
#include "InstalledApp.h"
#include "Leftover.h"
#include "UninstallerModel.h"

#include <QList>
#include <QSet>
#include <QVariantMap>

// What the uninstaller's views read, as plain maps made from the model's
// values. Pure functions: no disk, no state.
namespace UninstallerPresenter {

// url, name, bundleID, version, isAppStore, kind ("bundle", "appImage",
// "flatpak"), systemWide, origin, icon and picture (what shows it; "" for
// the icon of the url), and size and lastUsed when known.
[[nodiscard]] QVariantMap app(const InstalledApp &app, const AppIcons::Source &icon);

// id, url, name, size, place, reason, defaultOn, needsAdmin.
[[nodiscard]] QVariantMap leftover(const Leftover &item, bool needsAdmin);

// The leftovers as rows {place, items}, places in code-point order, each
// place's items in list order.
[[nodiscard]] QList<QVariantMap> groups(const QList<Leftover> &leftovers, const QSet<QString> &adminNeeded);

// The groups as rows {bundleID, total, needsAdmin, items}.
[[nodiscard]] QList<QVariantMap> orphans(const QList<OrphanGroup> &groups, const QSet<QString> &adminNeeded);

// kind, name, freed, remaining, bundleGone, and outcome (RunOutcome::toMap).
[[nodiscard]] QVariantMap report(const UninstallerModel::Report &report);

} // namespace UninstallerPresenter
