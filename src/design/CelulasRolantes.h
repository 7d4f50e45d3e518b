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
// records the old character (`anterior`) with a new `versao`; positions the
// new text adds are inserted at the front; positions it drops stay as
// leaving rows (`saindo`, empty `caractere`) until the view calls
// descartar() after their exit, or until the next change.
class CelulasRolantes : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(CelulasRolantes)

    Q_PROPERTY(QString texto READ texto WRITE setTexto NOTIFY textoChanged)

public:
    enum Papel { Ident = Qt::UserRole + 1, Caractere, Anterior, Versao, Saindo, EntraRolando, SaiRolando };
    Q_ENUM(Papel)

    struct Celula {
        int ident = 0;
        QString caractere;
        QString anterior;
        int versao = 0;
        bool saindo = false;
    };

    explicit CelulasRolantes(QObject *parent = nullptr);

    QString texto() const { return m_texto; }
    void setTexto(const QString &texto);
    const QList<Celula> &celulas() const { return m_celulas; }

    // Removes a leaving row once its exit has played.
    Q_INVOKABLE void descartar(int ident);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The characters of `texto` and their identities: for "12,5" the keys
    // are "41", "32", "2," and "15".
    [[nodiscard]] static QStringList grafemas(const QString &texto);
    [[nodiscard]] static QStringList chaves(const QString &texto);
    // A numeric character rolls; anything else is replaced in place.
    [[nodiscard]] static bool rola(const QString &caractere);

signals:
    void textoChanged();

private:
    void purgarSaindo();

    QString m_texto;
    QList<Celula> m_celulas;
    int m_proximo = 1;
};
