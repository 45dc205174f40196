#include "OdDbXmlPropPlaceObjectOnSurface.h"

#include "IkvnProjectManager.h"
#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnPlaceObjectsCommands.h"
#include "kvnSourceObjectPath.h"

#include <QObject>

namespace {

const QString kPage = QStringLiteral("PlaceObjectOnSurface Params");

kvnDbPlaceObjectOnSurfacePtr objectOf(const OdPropBase* source, OdDb::OpenMode mode)
{
  try
  {
    return kvnDbPlaceObjectOnSurface::cast(source->openObject(mode).get());
  }
  catch (const OdError&)
  {
    return kvnDbPlaceObjectOnSurfacePtr();
  }
}

// The state the page shows and writes back whole.
struct State
{
  double elevation = 0.0, deepness = 0.0;
  OdGeScale3d scale;
  OdString name;
  bool oriented = false, linked = false, constrained = false;
  double angles[3] = {0.0, 0.0, 0.0};

  explicit State(const kvnDbPlaceObjectOnSurface& o)
  {
    o.getElevation(elevation, deepness);
    o.getParams(scale, name, oriented, linked, constrained, angles[0], angles[1], angles[2]);
  }
  void apply(kvnDbPlaceObjectOnSurface& o) const
  {
    o.setParams(scale, name, oriented, linked, constrained, angles[0], angles[1], angles[2], true);
  }
};

// The block's source path when "Change object" may use it; empty otherwise.
QString changeablePath(const kvnDbPlaceObjectOnSurface& o)
{
  const OdDbObjectId record = o.getXBlockObjectId();
  if (!record.isValid() || !getProjectManager())
    return QString();
  kvnDbXBlockPtr x = kvnOdDbXBlocksManager::getxBlockFromTableRecord(record);
  if (x.isNull() || !x->objectId().isValid())
    return QString();
  QString path;
  getSourceObjectPath(x->objectId(), path);
  return path;
}

void property(OdPropContext& parent, const char* name, const char* label, const OdVariant& value, const char* type)
{
  const OdString typeText = OdString::fromQString(QLatin1String(type));
  OdPropContext p = parent.addProperty(OdString::fromQString(QLatin1String(name)),
                                       OdPropContext::valueToString(parent.source(), value, typeText), typeText);
  p.setVisibleName(OdString::fromQString(QObject::tr(label)));
}

} // namespace

OdPropBasePtr OdDbXmlPropPlaceObjectOnSurface::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPlaceObjectOnSurface>::createObject());
}

bool OdDbXmlPropPlaceObjectOnSurface::getPropertyValues(OdPropContext& root) const
{
  kvnDbPlaceObjectOnSurfacePtr o = objectOf(this, OdDb::kForRead);
  if (o.isNull())
    return false;
  const State s(*o);
  OdPropContext page = root.addCategory(OdString::fromQString(kPage));
  page.setVisibleName(OdString::fromQString(QObject::tr("PlaceObjectOnSurface Params")));
  property(page, "Elevation", "Elevation", s.elevation, "distance");
  property(page, "Deepness", "Deepness", s.deepness, "distance");
  property(page, "ScaleX", "Scale X", s.scale.sx, "double");
  property(page, "ScaleY", "Scale Y", s.scale.sy, "double");
  property(page, "ScaleZ", "Scale Z", s.scale.sz, "double");
  property(page, "Oriented", "Oriented", s.oriented, "bool");
  property(page, "Linked", "Linked", s.linked, "bool");
  property(page, "Constrained", "Constrained", s.constrained, "bool");
  property(page, "ExtraAngX", "Extra Ang X", s.angles[0], "angle");
  property(page, "ExtraAngY", "Extra Ang Y", s.angles[1], "angle");
  property(page, "ExtraAngZ", "Extra Ang Z", s.angles[2], "angle");
  page.addProperty(OD_T("XBlockPRJ"), s.name, OD_T("combo")).setVisibleName(OdString::fromQString(QObject::tr("Block")));
  OdPropContext buttons = page.addCategory(OD_T("Buttons"));
  buttons.setVisibleName(OdString());
  buttons.attr(OD_T("expandable"), OD_T("false"));
  buttons.attr(OD_T("layout"), OD_T("horizontal"));
  buttons.addProperty(OD_T("BlockPath"), OD_T("true"), OD_T("button"))
    .setVisibleName(OdString::fromQString(QObject::tr("Reset object")));
  buttons.addProperty(OD_T("BlockPath2"), OD_T("true"), OD_T("button"))
    .setVisibleName(OdString::fromQString(QObject::tr("Change object")))
    .attr(OD_T("Enabled"), changeablePath(*o).isEmpty() ? OD_T("false") : OD_T("true"));
  return true;
}

bool OdDbXmlPropPlaceObjectOnSurface::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                                 OdStringArray&) const
{
  if (objectOf(this, OdDb::kForRead).isNull())
    return false;
  if (!path.toQString().contains(kPage + QStringLiteral("/XBlockPRJ")))
    return false;
  for (const QString& name : kvnOdDbXBlocksManager::getXBlocksInProject(' '))
    values.append(OdString::fromQString(name));
  return true;
}

bool OdDbXmlPropPlaceObjectOnSurface::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  kvnDbPlaceObjectOnSurfacePtr o = objectOf(this, OdDb::kForRead);
  if (o.isNull())
    return false;
  const QString full = path.toQString();
  if (!full.startsWith(kPage + QLatin1Char('/')))
    return false;
  const QString name = full.mid(kPage.size() + 1);
  OdDbDatabase* db = o->database();
  auto linear = [&]() { return db ? db->formatter().unformatLinear(value) : value.toQString().toDouble(); };
  auto angle = [&]() { return db ? db->formatter().unformatAngle(value) : value.toQString().toDouble(); };
  const bool on = value.iCompare(OD_T("True")) == 0;
  State s(*o);
  if (name == QLatin1String("Elevation") || name == QLatin1String("Deepness"))
  {
    const double v = linear();
    o->upgradeOpen();
    if (name == QLatin1String("Elevation"))
      o->setElevation(v, s.deepness, true);
    else
      o->setElevation(s.elevation, v, true);
    return true;
  }
  double* scale = name == QLatin1String("ScaleX") ? &s.scale.sx
                  : name == QLatin1String("ScaleY") ? &s.scale.sy
                  : name == QLatin1String("ScaleZ") ? &s.scale.sz
                                                    : nullptr;
  bool* flag = name == QLatin1String("Oriented") ? &s.oriented
               : name == QLatin1String("Linked") ? &s.linked
               : name == QLatin1String("Constrained") ? &s.constrained
                                                      : nullptr;
  double* extra = name == QLatin1String("ExtraAngX") ? &s.angles[0]
                  : name == QLatin1String("ExtraAngY") ? &s.angles[1]
                  : name == QLatin1String("ExtraAngZ") ? &s.angles[2]
                                                       : nullptr;
  if (name == QLatin1String("Scale"))
  {
    const double v = linear();
    s.scale = OdGeScale3d(v, v, v);
  }
  else if (scale)
    *scale = linear();
  else if (flag)
    *flag = on;
  else if (extra)
    *extra = angle();
  else if (name == QLatin1String("ExtraAngN"))
    return true;
  else if (name == QLatin1String("XBlockPRJ"))
    s.name = value;
  else if (name == QLatin1String("BlockPath") || name == QLatin1String("Buttons/BlockPath"))
    return swapBlock(QStringLiteral("Objects/"), action);
  else if (name == QLatin1String("BlockPath2") || name == QLatin1String("Buttons/BlockPath2"))
  {
    const QString source = changeablePath(*o);
    return swapBlock(source.isEmpty() ? QString() : QLatin1Char('"') + source + QLatin1Char('"'), action);
  }
  else
    return false;
  o->upgradeOpen();
  s.apply(*o);
  return true;
}

bool OdDbXmlPropPlaceObjectOnSurface::swapBlock(const QString& argument, Action_t& action)
{
  kvnDbPlaceObjectOnSurfacePtr o = objectOf(this, OdDb::kForWrite);
  if (o.isNull())
    return false;
  OdDbDatabase* db = o->database();
  const QString chosen = kvnPlaceObjectCommand::runSetob(db, argument);
  if (chosen.isEmpty())
    return true;
  QString full;
  OdDbObjectId record;
  OdString name;
  if (!kvnPlaceObjectCommand::importLibraryBlock(db, chosen, full, record, name))
    return true;
  o->setBlockTableRecord(record);
  State s(*o);
  s.name = name;
  s.apply(*o);
  o->reloadXBlock();
  // The path is kept where it is read: on the xBlock the object's block record stands for.
  if (kvnDbXBlockPtr x = kvnOdDbXBlocksManager::getxBlockFromTableRecord(o->getXBlockObjectId()))
    setSourceObjectPath(x->objectId(), chosen);
  o->updateOwner();
  action = Action_t(12);
  return true;
}

const OdString& OdDbXmlPropPlaceObjectOnSurface::getDisplayName() const
{
  static const OdString title = kvnTerrainTr(QObject::tr("PlaceObjectOnSurface"));
  return title;
}

int OdDbXmlPropPlaceObjectOnSurface::getPageIndex() const
{
  return 5;
}
