#ifndef KVN_PROJECT_FOLDERS_H
#define KVN_PROJECT_FOLDERS_H

// The folder layout of projects and the folders outside them. Content kinds:
// 0 root, 1 Models, 2 Objects, 3 Images, 4 Textures, 5 IES, 6 Environments,
// 7 Materials, 8 MDL, 9 IFC, 10 Templates, 11 RenderScenes (in the working
// folder; 3-8 and 11 take a per-drawing sub-folder), 12 the shared content
// folder, 13 the user's projects folder, 14 the user's project templates folder.
#include <QString>
#include <QStringList>

namespace kvnProjectFolders
{
// The folder of kinds 0-11 relative to the working folder ("" for the root);
// empty for other kinds.
QString kindFolder(int kind);
bool takesSubFolder(int kind);
// A single path segment: not empty, ".", "..", absolute or with a separator.
bool isPlainSegment(const QString& name);
// The fixed sub-folders of every working folder, in the order they are made.
const QStringList& fixedFolderNames();

// The setting that names the shared content folder (kind 12), and its default.
QString sharedContentSetting();
QString sharedContentFolder();
// The content library root: the setting "Tavisto/Contents", path variables
// expanded, absolute.
QString contentLibraryRoot();
// The user templates folder: "project_manager/vars/templatesFolder", default
// the application documents folder and "/Templates".
QString templatesFolder();
// The library folder of a kind below the given root (kind 10: the user
// templates folder; 0, 9, 11-14 and invalid kinds: the root).
QString contentLibraryPathForKind(const QString& root, int kind);
// Kinds 12-14, absolute; empty for other kinds or when no place is known.
QString folderOutsideProjects(int kind);

// The application folders: configuration and documents folders with
// "Projects" and "Project Templates", seeded from the seed folder's "AppData"
// and "Documents" without replacing a file that exists.
void prepareUserFolders(const QString& seedFolder);
// The program folder's "resources/InitRes".
QString seedFolder();
// Copies the folder tree; with keepExisting a file already there stays.
// Links in the source are not followed.
void copyFolder(const QString& source, const QString& destination, bool keepExisting);
} // namespace kvnProjectFolders

#endif
