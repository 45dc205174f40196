// Filing of the mesh builder and the terrain exchange file.
//
// Builder record (version 2): Int32 version, Int32 n, n x 9 Double (x, y, z,
// nx, ny, nz, u, v, w), Int32 t, t x (3 Int32 1-based indices, Bool visible),
// Int32 e, e x 2 Int32. Version 1 has no visible flag.
//
// Exchange file, little-endian: 7-byte magic EE FF 00 11 'S' 'F' 'F', Int32
// version (0 or 1), Int32 N and N 16-bit name units, Int32 V and V x 9
// Double, Int32 T and T x 3 Int32 (1-based), Int32 P and per polyline a
// closed byte, Int32 K and K x 3 Double, Int32 B and B x 2 Double.
#include "TMeshBuilder.h"

#include "OdDbFiler.h"
#include "OdError.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const unsigned char kMagic[7] = {0xEE, 0xFF, 0x00, 0x11, 0x53, 0x46, 0x46};

bool refuse(OdDbDwgFiler* filer, OdResult code, const char* text)
{
  // The first error stays in place; a later one does not overwrite it. The result is false so that
  // callers can return it directly.
  if (filer->filerStatus() == eOk)
    filer->setError(code, OdString(text));
  return false;
}

// Bounded reads over the bytes of a file.
class ByteReader
{
public:
  // The reader keeps a pointer and no copy, so the bytes must outlive it.
  ByteReader(const char* data, qint64 size) : m_p(reinterpret_cast<const unsigned char*>(data)), m_left(size) {}
  qint64 left() const { return m_left; }
  bool bytes(void* out, qint64 n)
  {
    // A read that does not fit consumes nothing and leaves the output as it was.
    if (n < 0 || n > m_left)
      return false;
    std::memcpy(out, m_p, static_cast<size_t>(n));
    m_p += n;
    m_left -= n;
    return true;
  }
  template <class T>
  bool little(T& v)
  {
    unsigned char b[sizeof(T)];
    if (!bytes(b, sizeof(T)))
      return false;
    v = qFromLittleEndian<T>(b);
    return true;
  }
  bool int32(qint32& v) { return little(v); }
  bool uint16(quint16& v) { return little(v); }
  bool real(double& v)
  {
    // The bytes are put in order as an integer and then copied bit for bit, so the double is never
    // formed from swapped bytes.
    quint64 bits = 0;
    if (!little(bits))
      return false;
    std::memcpy(&v, &bits, 8);
    return true;
  }
  // A count of items of itemSize bytes each that the rest of the file can hold.
  bool count(qint32& n, qint64 itemSize)
  {
    // The product is taken in 64 bits so that a large count cannot overflow it. With 100 bytes
    // left and 24 bytes per item, 4 items pass and 5 do not. Once a count has passed, the items of
    // that size can be read without checking each read.
    return int32(n) && n >= 0 && static_cast<qint64>(n) * itemSize <= m_left;
  }

private:
  const unsigned char* m_p;
  qint64 m_left;
};

void putInt32(QByteArray& out, qint32 v)
{
  unsigned char b[4];
  qToLittleEndian<qint32>(v, b);
  out.append(reinterpret_cast<const char*>(b), 4);
}

void putReal(QByteArray& out, double v)
{
  quint64 bits;
  std::memcpy(&bits, &v, 8);
  unsigned char b[8];
  qToLittleEndian<quint64>(bits, b);
  out.append(reinterpret_cast<const char*>(b), 8);
}

// A count of at most most items read into n: false when the filer fails,
// refused with text when the count is out of range.
bool readCount(OdDbDwgFiler* filer, OdInt32 most, const char* text, OdInt32& n)
{
  n = filer->rdInt32();
  // The status comes before the range test, because a number from a failed filer means nothing.
  if (filer->filerStatus() != eOk)
    return false;
  if (n < 0 || n > most)
    return refuse(filer, eInvalidDrawing, text);
  return true;
}

// A counted list (see readCount) appended to items as read(item) reads each,
// the count in n: false when the filer fails, refused with unnamed when read
// answers that an item names a vertex the record lacks. The items grow only
// with what the stream really holds.
template <class Item, class Read>
bool readList(OdDbDwgFiler* filer, OdInt32 most, const char* countText, const char* unnamed, std::vector<Item>& items,
              OdInt32& n, Read read)
{
  if (!readCount(filer, most, countText, n))
    return false;
  for (OdInt32 i = 0; i < n; ++i) {
    Item item;
    const bool named = read(item);
    // The status is tested before the answer of read, so a stream that ends early keeps its own
    // error instead of being reported as a missing vertex.
    if (filer->filerStatus() != eOk)
      return false;
    if (!named)
      return refuse(filer, eInvalidDrawing, unnamed);
    items.push_back(item);
  }
  return true;
}

} // namespace

void TMeshBuilder::dwgOutFields(OdDbDwgFiler* filer) const
{
  // The order of the fields from here on is the order dwgInFields reads them in; any change needs
  // a new version number and a matching branch there.
  filer->wrInt32(2);
  filer->wrInt32(m_vertexCount);
  for (T_SINT32 i = 1; i <= m_vertexCount; ++i) {
    const TMeshVertex& v = m_vertices[static_cast<size_t>(i)];
    for (double d : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v, v.w})
      filer->wrDouble(d);
  }
  filer->wrInt32(m_triangleCount);
  for (T_SINT32 k = 1; k <= m_triangleCount; ++k) {
    const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
    filer->wrInt32(t.a);
    filer->wrInt32(t.b);
    filer->wrInt32(t.c);
    // Only zero or not zero is kept of the flag; other values come back as 1.
    filer->wrBool(t.visible != 0);
  }
  filer->wrInt32(m_edgeCount);
  for (T_SINT32 e = 1; e <= m_edgeCount; ++e) {
    filer->wrInt32(m_edges[static_cast<size_t>(e)].a);
    filer->wrInt32(m_edges[static_cast<size_t>(e)].b);
  }
}

bool TMeshBuilder::dwgInFields(OdDbDwgFiler* filer)
{
  reset();
  // The lists begin with an unused element 0, so that the 1-based indices of the record can be
  // used directly. Reading goes into these locals, so a refused record leaves the mesh as reset
  // left it, with no half-read lists.
  std::vector<TMeshVertex> vertices(1);
  std::vector<TMeshTriangle> triangles(1);
  std::vector<TMeshEdge> edges(1);
  try {
    const OdInt32 version = filer->rdInt32();
    if (filer->filerStatus() != eOk)
      return false;
    if (version > 2)
      return refuse(filer, eInvalidFileVersion, "Unknown terrain mesh version");
    OdInt32 n = 0, t = 0, e = 0;
    // The chain follows the order of the record and stops at the first list that fails. The
    // vertices must come first: the checks on triangles and edges use n by reference, and it is
    // filled in by then.
    const bool read =
      readList(filer, kMaxVertices, "Impossible terrain mesh vertex count", nullptr, vertices, n,
               [filer](TMeshVertex& v) {
                 for (double* d : {&v.x, &v.y, &v.z, &v.nx, &v.ny, &v.nz, &v.u, &v.v, &v.w})
                   *d = filer->rdDouble();
                 return true;
               }) &&
      readList(filer, kMaxTriangles, "Impossible terrain mesh triangle count",
               "Terrain mesh triangle names a missing vertex", triangles, t,
               [filer, version, &n](TMeshTriangle& r) {
                 r.a = filer->rdInt32();
                 r.b = filer->rdInt32();
                 r.c = filer->rdInt32();
                 // The flag is read only when the record has one; triangles of version 1 all
                 // become visible.
                 r.visible = version > 1 ? (filer->rdBool() ? 1 : 0) : 1;
                 return r.a >= 1 && r.a <= n && r.b >= 1 && r.b <= n && r.c >= 1 && r.c <= n;
               }) &&
      readList(filer, kMaxEdges, "Impossible terrain mesh edge count", "Terrain mesh edge names a missing vertex",
               edges, e, [filer, &n](TMeshEdge& d) {
                 d.a = filer->rdInt32();
                 d.b = filer->rdInt32();
                 return d.a >= 1 && d.a <= n && d.b >= 1 && d.b <= n;
               });
    if (!read)
      return false;
  } catch (const OdError& err) {
    // An exception from the filer is turned into an error code on it, so callers see one kind of
    // failure.
    return refuse(filer, err.code(), err.what());
  }
  // Nothing can be refused any more, so the lists are taken over together.
  m_vertices.swap(vertices);
  m_triangles.swap(triangles);
  m_edges.swap(edges);
  // Element 0 is not counted: a list of 5 elements holds 4 vertices.
  m_vertexCount = static_cast<T_SINT32>(m_vertices.size() - 1);
  m_triangleCount = static_cast<T_SINT32>(m_triangles.size() - 1);
  m_edgeCount = static_cast<T_SINT32>(m_edges.size() - 1);
  // Both indexes were derived from the former lists and must be built anew.
  invalidateTriangleIndex();
  invalidateVertexIndex();
  return true;
}

bool TMeshBuilder::readSurroundFile(OdGePoint3d& origin, const std::wstring& path, std::string& name,
                                    TPolylineManager& polylines, TPolyline& boundary)
{
  // The mesh and the outputs are emptied at once, so a failed read does not leave old content
  // behind. The origin changes only after everything has been read.
  reset();
  polylines.clear();
  boundary.clear();
  boundary.setClosed(false);
  name.clear();
  QFile file(QString::fromStdWString(path));
  if (!file.open(QIODevice::ReadOnly))
    return fail("cannot open the surround file");
  const QByteArray data = file.readAll();
  file.close();
  ByteReader in(data.constData(), data.size());
  const auto broken = [this](const char* what) { return fail(std::string("bad surround file format: ") + what); };
  // A count of items of the size that the bytes left can hold, and at most most.
  const auto counted = [&](qint32& n, qint64 itemSize, qint32 most, const char* countText, const char* tooMany) {
    // The bytes left are checked before the mesh limit, so a count that passes both can be
    // allocated in one go below.
    if (!in.count(n, itemSize))
      return broken(countText);
    if (n > most)
      return broken(tooMany);
    return true;
  };

  unsigned char magic[7];
  if (!in.bytes(magic, 7) || std::memcmp(magic, kMagic, 7) != 0)
    return broken("no surround file magic");
  qint32 version = 0;
  if (!in.int32(version) || version < 0 || version > 1)
    return broken("unknown version");
  qint32 nameLength = 0;
  if (!in.count(nameLength, 2))
    return broken("name length");
  std::string readName;
  for (qint32 i = 0; i < nameLength; ++i) {
    quint16 unit = 0;
    // The result needs no check, since the length was tested against the bytes left.
    in.uint16(unit);
    // Only the low byte of each unit is kept: 0x0041 becomes the letter A. The writer stores one
    // byte per unit with a zero high byte, so its names come back unchanged.
    readName.push_back(static_cast<char>(unit & 0xff));
  }
  qint32 nv = 0;
  // A vertex takes 72 bytes, nine doubles of 8.
  if (!counted(nv, 72, kMaxVertices, "vertex count", "more vertices than a mesh can hold"))
    return false;
  std::vector<TMeshVertex> vertices(static_cast<size_t>(nv) + 1);
  OdGePoint3d mn(0, 0, 0);
  for (qint32 i = 1; i <= nv; ++i) {
    TMeshVertex& v = vertices[static_cast<size_t>(i)];
    double* f[9] = {&v.x, &v.y, &v.z, &v.nx, &v.ny, &v.nz, &v.u, &v.v, &v.w};
    for (double* d : f)
      in.real(*d);
    // A NaN or an infinity would spoil the minimum below and, through the origin, the other
    // coordinates. Only the position is tested, not the six remaining values.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return broken("a vertex without a finite position");
    // The minimum starts from the first vertex and not from zero: x values of 500, 480 and 510
    // give 480.
    if (i == 1)
      mn.set(v.x, v.y, v.z);
    else
      mn.set(std::min(mn.x, v.x), std::min(mn.y, v.y), std::min(mn.z, v.z));
  }
  qint32 nt = 0;
  if (!counted(nt, 12, kMaxTriangles, "triangle count", "more triangles than a mesh can hold"))
    return false;
  std::vector<TMeshTriangle> triangles(static_cast<size_t>(nt) + 1);
  for (qint32 k = 1; k <= nt; ++k) {
    // The format carries no visible flag, so the triangle keeps the default of TMeshTriangle.
    TMeshTriangle& t = triangles[static_cast<size_t>(k)];
    in.int32(t.a);
    in.int32(t.b);
    in.int32(t.c);
    if (t.a < 1 || t.a > nv || t.b < 1 || t.b > nv || t.c < 1 || t.c > nv)
      return broken("a triangle names a missing vertex");
  }
  struct Line
  {
    bool closed;
    std::vector<OdGePoint3d> points;
  };
  qint32 np = 0;
  // The smallest polyline takes 5 bytes, a closed byte and a zero point count, which bounds the
  // number of polylines by the size of the file.
  if (!in.count(np, 5))
    return broken("polyline count");
  std::vector<Line> lines(static_cast<size_t>(np));
  for (Line& l : lines) {
    unsigned char closed = 0;
    qint32 k = 0;
    // The count of each polyline is tested before its points are allocated, at 24 bytes for three
    // doubles.
    if (!in.bytes(&closed, 1) || !in.count(k, 24))
      return broken("polyline");
    l.closed = closed != 0;
    l.points.resize(static_cast<size_t>(k));
    for (OdGePoint3d& p : l.points) {
      in.real(p.x);
      in.real(p.y);
      in.real(p.z);
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return broken("a polyline point without a finite position");
    }
  }
  qint32 nb = 0;
  if (!in.count(nb, 16))
    return broken("boundary point count");
  std::vector<OdGePoint3d> border(static_cast<size_t>(nb));
  for (OdGePoint3d& p : border) {
    in.real(p.x);
    in.real(p.y);
    // The boundary is a plan outline stored as x and y only, so its height is set to zero.
    p.z = 0.0;
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      return broken("a boundary point without a finite position");
  }

  // Everything is read: take it over.
  if (std::fabs(origin.x) < 1e-10 && std::fabs(origin.y) < 1e-10 && std::fabs(origin.z) < 1e-10)
    origin = mn;
  for (size_t i = 1; i < vertices.size(); ++i) {
    vertices[i].x -= origin.x;
    vertices[i].y -= origin.y;
    vertices[i].z -= origin.z;
  }
  m_vertices.swap(vertices);
  m_triangles.swap(triangles);
  m_vertexCount = nv;
  m_triangleCount = nt;
  invalidateTriangleIndex();
  invalidateVertexIndex();
  for (const Line& l : lines) {
    TPolyline* p = polylines.addNew();
    // Polylines move by the same origin as the vertices, or they would no longer lie on the mesh.
    for (const OdGePoint3d& q : l.points)
      p->appendPoint(OdGePoint3d(q.x - origin.x, q.y - origin.y, q.z - origin.z));
    p->setClosed(l.closed);
  }
  // Only x and y are shifted; the height stays zero, as no height was read.
  for (const OdGePoint3d& q : border)
    boundary.appendPoint(OdGePoint3d(q.x - origin.x, q.y - origin.y, 0.0));
  // The format has no closed byte for the boundary, so it is always taken as closed.
  boundary.setClosed(true);
  name = readName;
  return true;
}

bool TMeshBuilder::writeSurroundFile(const std::wstring& path, const std::string& name,
                                     const TPolylineManager* polylines, const TPolyline* boundary) const
{
  QByteArray out;
  out.reserve(64 + 72 * m_vertexCount + 12 * m_triangleCount);
  out.append(reinterpret_cast<const char*>(kMagic), 7);
  // Coordinates are written as the mesh holds them. An origin taken off while reading is neither
  // added back nor stored.
  putInt32(out, 1);
  putInt32(out, static_cast<qint32>(name.size()));
  // The length above counts 16-bit units and not bytes: a name of 3 characters writes 3 and then 6
  // bytes. The unsigned type is only a carrier; each byte goes out unchanged, low byte first.
  for (unsigned char c : name) {
    out.append(static_cast<char>(c));
    out.append('\0');
  }
  putInt32(out, m_vertexCount);
  for (T_SINT32 i = 1; i <= m_vertexCount; ++i) {
    const TMeshVertex& v = m_vertices[static_cast<size_t>(i)];
    for (double d : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v, v.w})
      putReal(out, d);
  }
  putInt32(out, m_triangleCount);
  for (T_SINT32 k = 1; k <= m_triangleCount; ++k) {
    const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
    putInt32(out, t.a);
    putInt32(out, t.b);
    putInt32(out, t.c);
  }
  // The count is written even without polylines, because the reader expects the field at this
  // place. The same holds for the boundary below.
  putInt32(out, polylines ? polylines->count() : 0);
  if (polylines) {
    for (TPolyline* p = polylines->first(); p; p = polylines->next(p)) {
      out.append(static_cast<char>(p->isClosed() ? 1 : 0));
      putInt32(out, p->vertexCount());
      for (TVertex* v = p->firstVertex(); v; v = p->nextVertex(v)) {
        putReal(out, v->x());
        putReal(out, v->y());
        putReal(out, v->z());
      }
    }
  }
  putInt32(out, boundary ? boundary->vertexCount() : 0);
  if (boundary) {
    // Heights of the boundary are not written; the reader puts zero in their place.
    for (TVertex* v = boundary->firstVertex(); v; v = boundary->nextVertex(v)) {
      putReal(out, v->x());
      putReal(out, v->y());
    }
  }
  // The whole content is built in memory and QSaveFile swaps it in on commit, so a failure leaves
  // an existing file as it was.
  QSaveFile file(QString::fromStdWString(path));
  if (!file.open(QIODevice::WriteOnly))
    return false;
  // A short write, as on a full disk, drops the temporary file instead of committing a truncated
  // one.
  if (file.write(out) != out.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
