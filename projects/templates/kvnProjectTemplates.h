#ifndef KVN_PROJECT_TEMPLATES_H
#define KVN_PROJECT_TEMPLATES_H

// The five template files every project carries in its "/Templates" folder:
// built into the module as resources (":/templates/<name>"), copied into the
// user templates folder when missing there (never over a user's own file),
// and from there into each project. The project's "default.dwt" is what a
// drawing brought into the project is reconciled with.
#include "OdDbDatabase.h"

#include <QString>
#include <QStringList>

class ProjectFilesManager;

namespace kvnProjectTemplates
{
// "default.dwt", "import.dwt", "empty.dwt", "uvChecker.png", "acadiso.lin", in this order.
QStringList fileNames();
// Setting "project_manager/vars/templatesFolder", by default the application
// documents folder followed by "/Templates"; path variables expanded.
QString userTemplatesFolder();
// Completes the user templates folder and imports its five files into the
// project's "/Templates" (a file the project already holds, as one unpacked
// from its archive, stays).
void prepareTemplates(ProjectFilesManager* files);

// A drawing read for a remapping, its fields evaluated; null with the reason
// (naming the file) when it cannot be read.
OdDbDatabasePtr readWithFields(const QString& path, QString* error);

// Reconciles the drawing with the template (both absolute paths) through the
// remapping dialog; false with the reason when either cannot be read, and
// then nothing changes.
bool applyTemplate(const QString& templatePath, const QString& drawingPath, bool tryToAutoMatch, QString* error);

// How many records an alignment of the target table with the reference would
// erase and add (names compared as the tables compare them); with dryRun
// nothing changes. kind: the remapping's container kind (0-4).
int alignSymbolTable(const OdDbObjectId& reference, const OdDbObjectId& target, int kind, bool dryRun);

// Whether the drawing's layers, text styles, linetypes, UCSs and dimension
// styles have the template's names; neither file is changed. False with the
// reason when either cannot be read.
bool drawingMatchesTemplate(const QString& templatePath, const QString& drawingPath, QString* error);
} // namespace kvnProjectTemplates

#endif
