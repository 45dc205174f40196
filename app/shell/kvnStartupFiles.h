#ifndef KVN_STARTUP_FILES_H
#define KVN_STARTUP_FILES_H

// The files and folders the start-up prepares: the first-run folders with the
// copy of the shipped tree, the project file named on the command line, and
// the customisation files handed to the console.
#include <QString>
#include <QStringList>

class IkvnConsole;

// Copies the tree below source into destination; files that exist at the
// destination stay untouched. Nothing happens when source does not exist.
// Links are not followed (the copy stays inside the two folders).
void kvnCopyTreeKeepingExisting(const QString& source, const QString& destination);

// The configuration and documents folders, documents + "/" + projectsFolderName,
// and the shipped tree: programFolder + "/resources/InitRes/AppData" into the
// configuration folder, ".../Documents" into the documents folder.
void kvnCreateFirstRunFolders(const QString& configFolder, const QString& documentsFolder,
                              const QString& programFolder, const QString& projectsFolderName);

// The project file of "/project:": the value when such a file exists, else
// documents + "/Projects/" + value, else documents + "/Project Templates/" +
// value; the value unchanged when none exists.
QString kvnFindStartupProjectFile(const QString& value, const QString& documentsFolder);

// The base key of a customisation file: the name without ".cui", and without
// a trailing "_xx" when xx is a language with a country ("ribbon_it" -> "ribbon").
QString kvnCustomizationKey(const QString& fileName);

// The customisation files to load from a name-sorted listing, in load order:
// a key with one file loads it; a key with several loads key + ".cui" for the
// language "default", else key + "_" + language + ".cui", when the group holds
// that file, and every file of the group otherwise.
QStringList kvnCustomizationFilesToLoad(const QStringList& sortedFileNames, const QString& language);

// "cuiload "<path>"" with embedded quotes doubled, as the console reads them.
QString kvnCuiLoadCommand(const QString& path);

// Queues "cuiload" for the files of configFolder + "/cui" (text, echo on, no
// database, time step 100, flag off) and answers the commands queued. With no
// customisation file at all the built-in default is copied to
// "odq_full_base.cui" for the next run (owner read and write, others read).
QStringList kvnQueueCustomizationFiles(IkvnConsole* console, const QString& configFolder,
                                       const QString& language,
                                       const QString& defaultResource = QStringLiteral(":/DEFAULTCUI.cui"));

#endif
