/*
 * Rewrites a text by running a fixed, ordered table of phrases over one working copy of it. Each
 * pair is applied twice, as written and in capitals, and works on what the pairs before it left,
 * so the order of the table is part of its meaning. Only whole words are replaced, and the search
 * heeds case: "Finder" and "FINDER" are found, "finder" is not.
 */
#include "Words.h"

namespace {

// Accented letters count as well; a space, a hyphen or a full stop ends a word. So "Mac" is found
// in "Mac." but not in "Macio".
bool wordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// Whether the word at `at` is the first of the text or of a sentence.
bool opensSentence(const QString &text, qsizetype at)
{
    // Steps back over spaces and line breaks to the last visible character. In "Pronto. Finder"
    // the word is at 8, `i` stops at 7, and the "." at 6 makes it open a sentence. After a
    // quotation mark or a bracket a word does not count as opening one.
    qsizetype i = at;
    while (i > 0 && text.at(i - 1).isSpace())
        --i;
    return i == 0 || QStringLiteral(".!?").contains(text.at(i - 1));
}

// Replaces `name` wherever it stands as a whole word.
void replaceWhole(QString &out, const QString &name, const QString &word)
{
    qsizetype from = 0;
    while ((from = out.indexOf(name, from)) >= 0) {
        const qsizetype end = from + name.size();
        // The edges of the text count as word ends, and testing them first keeps at() inside the
        // string.
        const bool whole = (from == 0 || !wordCharacter(out.at(from - 1)))
                           && (end == out.size() || !wordCharacter(out.at(end)));
        if (!whole) {
            from = end;
            continue;
        }
        QString replacement = word;
        // Asked before the replacement goes in, while `from` still marks the start of the name.
        // The first letter is only ever raised, never lowered, so "Configurações" keeps its
        // capital in mid-sentence. `word` must not be empty, since its first character is read
        // here.
        if (opensSentence(out, from))
            replacement[0] = replacement.at(0).toUpper();
        out.replace(from, name.size(), replacement);
        // Goes on after the new text, so a replacement that contains the name it stands for is not
        // replaced again without end.
        from += replacement.size();
    }
}

} // namespace

namespace Words {

const QList<std::pair<QString, QString>> &table()
{
    // Built once, on the first call. A new entry must come before any shorter one found inside it:
    // were "Ajustes do Sistema" applied first, "nos Ajustes do Sistema" would become "nos
    // Configurações" and its own entry, which also mends the article, would no longer match.
    // Likewise "macOS (sistema)" would end as "sistema (sistema)". A whole-sentence entry matches
    // only that exact wording, so a change to the text elsewhere must be made here too.
    static const QList<std::pair<QString, QString>> entries = {
        // The first-use screen's steps in the other system's settings: here
        // nothing is granted there, and nothing is switched off there.
        {QStringLiteral("Não achou o Varrelo na lista? Clique em +, escolha o Varrelo em Aplicativos. Se o macOS pedir, "
                        "toque em “Sair e Reabrir”."),
         QStringLiteral("Neste sistema não há lista de apps pra liberar: o Varrelo já lê sua pasta pessoal sem "
                        "pedir.")},
        {QStringLiteral("Sem o Acesso Total ao Disco, o macOS esconde os caches, restos e rastros dos outros apps. O "
                        "Varrelo acharia bem menos lixo do que existe."),
         QStringLiteral("Neste sistema não há Acesso Total ao Disco a dar: o Varrelo já vê os caches, restos e rastros "
                        "dos outros apps na sua pasta pessoal.")},
        {QStringLiteral("Ajustes › Privacidade e Segurança › Acesso Total ao Disco"),
         QStringLiteral("Neste sistema: as permissões da sua própria conta")},
        {QStringLiteral("Ajustes › Privacidade e Segurança › Automação"),
         QStringLiteral("Neste sistema: as permissões da sua própria conta")},
        {QStringLiteral("Ajustes › Privacidade e Segurança › Gerenciamento de Apps"),
         QStringLiteral("Neste sistema: as permissões da sua própria conta")},
        // The permission screens and the settings guide: no list to be put
        // in, no switch to turn on, no system asking; the account's own
        // permissions decide.
        {QStringLiteral("Sem o Acesso Total ao Disco, o macOS esconde de mim a maior parte do lixo."),
         QStringLiteral("Neste sistema não há Acesso Total ao Disco a dar: eu já vejo o lixo da sua pasta pessoal.")},
        {QStringLiteral("Liga a minha chavinha"), QStringLiteral("Aqui não tem chavinha")},
        {QStringLiteral("Não tô na lista? Me arrasta pra lá."),
         QStringLiteral("Neste sistema não há essa lista: eu já leio sua pasta pessoal sem pedir.")},
        {QStringLiteral("Eu percebo sozinho quando liberar."), QStringLiteral("Pode voltar: não falta nada.")},
        {QStringLiteral("Liga o Finder embaixo de mim"), QStringLiteral("Aqui não tem o que ligar")},
        {QStringLiteral("Abre o Varrelo na lista e liga a chavinha do Finder."),
         QStringLiteral("Neste sistema não há essa lista: a Lixeira se esvazia com as permissões da sua própria conta.")},
        {QStringLiteral("Antes você não deixou eu falar com o Finder. Liga o Varrelo na lista do Finder e eu termino de "
                        "esvaziar."),
         QStringLiteral("O gerenciador de arquivos não esvaziou tudo. Neste sistema não há lista pra me pôr: são as "
                        "permissões da sua própria conta que decidem.")},
        {QStringLiteral("Uns itens da Lixeira estão em uso ou travados, e só o Finder apaga esses. O macOS vai perguntar "
                        "se eu posso falar com ele: é só tocar em OK."),
         QStringLiteral("Uns itens da Lixeira estão em uso ou travados, e só o gerenciador de arquivos apaga esses. É só "
                        "tocar em Continuar que eu peço pra ele.")},
        {QStringLiteral("Pra mandar um app pra Lixeira, o macOS pede o Gerenciamento de Apps. Liga a chavinha do Varrelo "
                        "e eu tento de novo."),
         QStringLiteral("Pra mandar um app pra Lixeira, eu preciso poder mexer na pasta dele. Neste sistema não há "
                        "chavinha pra isso: são as permissões da sua própria conta.")},
        {QStringLiteral("Você desliga quando quiser, no mesmo Ajuste."),
         QStringLiteral("Você desliga quando quiser: é só fechar o Varrelo.")},
        {QStringLiteral("Mostrar no Finder"), QStringLiteral("Mostrar na pasta")},
        {QStringLiteral("nos Ajustes do Sistema"), QStringLiteral("nas Configurações")},
        {QStringLiteral("Ajustes do Sistema"), QStringLiteral("Configurações")},
        {QStringLiteral("Abrir Ajustes"), QStringLiteral("Abrir Configurações")},
        {QStringLiteral("Ajustes ›"), QStringLiteral("Configurações ›")},
        {QStringLiteral("do sistema, que o macOS não mostra por app"),
         QStringLiteral("do sistema, que não dá pra separar por app")},
        {QStringLiteral("macOS (sistema)"), QStringLiteral("Sistema")},
        {QStringLiteral("macOS"), QStringLiteral("sistema")},
        {QStringLiteral("Finder"), QStringLiteral("gerenciador de arquivos")},
        {QStringLiteral("Mac"), QStringLiteral("computador")},
    };
    return entries;
}

// "Abra o Finder no Mac." becomes "Abra o gerenciador de arquivos no computador.", one pair after
// the other; a text with none of the names comes back unchanged.
QString local(const QString &text)
{
    QString out = text;
    for (const auto &[name, word] : table()) {
        replaceWhole(out, name, word);
        // Eyebrows are set in capitals.
        replaceWhole(out, name.toUpper(), word.toUpper());
    }
    return out;
}

} // namespace Words
