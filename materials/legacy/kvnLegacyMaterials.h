#ifndef KVN_LEGACY_MATERIALS_H
#define KVN_LEGACY_MATERIALS_H

// Materials of the older library: XML files of layers, each named by a
// definition ("Water", "Gold Polished") with typed parameters whose values
// may be nested shaders. They are read into the base layer of an extended
// record on a drawing material, and a library material is converted once
// into a ".jsinfo" file beside its ".xml".
//
//   OdDbObjectId id;
//   kvnLegacyMaterials::createMaterialFromXML(pDb, "/lib/Materials/Oak.xml", id, false, {});
#include "IkvnPhysicsMaterialsModule.h"
#include "kvnMaterialSurfaceLayer.h"

#include "OdDbDatabase.h"

#include <QByteArray>
#include <QDomElement>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace kvnLegacyMaterials
{
using Value = kvnMaterialSurfaceLayer::PerPixelValue;

// Larger files are refused before they are parsed.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
// Elements nested deeper are refused before parsing; shaders nested deeper
// than kMaxShaderNesting inside one parameter are left at their defaults.
constexpr int kMaxElementDepth = 256;
constexpr int kMaxShaderNesting = 32;
// A missing texture is searched for below the file's folder among at most
// this many entries.
constexpr int kMaxTextureSearchEntries = 20000;
// The clear-coat template the shader types know.
extern const char* const kClearCoatTag;

// Parameter name to value element of a parameter list: "paramCount", then
// triples of name, type and value; the count is bounded by the children there are.
QMap<QString, QDomElement> parseInterfaceXml(const QDomElement& list);
// The legacy files' test for a number: "E" is not an exponent here.
bool isNumericText(const QString& text);
// One value element: a colour or vector, a pair, a texture, a nested list
// that sets the texture's image, scale and offset, or a number or image name.
void convertParamValue(const QString& name, const QDomElement& element, Value& value, int nesting = 0);
// A parameter's value, picked from its nested list when it has one; false
// when the list held none of the known names (its first entry is taken).
bool parseParamXml(const QString& name, const QDomElement& element, Value& value, QString& nameOut,
                   int nesting = 0);

// The kind and template a definition name gives, with the presets they write.
struct Kind
{
  int shaderType = 0;
  QString shaderTags;
};
Kind kindOfDefinition(const QString& definition, QJsonObject* presets = nullptr);

// The base layer (from layer) and the description of a legacy document; bytes
// that do not parse read as an empty document. resolve (may be empty) finds
// each texture before it is used.
struct Conversion
{
  QJsonObject layer;
  QString description;
};
Conversion convertDocument(const QByteArray& bytes, const QJsonObject& layer,
                           const std::function<void(Value&)>& resolve);

// Finds a texture value's file beside the legacy file (folder), in its
// "SessionImages_maps" and below it; a file outside the project is copied into
// the drawing's Textures folder and named relative to the drawing's folder.
void resolveLegacyTexture(const QString& folder, OdDbDatabase* pDb, Value& value);

// The file's bytes; throws std::runtime_error "Unable to open file" when it
// cannot be read, and refuses a file above the limits the same way.
QByteArray readLegacyFile(const QString& path);
// Fills the drawing material id from the legacy file (read as readLegacyFile).
void fillMaterialFromXML(OdDbDatabase* pDb, const QString& path, const OdDbObjectId& id);
// A new drawing material for the file, named by its object reference.
OdDbObjectId newLegacyMaterial(OdDbDatabase* pDb, const QString& path);
// Handed to the physics render service when it is registered; else a new
// drawing material in id, filled from the file. Nothing is made for a file
// that cannot be read.
void createMaterialFromXML(OdDbDatabase* pDb, const QString& path, OdDbObjectId& id, bool updateSameName,
                           const QMap<QString, QString>& options);

// Takes a drawing material made for a conversion out of its dictionary and the drawing.
void removeConvertedMaterial(const OdDbObjectId& id);

// Converts the library material at path (relative paths are taken below the
// library's "/Materials/") into its ".jsinfo" when it has an ".xml" and no
// ".jsinfo" yet; the ".xml" is kept. id, when given, receives the drawing
// material that holds the conversion; without it that material is removed.
bool convertOldLibraryMaterial(const QString& path, OdDbDatabase* pDb, OdDbObjectId* id,
                               IkvnPhysicsMaterialsModule* service);
} // namespace kvnLegacyMaterials

// The asynchronous legacy import: the drawing material is made at once, the
// conversion runs as a job on this object's thread (the GUI thread), where
// drawings are changed. Requests for a path already pending join it and get
// its result; requests still pending when the queue goes get the null id.
class kvnLegacyImportQueue : public QObject
{
  Q_OBJECT

public:
  explicit kvnLegacyImportQueue(QObject* parent = nullptr);
  ~kvnLegacyImportQueue() override;

  std::future<OdDbObjectId> request(OdDbDatabase* pDb, const QString& path, bool updateSameName,
                                    const QMap<QString, QString>& options);
  int pendingCount() const;

private:
  struct Pending;
  // The job of one pending import.
  void legacyImportWorker(const std::shared_ptr<Pending>& pending);
  void finish(const std::shared_ptr<Pending>& pending, const OdDbObjectId& id);

  mutable std::mutex m_mutex;
  std::vector<std::shared_ptr<Pending>> m_pending;
};

#endif
