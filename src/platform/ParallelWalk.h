#pragma once

#include "TreeWalk.h"

#include <atomic>
#include <string>
#include <string_view>

// TreeWalk's entries, walked by a few threads at once for the whole-disk
// engines: each folder is listed by one thread with TreeWalk's listing and
// entry rules (no link followed, no other file system entered, no pseudo file
// system listed), and handed back when all it holds is done, so callers can
// build totals bottom-up without recursion.
class ParallelWalk
{
public:
    // One folder being walked. `state` belongs to the visitor.
    struct Dir
    {
        Dir *parent = nullptr;
        std::string path;      // absolute, the file system's bytes
        size_t nameOffset = 0; // where the last component starts in `path`
        dev_t dev = 0;         // the file system this walk stays on
        int depth = 0;         // 0 for a root
        void *state = nullptr;
        bool readable = false; // set once listed

        std::string_view name() const { return std::string_view(path).substr(nameOffset); }

        // Walker bookkeeping.
        int fd = -1;
        std::atomic<int> unopened{0};
        std::atomic<int> remaining{1};
    };

    class Visitor
    {
    public:
        virtual ~Visitor() = default;
        // One entry of a listed folder, on any of the walk's threads. Links
        // and folders of other file systems never reach here. To go into a
        // subfolder, call walk.descend(); nothing else is entered.
        virtual void entry(ParallelWalk &walk, Dir &dir, const char *name, const struct statx &st) = 0;
        // A folder and everything under it is done. Its parent is still
        // alive; `dir` is freed right after.
        virtual void finished(Dir &dir) = 0;
    };

    // How much nicer than their caller the walk's threads run.
    static constexpr int niceIncrement = 10;

    // `mask` is the statx fields the visitor reads; `threads` 0 means one per core.
    ParallelWalk(Visitor &visitor, unsigned mask, int threads = 0);
    ParallelWalk(const ParallelWalk &) = delete;
    ParallelWalk &operator=(const ParallelWalk &) = delete;
    ~ParallelWalk();

    // Queues a root folder; the walk below it stays on its file system. A root
    // on a pseudo file system, or not on `requiredDev` when that is given, is
    // not listed: finished() still comes, with `readable` false.
    void addRoot(const QByteArray &path, void *state, dev_t requiredDev = 0);
    // Queues a subfolder of `dir` (an entry just handed to the visitor).
    void descend(Dir &dir, const char *name, void *state);
    // Runs until every queued folder and all below it are finished, on
    // threads of the walk's own that yield the processors to the rest.
    void run();

private:
    struct Impl;
    Impl *d;
};
