#ifndef KVN_FUZZ_SUPPORT_H
#define KVN_FUZZ_SUPPORT_H

// What the fuzz bodies share: the platform started once per process, a
// private folder for the files a body writes, the framing of a drawing and
// the sample drawing the seed corpus and some bodies start from.
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class OdDbBlockTableRecord;
class OdDbEntity;

// Starts Qt (offscreen), the run time, the database, the graphics system and
// the tables module on the first call; the host services every time.
OdDbHostAppServices* kvnFuzzPlatform();
// The application the bodies register services with: the running one, or
// a test application of the fuzz program's own (offscreen), then the platform.
void kvnFuzzApplication();

// Registers each of the classes that is not registered yet, in their order.
template <class... Classes>
void kvnFuzzRegisterClasses()
{
  const auto registerOne = [](auto* none) {
    using Class = std::remove_pointer_t<decltype(none)>;
    if (!Class::desc())
      Class::rxInit();
  };
  (registerOne(static_cast<Classes*>(nullptr)), ...);
}

// What a target of records of the classes starts with: the platform, then
// the classes; for its seeds also a new drawing with the format stamp.
template <class... Classes>
struct kvnFuzzSetUp
{
  static void start()
  {
    kvnFuzzPlatform();
    kvnFuzzRegisterClasses<Classes...>();
  }
  static OdDbDatabasePtr stampedDrawing();
};

// Writes bytes to name in the process's own temporary folder; the path.
QString kvnFuzzWrite(const QString& name, const QByteArray& bytes);
// The path of name in that folder.
QString kvnFuzzPath(const QString& name);
// Removes the folders "kvnFuzz-<pid>-*" in base whose process has ended: a
// run that ends without its exit handlers cannot remove its own.
void kvnFuzzRemoveEndedRunFolders(const QString& base);

// Each block of the drawing (visitBlock, when given), then each of its
// entities with the block; an OdError out of visit is that entity's
// refusal and the walk goes on.
void kvnFuzzForEachEntity(OdDbDatabase* pDb, const std::function<void(OdDbBlockTableRecord*, OdDbEntity*)>& visit,
                          const std::function<void(OdDbBlockTableRecord*)>& visitBlock = nullptr);

// The password every protected drawing of the corpus has.
inline const wchar_t* kvnFuzzPassword() { return L"Fuzz"; }

// The input with its length field, end marker and checksum made right, so
// that a mutation reaches the object readers instead of the checksum test.
QByteArray kvnFuzzFramedDrawing(const uint8_t* data, size_t size);

// The seeds of the own-curve records: file name and bytes.
std::vector<std::pair<QString, QByteArray>> kvnFuzzOwnCurvesSeeds();
// The help entities' classes, registered once; one sample of each class
// (bare help curve, line, ray, segment, arc, circle, help entity, point,
// composite) and the seeds of their records.
void kvnFuzzRegisterHelpEntities();
// The wipeout entity class (and the platform's wipeout module), and three
// wipeouts in model space: closed, open and without a platform wipeout.
void kvnFuzzRegisterWipeouts();
void kvnFuzzAddWipeouts(OdDbDatabase* pDb);
std::vector<OdDbEntityPtr> kvnFuzzHelpEntitySamples();
std::vector<std::pair<QString, QByteArray>> kvnFuzzHelpEntitiesSeeds();
// The seeds of the filed mesh cache.
std::vector<std::pair<QString, QByteArray>> kvnFuzzMeshCacheSeeds();
// The seeds of the cone's record.
std::vector<std::pair<QString, QByteArray>> kvnFuzzConeSeeds();
// The seeds of the six other primitive solids' records.
std::vector<std::pair<QString, QByteArray>> kvnFuzzPrimitiveSolidsSeeds();
// The seeds of the extrusion's, the revolution's and the sweep's records.
std::vector<std::pair<QString, QByteArray>> kvnFuzzProfileSolidsSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzFenceSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzStarImageSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzPointCloudSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzGenerationSettingsSeeds();
// The settings file with the edit commands' options, and an empty one.
std::vector<std::pair<QString, QByteArray>> kvnFuzzEditOptionsSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzDimensionLinearSeeds();
// Override chains of a dimension (the tests' examples and damaged ones) with edits.
std::vector<std::pair<QString, QByteArray>> kvnFuzzDimensionPropSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzPolylineSettingsSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzSmartSelectSettingsSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzLayerFilterExpressionSeeds();
// The PDF export settings as they are written, and an empty file.
std::vector<std::pair<QString, QByteArray>> kvnFuzzPdfSettingsSeeds();
// CSV point tables; PDF pages drawn with Qt's PDF writer.
std::vector<std::pair<QString, QByteArray>> kvnFuzzCsvPointsSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzNodeTranslationsSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzPdfImportSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzPrcFileSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzDatasmithMaterialSeeds();
// One valid message of each kind of the real-time viewer protocol.
std::vector<std::pair<QString, QByteArray>> kvnFuzzViewerProtocolSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzRemoteReceiverSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzBillboardSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzAssetsSpawnerSeeds();
// The seeds of the terrain border's and the road's records.
std::vector<std::pair<QString, QByteArray>> kvnFuzzBorderSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzRoadSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzRoadJunctionSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzPlacedObjectSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzCurbSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzHedgeSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzWaterFallSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzWaterFountainSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzBuildingSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzWallSeeds();
// The garden wall's classes; a wall in model space with property sets of
// its body and coping switched off (filed in its extension dictionary); its
// id, and the xrecord of the switches.
void kvnFuzzRegisterWall();
OdDbObjectId kvnFuzzAddWallWithSwitches(OdDbDatabase* pDb, OdDbObjectId* switches = nullptr);
// The seeds of the constraint curve's and the contour line's records.
std::vector<std::pair<QString, QByteArray>> kvnFuzzConstrainCurveSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzContourLineSeeds();
// The objects legend's record and plain entities with named values in their extended data.
std::vector<std::pair<QString, QByteArray>> kvnFuzzObjectsLegendSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzKeyValueXDataSeeds();
// Adds a constraint curve with a wall and a double contour line with a wall to model space.
void kvnFuzzAddTerrainLines(OdDbDatabase* pDb);
// The entities reactor's record, in both layouts; a host line with its reactor observing two more lines.
std::vector<std::pair<QString, QByteArray>> kvnFuzzEntitiesReactorSeeds();
void kvnFuzzAddEntitiesReactor(OdDbDatabase* pDb);
// A layer filter tree: a property filter holding a group filter of two layers, current.
void kvnFuzzAddLayerFilters(OdDbDatabase* pDb);
// The seeds of the area and the linear fill's records.
std::vector<std::pair<QString, QByteArray>> kvnFuzzFillsSeeds();
// The seeds of the swimming pool's record.
std::vector<std::pair<QString, QByteArray>> kvnFuzzPoolSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzPatioSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzStairSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzZoneSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzPondSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzLawnSeeds();
// The rich text's record and two documents from the editor.
std::vector<std::pair<QString, QByteArray>> kvnFuzzTextRtfSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzMeshReduceSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzXBlockSeeds();
// Packages as the block export writes them.
std::vector<std::pair<QString, QByteArray>> kvnFuzzXBlockImportSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzAnimationSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzKeyframeValueSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzBlockAnimationsSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzAnimationPageSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzFbxWrapperSeeds();
// The seeds of the BIM objects' records, one of each class.
std::vector<std::pair<QString, QByteArray>> kvnFuzzBimSeeds();
// The seeds of the IFC drawing objects' records.
std::vector<std::pair<QString, QByteArray>> kvnFuzzIfcReprInstanceSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzIfcProjectInstanceSeeds();
std::vector<std::pair<QString, QByteArray>> kvnFuzzIfcReprProxySeeds();
// The seeds of the IFC targets ("ifcstep", "ifcheader", "ifcstring", "ifcvalues", "ifccombine" ...).
std::vector<std::pair<QString, QByteArray>> kvnFuzzIfcSeeds(const char* target);
// The seeds of the filed material slot list.
std::vector<std::pair<QString, QByteArray>> kvnFuzzMaterialSlotsSeeds();
// The seeds of a drawing material's record chunks and standard settings.
std::vector<std::pair<QString, QByteArray>> kvnFuzzMaterialXDataSeeds();
// The seeds of a dimension's override blocks in its extended data.
std::vector<std::pair<QString, QByteArray>> kvnFuzzDimOverrideXDataSeeds();

// A new metric drawing.
OdDbDatabasePtr kvnFuzzNewDrawing();
// The drawing's blocks other than the layouts' spaces.
int kvnFuzzBlockCount(OdDbDatabase* pDb);
// A new drawing with or without the format stamp (without it the frozen readers run).
OdDbDatabasePtr kvnFuzzNewDrawingStamped(bool stamped);
template <class... Classes>
OdDbDatabasePtr kvnFuzzSetUp<Classes...>::stampedDrawing()
{
  start();
  return kvnFuzzNewDrawingStamped(true);
}
// An object's record through a file filer of the drawing: read (an error
// thrown by the reader answers eInvalidDrawing) and written.
OdResult kvnFuzzReadRecord(OdDbObject* object, OdDbDatabase* pDb, const OdUInt8* data, size_t size);
std::vector<OdUInt8> kvnFuzzRecordOf(const OdDbObject* object, OdDbDatabase* pDb);
// A seed of a record body: the stamp byte (0x80 with the format stamp), then the record.
QByteArray kvnFuzzStampedSeed(bool stamped, const std::vector<OdUInt8>& record);
// The two seeds of a record: "<name>.bin" with the stamp, "<name>-old.bin"
// without it (old: the record of the older layout, where it differs).
void kvnFuzzAddStampedSeeds(std::vector<std::pair<QString, QByteArray>>& out, const QString& name,
                            const std::vector<OdUInt8>& record, const std::vector<OdUInt8>& old);
inline void kvnFuzzAddStampedSeeds(std::vector<std::pair<QString, QByteArray>>& out, const QString& name,
                                   const std::vector<OdUInt8>& record)
{
  kvnFuzzAddStampedSeeds(out, name, record, record);
}
// Those two seeds of the object's record, the same bytes in both.
std::vector<std::pair<QString, QByteArray>> kvnFuzzStampedSeedsOf(const OdDbObject* object, OdDbDatabase* pDb,
                                                                  const QString& name);
// An object whose record read: written, read into again (a new object of its
// class) and written once more it must give the same bytes, and it draws
// (an error while drawing is no fault). what names it in the failure.
void kvnFuzzCheckRecordRoundTrip(const OdDbObject* read, OdDbObject* again, OdDbDatabase* pDb, const char* what);

// The rebuild form of a record body, bit 0x40 of the stamp byte: the record
// is read again into object (new, of its class) once it stands in the model
// space of a drawing of its own, as a drawing that opens holds it, and
// rebuild builds it as an edit would. Nothing for an input without the bit
// or a record that does not read.
void kvnFuzzRebuildInDrawing(const uint8_t* data, size_t size, OdDbEntityPtr object,
                             const std::function<void(OdDbEntity*)>& rebuild);

// The body of a target fed a record seed: the stamp byte, then the record,
// read into object (new, of its class) in a drawing with or without the
// format stamp. A refused record goes to refused, which checks that it left
// object as it was made; one that reads goes to accepted, then must write
// and read back the same (in a stamped drawing) and draw.
template <class Object, class Refused, class Accepted>
int kvnFuzzStampedRecordBody(const uint8_t* data, size_t size, const OdSmartPtr<Object>& object, const char* what,
                             Refused refused, Accepted accepted)
{
  if (size < 1)
    return 0;
  const bool stamped = (data[0] & 0x80) != 0;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(stamped);
  if (kvnFuzzReadRecord(object, pDb, data + 1, size - 1) != eOk)
  {
    refused();
    return 0;
  }
  accepted();
  OdDbDatabasePtr pStamped = stamped ? pDb : kvnFuzzNewDrawingStamped(true);
  kvnFuzzCheckRecordRoundTrip(object, Object::createObject(), pStamped, what);
  return 0;
}
template <class Object, class Refused>
int kvnFuzzStampedRecordBody(const uint8_t* data, size_t size, const OdSmartPtr<Object>& object, const char* what,
                             Refused refused)
{
  return kvnFuzzStampedRecordBody(data, size, object, what, refused, [] {});
}
template <class Object>
int kvnFuzzStampedRecordBody(const uint8_t* data, size_t size, const OdSmartPtr<Object>& object, const char* what)
{
  return kvnFuzzStampedRecordBody(data, size, object, what, [] {}, [] {});
}
// Fills a drawing with one entity of each standard class (most with real
// geometry), a block with a nested reference and an attribute, dimensions,
// a pattern and a solid hatch, and a table.
void kvnFuzzFillSampleDrawing(OdDbDatabase* pDb);

// Draws every layout of the drawing through the bitmap device at 64 x 48 pixels.
void kvnFuzzDrawLayouts(OdDbDatabase* pDb);

// The input of a body read as values one after another; past its end every
// value is zero.
class kvnFuzzInput
{
public:
  kvnFuzzInput(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
  bool done() const { return m_pos >= m_n; }
  uint8_t byte() { return done() ? 0 : m_p[m_pos++]; }
  template <class T>
  T get()
  {
    T v{};
    const size_t take = m_n - m_pos < sizeof(T) ? m_n - m_pos : sizeof(T);
    std::memcpy(&v, m_p + m_pos, take);
    m_pos += take;
    return v;
  }
  // Text of up to maxLength bytes (UTF-8, led by its length byte).
  OdString text(int maxLength)
  {
    std::string s;
    for (int len = byte() % (maxLength + 1); len > 0 && !done(); --len)
      s += static_cast<char>(byte());
    return OdString(s.c_str(), static_cast<int>(s.size()), CP_UTF_8);
  }

private:
  const uint8_t* m_p;
  size_t m_n;
  size_t m_pos = 0;
};

// Reads a whole file (empty when it cannot be read).
QByteArray kvnFuzzReadFile(const QString& path);

#endif
