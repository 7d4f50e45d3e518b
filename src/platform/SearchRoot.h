#pragma once

#include "FileIdentity.h"

#include <QByteArray>

#include <optional>
#include <utility>

// A folder a finder searched, as the search found it. The last look before a
// move holds the folder to what it was then: a folder swapped since for a
// link, or for another folder, is no longer the place the user reviewed.
struct SearchRoot {
    QByteArray path; // the file system's bytes
    // The folder the path led to at the search; nullopt when it was not
    // taken, and the path is then followed as it leads now.
    std::optional<FileIdentity> identity;
    // The path itself was a link at the search, followed to that folder.
    bool linked = false;
    // The home a finder's folder lies in, when it searched it as
    // TreeWalk::openSearched opens it: the last look then reaches it the
    // same way, never through a link below the home. Empty for a folder
    // followed as its path leads.
    QByteArray home = {};

    SearchRoot() = default;
    // A root without its identity, followed as it leads now.
    SearchRoot(QByteArray rootPath) : path(std::move(rootPath)) {}

    // The folder at `path` as it is now, for a finder about to search it. A
    // path that leads to no folder keeps no identity.
    [[nodiscard]] static SearchRoot stamp(const QByteArray &path);
    // The same for a folder a finder searches as TreeWalk::openSearched
    // opens it from `home`: one with a link on the way keeps no identity.
    [[nodiscard]] static SearchRoot stampSearched(const QByteArray &home, const QByteArray &path);

    friend bool operator==(const SearchRoot &, const SearchRoot &) = default;
};
