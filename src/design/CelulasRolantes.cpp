/*
 * A list model with one row per character of a text, matched from the right end so that a growing
 * or shrinking number keeps its last digits in their rows. setTexto compares the new text with
 * m_celulas and announces rows that are added, changed or leaving. Leaving rows stay in the model,
 * marked saindo, until descartar or the next different text removes them. ident follows a row as
 * its position shifts, and versao rises with each change to it.
 */
#include "CelulasRolantes.h"

#include <QTextBoundaryFinder>

CelulasRolantes::CelulasRolantes(QObject *parent) : QAbstractListModel(parent) {}

QStringList CelulasRolantes::grafemas(const QString &texto)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, texto);
    qsizetype inicio = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype fim = finder.position();
        out.append(texto.mid(inicio, fim - inicio));
        inicio = fim;
    }
    return out;
}

// Each key is the distance from the end followed by the character: "120" gives "31", "22", "10".
// Growing to "1120" only adds "41" in front, and the other keys stay the same.
QStringList CelulasRolantes::chaves(const QString &texto)
{
    const QStringList g = grafemas(texto);
    QStringList out;
    for (qsizetype i = 0; i < g.size(); ++i)
        out.append(QString::number(g.size() - i) + g[i]);
    return out;
}

bool CelulasRolantes::rola(const QString &caractere)
{
    // Only the first code point decides, so a digit followed by combining marks still counts as a
    // number.
    return !caractere.isEmpty() && QChar::isNumber(caractere.toUcs4().value(0));
}

void CelulasRolantes::purgarSaindo()
{
    // Backwards, so that a removal does not shift the rows still to be visited.
    for (qsizetype i = m_celulas.size() - 1; i >= 0; --i) {
        if (m_celulas[i].saindo) {
            beginRemoveRows({}, int(i), int(i));
            m_celulas.removeAt(i);
            endRemoveRows();
        }
    }
}

void CelulasRolantes::setTexto(const QString &texto)
{
    // A repeated text returns before the purge, so rows still leaving are not cut short.
    if (texto == m_texto && !m_celulas.isEmpty())
        return;
    // Must come before the counting: once the leaving rows are gone, each row left stands for one
    // character of the old text, and antigos is its length.
    purgarSaindo();
    const QStringList novos = grafemas(texto);
    const qsizetype n = novos.size();
    const qsizetype antigos = m_celulas.size();

    if (n > antigos) {
        beginInsertRows({}, 0, int(n - antigos - 1));
        // Counts down because each prepend lands in front of the last: growing from "9" to "120"
        // puts in "2" and then "1".
        for (qsizetype i = n - antigos - 1; i >= 0; --i)
            m_celulas.prepend(Celula{m_proximo++, novos[i], QString(), 0, false});
        endInsertRows();
    }
    // Positions from the end that both texts have keep their rows; only a
    // changed character is recorded.
    const qsizetype total = m_celulas.size();
    // From "99" to "100" the new row holds "1", and both old rows are compared from the end and go
    // from "9" to "0".
    for (qsizetype k = 0; k < std::min(n, antigos); ++k) {
        const qsizetype linha = total - 1 - k;
        Celula &c = m_celulas[linha];
        const QString &novo = novos[n - 1 - k];
        if (c.caractere != novo) {
            c.anterior = c.caractere;
            c.caractere = novo;
            ++c.versao;
            // No roles are listed, which tells views that all may have changed, including the two
            // worked out from the characters.
            emit dataChanged(index(int(linha)), index(int(linha)));
        }
    }
    // From "100" to "99" the first row leaves: "1" moves to anterior, caractere becomes empty, and
    // the row itself stays so that its exit can be shown.
    if (n < antigos) {
        for (qsizetype linha = 0; linha < antigos - n; ++linha) {
            Celula &c = m_celulas[linha];
            c.anterior = c.caractere;
            c.caractere.clear();
            c.saindo = true;
            ++c.versao;
        }
        emit dataChanged(index(0), index(int(antigos - n - 1)));
    }
    const bool mudou = texto != m_texto;
    m_texto = texto;
    // Sent after the rows and m_texto are up to date, so a listener that reads the model sees the
    // new state.
    if (mudou)
        emit textoChanged();
}

void CelulasRolantes::descartar(int ident)
{
    for (qsizetype i = 0; i < m_celulas.size(); ++i) {
        // Both tests must hold, so a late call for a row already removed, or for one that is not
        // leaving, changes nothing.
        if (m_celulas[i].ident == ident && m_celulas[i].saindo) {
            beginRemoveRows({}, int(i), int(i));
            m_celulas.removeAt(i);
            endRemoveRows();
            return;
        }
    }
}

int CelulasRolantes::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_celulas.size());
}

QVariant CelulasRolantes::data(const QModelIndex &index, int role) const
{
    // Turns away foreign, invalid or out-of-range indexes before the row is used to reach into
    // m_celulas.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Celula &c = m_celulas[index.row()];
    switch (role) {
    case Ident: return c.ident;
    case Caractere: return c.caractere;
    case Anterior: return c.anterior;
    case Versao: return c.versao;
    case Saindo: return c.saindo;
    case EntraRolando: return rola(c.caractere);
    case SaiRolando: return rola(c.anterior);
    default: return {};
    }
}

QHash<int, QByteArray> CelulasRolantes::roleNames() const
{
    return {{Ident, "ident"},       {Caractere, "caractere"},       {Anterior, "anterior"}, {Versao, "versao"},
            {Saindo, "saindo"},     {EntraRolando, "entraRolando"}, {SaiRolando, "saiRolando"}};
}
