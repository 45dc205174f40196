#ifndef KVN_REIMPORT_H
#define KVN_REIMPORT_H

// Imported drawings rebuilt from their sources: one drawing on request, or
// every drawing of the project's IFC, Models and Objects folders whose source
// changed since its import (its digest differs from the recorded one), chosen
// in a dialog with one tick per file.
#include "ConfigurablePropBase.h"
#include "kvnLoadingOptions.h"

#include "OdDbDatabase.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>

class OdEdCommandContext;
class OdEdUserIO;

// A changed source found by the scan.
struct UpdatedImport
{
  LoadingOptions options;
  QString label;        // the project folder's label
  QString optionsFile;  // the options file beside the drawing
};

// The changed sources by folder label, in label order.
typedef QMap<QString, QList<UpdatedImport>> UpdatedImportGroups;

struct ReimportRow
{
  QString folder;
  QString filename;
  bool doImport = true;
  QString optionsFile;
};

// One grid of the dialog: its rows and the source that shows them and takes the ticks back.
struct ReimportSelector
{
  std::shared_ptr<QList<ReimportRow>> rows;
  ConfigurablePropBasePtr source;
};

enum ReimportDialogAnswer
{
  ReimportAccepted = 0,
  ReimportNotAccepted = 1,
  ReimportNoDialog = 2
};

// (folder, label) in scan order.
typedef QList<QPair<QString, QString>> ReimportFolders;

// The IFC, Models and Objects folders of the current project (empty paths without a project manager).
ReimportFolders projectReimportFolders();

bool reimportImportedDrawing(const QString& path, OdDbDatabasePtr& current, OdEdUserIO* io,
                             OdEdCommandContext* context);

// Lists the changed sources of the folders; false when a folder is missing.
bool scanUpdatedImports(const ReimportFolders& folders, OdEdUserIO* io, UpdatedImportGroups& groups);
// The scan, the dialog, then the ticked rows re-imported without their
// options dialog; false for a missing folder or at the first failing row.
bool reimportUpdatedFiles(const ReimportFolders& folders, OdDbDatabasePtr& current, OdEdUserIO* io,
                          OdEdCommandContext* context);

ReimportSelector makeReimportSelector();
int showReimportSelectorDialog(const QList<ReimportSelector>& selectors, OdEdUserIO* io);

// Stands in for the dialog (tests, benchmarks); none restores it.
typedef std::function<int(const QList<ReimportSelector>&, OdEdUserIO*)> ReimportDialogRunner;
void setReimportDialogRunner(ReimportDialogRunner runner);

#endif
