#ifndef KVN_GENERATION_TOOL_SETTINGS_H
#define KVN_GENERATION_TOOL_SETTINGS_H

// The settings of the xBlock generation tool and the file that keeps them
// per drawing: "<drawing identity>_XBlockTool.info" in the project's
// Templates folder. The file is a Qt data stream (big-endian, no header) of
// the fields in this order, every byte 0x0A stored as 0x0D 0x0A:
//
//   name, creator id, collection id, export path        strings (ids as "{...}")
//   generate-from, existing model, camera               5 strings each
//   reduction                                           5 records of 14 fields
//   image size, star images                             5 int32 each
//   thumbnail path, thumbnail view                      strings
//   animations   int32 n, n x (int32 representation, int32 m, m x (scene, animation))
//
// A reader takes each field only when it reads whole; what the file does
// not hold whole keeps its default. Writing goes through a temporary file
// that replaces the old one when complete.
#include "MeshReductionParams.h"

#include "OdDbDatabase.h"
#include "OdGUID.h"
#include "OdString.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

class QDataStream;

struct GenerationToolSettings
{
  static constexpr int kRepresentations = 5;

  OdDbDatabasePtr source;
  OdString name = OD_T("New XBlock");
  OdGUID creatorId;
  OdGUID collectionId;
  OdString exportPath;
  OdString thumbnailPath;
  OdString thumbnailView;
  OdString generateFrom[kRepresentations];
  OdString existingModel[kRepresentations];
  OdString camera[kRepresentations];
  MeshReductionParams reduction[kRepresentations];
  int imageSize[kRepresentations] = {512, 512, 1024, 1024, 1024};
  // Sign: the star image switch (negative off); magnitude: images per side view.
  int starImages[kRepresentations] = {-8, -8, -8, -8, -8};
  QMap<int, QMap<QString, QString>> animations;

  GenerationToolSettings();
  void reset() { *this = GenerationToolSettings(); }

  // The one record of the program.
  static GenerationToolSettings& instance();
};

// The generate-from choices, translated.
namespace kvnGenerateFrom {
QString loadedModel();
QString viewHiddenLines();
QString renderedImages();
QString reducedModel();
QString existingModel();
}

// Fills the record from the bytes (the file's content); false when not
// every field was read whole (those keep what they had).
bool readToolSettings(const QByteArray& bytes, GenerationToolSettings& settings);
QByteArray writeToolSettings(const GenerationToolSettings& settings);
// The file's reading and writing; a file that cannot be opened changes nothing.
bool loadToolSettings(const QString& path, GenerationToolSettings& settings);
bool saveToolSettings(const QString& path, const GenerationToolSettings& settings);
inline bool loadToolSettings(const QString& path) { return loadToolSettings(path, GenerationToolSettings::instance()); }
inline bool saveToolSettings(const QString& path) { return saveToolSettings(path, GenerationToolSettings::instance()); }

// One reduction record in the file's encoding.
void writeReductionRecord(QDataStream& stream, const MeshReductionParams& params);
bool readReductionRecord(QDataStream& stream, MeshReductionParams& params);

// The settings path of a drawing; empty without a project manager.
QString toolSettingsPath(OdDbDatabase* pDb);

// The four entries of a rendered-images camera text (top, side 2, side 1,
// bottom): split at "," with empty parts dropped, filled up with "None".
QStringList cameraEntries(const OdString& camera);
// The camera text with entry k replaced.
OdString setCameraEntry(const OdString& camera, int k, const OdString& value);

// What decides a representation's drawing; equal signatures give the same drawing.
QVariantList representationSignature(const GenerationToolSettings& settings, int i);
bool sameRepresentationSettings(const GenerationToolSettings& settings, int a, int b);

#endif
