#ifndef KVN_LOADING_OPTIONS_H
#define KVN_LOADING_OPTIONS_H

// The import options record: which file is read, by which reader, into which
// drawing, what follows the import, and every reader setting. It is kept as
// a JSON file (".kvnImpOpts") beside the drawing an import made, and per
// source suffix as the saved defaults, so that an import can be repeated with
// the same choices.
#include "OdDbDatabase.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The reader that imports a file.
enum class ImporterHelperType : quint16
{
  None = 0,
  Assimp = 1,           // general 3D formats
  SketchUp = 2,         // "skp"
  LegacyNative = 3,     // the legacy native format
  Drawing = 4,          // "dwg", "dxf"
  Dwf = 5,              // "dwf"
  DrawingTemplate = 6,  // "dwt"
  Package = 7,          // render packages "blo", "bpf"
  FbxAlembic = 8,       // "fbx", "abc"
  Ptf = 9,              // "ptf"
  RevitExchange = 10    // "revex"
};

enum class ImporterFileType : quint16
{
  Generic = 0,
  Ifc = 1  // "ifc", "ifczip"
};

// Options files larger than this are refused as unreadable.
constexpr qint64 kvnLoadingOptionsFileLimit = 1024 * 1024;

struct LoadingOptions
{
  QString sourceFilename;
  // Destination folder, "/", file name ending in ".dwg" (".dwt" for a template).
  QString destinationFilename;
  // Multi-file import: the files, and the destination name chosen for each.
  QStringList sourceFilenames;
  QMap<QString, QString> destinationFilenames;
  // MD5 of the source's content, 32 lower-case hexadecimal digits.
  QString md5;
  bool loadInCurrentFile = false;
  bool placeAfterImport = false;
  bool multiInsert = false;
  ImporterHelperType importerHelperType = ImporterHelperType::None;
  ImporterFileType importerFileType = ImporterFileType::Generic;
  bool enableSmoothNormalsAngle = false;
  double smoothNormalsAngle = 0.0;  // degrees
  bool enableEdgeVisibilityAngle = false;
  double edgeVisibilityAngle = 0.0;  // degrees
  bool forceGenNormals = false;
  bool genNormals = false;
  bool joinIdenticalVertices = false;
  bool triangulate = false;
  bool flipUVs = false;
  bool preTransformVertices = false;
  bool optimizeMeshes = false;
  bool validateDataStructure = false;
  bool fixInfacingNormals = false;
  bool findDegenerates = false;
  float findDegeneratesTolerance = 0.0f;
  bool findInvalidData = false;
  bool genUVCoords = false;
  bool findInstances = false;
  bool globalScale = false;
  float globalScaleFactor = 0.0f;
  bool importScenes = false;
  bool importGeometries = false;
  bool importMaterials = false;
  bool useMaterialAliases = false;
  bool useHeuristicMaterialMatch = false;
  bool useExistingMaterialsIfAny = false;
  bool preserveImportedMapsAndColors = false;
  bool skipIfcSpaceRepresentation = false;
  // 0: not moved; k in 1..15: pivot k-1 of the model's extents moved to the
  // origin; -k: choice k kept while moving is off.
  qint32 moveToOrigin = 0;
  bool doFaceOrdering = false;
  bool createBackFaces = false;
  bool openAfterImport = false;
  bool importedFileInBlock = false;
  bool enableImportedFileInBlock = false;
  // Length ratio between the source unit and targetUnits.
  double unitScale = 1.0;
  // The drawing current when the import started.
  OdDbDatabasePtr currentDatabase;
  qint32 targetUnits = OdDb::kUnitsMeters;
  QString importTemplateFile;

  // Fills the keyed fields from an options file; the kept names stay. False,
  // with nothing changed, for a missing, unreadable, empty or oversized file.
  // Content that is not a JSON object reads as an empty object.
  bool readJson(const QString& path, bool keepSourceFilename, bool keepDestinationFilename);
  // The keyed fields as an indented JSON document, replacing the file only
  // when complete.
  bool writeJson(const QString& path) const;

  // The same fields under the names the readers use.
  double& unitFactor() { return unitScale; }
  const double& unitFactor() const { return unitScale; }
  qint32& drawingUnits() { return targetUnits; }
  const qint32& drawingUnits() const { return targetUnits; }
  QStringList& sourceFiles() { return sourceFilenames; }
  const QStringList& sourceFiles() const { return sourceFilenames; }
  QMap<QString, QString>& fileNames() { return destinationFilenames; }
  const QMap<QString, QString>& fileNames() const { return destinationFilenames; }
};

// The key of a flag in an options file; empty for a field the file does not keep.
QString loadingOptionKey(bool LoadingOptions::*field);

// The built-in options of a fresh import of a lower-case suffix: those of the
// import commands and of the converter program.
void applyBuiltInImportDefaults(LoadingOptions& options, const QString& suffix);

#endif
