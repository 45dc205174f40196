/*
 * Shows a placed object's parameters on a property page and writes single edits back to it. A read
 * copies the object into a State and fills the page from that. An edit also starts from a fresh
 * State, puts the new value in it and hands the result to the object's setters; the object is open
 * for read until the value is accepted. Paths are matched against the untranslated kPage, so the
 * translated labels play no part in the lookup. The two buttons lead to swapBlock, which runs the
 * content catalog and replaces the block.
 */
#include "OdDbXmlPropPlaceObjectOnSurface.h"

#include "IkvnProjectManager.h"
#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnPlaceObjectsCommands.h"
#include "kvnSourceObjectPath.h"

#include <QObject>

namespace {

const QString kPage = QStringLiteral("PlaceObjectOnSurface Params");

// A failed open and an object of another class both come out as a null pointer, so callers test
// isNull and need no try block of their own.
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

// The state the page shows and writes back whole (the elevation with an owner the owner's).
struct State
{
  kvnDbPlaceObjectOnSurface::Params p;
  OdString name;

  explicit State(const kvnDbPlaceObjectOnSurface& o)
  {
    // getParams does not deliver elevation and deepness, so they are asked for separately.
    // extraDeepness is not loaded here, and apply does not write it.
    o.getElevation(p.elevation, p.deepness);
    OdGeScale3d scale;
    o.getParams(scale, name, p.oriented, p.linked, p.constrained, p.extraAngleX, p.extraAngleY, p.extraAngleZ);
    p.setScale(scale);
  }
  void apply(kvnDbPlaceObjectOnSurface& o) const
  {
    // Elevation and deepness are not passed on here: setPropertyValue sends those through
    // setElevation, which also tells the owner.
    o.setParams(p.scale(), name, p.oriented, p.linked, p.constrained, p.extraAngleX, p.extraAngleY, p.extraAngleZ,
                true);
  }
};

// The block's source path when "Change object" may use it; empty otherwise.
QString changeablePath(const kvnDbPlaceObjectOnSurface& o)
{
  const OdDbObjectId record = o.getXBlockObjectId();
  if (!record.isValid() || !getProjectManager())
    return QString();
  // The source path is kept on the xBlock and not on the placed object, hence the way from block
  // record to xBlock to path.
  kvnDbXBlockPtr x = kvnOdDbXBlocksManager::getxBlockFromTableRecord(record);
  if (x.isNull() || !x->objectId().isValid())
    return QString();
  QString path;
  getSourceObjectPath(x->objectId(), path);
  return path;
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
  kvnWriteParameterPage(page, s.p, kvnDbPlaceObjectOnSurface::parameters(), false);
  page.addProperty(OD_T("XBlockPRJ"), s.name, OD_T("combo")).setVisibleName(OdString::fromQString(QObject::tr("Block")));
  OdPropContext buttons = page.addCategory(OD_T("Buttons"));
  buttons.setVisibleName(OdString());
  buttons.attr(OD_T("expandable"), OD_T("false"));
  buttons.attr(OD_T("layout"), OD_T("horizontal"));
  buttons.addProperty(OD_T("BlockPath"), OD_T("true"), OD_T("button"))
    .setVisibleName(OdString::fromQString(QObject::tr("Reset object")));
  // Without a usable source path the button is shown but disabled.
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
  // For "PlaceObjectOnSurface Params/Scale" this leaves "Scale"; the 1 skips the slash.
  const QString name = full.mid(kPage.size() + 1);
  OdDbDatabase* db = o->database();
  State s(*o);
  bool taken = false;
  using P = kvnDbPlaceObjectOnSurface::Params;
  const OdString prefix = OdString::fromQString(kPage + QLatin1Char('/'));
  const auto& table = kvnDbPlaceObjectOnSurface::parameters();
  if (const kvnDbPlaceObjectOnSurface::Parameter* row = kvnEditParameterPage(db, prefix, path, value, s.p, table, taken))
  {
    // A value that does not read changes nothing.
    if (!taken)
      return false;
    o->upgradeOpen();
    // The row is recognised by its member pointer. These two values may belong to the owner, so
    // they take the setter that informs it; the other rows are written back together.
    if (row->real == &P::elevation || row->real == &P::deepness)
      o->setElevation(s.p.elevation, s.p.deepness, true);
    else
      s.apply(*o);
    return true;
  }
  // "Scale" reads as "ScaleX" and sets the three.
  if (name == QLatin1String("Scale"))
  {
    // The text is read by the rules of the ScaleX row and the result copied to the other axes: 2
    // gives (2, 2, 2).
    kvnEditParameterPage(db, prefix, prefix + OD_T("ScaleX"), value, s.p, table, taken);
    if (!taken)
      return false;
    s.p.scaleY = s.p.scaleZ = s.p.scaleX;
  }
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
  // No choice still counts as handled: the object stays as it was and action is not set. A failed
  // import below ends the same way.
  if (chosen.isEmpty())
    return true;
  QString full;
  OdDbObjectId record;
  OdString name;
  if (!kvnPlaceObjectCommand::importLibraryBlock(db, chosen, full, record, name))
    return true;
  o->setBlockTableRecord(record);
  // The State is read after the record was exchanged and then gets the name the import reported,
  // which is the name reloadXBlock looks up in the drawing.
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
  // Translated once, at the first call, and kept for the rest of the run.
  static const OdString title = kvnTerrainTr(QObject::tr("PlaceObjectOnSurface"));
  return title;
}

int OdDbXmlPropPlaceObjectOnSurface::getPageIndex() const
{
  return 5;
}
