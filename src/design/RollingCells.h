#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The cells of a rolling text: one per character (grapheme cluster), each
// known by its position counted from the end plus the character itself, so
// the units digit keeps its place when the text grows or shrinks and only
// the characters that change roll.
//
// Rows are the positions counted from the end, first character first. When
// the text changes, a position whose character differs keeps its row and
// records the old character (`previous`) with a new `version`; positions the
// new text adds are inserted at the front; positions it drops stay as
// leaving rows (`leaving`, empty `character`) until the view calls
// discardLeaving() after their exit, or until the next change.
class RollingCells : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(RollingCells)

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    enum Role { Ident = Qt::UserRole + 1, Character, Previous, Version, Leaving, RollsIn, RollsOut };
    Q_ENUM(Role)

    struct Cell {
        int ident = 0;
        QString character;
        QString previous;
        int version = 0;
        bool leaving = false;
    };

    explicit RollingCells(QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    const QList<Cell> &cells() const { return m_cells; }

    // Removes a leaving row once its exit has played, on the next turn of
    // the event loop: a cell may ask from inside the model's own change
    // signals, and may itself be gone by then.
    Q_INVOKABLE void discardLeaving(int ident);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The characters of `text` and their identities: for "12,5" the keys
    // are "41", "32", "2," and "15".
    [[nodiscard]] static QStringList graphemes(const QString &text);
    [[nodiscard]] static QStringList keys(const QString &text);
    // A numeric character rolls; anything else is replaced in place.
    [[nodiscard]] static bool rolls(const QString &character);

signals:
    void textChanged();

private:
    void purgeLeaving();
    void removeLeaving(int ident);

    QString m_text;
    QList<Cell> m_cells;
    int m_next = 1;
};
