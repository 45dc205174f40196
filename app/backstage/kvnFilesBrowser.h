#ifndef KVN_FILES_BROWSER_H
#define KVN_FILES_BROWSER_H

// The backstage's file browsers by the kind of file they show.
#include "OdString.h"

#include <QList>
#include <QStringList>

class OdDbDatabase;
class projectFilesExplorer;
class QWidget;

// The console's current drawing; null without one.
OdDbDatabase* kvnCurrentDrawing();
// The descriptions of a filter text ("description|patterns|...||"),
// translated; an empty text is "All files (*.*)".
QStringList kvnFilterDescriptions(const QString& filter);
// The remembered "24.1/recent/filter" when it is one of the descriptions,
// else the first.
QString kvnRememberedFilter(const QStringList& descriptions);
// The sidebar folders of a browser of that filter (only with flag bit 2):
// pictures, light profiles, templates, project archives, block packages or
// drawings, from the project, the content library and the documents folder.
QStringList kvnFilesBrowserFolders(int flags, const QString& filter, bool withTemplates);
// A browser of those folders (createProjectFilesBrowserWidget).
projectFilesExplorer* createFilesBrowser(int flags, const OdString& caption, const OdString& defExt,
                                         const OdString& fileName, const OdString& filter, QWidget* extraWidget,
                                         bool withTemplates);
// Splitter sizes made at least 150 wide by a whole factor.
QList<int> kvnScaledSplitterSizes(const QList<int>& sizes);

#endif
