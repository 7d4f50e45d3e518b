/*
 * Checks how a file row turns its data into display text and fading. Folder labels, the trailing
 * phrase and the opacity are each computed from arguments alone, so the cases share no state and
 * can run in any order.
 */
#include "FileRowText.h"

#include <gtest/gtest.h>

namespace {

TEST(FileRowText, FolderWritesOnlyAWholeLeadingHomeAsTilde)
{
    struct Case
    {
        const char *path;
        const char *home;
        const char *folder;
    };
    // The home must match whole path components from the start: /home/joe/x keeps its folder
    // although it begins with the characters /home/jo. A home ending in a slash still matches, and
    // an empty one shortens nothing.
    const Case cases[] = {
        {"/home/jo/video.mov", "/home/jo", "~"},
        {"/home/jo/Filmes/2024/video.mov", "/home/jo", "~/Filmes/2024"},
        {"/home/joe/x", "/home/jo", "/home/joe"},
        {"/home/joe/sub/x", "/home/jo", "/home/joe/sub"},
        {"/srv/home/jo/x", "/home/jo", "/srv/home/jo"},
        {"/home/jo/a/home/jo/b", "/home/jo", "~/a/home/jo"},
        {"/home/jo/Docs/x", "/home/jo/", "~/Docs"},
        {"/video.mov", "/home/jo", "/"},
        {"/dados/x", "", "/dados"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileRowText::folder(QString::fromUtf8(c.path), QString::fromUtf8(c.home)),
                  QString::fromUtf8(c.folder))
            << c.path << " in " << c.home;
}

TEST(FileRowText, TrailingWordOfALargeFile)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    EXPECT_EQ(FileRowText::opened(std::nullopt, now), QStringLiteral("nunca aberto"));
    EXPECT_EQ(FileRowText::opened(now.addDays(-3), now), QStringLiteral("aberto há 3 dias"));
}

TEST(FileRowText, OnlyAnUnmarkedSizelessRowThatDoesNotStayIsFaded)
{
    struct Case
    {
        bool marked;
        bool hasSize;
        const char *trailing;
        double opacity;
    };
    // The trailing word is compared exactly, case included: "fica" keeps full opacity while "Fica"
    // fades to 0.9.
    const Case cases[] = {
        {false, false, "", 0.9},          {true, false, "", 1.0},
        {false, false, "fica", 1.0},      {false, true, "nunca aberto", 1.0},
        {false, false, "nunca aberto", 0.9}, {false, false, "Fica", 0.9},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileRowText::opacity(c.marked, c.hasSize, QString::fromUtf8(c.trailing)), c.opacity)
            << c.marked << c.hasSize << c.trailing;
}

} // namespace
