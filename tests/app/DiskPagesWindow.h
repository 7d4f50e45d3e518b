#pragma once

#include "AppContext.h"
#include "PageWindow.h"
#include "DuplicatesModel.h"
#include "DiskInfo.h"
#include "Formats.h"
#include "HostileFiles.h"
#include "IconeCache.h"
#include "LargeFilesModel.h"
#include "Locations.h"
#include "StorageModel.h"
#include "Trash.h"
#include "Theme.h"
#include "VarreloPlugins.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// The three disk pages in the real window over a test home; what they move
// lands in that home's Trash.
class DiskPagesWindow : public PageWindow
{
protected:
    ~DiskPagesWindow() override
    {
        app.reset();
    }

    // A file with `bytes` really allocated, made at once.
    QString allocate(const QString &relative, qint64 bytes) const
    {
        const QString path = home.write(relative);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        EXPECT_EQ(::posix_fallocate(fd, 0, bytes), 0);
        ::close(fd);
        return path;
    }

    // A file of `bytes` copies of `fill`, aged `days`.
    QString copy(const QString &relative, char fill, qint64 bytes, int days) const
    {
        const QString path = home.write(relative);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, fill));
        f.close();
        const QDateTime when = QDateTime::currentDateTime().addDays(-days);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(when, QFileDevice::FileModificationTime);
        f.setFileTime(when, QFileDevice::FileBirthTime);
        return path;
    }

    // Confirms the folder chooser and waits for it to be gone: while its
    // exit runs, the modal popup still takes the clicks meant for the page.
    void choose() const
    {
        click(item("chooserPrompt"));
        ASSERT_TRUE(waitUntil([&] { return !item("chooserPrompt") || !item("chooserPrompt")->isVisible(); }));
    }

    // The map of the test home's "Mapa" folder, its block "fica" drawn.
    void openMap()
    {
        open("storage");
        StorageModel *model = app->context()->storage();
        model->scan(home.path() + "/Mapa");
        ASSERT_TRUE(waitUntil([&] { return model->pending().isEmpty() && model->root(); }));
        ASSERT_NE(visibleItem("block-fica"), nullptr);
    }

    // The duplicates of the test home's Pictures and Desktop, their first
    // group's first copy listed.
    void openDuplicates()
    {
        open("duplicates");
        DuplicatesModel *model = app->context()->duplicates();
        model->setRoots({home.path() + "/Pictures", home.path() + "/Desktop"});
        clickAtRest("scan");
        ASSERT_TRUE(waitUntil([&] { return model->scanned() && !model->scanning(); }));
        ASSERT_NE(visibleItem("copy-0-0"), nullptr);
    }

    // What the home's Trash holds, by name.
    static QStringList trashed()
    {
        return QDir(Locations::trashFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                       QDir::Name);
    }

};
