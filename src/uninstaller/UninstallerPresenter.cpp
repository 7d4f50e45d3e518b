/*
 * Turns the model's apps, leftovers, orphan groups and removal reports into variant maps and
 * finished Portuguese sentences for the page to show. Nothing is kept between calls, so each
 * result depends on the arguments alone. Rows for an app's leftovers and for orphan groups share
 * one item shape, with the caller deciding whether an item needs the administrator. A report's map
 * gathers the title, body and notice, each worded from the same outcome counts and stop reason.
 * The functions that explain a refusal, a held item or a cancelled run return an empty string when
 * there is nothing to explain.
 */
#include "UninstallerPresenter.h"

#include "BytesText.h"
#include "CountText.h"
#include "FlatpakId.h"
#include "NativePath.h"
#include "OutsideText.h"
#include "TrashJob.h"
#include "Words.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>

namespace UninstallerPresenter {

QVariantMap app(const InstalledApp &app, const AppIcons::Source &icon)
{
    // Indexed by the numeric value of app.kind, so the order here has to follow the enum's; a new
    // kind needs its word added at the matching place, or the lookup reads past the end.
    static const char *const kinds[] = {"bundle", "appImage", "flatpak"};
    QVariantMap map{
        // What the page selects by: two paths that read alike are two.
        {QStringLiteral("id"), app.id()},
        {QStringLiteral("url"), app.url},
        // What the file manager is handed: the file system's bytes.
        {QStringLiteral("location"), NativePath::url(app.nativePath())},
        {QStringLiteral("name"), app.name},
        {QStringLiteral("bundleID"), NativePath::shownKey(app.bundleID)},
        {QStringLiteral("version"), app.version},
        {QStringLiteral("isAppStore"), app.isAppStore},
        {QStringLiteral("kind"), QString::fromLatin1(kinds[int(app.kind)])},
        {QStringLiteral("systemWide"), app.systemWide},
        {QStringLiteral("origin"), app.origin},
        {QStringLiteral("icon"), icon.path},
        {QStringLiteral("picture"), icon.picture},
    };
    // A Flatpak whose id Flatpak does not allow cannot be removed from
    // here: the page says why instead of offering it.
    map.insert(QStringLiteral("refusal"), refusal(app));
    // An unset size leaves the key out of the map instead of storing 0, so the page can tell "not
    // measured" from "empty"; lastUsed below works the same way.
    if (app.size)
        map.insert(QStringLiteral("size"), *app.size);
    if (app.lastUsed)
        map.insert(QStringLiteral("lastUsed"), *app.lastUsed);
    return map;
}

// An empty result means the app may be offered for removal. A held bundle is tested first, so for
// a Flatpak with both problems the held reason is the one told.
QString refusal(const InstalledApp &app)
{
    if (!app.heldWhy.isEmpty())
        return QStringLiteral("“") + outsideText(QFileInfo(app.url).fileName())
               + QStringLiteral("” não pode ir pra Lixeira (") + app.heldWhy
               + QStringLiteral("), então este app não sai por aqui.");
    // The id is only tested for Flatpaks; the other kinds pass whatever their bundleID looks like.
    if (app.kind != InstalledApp::Kind::flatpak || FlatpakId::valid(app.bundleID))
        return {};
    return QStringLiteral("“") + outsideText(app.bundleID)
         + QStringLiteral("” não é um id de Flatpak válido, então o Flatpak não pode remover este app por aqui.");
}

namespace {

// A measure as the page shows it, `whole` when all of it could be read.
QString sizeText(qint64 bytes, bool whole)
{
    // A complete measure of 0 is shown as a real size, while an incomplete one of 0 says nothing
    // about the item and reads "tamanho desconhecido". An incomplete measure above 0 is a lower
    // bound, hence "ou mais".
    if (whole)
        return bytesText(bytes);
    return bytes > 0 ? bytesText(bytes) + QStringLiteral(" ou mais") : QStringLiteral("tamanho desconhecido");
}

} // namespace

// groups() passes the administrator flag as looked up, whereas orphans() first clears it for items
// that are held back.
QVariantMap leftover(const Leftover &item, bool needsAdmin)
{
    return {
        {QStringLiteral("id"), item.id()},
        {QStringLiteral("location"), NativePath::url(item.nativePath())},
        {QStringLiteral("name"), QFileInfo(item.url).fileName()},
        {QStringLiteral("size"), item.size},
        {QStringLiteral("sizeText"), sizeText(item.size, item.sizeKnown)},
        {QStringLiteral("place"), item.place},
        {QStringLiteral("reason"), item.reason},
        {QStringLiteral("defaultOn"), item.defaultOn},
        {QStringLiteral("needsAdmin"), needsAdmin},
        {QStringLiteral("refused"), item.refused},
    };
}

namespace {

// Items by their folder, up to three, then how many more.
QString named(const QStringList &names)
{
    constexpr qsizetype most = 3;
    // One name stands alone, three read "a, b e c", and five read "a, b, c e mais 2". An empty
    // list gives an empty string, because value(0) tolerates a missing index where first() and
    // last() would not.
    if (names.size() <= most) {
        if (names.size() < 2)
            return names.value(0);
        return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + names.last();
    }
    return names.first(most).join(QStringLiteral(", ")) + QStringLiteral(" e mais ") + countText(names.size() - most);
}

// Goes by the refused flag alone: an item that is merely off by default is not listed here. Each
// name carries its reason in parentheses.
QStringList refusedNames(const QList<Leftover> &leftovers)
{
    QStringList names;
    for (const Leftover &item : leftovers)
        if (item.refused)
            names << TrashJob::placedName(item.nativePath()) + QStringLiteral(" (") + item.reason + QLatin1Char(')');
    return names;
}

} // namespace

QString keptData(const QList<Leftover> &leftovers)
{
    const QStringList names = refusedNames(leftovers);
    if (names.isEmpty())
        return {};
    // Singular or plural follows the full number of refused items, not the three at most that
    // named() spells out.
    return named(names) + (names.size() == 1 ? QStringLiteral(" não pode ir pra Lixeira. ")
                                             : QStringLiteral(" não podem ir pra Lixeira. "))
           + QStringLiteral("Um Flatpak sai com todos os dados dele ou com nenhum, então o Flatpak não vai ser "
                            "chamado enquanto isso ficar.");
}

// Builds up to two sentences, refused items first and then the ones the user unticked, and joins
// them with a space. Either can be missing without leaving a stray separator.
QString staying(const QList<Leftover> &leftovers, const QList<Leftover> &unticked)
{
    QStringList sentences;
    if (const QStringList names = refusedNames(leftovers); !names.isEmpty())
        sentences << (names.size() == 1 ? QStringLiteral("Fica onde está: ") : QStringLiteral("Ficam onde estão: "))
                         + named(names) + QLatin1Char('.');
    QStringList kept;
    for (const Leftover &item : unticked)
        kept << TrashJob::placedName(item.nativePath());
    if (!kept.isEmpty())
        sentences << (kept.size() == 1 ? QStringLiteral("Você desmarcou ") + named(kept)
                                             + QStringLiteral(": ele fica onde está, mesmo sem o app.")
                                       : QStringLiteral("Você desmarcou ") + named(kept)
                                             + QStringLiteral(": eles ficam onde estão, mesmo sem o app."));
    return sentences.join(QLatin1Char(' '));
}

QList<QVariantMap> groups(const QList<Leftover> &leftovers, const QSet<QString> &adminNeeded)
{
    QStringList places;
    QHash<QString, QVariantList> byPlace;
    for (const Leftover &item : leftovers) {
        // The test has to come before byPlace[item.place], which creates the entry; the other way
        // round no place would ever be added to the list. The list is needed because a QHash keeps
        // no usable order.
        if (!byPlace.contains(item.place))
            places.append(item.place);
        byPlace[item.place].append(leftover(item, adminNeeded.contains(item.id())));
    }
    // By code point, as the labels are written.
    std::sort(places.begin(), places.end(), [](const QString &a, const QString &b) {
        // This ignores the locale, so "Z" sorts before "a" and an accented capital comes after
        // plain letters. Only the places are sorted; items within a place keep the order they came
        // in.
        return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
    });
    QList<QVariantMap> rows;
    for (const QString &place : std::as_const(places))
        rows.append(QVariantMap{{QStringLiteral("place"), place}, {QStringLiteral("items"), byPlace.value(place)}});
    return rows;
}

QList<QVariantMap> orphans(const QList<OrphanGroup> &groups, const QSet<QString> &adminNeeded,
                           const QHash<QString, QString> &offWhy)
{
    QList<QVariantMap> rows;
    for (const OrphanGroup &group : groups) {
        QVariantList items;
        bool needsAdmin = false;
        for (const Leftover &item : group.items) {
            // What the rules hold back asks for no password: it stays.
            const bool locked = item.defaultOn && adminNeeded.contains(item.id());
            items.append(leftover(item, locked));
            needsAdmin = needsAdmin || locked;
        }
        // Counted by what may go; one nothing of which may go, by all of
        // it, which no total counts.
        const QList<Leftover> movable = group.movable();
        // With one movable item of 5 MB and a held one of 2 MB, the total is 5 MB and "staying" is
        // 1. If only the held one is there, the total shows its 2 MB and "canGo" is false. Both
        // choices are lvalues, so the reference copies nothing.
        const QList<Leftover> &counted = movable.isEmpty() ? group.items : movable;
        qint64 total = 0;
        for (const Leftover &item : counted)
            total += item.size;
        // offWhy is looked up by group.id(), the key finishOrphans() and finishOrphanRemoval()
        // store it under; a group with no entry gets an empty string.
        rows.append(QVariantMap{
            {QStringLiteral("bundleID"), group.bundleID},
            {QStringLiteral("title"), NativePath::shownKey(group.bundleID)},
            {QStringLiteral("total"), total},
            {QStringLiteral("totalText"),
             sizeText(total, std::all_of(counted.begin(), counted.end(),
                                         [](const Leftover &item) { return item.sizeKnown; }))},
            {QStringLiteral("canGo"), !movable.isEmpty()},
            {QStringLiteral("staying"), int(group.items.size() - movable.size())},
            {QStringLiteral("needsAdmin"), needsAdmin},
            {QStringLiteral("offWhy"), offWhy.value(group.id())},
            {QStringLiteral("items"), items},
        });
    }
    return rows;
}

// Worded for orphan items that stay although their group is ticked. The model compares this text
// with the previous one to decide whether to signal a change, so the same items in the same order
// must give the same sentence.
QString staying(const QList<Leftover> &held)
{
    if (held.isEmpty())
        return {};
    const auto named = [](const Leftover &item) {
        return QStringLiteral("“") + outsideText(QFileInfo(item.url).fileName()) + QStringLiteral("”");
    };
    if (held.size() == 1)
        return named(held.first()) + QStringLiteral(" fica onde está: ") + outsideText(held.first().reason)
               + QLatin1Char('.');
    constexpr qsizetype shown = 3;
    QStringList parts;
    for (qsizetype i = 0; i < std::min(shown, held.size()); ++i)
        parts << named(held[i]) + QStringLiteral(" (") + outsideText(held[i].reason) + QLatin1Char(')');
    // Has to be worked out before takeLast() below shortens parts. With five items, three are
    // named and the end is "mais 2"; with two, rest is 0 and the second name moves behind the " e
    // ". At least two parts exist here, since a single item returned earlier.
    const qsizetype rest = held.size() - parts.size();
    const QString last = rest > 0 ? QStringLiteral("mais ") + countText(rest) : parts.takeLast();
    return countText(held.size()) + QStringLiteral(" itens ficam onde estão: ") + parts.join(QStringLiteral(", "))
           + QStringLiteral(" e ") + last + QLatin1Char('.');
}

namespace {

// Stop reasons are stored so that they can follow other words; here they open a sentence. Only the
// first character changes, and empty text stays empty.
QString capitalised(const QString &text)
{
    return text.left(1).toUpper() + text.mid(1);
}

// What stayed behind the password: the system's items when one lies
// outside the home, else the home's own that only the administrator could
// move.
QString leftWords(const UninstallerModel::Report &report)
{
    return report.systemItemsLeft ? QStringLiteral("itens do sistema")
                                  : QStringLiteral("itens que só o admin pode mover");
}

} // namespace

QVariantMap report(const UninstallerModel::Report &report)
{
    // Same rule as in app(): the order must match Report::Kind, whose value is the index.
    static const char *const kinds[] = {"uninstalled", "cancelled", "orphansRemoved"};
    return QVariantMap{
        {QStringLiteral("kind"), QString::fromLatin1(kinds[int(report.kind)])},
        {QStringLiteral("name"), report.name},
        {QStringLiteral("freed"), report.outcome.freed},
        {QStringLiteral("remaining"), report.outcome.stayed},
        {QStringLiteral("bundleGone"), report.bundleGone},
        {QStringLiteral("flatpak"), report.flatpak},
        {QStringLiteral("kept"), report.kept},
        {QStringLiteral("outcome"), report.outcome.toMap()},
        {QStringLiteral("title"), title(report)},
        {QStringLiteral("titleEnd"), titleEnd(report)},
        {QStringLiteral("text"), text(report)},
        {QStringLiteral("notice"), notice(report)},
        {QStringLiteral("toolOutput"), toolOutput(report.toolOutput)},
    };
}

QString toolOutput(const QString &output)
{
    // Splitting first keeps the line breaks out of outsideText(), so the tool's output keeps its
    // lines; join() puts the breaks back.
    QStringList lines = output.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = outsideText(line);
    return lines.join(QLatin1Char('\n'));
}

QString title(const UninstallerModel::Report &report)
{
    return outsideText(report.name) + titleEnd(report);
}

// Starts with a space because it follows the name directly. It is also handed to the page
// separately from the full title.
QString titleEnd(const UninstallerModel::Report &report)
{
    const int left = report.outcome.stayed;
    // With nothing left, bundleGone is not consulted: a count of 0 is enough to say the app went.
    if (left == 0) {
        // What the user unticked, or a step that did not succeed, leaves
        // it short of "por completo".
        const bool whole = report.kept == 0 && report.outcome.stop == RunOutcome::Stop::None;
        return whole ? QStringLiteral(" saiu por completo") : QStringLiteral(" saiu");
    }
    if (report.bundleGone)
        return QStringLiteral(" saiu, mas ") + countText(left) + QStringLiteral(" itens ficaram");
    return QStringLiteral(" não saiu: ") + countText(left) + QStringLiteral(" itens ficaram");
}

// The cases are tried in order: a cancelled run with a stop reason, then nothing left, then the
// outcome's own explanation, and last the guess that items came back or were still in use. A later
// case relies on the earlier ones having been ruled out.
QString text(const UninstallerModel::Report &report)
{
    const RunOutcome &outcome = report.outcome;
    // The wording here tells of an app that did go. A cancelled run that left the app in place is
    // worded by notice().
    if (report.kind == UninstallerModel::Report::Kind::cancelled && !outcome.stopText.isEmpty()) {
        const QString why = capitalised(outcome.stopText);
        // A Flatpak's data moves before Flatpak is asked.
        if (report.flatpak)
            return why + (outcome.moved > 0 ? QStringLiteral(": o app saiu e os dados dele foram pra Lixeira.")
                                            : QStringLiteral(": o app saiu."));
        return why + QStringLiteral(": o app foi pra Lixeira, mas ") + leftWords(report) + QStringLiteral(" ficaram.");
    }
    if (outcome.stayed == 0) {
        const QString went = bytesText(outcome.freed) + QStringLiteral(" foram pra Lixeira. ");
        // Everything went, yet a step did not finish: that is what to know.
        if (outcome.stop != RunOutcome::Stop::None && !outcome.stopText.isEmpty())
            return went + capitalised(outcome.stopText) + QLatin1Char('.');
        return went + QStringLiteral("Conferi de novo: ")
            + (report.kept > 0 ? QStringLiteral("só ficou o que você desmarcou.") : QStringLiteral("não sobrou nada."));
    }
    if (!outcome.text().isEmpty())
        return outcome.text();
    // Nothing refused them: they were back, or new, when the search ran
    // again. An application that left the list cannot be uninstalled again;
    // its items are shown where they are.
    const QString found = QStringLiteral("Conferi de novo e esses itens continuavam lá: ");
    if (report.bundleGone)
        return found + QStringLiteral("o app pode ter criado eles de novo enquanto fechava. "
                                      "O botão de pasta de cada um mostra onde ele está.");
    return found + QStringLiteral("o app pode estar aberto. Feche o app e desinstale de novo.");
}

QString notice(const UninstallerModel::Report &report)
{
    const RunOutcome &outcome = report.outcome;
    // Only a cancelled run whose app is still there gets a notice, so the sentences below can all
    // say that the app stayed.
    if (report.kind != UninstallerModel::Report::Kind::cancelled || report.bundleGone)
        return {};
    const QString why = capitalised(outcome.stopText);
    // Must precede the test for a single item left: with 0 moved and 1 stayed, that one would
    // claim the rest had gone to the Trash. With 4 moved and 1 stayed, the claim holds.
    if (outcome.moved < 1)
        return why + QStringLiteral(": nada foi pra Lixeira.");
    // Once all the rest went, only the app is left.
    if (outcome.stayed == 1)
        return why + (report.flatpak ? QStringLiteral(": os dados dele foram pra Lixeira, mas o app ficou.")
                                     : QStringLiteral(": o resto foi pra Lixeira, mas o app ficou."));
    // A Flatpak's data is left whole; only a move that failed midway parts it.
    if (report.flatpak)
        return why + QStringLiteral(": parte dos dados dele foi pra Lixeira, mas o app e o resto ficaram.");
    return why + QStringLiteral(": o app e os ") + leftWords(report) + QStringLiteral(" ficaram.");
}

} // namespace UninstallerPresenter
