#include "DesktopEntry.h"
#include "NativePath.h"

#include <gtest/gtest.h>

// Texts print as UTF-8 when a case fails.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << text.toStdString();
}

// Every reader of an entry's values decodes the desktop entry escapes the
// same way: the value alone, the group as a whole and the value's bytes.
TEST(DesktopEntry, EveryReaderDecodesTheEscapesOnce)
{
    const struct {
        QByteArray written;
        QByteArray decoded;
    } cases[] = {
        {"Nuvem\\nSegunda Linha\\tTabulada", "Nuvem\nSegunda Linha\tTabulada"},
        {"Quadro\\sAzul", "Quadro Azul"},
        {"volta\\rlinha", "volta\rlinha"},
        // An escaped backslash is one, and the letter after it stays a letter.
        {"a\\\\sb", "a\\sb"},
        {"a\\\\\\\\b", "a\\\\b"},
        // Any other backslash stays for the Exec quoting to read.
        {"\\q \\\" \\$", "\\q \\\" \\$"},
        {"fim\\", "fim\\"},
        {"Ação\\s✓", "Ação ✓"},
        // Bytes that are not text pass as they are.
        {"\xff\\s\xfe", "\xff \xfe"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written.constData());
        const QByteArray file = "[Other]\nName=x\n[Desktop Entry]\nName = " + c.written + "\nName=segundo\n";
        const QString text = QString::fromUtf8(c.decoded);
        EXPECT_EQ(DesktopEntry::value(file, "Name"), text);
        EXPECT_EQ(DesktopEntry::entry(file).value(QStringLiteral("Name")), text);
        EXPECT_EQ(DesktopEntry::valueKey(file, "Name"), NativePath::key(c.decoded));
        if (QString::fromUtf8(c.written).toUtf8() == c.written) {
            EXPECT_EQ(DesktopEntry::unescape(QString::fromUtf8(c.written)), text);
        }
    }
}

// The escapes come before the Exec quoting, as the desktop entry rules
// order them: a decoded blank parts words, a decoded backslash is then read
// by the quoting.
TEST(DesktopEntry, TheProgramIsReadAfterTheEscapes)
{
    const struct {
        QByteArray exec;
        QString program;
    } cases[] = {
        {"/opt/meu\\sapp/run", "/opt/meu"},
        {"\"/opt/meu\\sapp/run\" %U", "/opt/meu app/run"},
        {"\"/opt/a\\\\\\\\b\"", "/opt/a\\b"},
    };
    for (const auto &c : cases) {
        const QByteArray file = "[Desktop Entry]\nExec=" + c.exec + "\n";
        EXPECT_EQ(DesktopEntry::program(DesktopEntry::value(file, "Exec")), c.program) << c.exec.constData();
        EXPECT_EQ(DesktopEntry::program(DesktopEntry::valueKey(file, "Exec")), c.program) << c.exec.constData();
    }
}
