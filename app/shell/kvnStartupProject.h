#ifndef KVN_STARTUP_PROJECT_H
#define KVN_STARTUP_PROJECT_H

// The start-up project of a run: a new project made on first use.
#include <QString>

class OdDbHostAppServices;

// "/project:" with a bare file name ending ".kvnPrj" (no folder part) names a
// project of the user's projects folder; when there is none of that name, the
// start-up makes it there.
bool kvnIsBareProjectName(const QString& value);
// documentsFolder + "/Projects/" + name.
QString kvnUserProjectFile(const QString& documentsFolder, const QString& name);

// Writes a new project file: a project archive holding one empty drawing in
// metres, "Models/model.dwg". An existing file is never replaced. False with a
// message when the drawing or the archive cannot be written.
bool kvnWriteNewProjectFile(const QString& projectFile, OdDbHostAppServices* services, QString* error);

// The user's project templates ("Project Templates" of the documents folder)
// hold at least one project: when none is there, "Empty.kvnPrj" is written
// as a new project, so that a new project can be made from the start. True
// when a template is there afterwards; a message otherwise.
bool kvnEnsureProjectTemplate(const QString& documentsFolder, OdDbHostAppServices* services, QString* error);

#endif
