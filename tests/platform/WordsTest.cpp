/*
 * Checks the replacement of macOS wording in Portuguese interface texts with wording for another
 * desktop. One test gives Words::local fixed sentences and compares the whole result; the other
 * feeds it the replacements held in Words::table. A new table row is thus picked up by the second
 * test by itself, but its effect inside a sentence needs a pair in the first.
 */
#include "Words.h"

#include <gtest/gtest.h>

// Texts print as UTF-8 when a case fails.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << text.toStdString();
}

// Swapping the noun alone is not enough: "Abra nos Ajustes do Sistema" has to give "Abra nas
// Configurações", with the article's gender changed and "do Sistema" gone.
TEST(Words, NameTheMachineItRunsOn)
{
    // Capitals follow position: "o Mac" gives "o computador", a "Mac" opening a sentence gives
    // "Computador", and the "Reinicie" row needs both in one text.
    const struct {
        const char *text;
        const char *local;
    } cases[] = {
        {"Analisar o Mac", "Analisar o computador"},
        {"Lendo o Mac…", "Lendo o computador…"},
        {"Abre ao ligar o Mac", "Abre ao ligar o computador"},
        {"Mac inteiro", "Computador inteiro"},
        {"ENTENDER · O MAC AGORA", "ENTENDER · O COMPUTADOR AGORA"},
        {"Mac quente: 72 °C", "Computador quente: 72 °C"},
        {"Reinicie o Mac e desinstale de novo. Mac limpo!", "Reinicie o computador e desinstale de novo. Computador limpo!"},
        {"macOS (sistema)", "Sistema"},
        {"O macOS já tá comprimindo memória", "O sistema já tá comprimindo memória"},
        {"Swap do macOS. Diminui ao reiniciar.", "Swap do sistema. Diminui ao reiniciar."},
        // A sentence that says "do sistema" already is changed whole.
        {"+ 4,8 MB/s do sistema, que o macOS não mostra por app.", "+ 4,8 MB/s do sistema, que não dá pra separar por app."},
        {"Mostrar no Finder", "Mostrar na pasta"},
        {"Abrir a Lixeira no Finder", "Abrir a Lixeira no gerenciador de arquivos"},
        {"O Finder não deixou", "O gerenciador de arquivos não deixou"},
        {"Ajustes do Sistema…", "Configurações…"},
        {"Abra nos Ajustes do Sistema", "Abra nas Configurações"},
        {"Abrir Ajustes de novo", "Abrir Configurações de novo"},
        {"Ajustes › Geral", "Configurações › Geral"},
        // A setting this system has not is never named as a path in its settings.
        {"Ajustes › Privacidade e Segurança › Acesso Total ao Disco", "Neste sistema: as permissões da sua própria conta"},
        {"Ajustes › Privacidade e Segurança › Automação", "Neste sistema: as permissões da sua própria conta"},
        {"Ajustes › Privacidade e Segurança › Gerenciamento de Apps", "Neste sistema: as permissões da sua própria conta"},
        // Only whole names.
        {"MacBook, Macarrão, iMac e PacMac", "MacBook, Macarrão, iMac e PacMac"},
        {"Ajustes finos", "Ajustes finos"},
        {"", ""},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the input printed names the row.
    for (const auto &c : cases)
        EXPECT_EQ(Words::local(QString::fromUtf8(c.text)), QString::fromUtf8(c.local)) << c.text;
}

// What the table puts in needs no further replacing.
TEST(Words, TheTableIsAppliedOnce)
{
    // A replacement holding "o Mac" would fail here, coming back as "o computador".
    for (const auto &[name, word] : Words::table())
        EXPECT_EQ(Words::local(word), word) << name.toStdString();
}
