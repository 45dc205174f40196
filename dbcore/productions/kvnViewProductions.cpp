#include "kvnViewProductions.h"
#include "IkvnApplication.h"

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
#include "OdRxDynamicLinker.h"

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

QString kvnOutputNameFault(const QString& name)
{
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty())
    return QCoreApplication::translate("kvnViewProductions", "The name is empty.");
  if (trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\')) || trimmed.contains(QLatin1String("..")))
    return QCoreApplication::translate("kvnViewProductions", "A name may not hold \"/\", \"\\\" or \"..\".");
  for (const QChar c : trimmed)
    if (c.category() == QChar::Other_Control)
      return QCoreApplication::translate("kvnViewProductions", "A name may not hold control characters.");
  return QString();
}

kvnHiddenLineWindow kvnViewProductions::hiddenLineWindow(double fw, double fh, int frameWidth, int frameHeight,
                                                         const double rect[4], bool partial)
{
  const double aspect = frameHeight > 0 ? double(frameWidth) / double(frameHeight) : 1.0;
  if (fh > 0.0 && fw / fh <= aspect)
    fh = fw / aspect;
  else
    fw = aspect * fh;
  const double w = fw * 1.09, h = fh * 1.09;
  kvnHiddenLineWindow window;
  window.halfWidth = w * 0.5;
  if (!partial)
  {
    window.left = -w / 2;
    window.right = -w / 2 + w;
    window.bottom = -h / 2;
    window.top = -h / 2 + h;
    return window;
  }
  const double x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
  window.left = std::min(x0, x1) * 0.01 * w - w / 2;
  window.right = window.left + std::fabs(x1 - x0) * 0.01 * w;
  window.top = h / 2 - std::min(y0, y1) * 0.01 * h;
  window.bottom = window.top - std::fabs(y1 - y0) * 0.01 * h;
  return window;
}

QString kvnViewProductions::flatViewSaverLibrary()
{
  QStringList folders;
  if (odrxDynamicLinker())
    for (const OdString& folder : odrxDynamicLinker()->moduleFolders())
      folders << folder.toQString();
  folders << QCoreApplication::applicationDirPath();
  for (const QString& folder : folders)
  {
    const QString file = QDir(folder).filePath(QStringLiteral("kvnFlatViewSaver.so"));
    if (QFileInfo::exists(file))
      return file;
  }
  return QString();
}

OdDbDatabasePtr kvnViewProductions::renderHiddenLines(OdDbDatabasePtr database, bool flag)
{
  if (database.isNull() || !database->appServices())
    return OdDbDatabasePtr();
  OdDbDatabasePtr result = database->appServices()->createDatabase(true, OdDb::kEnglish);
  result->setINSUNITS(kvnDrawingUnit(database));

  // The camera of the active viewport and the frame of the current named view.
  OdDbViewportTableRecordPtr viewport = database->activeViewportId().safeOpenObject();
  OdAbstractViewPEPtr pe = OdAbstractViewPE::cast(viewport);
  if (pe.isNull())
    throw OdError_NotThatKindOfClass(viewport->isA(), OdAbstractViewPE::desc());
  const OdGePoint3d target = pe->target(viewport);
  const OdGeVector3d direction = pe->direction(viewport);
  const bool perspective = pe->isPerspective(viewport);
  const double fieldWidth = pe->fieldWidth(viewport), fieldHeight = pe->fieldHeight(viewport);
  int frameWidth = 100, frameHeight = 100;
  double rect[4] = {0, 0, 100, 100};
  bool partial = false;
  if (IkvnViewSystem* views = getViewSystem())
  {
    const OdDbObjectId record = views->currentNamedView(database.get());
    if (!record.isNull())
      views->viewImageFrame(record, frameWidth, frameHeight, rect, partial);
    if (!partial)
    {
      rect[0] = rect[1] = 0.0;
      rect[2] = rect[3] = 100.0;
    }
  }

  const QString libraryFile = flatViewSaverLibrary();
  if (libraryFile.isEmpty())
    return result;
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

  kvnflat::ViewSettings settings;
  const kvnHiddenLineWindow window =
      hiddenLineWindow(fieldWidth, fieldHeight, frameWidth, frameHeight, rect, partial);
  settings.orthographic = !perspective;
  const OdGePoint3d eye = target + direction;
  for (int k = 0; k < 3; ++k)
  {
    settings.eye[k] = eye[k];
    settings.target[k] = target[k];
  }
  const double distance = direction.length();
  settings.fieldOfView = distance > 0.0 ? 2.0 * std::atan(window.halfWidth / distance) * 180.0 / kPi : 0.0;
  settings.left = window.left;
  settings.bottom = window.bottom;
  settings.right = window.right;
  settings.top = window.top;
  settings.flag = flag ? 1 : 0;
  saver->setViewSettings(settings);

  OdDbObjectId openId;
  OdDbEntityPtr entity;
  kvnViewDataCollector::CollectCallback callback =
      [&](const OdDbObjectId& id, const OdDbObjectId& material, const kvnViewDataCollector::MeshData& mesh,
          const OdDbObjectId&, const OdDbObjectId& owner, const OdGeMatrix3d& toModel) {
        if (id != openId)
        {
          openId = id;
          entity = id.isNull() ? OdDbEntityPtr() : OdDbEntity::cast(id.openObject().get());
        }
        int solid = 255;
        if (kvnDbPolyMesh* polyMesh = kvnDbPolyMesh::desc() ? kvnDbPolyMesh::cast(entity.get()).get() : nullptr)
          solid = polyMesh->getIsSolid() ? 1 : 0;
        TrianglesToSolidDataWrapper data(mesh.points, mesh.faceList, mesh.normals, mesh.mappingCoords, mesh.edgeKinds,
                                         toModel, solid);
        const int color = entity.isNull() ? 255 : std::min<int>(255, entity->colorIndex());
        TrianglesDataAttrWrapper materialRecord(&material, nullptr, color);
        TrianglesDataAttrWrapper entityRecord(&id, &materialRecord, color);
        if (owner.isValid())
          saver->addMesh(owner.getHandle().ascii().c_str(), &data, &entityRecord);
        else
          saver->addMesh(id.getHandle().ascii().c_str(), &data, &materialRecord);
      };
  kvnViewDataCollector::Statics::collectData(database, &callback, false, true);
  entity.release();

  if (!saver->process())
    return result;
  std::unique_ptr<kvnflat::IFlatViewResult, ReleaseResult> items(saver->result());
  if (!items)
    return result;

  OdDbBlockTablePtr blocks = result->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTablePtr layers = result->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  std::map<int, OdDbObjectId> layerOf;
  std::map<int, OdDbBlockTableRecordPtr> blockOf;
  const auto layerId = [&](int n) {
    auto found = layerOf.find(n);
    if (found != layerOf.end())
      return found->second;
    const OdString name = OdString::fromQString(QString::number(n));
    OdDbObjectId id = layers->getAt(name);
    if (id.isNull())
    {
      OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
      layer->setName(name);
      id = layers->add(layer);
    }
    return layerOf[n] = id;
  };
  const auto block = [&](int n) -> OdDbBlockTableRecord* {
    OdDbBlockTableRecordPtr& record = blockOf[n];
    if (record.isNull())
    {
      const OdString name = OdString::fromQString(QStringLiteral("Block_%1").arg(n));
      const OdDbObjectId id = blocks->getAt(name);
      if (!id.isNull())
        record = id.safeOpenObject(OdDb::kForWrite);
      else
      {
        record = OdDbBlockTableRecord::createObject();
        record->setName(name);
        blocks->add(record);
      }
    }
    return record.get();
  };
  const auto addLine = [&](const OdGePoint3d& from, const OdGePoint3d& to, int color, int layer, int blockNumber) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(result);
    line->setStartPoint(from);
    line->setEndPoint(to);
    line->setColorIndex(OdUInt16(color));
    line->setLayer(layerId(layer));
    block(blockNumber)->appendOdDbEntity(line);
  };
  for (int i = 0; i < items->count(); ++i)
  {
    if (items->kind(i) == kvnflat::kLineItem)
    {
      kvnflat::LineRecord record;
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
      for (std::uint64_t k = 1; holder.vertices && k < holder.count; ++k)
      {
        const kvnflat::PolylineVertex &a = holder.vertices[k - 1], &b = holder.vertices[k];
        addLine(OdGePoint3d(a.point[0], a.point[1], a.point[2]), OdGePoint3d(b.point[0], b.point[1], b.point[2]),
                b.colorIndex, holder.layer, holder.block);
      }
      if (holder.owned)
        items->releasePolyline(holder);
    }
  }
  OdDbBlockTableRecordPtr modelSpace = result->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (auto& entry : blockOf)
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setDatabaseDefaults(result);
    reference->setBlockTableRecord(entry.second->objectId());
    modelSpace->appendOdDbEntity(reference);
  }
  return result;
}
