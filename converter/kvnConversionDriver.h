#ifndef KVN_CONVERSION_DRIVER_H
#define KVN_CONVERSION_DRIVER_H

// The conversion: a new untitled project ("kvn.IProjMan"), the input read
// into the project's "Models/Model.dwg" from its "Templates/import.dwt" by
// the import service ("kvn.IMultiImporter") with the reader of the input's
// suffix, the meshes of model space reduced when asked, and the drawing
// written by the export service ("kvn.kvnIExporter"), which chooses the
// format by the output's suffix, with an optional drawing copy beside it.
//
// The progress lines are debug messages. A failure names its stage, and the
// program ends with the stage's exit code, so that scripts can tell a failed
// conversion from a good one.
#include "kvnConverterCommandLine.h"
#include "kvnLoadingOptions.h"
#include "MeshReductionParams.h"

#include <QString>

class IkvnProjectManager;

// The exit code of each way a conversion ends.
enum class kvnConversionStage
{
  Done = 0,
  Startup = 1,         // the program could not start (platform, modules)
  ProjectService = 2,  // no project service
  ImportService = 3,   // no import service
  Input = 4,           // no input file, no folder for the output, or the output would overwrite it
  Import = 5,          // the import gave no drawing
  Reduction = 6,       // the mesh reduction failed
  ExportService = 7,   // no export service
  Export = 8,          // the exporter did not write the output
  DwgCopy = 9          // the drawing copy was not written
};

struct kvnConversionOutcome
{
  kvnConversionStage stage = kvnConversionStage::Done;
  // The one line for standard error; empty when done.
  QString failure;
  int exitCode() const { return int(stage); }
};

// The reader of an input path by its suffix (after the last "." of the file
// name, lower-cased), with the debug line that names it.
ImporterHelperType kvnConverterImporterType(const QString& inputPath, QString* debugLine = nullptr);

// The import options of a conversion: the import module's defaults for the
// input's suffix, then every field the conversion sets. The paths come from
// the project service (null: left empty).
LoadingOptions kvnConverterLoadingOptions(const QString& inputPath, const ConversionOptions& options,
                                          IkvnProjectManager* projects);

// The reduction the "reduction=" option asks for.
MeshReductionParams kvnConverterReductionParams(const ConversionOptions& options);

// The drawing copy beside the output: the whole output path and ".dwg";
// empty when no copy is written (not asked for, or the input is a drawing).
QString kvnConverterDwgCopyPath(const QString& outputPath, bool saveDwgCopy, ImporterHelperType type);

// Runs one conversion with the services of the running application.
kvnConversionOutcome kvnRunConversion(const QString& inputPath, const QString& outputPath,
                                      const ConversionOptions& options, bool saveDwgCopy);

#endif
