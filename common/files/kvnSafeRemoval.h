#ifndef KVN_SAFE_REMOVAL_H
#define KVN_SAFE_REMOVAL_H

// The one way the program removes files and folders. A path is taken only
// when it is absolute: an empty path would be the current folder and a
// relative one lies wherever the process happens to run. The root, the
// user's home and every folder above it are never removed, nor (as a tree)
// the current folder or a folder above it. A refused path is left as it is,
// said on standard error, and the call gives false with the reason.
#include <QString>

// Why the path may not be removed; empty when it may. tree: the removal
// takes everything below the path.
QString kvnRemovalRefusal(const QString& path, bool tree);

// Removes a file or a link (a link's target stays); false when it is there
// afterwards or the path is refused. A path that names nothing is removed.
bool kvnRemoveFile(const QString& path, QString* error = nullptr);

// Removes a folder with everything below it; links below are removed, never
// followed, and a link given as the path is removed as a link. A path that
// names nothing is removed.
bool kvnRemoveFolderTree(const QString& path, QString* error = nullptr);

// Removes an empty folder.
bool kvnRemoveEmptyFolder(const QString& path, QString* error = nullptr);

// A fresh folder "<parent>/<prefix><32 hex digits>" with mode 0700, made by
// this call (never one that was there) and checked as this user's own; the
// parent must exist. Empty, with the reason in error, when none can be made.
QString kvnMakePrivateFolder(const QString& parent, const QString& prefix, QString* error = nullptr);

// The folder a path stands for: when it is a link of this user's own to a
// folder of this user's own (a folder moved to another disk), that folder's
// canonical path; else the path as it is.
QString kvnOwnFolderBehindLink(const QString& path);

#endif
