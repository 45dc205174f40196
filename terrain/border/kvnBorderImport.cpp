// The terrain and surround imports of the border from a terrain exchange
// file. Everything is read into scratch objects first: a file the reader
// refuses, or a perimeter that cannot be an outline, changes nothing.
#include "kvnBorderImport.h"

#include "kvnBoundedImage.h"
#include "kvnCommandUtilities.h"
#include "kvnDbBorder.h"
#include "kvnDbContourLine.h"
#include "kvnDbXSpline.h"
#include "kvnLogElapsed.h"
#include "kvnOCParallel.h"
#include "kvnOCSplineNurbs.h"
#include "kvnOCTools.h"
#include "kvnOCXSplineOps.h"
#include "kvnReadableFile.h"

#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"

#include "OdDbSpline.h"
#include "entities/OdDbMaterial.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QObject>

#include <Geom_BSplineCurve.hxx>

#include <cmath>

namespace {

void printLine(const QString& text)
{
  // Without a console the line is dropped silently, so nothing that must reach the user should
  // depend on it.
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(text), 0);
}

void errorBox(OdDbDatabase* pDb, const QString& text)
{
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  if (!app)
    return;
  // A scripted run has nobody to close the box: it closes by itself there.
  IkvnConsole* console = getConsole();
  const int closeAfter = console && console->hasTextInputForDatabase(pDb) ? 3000 : 0;
  app->messageBox(QObject::tr("Error"), text, QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, closeAfter);
}

// The vertices left after removing those closer than 0.001 in plan to the previous kept one.
OdGePoint3dArray cleanedPoints(const TPolyline& polyline)
{
  // Removing short segments changes the polyline, so the work is done on a copy and the caller's
  // polyline keeps its vertices.
  TPolyline copy;
  copy.copyFrom(polyline);
  copy.removeShortSegments(true, 0.001);
  OdGePoint3dArray points;
  for (TVertex* v = copy.firstVertex(); v; v = copy.nextVertex(v))
    points.push_back(v->getPoint());
  return points;
}

// Unlocks the terrain reactor, without a build, on every way out.
struct ReactorLock
{
  OdDbDatabase* pDb;
  // Create it only after the checks that can refuse the import; the destructor then pairs the
  // unlock with the lock even when a later step throws.
  explicit ReactorLock(OdDbDatabase* db) : pDb(db) { kvnDbBorder::LockUpdateReactor(pDb); }
  ~ReactorLock() { kvnDbBorder::UnlockUpdateReactor(pDb, true); }
  ReactorLock(const ReactorLock&) = delete;
  ReactorLock& operator=(const ReactorLock&) = delete;
};

void viewTop()
{
  if (IkvnConsole* console = getConsole())
    console->executeCommand(QStringLiteral("view top"), false, nullptr);
}

// The name stored in the material wins over the one asked for; the fallback serves when the id
// does not open as a material.
OdString materialName(const OdDbObjectId& id, const QString& fallback)
{
  OdDbMaterialPtr material = OdDbMaterial::cast(id.openObject(OdDb::kForRead).get());
  return material.isNull() ? OdString::fromQString(fallback) : material->name();
}

} // namespace

// Guards the path built later from the exchange file's folder and this name. "brick.png" passes;
// "../brick.png", "maps/brick.png" and "C:brick.png" do not. Two dots in a row are refused
// anywhere, so "a..b.png" fails too, as do control characters.
bool kvnIsPlainTextureName(const QString& name)
{
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1String("..")))
    return false;
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
      return false;
  return true;
}

bool kvnBorderOutlineFromPerimeter(const TPolyline& perimeter, OdGePoint3dArray& points)
{
  points = cleanedPoints(perimeter);
  int distinct = 0;
  // Counts points that differ in plan and stops at three, so the inner comparison stays short for
  // ordinary outlines. Z is ignored: the points A, B, A, B count as two however their heights
  // differ, and the outline is refused.
  for (unsigned i = 0; i < points.size() && distinct < 3; ++i) {
    bool seen = false;
    for (unsigned j = 0; j < i && !seen; ++j)
      seen = std::fabs(points[i].x - points[j].x) < 0.001 && std::fabs(points[i].y - points[j].y) < 0.001;
    if (!seen)
      ++distinct;
  }
  if (distinct < 3) {
    // A refused outline leaves the caller an empty array instead of half a result.
    points.clear();
    return false;
  }
  // The repeated first point is what makes the passing points describe a closed outline: A, B, C
  // becomes A, B, C, A.
  if (perimeter.isClosed())
    points.push_back(points.first());
  return true;
}

std::vector<kvnContourSource> kvnContourSources(const TPolylineManager& polylines, int& skipped)
{
  std::vector<kvnContourSource> sources;
  // Starts the count anew, while kvnContourLinesFromSources adds to it. Called in that order with
  // one variable, they give the total over both steps.
  skipped = 0;
  for (TPolyline* p = polylines.first(); p; p = polylines.next(p)) {
    kvnContourSource source;
    // Taken from the polyline before cleaning. One without vertices gets 0.0 here and is then
    // dropped for having too few points.
    source.elevation = p->firstVertex() ? p->firstVertex()->z() : 0.0;
    source.points = cleanedPoints(*p);
    if (source.points.size() < 2) {
      ++skipped;
      continue;
    }
    sources.push_back(source);
  }
  return sources;
}

std::vector<OdSmartPtr<kvnDbContourLine>> kvnContourLinesFromSources(OdDbDatabase* pDb,
                                                                     const std::vector<kvnContourSource>& sources,
                                                                     int& skipped)
{
  // The splines and their Open CASCADE forms here, their lengths and
  // approximations on Open CASCADE's threads, the contour lines here again
  // in file order.
  struct Item
  {
    OdSmartPtr<kvnDbXSpline> spline;
    bool closed = false;
    opencascade::handle<Geom_BSplineCurve> curve, approx;
    int segments = 0;
  };
  // Item i belongs to source i and to line i in all three loops. A worker writes to its own item
  // alone, which is why the parallel part needs no lock.
  std::vector<Item> items(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    Item& item = items[i];
    try {
      item.spline = kvnDbXSpline::fromPassingPoints(sources[i].points, kvnOdDbSplineStaticEx::Sharp);
      if (item.spline.isNull())
        continue;
      // Remembered because the approximation made later may not carry the closed state; the last
      // loop compares the finished line with it.
      item.closed = item.spline->isClosed();
      item.spline->setDatabaseDefaults(pDb);
      item.curve = kvnOCTools::ocConvertCurve(item.spline.get(), false);
    } catch (...) {
      // A failure is passed on as a null curve. The worker then leaves the approximation null, and
      // the last loop counts the source once.
      item.curve.Nullify();
    }
  }
  kvnOCParallelFor(
      0, static_cast<int>(items.size()),
      [&](int i) {
        Item& item = items[static_cast<size_t>(i)];
        if (item.curve.IsNull())
          return;
        // Exceptions are caught inside the worker so that one bad spline costs its own contour and
        // does not end the whole parallel run.
        try {
          // The spline is no object of the drawing yet: its length reads only its own points.
          double end = 0.0, length = 0.0;
          if (item.spline->getEndParam(end) != eOk || item.spline->getDistAtParam(end, length) != eOk)
            return;
          // One segment for each 0.2 of length, cut to a whole number: a spline 10.5 long gives
          // int(52.5) = 52.
          item.segments = static_cast<int>(length / 0.2);
          item.approx = kvnOCTools::ocApproximateBSplineFromGeomCurve(opencascade::handle<Geom_Curve>(item.curve.get()),
                                                                       0.8, 3, item.segments);
        } catch (...) {
          item.approx.Nullify();
        }
      },
      2);
  std::vector<OdSmartPtr<kvnDbContourLine>> lines(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    Item& item = items[i];
    try {
      // Null for a failure in either earlier loop. Counting waits until here because skipped is
      // shared and this loop runs on one thread.
      if (item.approx.IsNull()) {
        ++skipped;
        continue;
      }
      // The way back from Open CASCADE: geometric curve, database spline, then plain NURBS data,
      // which is what a contour line can be set from.
      const std::shared_ptr<OdGeNurbCurve3d> ge = kvnOCTools::ocConvertCurve(item.approx.get());
      OdDbSplinePtr made = ge ? OdDbSpline::cast(kvnOCXSplineOps::odGeCurve3dToDbCurve(ge.get())) : OdDbSplinePtr();
      kvnOCSplineNurbs data;
      if (made.isNull() || !data.read(made.get())) {
        ++skipped;
        continue;
      }
      OdSmartPtr<kvnDbContourLine> line = kvnDbContourLine::createObject();
      line->setDatabaseDefaults(pDb);
      line->resetUnits(pDb);
      line->setNurbsData(data.degree, data.rational, data.closed, data.periodic, data.points, data.knots, data.weights,
                         data.pointTol, data.knotTol);
      kvnDbContourLine::WallType wall = kvnDbContourLine::kWallNone;
      // The height comes from the source, not from the approximated curve.
      line->setParams(kvnLineSourceManualInput, kvnDbContourLine::kSingle, kvnDbContourLine::kLeft,
                      sources[i].elevation, 0.0, wall, 0.0, 0.0, 0.0);
      // The line has only two states here, so one toggle brings it to that of the source spline
      // when the NURBS data gave the other.
      if (line->isClosed() != item.closed)
        line->toggleOpenClosed();
      // Stored last: if a step above throws, the entry stays null and the unfinished line is
      // released with its smart pointer.
      lines[i] = line;
    } catch (...) {
      ++skipped;
    }
  }
  return lines;
}

void kvnTextureMaterial(OdDbDatabase* pDb, const QString& exchangeFile, const QString& texture,
                        kvnImageWorldFileObject& image, OdString& reference)
{
  // Both results get their "no texture" values first, so each early return below leaves them
  // valid.
  image.clear();
  reference = OD_T("Global");
  if (texture.isEmpty())
    return;
  // Has to come before the name is joined to the folder, or a name from the file could lead out of
  // that folder.
  if (!kvnIsPlainTextureName(texture)) {
    printLine(QObject::tr("The texture \"%1\" of %2 is not a plain file name: no texture is used.")
                  .arg(texture, QFileInfo(exchangeFile).fileName()));
    return;
  }
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  if (materials) {
    // A material already in the session wins. The image beside the file is not read then, and
    // image stays cleared.
    const OdArray<OdDbObjectId> found = materials->findSessionMaterialsByName(pDb, texture, true);
    if (!found.isEmpty()) {
      reference = materialName(found.first(), texture);
      return;
    }
  }
  const QString path = QFileInfo(exchangeFile).absolutePath() + QLatin1Char('/') + texture;
  // Only the size is needed here: the header read within the bound.
  QString error;
  const QSize size = kvnReadBoundedImageSize(path, &error);
  // Only a file that exists and cannot be measured ends here. For a missing file the size is 0 by
  // 0 and the work goes on, so a material can still be made under the texture's name.
  if (!size.isValid() && QFileInfo::exists(path)) {
    printLine(QObject::tr("The texture \"%1\" of %2 cannot be used: %3; no texture is used.")
                  .arg(texture, QFileInfo(exchangeFile).fileName(), error));
    return;
  }
  const int width = size.isValid() ? size.width() : 0, height = size.isValid() ? size.height() : 0;
  if (image.load(path))
    image.setImageSize(width, height, true);
  else
    image.clear();
  if (!materials)
    return;
  IkvnPhysicsMaterialsModule::ImportedChannels channels;
  channels.diffuseMap = path;
  channels.diffuse.setRGB(128, 128, 128);
  channels.emissive.setRGB(0, 0, 0);
  channels.specular.setRGB(0, 0, 0);
  channels.opacity = 1.0f;
  channels.useAliases = false;
  channels.heuristicMatch = false;
  channels.useExisting = true;
  channels.preserveMaps = false;
  channels.roughness = 0.1;
  channels.shininess = channels.glossRoughness = channels.metalness = 0.0;
  const OdDbObjectId id = materials->createMaterial(pDb, texture, channels);
  // When no material could be made, reference keeps "Global".
  if (!id.isNull())
    reference = materialName(id, texture);
}

namespace {

// What a surround file holds: its mesh, its contour polylines and perimeter,
// its texture's name and its origin; and the file's name.
struct SurroundRead
{
  QString file;
  TMeshBuilder scratch;
  TPolylineManager polylines;
  TPolyline perimeter;
  std::string name;
  OdGePoint3d origin;
};

// The surround file at path read into the drawing, the origin starting as
// given; false without a drawing, and with the error box for a file that is none.
bool readSurround(OdDbDatabase* pDb, const OdString& path, const OdGePoint3d& origin, SurroundRead& read)
{
  // Refuses in steps: no drawing, silently; a file that exists but cannot be read, with the
  // reason; then an empty path, a missing file or contents the reader rejects, with the general
  // format message. On false, read may be partly filled and is not to be used.
  if (!pDb)
    return false;
  read.file = path.toQString();
  read.origin = origin;
  QString why;
  if (!read.file.isEmpty() && QFileInfo::exists(read.file) && !kvnIsReadableFile(read.file, &why)) {
    errorBox(pDb, QObject::tr("The surround file \"%1\" cannot be read: %2").arg(read.file, why));
    return false;
  }
  if (read.file.isEmpty() || !read.scratch.readSurroundFile(read.origin, read.file.toStdWString(), read.name,
                                                             read.polylines, read.perimeter)) {
    errorBox(pDb, QObject::tr("Bad surround file format"));
    return false;
  }
  return true;
}

} // namespace

// ---- The border's imports

bool kvnDbBorder::ImportTerreinFromFile(const OdString& path)
{
  // The reading, the outline and the contour sources are worked out in locals before the first
  // member changes, so each return of false leaves the border as it was.
  assertWriteEnabled();
  OdDbDatabase* pDb = database();
  SurroundRead read;
  if (!readSurround(pDb, path, m_surroundOrigin, read))
    return false;
  const QString& file = read.file;
  OdGePoint3dArray outline;
  if (!kvnBorderOutlineFromPerimeter(read.perimeter, outline)) {
    errorBox(pDb, QObject::tr("Invalid perimeter"));
    return false;
  }
  int skipped = 0;
  const std::vector<kvnContourSource> sources = kvnContourSources(read.polylines, skipped);

  // From here on the border changes, and there is no further return of false.
  m_surroundOrigin = read.origin;
  // Held until the method returns, so the new outline and all the contour lines arrive under one
  // lock.
  ReactorLock lock(pDb);
  kvnTextureMaterial(pDb, file, QString::fromStdString(read.name), m_terrainImage, m_terrainMaterialRef);
  m_params.useSurroundMaterial = true;
  setPassingPoints(outline, kvnOdDbSplineStaticEx::Sharp);

  QElapsedTimer timer;
  timer.start();
  // The conversion runs once, before the first pass of the loop, so the timer covers both
  // converting and adding. Null entries are the skipped sources.
  for (const OdSmartPtr<kvnDbContourLine>& line : kvnContourLinesFromSources(pDb, sources, skipped))
    if (!line.isNull()) {
      // The session hears of the line through its drawing reactor.
      kvnCommandUtilities::addToDataBase(OdDbDatabasePtr(pDb), line);
    }
  logElapsed(QStringLiteral("CL Conversion"), static_cast<int>(timer.elapsed()));
  // Covers both kinds of loss: polylines with too few points and sources that could not be
  // converted.
  if (skipped > 0)
    printLine(QObject::tr("%1 contour polylines of %2 could not be converted and were skipped.")
                  .arg(skipped)
                  .arg(QFileInfo(file).fileName()));
  viewTop();
  return true;
}

// Prepares the new surround completely in scratch objects, then exchanges it for the old one. The
// file's contour polylines and perimeter are read but not used here.
bool kvnDbBorder::ImportSurroundFromFile(const OdString& path)
{
  assertWriteEnabled();
  OdDbDatabase* pDb = database();
  SurroundRead read;
  if (!readSurround(pDb, path, m_surroundOrigin, read))
    return false;
  TMeshBuilder& scratch = read.scratch;
  kvnImageWorldFileObject image;
  OdString reference;
  kvnTextureMaterial(pDb, read.file, QString::fromStdString(read.name), image, reference);

  // The terrain's outer loop cut out of the surround.
  TPolylineManager loops;
  m_terrainBuilder.extractBoundaryPolylines(loops);
  // Without a terrain there is no outer loop, and the surround is kept whole.
  if (TPolyline* outer = loops.first()) {
    // The loop is cleaned and closed before the cut, which needs a closed constraint. The cut
    // changes the triangulation, so unused vertices go first and the edges and normals are built
    // from what remains.
    outer->removeShortSegments(true, 0.001);
    outer->closeIfEndsMeet();
    outer->setClosed(true);
    scratch.insertClosedConstraint(*outer, false, true);
    scratch.removeUnusedVertices();
    scratch.buildEdgeList();
    scratch.computeVertexNormals();
  }

  // Comes before the new values are set, because it clears the same m_surround and deletes the old
  // tag 3 mesh that the new one replaces.
  RemoveSurround();
  m_surroundOrigin = read.origin;
  m_surround.image = image;
  m_surround.materialRef = reference;
  m_surround.triangles.append(&scratch, true);
  // Uses the origin, image, material and triangles just stored, so it has to follow them.
  m_surround.addMesh(m_meshManager, m_meshManager.nextFreeMarker(), pDb, m_params.creaseAngle, m_surroundOrigin);
  m_meshManager.setOdCadProperty(this);
  viewTop();
  return true;
}

bool kvnDbBorder::SurroundIsValid() const
{
  assertReadEnabled();
  return m_surround.isValid();
}

void kvnDbBorder::RemoveSurround()
{
  assertWriteEnabled();
  m_surround.clear();
  // Tag 3 is the one kvnBorderSurround::addMesh files its mesh under; the two must stay the same.
  // A negative index means there is no such mesh.
  const int index = m_meshManager.findMeshByTag(3);
  if (index >= 0)
    m_meshManager.DeleteMeshAtIndex(index);
}
