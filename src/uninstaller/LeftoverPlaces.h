#pragma once

#include <QList>
#include <QString>

// Where the leftover search looks: each folder with the label the page shows
// for it and the rule that says which of its entries belong to an
// application.
namespace LeftoverPlaces {

// Icon is the `id` rule over the pictures of the icon themes
// (<theme>/<size>/apps/<name>.<ext>), which also takes the pictures named
// like the application's desktop entry's Icon=. ExactId takes only the
// name that is the application's own identifier as written: Flatpak tells
// "org.x.Duplo" from "org.x.duplo".
enum class Rule { Id, IdOrName, Group, Launch, Crash, Receipt, VendorRoot, Icon, ExactId };

struct Place {
    QString folder;
    QString label;
    Rule rule;
    QString reason = {}; // what the `launch` rule calls the app's own entry, when not a service
};

// Every folder searched, the user's before the system's.
[[nodiscard]] QList<Place> all();

} // namespace LeftoverPlaces
