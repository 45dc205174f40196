#ifndef KVN_IMPORT_MODEL_FILE_H
#define KVN_IMPORT_MODEL_FILE_H

// The import routine of the commands of "xImport": a model file of any
// supported kind into a new project drawing (from the import template, or a
// copy of the source drawing) or into the current drawing, with the options
// dialog, the saved defaults per suffix, the options file beside the result
// and the follow-up commands. Re-import mode rebuilds an imported drawing
// from its options file.
#include "kvnImportSteps.h"

#include "OdDbDatabase.h"
#include "OdString.h"

#include <QString>
#include <QStringList>

#include <functional>

class OdEdCommandContext;
class OdEdUserIO;

enum ImportResult
{
  ImportDone = 0,
  ImportCancelled = 294,  // the options dialog was cancelled or asked for another file
  ImportNoDrawing = 418,
  ImportFailed = 436
};

// current: the current drawing; replaced by the drawing the run builds.
// path: the file to import (empty: the file dialog asks). optionsFile: the
// options file of the drawing a re-import rebuilds.
int importModelFile(OdDbDatabasePtr& current, OdEdUserIO* io, const OdString& path, bool skipOptionsDialog,
                    bool reimport, const QString& optionsFile, OdEdCommandContext* context);

// The saved defaults of a lower-case suffix: "<config>/import_settings/defaults_<suffix>_.kvnImpOpts".
QString importDefaultsPath(const QString& suffix);
// Lays the saved defaults over the options, keeping both file names and the digest.
bool loadImportDefaults(const QString& suffix, LoadingOptions& options);
// Writes the defaults of the suffix; an existing file only when overwrite is set.
bool saveImportDefaults(const QString& suffix, const LoadingOptions& options, bool overwrite);

// A re-import trusts an options file only for the drawing beside which it
// lies, and never for an import into a current drawing; false with its line.
bool checkReimportRecord(OdEdUserIO* io, const LoadingOptions& options, const QString& optionsFile);

// MD5 of the file's content, 32 lower-case hexadecimal digits, read in large
// chunks; a file that cannot be opened gives the digest of nothing.
QString md5OfFile(const QString& path);
// "<folder>/<complete base name>" of an existing file; empty when it does not exist.
QString pathWithoutSuffix(const QString& path);
// The legacy reader lists the suffix (compared exactly).
bool zurUzezuvedAcceptsSuffix(IkvnImporter* legacy, const QString& suffix);

// The importer type of a lower-case suffix by the rules in their order;
// false for a suffix of no known kind.
bool importerTypeForSuffix(const kvnImporterServices& services, const QString& suffix, ImporterHelperType& type);
// At most one follow-up, and none while importing into the current drawing.
void makeFollowUpsConsistent(LoadingOptions& options);

// The drawing's active viewport looking at model space: 3D "Realistic" from
// (-1,-1,1), or 2D "2dWireframe" from above; zoomed to the extents.
void setupImportedView(OdDbDatabase* pDb, bool view3d);
// The first visual style not for internal use with exactly that name; the fallback otherwise.
OdDbObjectId findVisualStyleByName(OdDbDatabase* pDb, const QString& name, const OdDbObjectId& fallback);

// The file dialog's name filters, in order.
QStringList importFileFilters();
// The settings key of the folder the file dialog opened last.
QString importLastFolderKey();

#endif
