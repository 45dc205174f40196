// The scene wrapper's drawing record: source file, playback state, placement,
// the extracted meshes, the animation names and their speed hints.
#include "kvnDbFbxSceneWrapper.h"

#include "IkvnProjectManager.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"

#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace
{
// Speed hint for each stack when the record holds names but no hints (versions 105 and 106), and
// when the number of filed hints does not match the stacks of the cached scene.
const double kDefaultHint = 1.5;

// Element images of the arrays, little-endian, no padding.
void putInt32(QByteArray& out, OdInt32 v)
{
  char b[4];
  qToLittleEndian<qint32>(v, b);
  out.append(b, 4);
}
void putInt64(QByteArray& out, OdInt64 v)
{
  char b[8];
  qToLittleEndian<qint64>(v, b);
  out.append(b, 8);
}
// The bit pattern goes through the 64-bit integer path, so a double gets the same byte order as
// the integers and comes back bit for bit.
void putDouble(QByteArray& out, double v)
{
  quint64 bits;
  std::memcpy(&bits, &v, 8);
  putInt64(out, OdInt64(bits));
}
OdInt32 getInt32(const char* p) { return qFromLittleEndian<qint32>(p); }
OdInt64 getInt64(const char* p) { return qFromLittleEndian<qint64>(p); }
double getDouble(const char* p)
{
  const quint64 bits = quint64(getInt64(p));
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

// Overload resolution picks the image by element type. Width and field order here must agree with
// Get and with imageSize, because readArray steps through the block by imageSize and never sees a
// separator.
struct Put
{
  static void one(QByteArray& o, const OdGePoint3d& p) { putDouble(o, p.x), putDouble(o, p.y), putDouble(o, p.z); }
  static void one(QByteArray& o, const OdGeVector3d& p) { putDouble(o, p.x), putDouble(o, p.y), putDouble(o, p.z); }
  static void one(QByteArray& o, OdInt32 v) { putInt32(o, v); }
  static void one(QByteArray& o, OdUInt8 v) { o.append(char(v)); }
  static void one(QByteArray& o, const OdCmEntityColor& c) { putInt32(o, OdInt32(c.color())); }
  static void one(QByteArray& o, OdGsMarker m) { putInt64(o, OdInt64(m)); }
  // Four 32-bit enum values take 16 bytes and the sixteen doubles of the transform take 128, which
  // gives the 144 of imageSize. The matrix goes row by row here, while writeMatrix3d goes column
  // by column; entry[1][2] therefore lies at 16 + 8 * (4 * 1 + 2) = 64.
  static void one(QByteArray& o, const OdGiMapper& m)
  {
    putInt32(o, m.projection());
    putInt32(o, m.uTiling());
    putInt32(o, m.vTiling());
    putInt32(o, m.autoTransform());
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        putDouble(o, m.transform().entry[r][c]);
  }
};

// Reads one element; false for a value outside its type.
struct Get
{
  // The overloads read without a length check of their own; readArray guarantees that a full
  // element image lies at p.
  static bool one(const char* p, OdGePoint3d& v) { return v.set(getDouble(p), getDouble(p + 8), getDouble(p + 16)), true; }
  static bool one(const char* p, OdGeVector3d& v) { return v.set(getDouble(p), getDouble(p + 8), getDouble(p + 16)), true; }
  static bool one(const char* p, OdInt32& v) { return v = getInt32(p), true; }
  // The byte arrays of a container are the face and edge visibilities, so a value above 2 marks a
  // damaged record and makes readArray refuse it.
  static bool one(const char* p, OdUInt8& v)
  {
    v = OdUInt8(*p);
    return v <= 2;
  }
  static bool one(const char* p, OdCmEntityColor& c)
  {
    c.setColor(OdUInt32(getInt32(p)));
    return true;
  }
  static bool one(const char* p, OdGsMarker& m) { return m = OdGsMarker(getInt64(p)), true; }
  static bool one(const char* p, OdGiMapper& m)
  {
    const OdInt32 projection = getInt32(p), u = getInt32(p + 4), v = getInt32(p + 8), automatic = getInt32(p + 12);
    // The ranges are tested on the plain integers before the casts below, so no enum ever holds a
    // value outside the accepted ones.
    if (projection < 0 || projection > 3 || u < 0 || u > 4 || v < 0 || v > 4 || automatic < 0 || automatic > 7)
      return false;
    m.setProjection(OdGiMapper::Projection(projection));
    m.setUTiling(OdGiMapper::Tiling(u));
    m.setVTiling(OdGiMapper::Tiling(v));
    m.setAutoTransform(OdGiMapper::AutoTransform(automatic));
    OdGeMatrix3d t;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        t.entry[r][c] = getDouble(p + 16 + 8 * (4 * r + c));
    m.setTransform(t);
    return true;
  }
};

// The general template has no body on purpose of use: an element type must get its own size here,
// next to its Put and Get overloads, before writeArray or readArray can be built for it.
template <class T> constexpr unsigned imageSize();
template <> constexpr unsigned imageSize<OdGePoint3d>() { return 24; }
template <> constexpr unsigned imageSize<OdGeVector3d>() { return 24; }
template <> constexpr unsigned imageSize<OdInt32>() { return 4; }
template <> constexpr unsigned imageSize<OdUInt8>() { return 1; }
template <> constexpr unsigned imageSize<OdCmEntityColor>() { return 4; }
template <> constexpr unsigned imageSize<OdGsMarker>() { return 8; }
template <> constexpr unsigned imageSize<OdGiMapper>() { return 144; }

// Files the count and then all elements as one byte block. An empty array is its count alone,
// which is why readArray returns before asking for bytes when the count is below one.
template <class T>
void writeArray(OdDbDwgFiler* f, const std::vector<T>& items)
{
  f->wrInt32(OdInt32(items.size()));
  if (items.empty())
    return;
  QByteArray bytes;
  bytes.reserve(int(items.size() * imageSize<T>()));
  for (const T& item : items)
    Put::one(bytes, item);
  f->wrBytes(bytes.constData(), OdUInt32(bytes.size()));
}

// A count is bounded by what the record holds; any refusal throws.
OdInt32 readCount(OdDbDwgFiler* f, OdUInt64 bytesPerItem)
{
  const OdInt32 n = f->rdInt32();
  if (f->filerStatus() != eOk)
    throw OdError(eInvalidDrawing);
  // Dividing the remaining bytes keeps the test free of overflow: with 100 bytes left and 24 per
  // point, 4 points pass and 5 are refused. This runs before the callers allocate, so a damaged
  // count cannot ask for more memory than the record justifies. Zero and negative counts pass
  // through, and the callers must treat both as empty.
  if (n > 0 && OdUInt64(n) > f->bytesLeft() / bytesPerItem)
    throw OdError(eInvalidDrawing, OD_T("an FBX scene record holds a count beyond its end"));
  return n;
}

// Replaces the contents of items. The whole block is fetched and the filer status checked before
// the first element is decoded; a short read or a value refused by Get ends in an OdError, which
// dwgInFields turns into the filer's error.
template <class T>
void readArray(OdDbDwgFiler* f, std::vector<T>& items)
{
  const OdInt32 n = readCount(f, imageSize<T>());
  items.clear();
  if (n < 1)
    return;
  std::vector<char> bytes(size_t(n) * imageSize<T>());
  f->rdBytes(bytes.data(), OdUInt32(bytes.size()));
  if (f->filerStatus() != eOk)
    throw OdError(eInvalidDrawing);
  items.resize(size_t(n));
  for (OdInt32 i = 0; i < n; ++i)
    if (!Get::one(bytes.data() + size_t(i) * imageSize<T>(), items[size_t(i)]))
      throw OdError(eInvalidDrawing, OD_T("an FBX scene record holds a value out of range"));
}

// Moves the filer past an array of an older layout whose contents are not used. The status after
// the read is not tested here; the next readCount in readContainer does that.
void skipArray(OdDbDwgFiler* f, unsigned elementSize)
{
  const OdInt32 n = readCount(f, elementSize);
  if (n < 1)
    return;
  std::vector<char> bytes(size_t(n) * elementSize);
  f->rdBytes(bytes.data(), OdUInt32(bytes.size()));
}

// Column by column, and readMatrix3d must use the same loop order, or a placement would come back
// transposed.
void writeMatrix3d(OdDbDwgFiler* f, const OdGeMatrix3d& m)
{
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      f->wrDouble(m.entry[r][c]);
}

void readMatrix3d(OdDbDwgFiler* f, OdGeMatrix3d& m)
{
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      m.entry[r][c] = f->rdDouble();
}

// Times are filed as whole milliseconds, so a fraction is lost on the way: 33.4 ms comes back as
// 33 ms. On the way back the value is widened to 64 bits before it is multiplied into ticks.
OdInt32 toMs(const FbxTime& t) { return OdInt32(t.Get() / FbxTime::kTicksPerMillisecond); }
FbxTime fromMs(OdInt32 ms) { return FbxTime(int64_t(ms) * FbxTime::kTicksPerMillisecond); }

void writeNames(OdDbDwgFiler* f, const QVector<FbxString>& names)
{
  f->wrInt32(OdInt32(names.size()));
  for (const FbxString& name : names)
    f->wrString(OdString::fromQString(QString::fromUtf8(name.Buffer())));
}

// Reads what writeNames files. The status is checked after each text, so a record that ends early
// stops at the first failed name instead of yielding a run of empty ones.
QVector<FbxString> readNames(OdDbDwgFiler* f)
{
  // A text takes at least its tag and length.
  const OdInt32 n = readCount(f, 2);
  QVector<FbxString> names;
  for (OdInt32 i = 0; i < n; ++i)
  {
    const QByteArray utf8 = f->rdString().toQString().toUtf8();
    if (f->filerStatus() != eOk)
      throw OdError(eInvalidDrawing);
    names.append(FbxString(utf8.constData()));
  }
  return names;
}

// The first node of that name in the scene's node order.
FbxNode* findNode(FbxNode* node, const QString& name, int depth)
{
  // An empty name stands for a container without a node and must not match an unnamed node. The
  // depth limit bounds the recursion; nodes deeper than 256 levels are not found.
  if (!node || name.isEmpty() || depth > 256)
    return nullptr;
  if (QString::fromUtf8(node->GetName().Buffer()) == name)
    return node;
  for (int i = 0; i < node->GetChildCount(); ++i)
    if (FbxNode* found = findNode(node->GetChild(i), name, depth + 1))
      return found;
  return nullptr;
}

// Shell data that would index outside its arrays is refused.
void checkContainer(const kvnDbFbxSceneWrapper::MeshDataContainer& c)
{
  // Each offset points at a vertex count in faceList, followed by that many vertex indices. These
  // checks let later code index the shell arrays without testing each access again.
  const size_t faces = c.faceOffsets.size();
  const size_t vertices = c.vertices.size();
  size_t edges = 0;
  for (OdInt32 offset : c.faceOffsets)
  {
    if (offset < 0 || size_t(offset) >= c.faceList.size())
      throw OdError(eInvalidDrawing, OD_T("an FBX scene face lies outside its list"));
    // The count may be negative, so its magnitude is used, widened first because the smallest
    // 32-bit value has no positive counterpart. With offset 0, the list 3, 0, 1, 2 passes since 0
    // + 3 is below its length of 4; a leading 4 would be refused.
    const OdInt64 n = std::abs(OdInt64(c.faceList[size_t(offset)]));
    if (n < 1 || size_t(offset) + size_t(n) >= c.faceList.size())
      throw OdError(eInvalidDrawing, OD_T("an FBX scene face lies outside its list"));
    for (OdInt64 k = 1; k <= n; ++k)
    {
      const OdInt32 v = c.faceList[size_t(offset + k)];
      if (v < 0 || size_t(v) >= vertices)
        throw OdError(eInvalidDrawing, OD_T("an FBX scene face names a vertex it does not have"));
    }
    // A face has as many edges as vertices, so a triangle and a quad require 3 + 4 = 7 edge
    // visibilities, if there are any.
    edges += size_t(n);
  }
  // An attribute array is either absent (empty) or has exactly one entry per face or vertex. The
  // selection markers are not measured, because dwgInFields numbers them again after the
  // containers are in place.
  const auto perFace = [faces](size_t n) { return n == 0 || n == faces; };
  const auto perVertex = [vertices](size_t n) { return n == 0 || n == vertices; };
  if (!perFace(c.faceMappers.size()) || !perFace(c.faceColors.size()) || !perFace(c.faceNormals.size()) ||
      !perFace(c.faceVisibility.size()) || !perFace(c.faceMaterials.size()) || !perVertex(c.vertexColors.size()) ||
      !perVertex(c.vertexNormals.size()) || !perVertex(c.vertexMappingCoords.size()) ||
      !perVertex(c.vertexFaces.size()) || (!c.edgeVisibility.empty() && c.edgeVisibility.size() != edges))
    throw OdError(eInvalidDrawing, OD_T("an FBX scene mesh has arrays of different lengths"));
  for (const std::vector<int>& list : c.vertexFaces)
    for (int f : list)
      if (f < 0 || size_t(f) >= faces)
        throw OdError(eInvalidDrawing, OD_T("an FBX scene vertex names a face it does not have"));
  for (auto it = c.coincidentVertices.begin(); it != c.coincidentVertices.end(); ++it)
    for (int v : it.value())
      if (it.key() < 0 || size_t(it.key()) >= vertices || v < 0 || size_t(v) >= vertices)
        throw OdError(eInvalidDrawing, OD_T("an FBX scene names a vertex it does not have"));
}
} // namespace

// The order of the writes is the file format: dwgInFields and readContainer read the same
// sequence. A field added or moved here needs a new classSerializationVersion and a matching
// branch in the reader, which still has to accept older records.
void kvnDbFbxSceneWrapper::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt32(classSerializationVersion);
  pFiler->wrString(m_sourceFile);
  pFiler->wrInt32(m_currentPoseIndex);
  pFiler->wrInt32(m_currentAnimStackIndex);
  // This order corresponds to times[0] to times[4] in dwgInFields.
  for (const FbxTime* t : {m_currentTime.get(), m_cacheStartTime.get(), m_cacheStopTime.get(), m_startTime.get(),
                           m_stopTime.get()})
    pFiler->wrInt32(toMs(*t));
  writeMatrix3d(pFiler, m_transform);

  pFiler->wrInt32(OdInt32(m_meshDataContainers.size()));
  for (auto it = m_meshDataContainers.begin(); it != m_meshDataContainers.end(); ++it)
  {
    // A null container is filed as an empty one, so that the count written above still matches the
    // number of container records that follow.
    static const MeshDataContainer kEmpty;
    const MeshDataContainer& c = it.value().get() ? *it.value() : kEmpty;
    pFiler->wrInt64(OdInt64(it.key()));
    // A node pointer means nothing outside this run, so the name is filed in its place and
    // findNode looks it up on reading. When several nodes share the name, the first in node order
    // is taken.
    pFiler->wrString(c.node ? OdString::fromQString(QString::fromUtf8(c.node->GetName().Buffer())) : OdString());
    writeArray(pFiler, c.faceMappers);
    writeArray(pFiler, c.faceColors);
    writeArray(pFiler, c.faceNormals);
    writeArray(pFiler, c.faceVisibility);
    writeArray(pFiler, c.faceSelectionMarkers);
    writeArray(pFiler, c.faceList);
    writeArray(pFiler, c.faceOffsets);
    writeArray(pFiler, c.vertexColors);
    writeArray(pFiler, c.vertexNormals);
    writeArray(pFiler, c.vertexMappingCoords);
    writeArray(pFiler, c.vertices);
    // The outer count is followed by one counted array per vertex. Even an empty inner list takes
    // 4 bytes, which is the minimum the reader passes to readCount.
    pFiler->wrInt32(OdInt32(c.vertexFaces.size()));
    for (const std::vector<int>& list : c.vertexFaces)
      writeArray(pFiler, std::vector<OdInt32>(list.begin(), list.end()));
    writeArray(pFiler, c.edgeVisibility);
    writeMatrix3d(pFiler, c.nodeTransform);
    // Materials are filed as handles, one per entry, with a null handle for a null id so that the
    // list keeps its length.
    pFiler->wrInt32(OdInt32(c.faceMaterials.size()));
    for (const OdDbObjectId& id : c.faceMaterials)
      pFiler->wrDbHandle(id.isNull() ? OdDbHandle() : id.getHandle());
    pFiler->wrInt32(OdInt32(c.coincidentVertices.size()));
    for (auto v = c.coincidentVertices.begin(); v != c.coincidentVertices.end(); ++v)
    {
      pFiler->wrInt32(v.key());
      pFiler->wrInt32(OdInt32(v.value().size()));
      if (!v.value().isEmpty())
      {
        QByteArray bytes;
        for (int i : v.value())
          putInt32(bytes, i);
        pFiler->wrBytes(bytes.constData(), OdUInt32(bytes.size()));
      }
    }
  }

  writeNames(pFiler, m_animStackNames);
  writeNames(pFiler, m_poseNames);
  pFiler->wrInt32(OdInt32(m_distancePerSecondHints.size()));
  for (double hint : m_distancePerSecondHints)
    pFiler->wrDouble(hint);
  // The stack and pose indices are filed a second time, in the opposite order to the pair near the
  // start. The reader skips the first pair and takes this one.
  pFiler->wrInt32(m_currentAnimStackIndex);
  pFiler->wrInt32(m_currentPoseIndex);
  for (bool option : m_materialsImportOptions)
    pFiler->wrBool(option);
}

namespace {

// The records of one mesh container after its key and node name; checked
// and completed for the layouts of older versions.
OdResult readContainer(OdDbDwgFiler* pFiler, OdInt32 version, OdDbDatabase* pDb,
                       kvnDbFbxSceneWrapper::MeshDataContainer& c)
{
  // The arrays must be read in the order dwgOutFields writes them. Failures arrive in two ways, as
  // an OdError from the array helpers or as a returned status, and dwgInFields handles both.
  readArray(pFiler, c.faceMappers);
  readArray(pFiler, c.faceColors);
  readArray(pFiler, c.faceNormals);
  readArray(pFiler, c.faceVisibility);
  readArray(pFiler, c.faceSelectionMarkers);
  readArray(pFiler, c.faceList);
  readArray(pFiler, c.faceOffsets);
  readArray(pFiler, c.vertexColors);
  readArray(pFiler, c.vertexNormals);
  readArray(pFiler, c.vertexMappingCoords);
  readArray(pFiler, c.vertices);
  // What follows the vertices depends on the version: lists of face indices from 104 on, 24-byte
  // elements in 103, 16-byte elements in 101 and 102, and nothing before that. The old elements
  // are skipped, since reading on without passing them would shift every later field.
  if (version >= 104)
  {
    const OdInt32 outer = readCount(pFiler, 4);
    // A negative count is raised to zero first; converted directly to size_t it would become a
    // huge size.
    c.vertexFaces.resize(size_t(std::max(outer, 0)));
    for (std::vector<int>& list : c.vertexFaces)
    {
      std::vector<OdInt32> read;
      readArray(pFiler, read);
      list.assign(read.begin(), read.end());
    }
  }
  else if (version == 103)
    skipArray(pFiler, 24);
  else if (version == 101 || version == 102)
    skipArray(pFiler, 16);
  if (version >= 102)
    readArray(pFiler, c.edgeVisibility);
  readMatrix3d(pFiler, c.nodeTransform);
  const OdInt32 materials = readCount(pFiler, 2);
  c.faceMaterials.resize(size_t(std::max(materials, 0)));
  for (OdDbObjectId& id : c.faceMaterials)
  {
    const OdDbHandle handle = pFiler->rdDbHandle();
    // Without a database, or for a null handle, the entry becomes a null id but stays in the list,
    // so the materials still line up with the faces.
    id = pDb && !handle.isNull() ? pDb->getOdDbObjectId(handle, false) : OdDbObjectId();
  }
  const OdInt32 coincident = readCount(pFiler, 8);
  for (OdInt32 k = 0; k < coincident; ++k)
  {
    const OdInt32 vertex = pFiler->rdInt32();
    std::vector<OdInt32> list;
    const OdInt32 n = readCount(pFiler, 4);
    if (n > 0)
    {
      std::vector<char> bytes(size_t(n) * 4);
      pFiler->rdBytes(bytes.data(), OdUInt32(bytes.size()));
      for (OdInt32 j = 0; j < n; ++j)
        list.push_back(getInt32(bytes.data() + 4 * j));
    }
    // Indexing the map creates the entry even for an empty list, and a vertex filed twice keeps
    // its last list.
    QVector<int>& entry = c.coincidentVertices[vertex];
    entry = QVector<int>(list.begin(), list.end());
  }
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  // Older layouts: edges all drawn, vertex faces rebuilt.
  if (version < 102)
    c.edgeVisibility.assign(c.faceList.size() - std::min(c.faceList.size(), c.faceOffsets.size()), OdUInt8(2));
  // The check comes after the edge fill, so the filled array is measured too: list entries minus
  // face counts gives the edges, 9 - 2 = 7 for a triangle and a quad. It also has to come before
  // the two rebuilding steps below, which work on the face and vertex indices.
  checkContainer(c);
  if (version >= 101 && version <= 103 && !c.vertexNormals.empty())
    kvnFbx::buildVertexFaces(c);
  // This follows buildVertexFaces, because the condition depends on the vertex faces that call may
  // just have provided.
  if (c.faceNormals.empty() && !c.vertexFaces.empty())
    kvnFbx::computeFaceNormals(c);
  return eOk;
}

// The animation stacks, poses and their hints, and the material options, of the versions that file them.
void readAnimationsAndOptions(OdDbDwgFiler* pFiler, OdInt32 version, QVector<FbxString>& stackNames,
                              QVector<FbxString>& poseNames, QVector<double>& hints, OdInt32& stackIndex,
                              OdInt32& poseIndex, bool (&options)[5])
{
  // Records before 105 have none of these fields, so the arguments keep what the caller put in:
  // empty lists and index 0. From 105 on the names are there, and from 107 on the hints as well.
  if (version >= 105)
  {
    stackNames = readNames(pFiler);
    poseNames = readNames(pFiler);
    if (version >= 107)
    {
      const OdInt32 n = readCount(pFiler, 8);
      for (OdInt32 i = 0; i < n; ++i)
        hints.append(pFiler->rdDouble());
    }
    else
      hints = QVector<double>(stackNames.size(), kDefaultHint);
    stackIndex = pFiler->rdInt32();
    poseIndex = pFiler->rdInt32();
  }
  // For versions before 106 the options keep the wrapper's current values, which dwgInFields
  // copied in beforehand.
  if (version >= 106)
    for (bool& option : options)
      option = pFiler->rdBool();
}

// The source file: a copy beside the drawing first, then the project's.
QString resolvedSourceFile(const QString& sourceFile, OdDbDatabase* pDb)
{
  // The folder of the filed path is replaced by the drawing's: for a drawing /p/a/house.dwg and
  // the source /old/car.fbx the candidate is /p/a/car.fbx. A drawing without a file name leaves
  // the candidate equal to the source.
  const QString name = QFileInfo(sourceFile).fileName();
  QString candidate = sourceFile;
  if (!name.isEmpty() && pDb && !pDb->getFilename().isEmpty())
    candidate = QFileInfo(pDb->getFilename().toQString()).absolutePath() + QLatin1Char('/') + name;
  if (candidate != sourceFile && QFileInfo::exists(candidate))
    return candidate;
  if (IkvnProjectManager* pm = name.isEmpty() ? nullptr : getProjectManager())
  {
    // Reached when no different file was found beside the drawing. The project's copy is looked
    // for only if the candidate lies outside the project, and it is used only if it exists.
    if (!pm->isInProject(candidate))
    {
      const QString copy = pm->projectPathFor(name, 2, pDb);
      if (!copy.isEmpty() && QFileInfo::exists(copy))
        return copy;
    }
  }
  // The filed path is kept even when nothing is there, so the reference is not lost while the file
  // is absent.
  return sourceFile;
}

} // namespace

OdResult kvnDbFbxSceneWrapper::dwgInFields(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled();
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // Records of earlier builds end with the entity data: the wrapper keeps
  // its defaults.
  if (pFiler->bytesLeft() == 0)
    return eOk;

  // Everything is read before anything is taken over.
  QString sourceFile;
  // The fields are gathered in locals, so a return from the reading part leaves the wrapper's own
  // members as they were; only the base entity data has been read by then.
  OdInt32 times[5] = {0, 0, 0, 0, 0};
  OdGeMatrix3d transform;
  MeshDataContainers containers;
  QMap<quint64, QString> nodeNames;
  QVector<FbxString> stackNames, poseNames;
  QVector<double> hints;
  OdInt32 stackIndex = 0, poseIndex = 0;
  bool options[5];
  std::copy(m_materialsImportOptions, m_materialsImportOptions + 5, options);
  OdInt32 version = 0;
  try
  {
    version = pFiler->rdInt32();
    sourceFile = pFiler->rdString().toQString();
    // The pose and stack index filed here are read merely to move on; the values used come after
    // the names, or stay 0 in records before 105.
    pFiler->rdInt32();
    pFiler->rdInt32();
    for (OdInt32& t : times)
      t = pFiler->rdInt32();
    readMatrix3d(pFiler, transform);
    if (pFiler->filerStatus() != eOk)
      return pFiler->filerStatus();
    if (version < 0)
      return eInvalidDrawing;

    OdDbDatabase* pDb = pFiler->database();
    // A container takes at least its key, name and counts.
    const OdInt32 count = readCount(pFiler, 40);
    for (OdInt32 i = 0; i < count; ++i)
    {
      const quint64 key = quint64(pFiler->rdInt64());
      OdSharedPtr<MeshDataContainer> shared(new MeshDataContainer);
      const QString nodeName = pFiler->rdString().toQString();
      const OdResult status = readContainer(pFiler, version, pDb, *shared);
      if (status != eOk)
        return status;
      // Names are kept under the container's key until a scene is known, since the nodes can be
      // looked up only then.
      containers.insert(key, shared);
      nodeNames.insert(key, nodeName);
    }
    readAnimationsAndOptions(pFiler, version, stackNames, poseNames, hints, stackIndex, poseIndex, options);
    if (pFiler->filerStatus() != eOk)
      return pFiler->filerStatus();
  }
  catch (const OdError& e)
  {
    // An error the filer already reports is kept. Otherwise the refusal is set on it, so the
    // returned status is never eOk after an exception.
    if (pFiler->filerStatus() == eOk)
      pFiler->setError(e.code() == eOk ? eInvalidDrawing : e.code(), e.description());
    return pFiler->filerStatus();
  }

  OdDbDatabase* pDb = pFiler->database();
  sourceFile = resolvedSourceFile(sourceFile, pDb);

  m_sourceFile = OdString::fromQString(sourceFile);
  *m_currentTime = fromMs(times[0]);
  *m_cacheStartTime = fromMs(times[1]);
  *m_cacheStopTime = fromMs(times[2]);
  *m_startTime = fromMs(times[3]);
  *m_stopTime = fromMs(times[4]);
  m_transform = transform;
  m_meshDataContainers = containers;
  m_animStackNames = stackNames;
  m_poseNames = poseNames;
  m_distancePerSecondHints = hints;
  m_currentAnimStackIndex = stackIndex;
  m_currentPoseIndex = poseIndex;
  std::copy(options, options + 5, m_materialsImportOptions);
  // The layer pointer refers to the previous scene and must not outlive the change of scene.
  m_currentAnimLayer = nullptr;
  // The scene of the same file, when this run has loaded it; otherwise the
  // first operation that needs it loads it.
  m_scene = cachedScene(sourceFile);
  if (m_scene)
  {
    // A container whose name is not found in the scene gets a null node and keeps its filed mesh.
    for (auto it = m_meshDataContainers.begin(); it != m_meshDataContainers.end(); ++it)
      it.value()->node = findNode(m_scene->GetRootNode(), nodeNames.value(it.key()), 0);
    std::vector<FbxString> names;
    m_scene->FillAnimStackNameArray(names);
    m_animStackNames = QVector<FbxString>(names.begin(), names.end());
    // Hints belong to stacks by position, so they survive only when the counts agree. Two filed
    // hints for a scene with three stacks are replaced by three times 1.5.
    if (m_distancePerSecondHints.size() != m_animStackNames.size())
      m_distancePerSecondHints = QVector<double>(m_animStackNames.size(), kDefaultHint);
    m_poseNames = poseNamesOf(*m_scene);
    // A wrapper without a current stack files the index -1; it is raised to 0, so the first stack
    // becomes current as soon as there is one.
    if (!m_animStackNames.isEmpty())
      setCurrentAnimStack(std::max(m_currentAnimStackIndex, 0));
    setCurrentPoseIndex(std::max(m_currentPoseIndex, 0));
  }
  else if (version < 105 && QFileInfo(sourceFile).isFile())
  {
    // An older record names no stacks or poses: where its file lies (a plain
    // file) its scene is read now and takes its first stack and pose, as a
    // newer record's.
    if (setSourceFile(m_sourceFile) && m_scene)
    {
      if (!m_animStackNames.isEmpty())
        setCurrentAnimStack(0);
      setCurrentPoseIndex(0);
    }
  }
  // The records point into the container's vectors, and a vector may move its storage when it
  // changes size. They are therefore set only now, after the containers have received their final
  // arrays.
  for (auto it = m_meshDataContainers.begin(); it != m_meshDataContainers.end(); ++it)
    kvnFbx::pointContainerRecords(*it.value());
  // The numbering runs on across containers in key order, replacing the filed markers: with 10
  // faces in the first and 5 in the second, the markers are 1 to 10 and 11 to 15.
  kvnFbx::numberFaceMarkers(m_meshDataContainers);
  // A drawing file lists its wrappers in its own scenes dictionary; other
  // readers (undo, copies) refresh the entry.
  if (pFiler->filerType() != OdDb::kFileFiler && pDb)
  {
    // The drawing data is already in place, so a failure to list the wrapper does not fail the
    // read.
    try
    {
      registerInDbDictionary();
    }
    catch (const OdError&)
    {
    }
  }
  return eOk;
}
