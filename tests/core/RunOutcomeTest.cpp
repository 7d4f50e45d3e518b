/*
 * Checks how a RunOutcome turns its counts, its stop and its reasons into a title, a note and a
 * text, and how += folds several runs into one. The table builds each outcome by position and
 * reads all its wordings, so the order of the struct's fields matters here. The second test adds
 * runs in sequence, where what an earlier run left decides what a later one may still change.
 */
#include "RunOutcome.h"

#include <gtest/gtest.h>

// The title counts what moved to a Trash (what a tool removed itself is not),
// the island's note names how a step that did not succeed ended, and the
// page's text says the stop once even when what stayed names it as its
// reason.
TEST(RunOutcome, TitleNoteAndTextFollowWhatHappened)
{
    using Stop = RunOutcome::Stop;
    struct Case {
        const char *name;
        RunOutcome outcome;
        const char *title;
        const char *note;
        const char *text;
    };
    // The title follows the first and third numbers: 3 and 0 give "Foi tudo", 2 and 1 "Nem tudo",
    // and 0 moved gives "Nada" even when a tool removed something. The seventh value is what tells
    // a removal by a tool, with an empty note, from a run where nothing happened, which says "Nada
    // mudou". A stop's words take the note's place before any count of what stayed.
    const Case cases[] = {
        {"everything", {3, 900, 0, {}, Stop::None, {}}, "Foi tudo pra Lixeira", "", ""},
        {"some stayed", {2, 900, 1, "“a” não foi pra Lixeira: estava em uso.", Stop::None, {}},
         "Nem tudo foi pra Lixeira", "1 item ficou", "“a” não foi pra Lixeira: estava em uso."},
        {"none moved", {0, 0, 2, "x", Stop::None, {}}, "Nada foi pra Lixeira", "2 itens ficaram", "x"},
        {"some stayed for one reason, left by the password step's rules",
         {2, 900, 2, "x", Stop::None, {}, 0, {}, "tem partes que só o admin pode ler"}, "Nem tudo foi pra Lixeira",
         "2 itens ficaram: tem partes que só o admin pode ler", "x"},
        {"dismissed, named by what stayed",
         {1, 10, 1, "“a” não foi pra Lixeira: você cancelou a senha de admin.", Stop::Cancelled,
          "você cancelou a senha de admin"},
         "Nem tudo foi pra Lixeira", "Você cancelou a senha de admin",
         "“a” não foi pra Lixeira: você cancelou a senha de admin."},
        {"cannot ask", {0, 0, 1, {}, Stop::CannotAsk, "não deu pra pedir a senha de admin neste computador"},
         "Nada foi pra Lixeira", "Não deu pra pedir a senha de admin", "Não deu pra pedir a senha de admin neste computador."},
        {"the password step failed", {1, 10, 1, {}, Stop::AdminFailed, "o movimento com a senha de admin falhou"},
         "Nem tudo foi pra Lixeira", "O movimento com a senha de admin falhou", "O movimento com a senha de admin falhou."},
        {"a tool failed", {0, 0, 2, {}, Stop::StepFailed, "o Flatpak não removeu o app"}, "Nada foi pra Lixeira",
         "Um passo falhou", "O Flatpak não removeu o app."},
        {"a tool failed, in its own few words",
         {0, 0, 2, {}, Stop::StepFailed, "o flatpak não está instalado neste computador", 0, "O flatpak não está instalado"},
         "Nada foi pra Lixeira", "O flatpak não está instalado", "O flatpak não está instalado neste computador."},
        {"removed by its own tool alone", {0, 0, 0, {}, Stop::None, {}, 1}, "Nada foi pra Lixeira", "", ""},
        {"removed by its tool, its data moved", {1, 700, 0, {}, Stop::None, {}, 1}, "Foi tudo pra Lixeira", "", ""},
        {"nothing was there", {}, "Nada foi pra Lixeira", "Nada mudou", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.outcome.title(), QString::fromUtf8(c.title));
        EXPECT_EQ(c.outcome.note(), QString::fromUtf8(c.note));
        EXPECT_EQ(c.outcome.text(), QString::fromUtf8(c.text));
        // "everything" in the map must be true exactly when the note is empty, so a run with
        // something to explain never counts as complete.
        EXPECT_EQ(c.outcome.toMap().value("everything").toBool(), QByteArray(c.note).isEmpty());
    }
}

// Two runs told as one: counts add up, the first stop stands.
TEST(RunOutcome, RunsAddUp)
{
    RunOutcome junk{2, 500, 1, "“a” ficou.", RunOutcome::Stop::None, {}};
    // This run brings the first real stop, since None gives way to it. The two texts join with one
    // space.
    junk += RunOutcome{1, 300, 1, "“b” ficou.", RunOutcome::Stop::Cancelled, "você cancelou a senha de admin"};
    // A later stop and its reason "outro" are dropped, but the count still adds: 0 + 0 + 1 removed
    // by a tool.
    junk += RunOutcome{0, 0, 0, {}, RunOutcome::Stop::StepFailed, "outro", 1};
    EXPECT_EQ(junk, (RunOutcome{3, 800, 2, "“a” ficou. “b” ficou.", RunOutcome::Stop::Cancelled,
                                "você cancelou a senha de admin", 1}));

    // One reason for what stayed only while every part shares it.
    RunOutcome shared{1, 10, 1, "“a” ficou.", RunOutcome::Stop::None, {}, 0, {}, "estava em uso"};
    // Nothing stayed in this run, so its empty reason must not clear the shared one.
    shared += RunOutcome{1, 10, 0, {}, RunOutcome::Stop::None, {}};
    shared += RunOutcome{0, 0, 1, "“b” ficou.", RunOutcome::Stop::None, {}, 0, {}, "estava em uso"};
    EXPECT_EQ(shared.stayedWhy, "estava em uso");
    // A second, different reason empties stayedWhy, as neither would be true of all that stayed.
    shared += RunOutcome{0, 0, 1, "“c” ficou.", RunOutcome::Stop::None, {}, 0, {}, "já não existia"};
    EXPECT_EQ(shared.stayedWhy, "");
}
