/*
 * Turns the current view of a drawing into a new drawing of its visible lines, and holds the small
 * helpers for output names and library files. Control runs through renderHiddenLines: it reads the
 * camera, loads the saver library at run time, gives the saver its folder, settings and meshes in
 * that order, then has it process them. The lines that come back are written by HiddenLineDrawing,
 * which makes numbered layers and blocks on demand and places the blocks in model space at the
 * end. The camera comes from the drawing's view where there is one, otherwise from the active
 * viewport record.
 */
#include "kvnViewProductions.h"

#include "kvnDbPolyMesh.h"
#include "kvnTrianglesSolidData.h"
#include "kvnViewDataCollector.h"

#include "IkvnFlatViewSaver.h"
#include "IkvnViewSystem.h"
#include "OdAbstractViewPE.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbViewportTable.h"
#include "OdGsView.h"
#include "OdRxDynamicLinker.h"
#include "IkvnDrawingUnits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// Deleter for std::unique_ptr: the saver is given back through its own release(), not with delete.
struct ReleaseSaver
{
  void operator()(kvnflat::IFlatViewSaver* s) const
  {
    if (s)
      s->release();
  }
};
struct ReleaseResult
{
  void operator()(kvnflat::IFlatViewResult* r) const
  {
    if (r)
      r->release();
  }
};

} // namespace

// The checks look at the trimmed name, so white space at either end is not reported; the caller's
// string itself stays untrimmed.
QString kvnOutputNameFault(const QString& name)
{
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty())
    return QCoreApplication::translate("kvnViewProductions", "The name is empty.");
  // ".." is refused anywhere, so "plan..v2" is turned down just like "../plan".
  if (trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\')) || trimmed.contains(QLatin1String("..")))
    return QCoreApplication::translate("kvnViewProductions", "A name may not hold \"/\", \"\\\" or \"..\".");
  for (const QChar c : trimmed)
    if (c.category() == QChar::Other_Control)
      return QCoreApplication::translate("kvnViewProductions", "A name may not hold control characters.");
  return QString();
}

// A 10 x 10 field in a 1600 x 900 frame is widened to 17.78 x 10, then enlarged to 19.38 x 10.9,
// so the window runs from -9.69 to 9.69 across and from -5.45 to 5.45 up.
kvnHiddenLineWindow kvnViewProductions::hiddenLineWindow(double fw, double fh, int frameWidth, int frameHeight,
                                                         const double rect[4], bool partial)
{
  // The whole field shows: the frame's aspect widens or heightens it, never cuts it.
  if (frameWidth > 0 && frameHeight > 0 && fw > 0.0 && fh > 0.0)
  {
    // The division is done in double: as integers, 100 / 200 would be 0 and the height below would
    // be divided by zero.
    const double aspect = double(frameWidth) / double(frameHeight);
    // A field of 20 x 10 in a 100 x 200 frame has ratio 2 against an aspect of 0.5, so its height
    // grows to 40 and its width stays.
    if (fw / fh <= aspect)
      fw = aspect * fh;
    else
      fh = fw / aspect;
  }
  const double w = fw * 1.09, h = fh * 1.09;
  kvnHiddenLineWindow window;
  // Taken from the whole window even when only a part is asked for, because hiddenLineSettings
  // derives the field of view from it; the partial rectangle moves the edges only.
  window.halfWidth = w * 0.5;
  if (!partial)
  {
    window.left = -w / 2;
    window.right = -w / 2 + w;
    window.bottom = -h / 2;
    window.top = -h / 2 + h;
    return window;
  }
  // The two corners may come in either order, since the code below uses their minimum and their
  // distance.
  const double x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
  window.left = std::min(x0, x1) * 0.01 * w - w / 2;
  window.right = window.left + std::fabs(x1 - x0) * 0.01 * w;
  // Percentages count down from the top edge while the window's y runs up, hence the subtraction.
  // With h = 10.9, the rows 0 to 50 give top 5.45 and bottom 0.
  window.top = h / 2 - std::min(y0, y1) * 0.01 * h;
  window.bottom = window.top - std::fabs(y1 - y0) * 0.01 * h;
  return window;
}

QString kvnViewProductions::flatViewSaverLibrary()
{
  return libraryFile(QStringLiteral("kvnFlatViewSaver"));
}

// The first folder that holds the file wins, so a module folder goes before the program's own.
// Without a dynamic linker only the program's folder is searched.
QString kvnViewProductions::libraryFile(const QString& name)
{
  QStringList folders;
  if (odrxDynamicLinker())
    for (const OdString& folder : odrxDynamicLinker()->moduleFolders())
      folders << folder.toQString();
  folders << QCoreApplication::applicationDirPath();
  for (const QString& folder : folders)
  {
    const QString file = QDir(folder).filePath(name + QStringLiteral(".so"));
    if (QFileInfo::exists(file))
      return file;
  }
  return QString();
}

bool kvnReadViewportCamera(const OdDbObject* viewport, kvnViewportCamera& camera)
{
  OdAbstractViewPEPtr pe = OdAbstractViewPE::cast(viewport);
  if (pe.isNull())
    return false;
  camera.target = pe->target(viewport);
  camera.direction = pe->direction(viewport);
  camera.up = pe->upVector(viewport);
  camera.fieldWidth = pe->fieldWidth(viewport);
  camera.fieldHeight = pe->fieldHeight(viewport);
  camera.lensLength = pe->lensLength(viewport);
  camera.perspective = pe->isPerspective(viewport);
  camera.offset = pe->viewOffset(viewport);
  return true;
}

// Fills the same camera as kvnReadViewportCamera, but leaves the offset alone, and the lens length
// too when the view has no graphics view. The caller's values or the defaults stand there.
IkvnView* kvnCurrentViewCamera(OdDbDatabase* database, kvnViewportCamera& camera)
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views && database ? views->viewOfDatabase(database) : nullptr;
  if (!view)
    return nullptr;
  camera.target = view->target();
  // The direction points from the target to the eye, and its length is the viewing distance;
  // hiddenLineSettings relies on both.
  camera.direction = view->position() - camera.target;
  camera.up = view->upVector();
  camera.fieldWidth = view->fieldWidth();
  camera.fieldHeight = view->fieldHeight();
  camera.perspective = view->isPerspective();
  if (OdGsView* gsView = view->graphicsView())
    camera.lensLength = gsView->lensLength();
  return view;
}

namespace {

// The camera of the current view and the frame of the current named view.
struct HiddenLineCamera
{
  kvnViewportCamera view;
  // A size of 0 x 0 means that no frame is known, and hiddenLineWindow then keeps the field's own
  // proportions.
  int frameWidth = 0, frameHeight = 0;
  double rect[4] = {0, 0, 100, 100};
  bool partial = false;
};

// The frame is settled in two steps: first the view's size on screen, then the current named
// view's image frame, which replaces it. Throws when there is neither a view nor an active
// viewport with the view extension.
HiddenLineCamera hiddenLineCamera(const OdDbDatabasePtr& database)
{
  HiddenLineCamera camera;
  IkvnViewSystem* views = getViewSystem();
  const IkvnView* view = kvnCurrentViewCamera(database.get(), camera.view);
  if (!view)
  {
    OdDbViewportTableRecordPtr viewport = database->activeViewportId().safeOpenObject();
    if (!kvnReadViewportCamera(viewport, camera.view))
      throw OdError_NotThatKindOfClass(viewport->isA(), OdAbstractViewPE::desc());
  }
  // Without a named view's frame, the frame is the view's own (none: the field's).
  else if (OdGsView* gsView = view->graphicsView())
  {
    OdGsDCRect screen;
    gsView->getViewport(screen);
    // The corners' order depends on the screen's axes, so the size is the absolute difference, cut
    // to whole pixels.
    camera.frameWidth = std::abs(screen.m_max.x - screen.m_min.x);
    camera.frameHeight = std::abs(screen.m_max.y - screen.m_min.y);
  }
  if (views)
  {
    const OdDbObjectId record = views->currentNamedView(database.get());
    // Kept apart from the camera so that the screen size found above survives when the named view
    // has no image frame.
    int width = 100, height = 100;
    if (!record.isNull() && views->viewImageFrame(record, width, height, camera.rect, camera.partial))
    {
      camera.frameWidth = width;
      camera.frameHeight = height;
    }
    // A frame that is not partial carries the full rectangle, whatever viewImageFrame wrote into
    // it.
    if (!camera.partial)
    {
      camera.rect[0] = camera.rect[1] = 0.0;
      camera.rect[2] = camera.rect[3] = 100.0;
    }
  }
  return camera;
}

kvnflat::ViewSettings hiddenLineSettings(const HiddenLineCamera& camera, bool flag)
{
  kvnflat::ViewSettings settings;
  const kvnHiddenLineWindow window =
      kvnViewProductions::hiddenLineWindow(camera.view.fieldWidth, camera.view.fieldHeight, camera.frameWidth,
                                           camera.frameHeight, camera.rect, camera.partial);
  settings.orthographic = !camera.view.perspective;
  const OdGePoint3d eye = camera.view.target + camera.view.direction;
  for (int k = 0; k < 3; ++k)
  {
    settings.eye[k] = eye[k];
    settings.target[k] = camera.view.target[k];
  }
  const double distance = camera.view.direction.length();
  // The horizontal angle of the whole window in degrees: a half width of 5 seen from a distance of
  // 5 gives 2 * atan(1), which is 90. An eye lying on the target gives 0 instead of a division by
  // zero.
  settings.fieldOfView = distance > 0.0 ? 2.0 * std::atan(window.halfWidth / distance) * 180.0 / kPi : 0.0;
  settings.left = window.left;
  settings.bottom = window.bottom;
  settings.right = window.right;
  settings.top = window.top;
  settings.flag = flag ? 1 : 0;
  return settings;
}

// The drawing's meshes to the saver: each with its entity's colour, under
// its owner's handle when it has one.
// The number of meshes handed to the saver.
int addMeshes(kvnflat::IFlatViewSaver* saver, const OdDbDatabasePtr& database)
{
  int meshes = 0;
  OdDbObjectId openId;
  OdDbEntityPtr entity;
  kvnViewDataCollector::CollectCallback callback =
      [&](const OdDbObjectId& id, const OdDbObjectId& material, const kvnViewDataCollector::MeshData& mesh,
          const OdDbObjectId&, const OdDbObjectId& owner, const OdGeMatrix3d& toModel) {
        // Meshes of one entity that follow each other share the opened object; it is opened again
        // only when the id changes.
        if (id != openId)
        {
          openId = id;
          entity = id.isNull() ? OdDbEntityPtr() : OdDbEntity::cast(id.openObject().get());
        }
        // 255 stands for anything that is not a polygon mesh; a kvnDbPolyMesh gives 1 when solid
        // and 0 when open. The class descriptor is tested first, and without it no cast is tried.
        int solid = 255;
        if (kvnDbPolyMesh* polyMesh = kvnDbPolyMesh::desc() ? kvnDbPolyMesh::cast(entity.get()).get() : nullptr)
          solid = polyMesh->getIsSolid() ? 1 : 0;
        TrianglesToSolidDataWrapper data(mesh.points, mesh.faceList, mesh.normals, mesh.mappingCoords, mesh.edgeKinds,
                                         toModel, solid);
        // Indices above 255 are capped, so 256 (by layer) is handed over as 255, the same as for a
        // mesh without an entity.
        const int color = entity.isNull() ? 255 : std::min<int>(255, entity->colorIndex());
        TrianglesDataAttrWrapper materialRecord(&material, nullptr, color);
        // The records chain by pointer to the callback's arguments and to each other, so they must
        // live until addMesh has returned. With a valid owner the entity record is passed,
        // otherwise the material record alone.
        TrianglesDataAttrWrapper entityRecord(&id, &materialRecord, color);
        if (owner.isValid())
          saver->addMesh(owner.getHandle().ascii().c_str(), &data, &entityRecord);
        else
          saver->addMesh(id.getHandle().ascii().c_str(), &data, &materialRecord);
        ++meshes;
      };
  kvnViewDataCollector::Statics::collectData(database, &callback, false, true);
  entity.release();
  return meshes;
}

// The saver's lines in the new drawing: on numbered layers, in numbered
// blocks each inserted once into model space.
class HiddenLineDrawing
{
public:
  // Both tables are opened for writing and stay open as long as this object lives, since layers
  // and blocks are added while the lines come in.
  explicit HiddenLineDrawing(const OdDbDatabasePtr& result)
    : m_result(result), m_blocks(result->getBlockTableId().safeOpenObject(OdDb::kForWrite)),
      m_layers(result->getLayerTableId().safeOpenObject(OdDb::kForWrite))
  {
  }

  void addItems(kvnflat::IFlatViewResult* items);
  void insertBlocks();

private:
  OdDbObjectId layerId(int n);
  OdDbBlockTableRecord* block(int n);
  void addLine(const OdGePoint3d& from, const OdGePoint3d& to, int color, int layer, int blockNumber);

  OdDbDatabasePtr m_result;
  OdDbBlockTablePtr m_blocks;
  OdDbLayerTablePtr m_layers;
  std::map<int, OdDbObjectId> m_layerOf;
  // Holds each used block open for writing and is also the list that insertBlocks walks, in
  // ascending block number.
  std::map<int, OdDbBlockTableRecordPtr> m_blockOf;
};

// Looks in the map, then in the table, and creates the layer last. Number 0 thus finds the layer
// "0" that a drawing already has.
OdDbObjectId HiddenLineDrawing::layerId(int n)
{
  auto found = m_layerOf.find(n);
  if (found != m_layerOf.end())
    return found->second;
  const OdString name = OdString::fromQString(QString::number(n));
  OdDbObjectId id = m_layers->getAt(name);
  if (id.isNull())
  {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(name);
    id = m_layers->add(layer);
  }
  return m_layerOf[n] = id;
}

// The pointer returned belongs to m_blockOf and holds as long as this object does.
OdDbBlockTableRecord* HiddenLineDrawing::block(int n)
{
  // A new number puts a null record into the map, and the reference lets the code below fill that
  // same entry.
  OdDbBlockTableRecordPtr& record = m_blockOf[n];
  if (record.isNull())
  {
    const OdString name = OdString::fromQString(QStringLiteral("Block_%1").arg(n));
    const OdDbObjectId id = m_blocks->getAt(name);
    if (!id.isNull())
      record = id.safeOpenObject(OdDb::kForWrite);
    else
    {
      record = OdDbBlockTableRecord::createObject();
      // Named before it is added, because the table finds its records by name.
      record->setName(name);
      m_blocks->add(record);
    }
  }
  return record.get();
}

void HiddenLineDrawing::addLine(const OdGePoint3d& from, const OdGePoint3d& to, int color, int layer,
                                int blockNumber)
{
  OdDbLinePtr line = OdDbLine::createObject();
  // Must come before the colour and the layer are set, as it puts the database's current ones on
  // the line.
  line->setDatabaseDefaults(m_result);
  line->setStartPoint(from);
  line->setEndPoint(to);
  line->setColorIndex(OdUInt16(color));
  line->setLayer(layerId(layer));
  block(blockNumber)->appendOdDbEntity(line);
}

// The saver's lines and polylines, a polyline as the lines between its vertices.
void HiddenLineDrawing::addItems(kvnflat::IFlatViewResult* items)
{
  for (int i = 0; i < items->count(); ++i)
  {
    if (items->kind(i) == kvnflat::kLineItem)
    {
      kvnflat::LineRecord record;
      // Preset so that no field is read unset; an item that keeps these values lands on layer "0"
      // in "Block_0".
      record.layer = 0;
      record.block = 0;
      record.value64 = 6;
      record.value68 = -1;
      if (!items->line(i, 1, record))
        continue;
      addLine(OdGePoint3d(record.start[0], record.start[1], record.start[2]),
              OdGePoint3d(record.end[0], record.end[1], record.end[2]), record.colorIndex, record.layer, record.block);
    }
    else if (items->kind(i) == kvnflat::kPolylineItem)
    {
      kvnflat::PolylineHolder holder;
      if (!items->polyline(i, holder))
        continue;
      // Counting from 1 keeps the unsigned count from wrapping: 0 or 1 vertices give no line, 4
      // vertices give 3.
      for (std::uint64_t k = 1; holder.vertices && k < holder.count; ++k)
      {
        const kvnflat::PolylineVertex &a = holder.vertices[k - 1], &b = holder.vertices[k];
        // Each piece takes the colour of its end vertex, while layer and block are those of the
        // whole polyline.
        addLine(OdGePoint3d(a.point[0], a.point[1], a.point[2]), OdGePoint3d(b.point[0], b.point[1], b.point[2]),
                b.colorIndex, holder.layer, holder.block);
      }
      // Released only after the vertices have been turned into lines, and only when the holder
      // owns them.
      if (holder.owned)
        items->releasePolyline(holder);
    }
  }
}

// To be called once, after addItems: a second call would insert every block again. The references
// keep their default place at the origin, so the lines stay at the coordinates the saver gave.
void HiddenLineDrawing::insertBlocks()
{
  OdDbBlockTableRecordPtr modelSpace = m_result->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (auto& entry : m_blockOf)
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setDatabaseDefaults(m_result);
    reference->setBlockTableRecord(entry.second->objectId());
    modelSpace->appendOdDbEntity(reference);
  }
}

} // namespace

// Null comes back only without a database or its services; later failures return the empty
// drawing. A surfaces count above 0 with an empty drawing means that meshes were handed over but
// no lines came of it.
OdDbDatabasePtr kvnViewProductions::renderHiddenLines(OdDbDatabasePtr database, bool flag, int* surfaces)
{
  if (surfaces)
    *surfaces = 0;
  if (database.isNull() || !database->appServices())
    return OdDbDatabasePtr();
  OdDbDatabasePtr result = database->appServices()->createDatabase(true, OdDb::kEnglish);
  // Done before the first early return so that an empty drawing has the source's unit too.
  kvnChangeDrawingUnit(result, kvnDrawingUnit(database), false);
  const HiddenLineCamera camera = hiddenLineCamera(database);

  const QString libraryFile = flatViewSaverLibrary();
  if (libraryFile.isEmpty())
    return result;
  // QLibrary does not unload in its destructor, so the saver's code is still there when the saver
  // is released.
  QLibrary library(libraryFile);
  auto create = reinterpret_cast<kvnflat::CreateFlatViewSaverFunction>(library.resolve(KVN_FLAT_VIEW_SAVER_FACTORY));
  if (!create)
    return result;
  std::unique_ptr<kvnflat::IFlatViewSaver, ReleaseSaver> saver(create());
  if (!saver)
    return result;

  // A working folder of our own, gone on every way out.
  QTemporaryDir work;
  if (!work.isValid())
    return result;
  saver->setOutputFolder((work.path() + QLatin1Char('/')).toUtf8().constData());
  saver->setViewSettings(hiddenLineSettings(camera, flag));
  const int meshes = addMeshes(saver.get(), database);
  if (surfaces)
    *surfaces = meshes;

  if (!saver->process())
    return result;
  // Locals go in reverse order: this result is released first, then the working folder is removed,
  // then the saver is released.
  std::unique_ptr<kvnflat::IFlatViewResult, ReleaseResult> items(saver->result());
  if (!items)
    return result;

  // Declared last, so its open tables and blocks are closed before the other locals go.
  HiddenLineDrawing drawing(result);
  drawing.addItems(items.get());
  drawing.insertBlocks();
  return result;
}
