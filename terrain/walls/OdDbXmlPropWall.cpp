#include "OdDbXmlPropWall.h"

#include "OdDbDatabase.h"
#include "OdDbSubentPath.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"
#include "kvnDbWall.h"
#include "kvnIndexedPropKeys.h"
#include "kvnWallIfcPanels.h"
#include "kvnWallPSetsDialog.h"
#include "kvnWallParamsPage.h"

#include <QObject>

namespace {

const OdChar* const kPrefix = OD_T("WALL");
const OdString kBimTabs = OD_T("kvnADbBimWall_TabCtx");
const OdString kBimBase = OD_T("kvnADbBimWall_TabCtx/Base/");

OdString tr(const char* text) { return kvnTerrainTr(QObject::tr(text)); }

OdString withoutBimBase(const OdString& name)
{
  QString text = name.toQString();
  text.remove(kBimBase.toQString());
  return OdString::fromQString(text);
}

void writePointTable(const kvnDbWall* wall, const SWallParameters& p, OdPropContext& root)
{
  OdPropContext c = root.addCategory(OD_T("Wall Points Height"));
  c.setVisibleName(tr("Wall Points Height"));
  OdPropContext grid = c.addProperty(makePropKey(OD_T("WallPoints"), L'0'), OdString(), OD_T("grid"));
  const kvnPointModeArray modes = wall->pointModes();
  for (unsigned i = 0; i < p.pointHeights.size(); ++i)
  {
    const OdDbFullSubentPath path(wall->objectId(), OdDb::SubentType(0), OdGsMarker(i));
    OdPropContext row = grid.addProperty(makeIndexedPropKey(OD_T("WallPointsRow"), L'R', int(i + 1)), OdString(),
                                         OD_T("row"));
    row.setSubEntPath(path);
    OdPropContext num = row.addProperty(OD_T("Num"), OdString().format(OD_T("%d"), int(i + 1)), OD_T("string"));
    num.setVisibleName(tr("Point"));
    num.attr(OD_T("Enabled"), OD_T("false"));
    num.setSubEntPath(path);
    row.addProperty(makeIndexedPropKey(OD_T("Pt"), L'C', int(i + 1)),
                    OdPropContext::valueToString(root.source(), OdVariant(p.pointHeights[i]), OD_T("distance")),
                    OD_T("distance"))
      .setVisibleName(tr("Elevation"))
      .setSubEntPath(path);
    const int mode = i < modes.size() ? int(modes[i]) : 0;
    row.addProperty(makeIndexedPropKey(OD_T("PtType"), L'C', int(i + 1)), kvnDbXSpline::tgModeToString(mode),
                    OD_T("combo"))
      .setVisibleName(tr("Point Type"))
      .setSubEntPath(path);
  }
}

} // namespace

OdPropBasePtr OdDbXmlPropWall::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropWall>::createObject());
}

bool OdDbXmlPropWall::setPropertyValue(const OdString& name, const OdString& value, Action_t& action)
{
  setPropKeyPrefix(kPrefix);
  kvnDbWallPtr wall = kvnDbWall::cast(openObject());
  if (wall.isNull())
    return false;
  if (!wall->isWriteEnabled())
    wall->upgradeOpen();
  if (name.toQString().startsWith(kBimBase.toQString()))
  {
    setForceBimDataPageIndex(true);
    return wall->setPropertyValueHelper(withoutBimBase(name), value, action);
  }
  SWallParameters params = wall->getParams();
  if (setWallParamsProperty(params, OdDbDatabasePtr(wall->database()), name, value))
  {
    wall->setParams(params, true);
    return true;
  }
  setPropKeyPrefix(kPrefix);
  const OdString plain = parsePropKey(name, L'0');
  int rowIndex = -1, cellIndex = -1;
  const OdString rowName = parseIndexedPropKey(name, L'R', rowIndex);
  const OdString cellName = parseIndexedPropKey(name, L'C', cellIndex);
  if (plain == OD_T("BOM_SHOW"))
  {
    wall->getBOMForWrite().setShown(value.toQString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0);
    return true;
  }
  bool edited = false;
  if (cellName == OD_T("Pt"))
  {
    const int i = cellIndex - 1;
    if (i >= 0 && i < int(params.pointHeights.size()))
    {
      try
      {
        OdDbDatabase* db = wall->database();
        params.pointHeights[size_t(i)] = db ? db->formatter().unformatLinear(value) : OdUnitsFormatter::unformatL(value);
        edited = true;
      }
      catch (const OdError&)
      {
        return false;
      }
    }
  }
  else if (cellName == OD_T("PtType"))
  {
    kvnPointModeArray modes = wall->pointModes();
    const int i = cellIndex - 1;
    const int n = int(modes.size());
    if (i >= 0 && i < n)
    {
      modes[size_t(i)] = kvnDbXSpline::stringToTgMode(value, modes[size_t(i)]);
      const bool closed = wall->isClosed();
      if (!closed && (i == 0 || i == n - 1) && int(modes[size_t(i)]) == 1)
        modes[size_t(i)] = kvnDbXSpline::PointTangentsMode(0);
      if (closed && i == n - 1 && i != 0)
        modes[0] = modes[size_t(i)];
      if (closed && i == 0)
        modes[size_t(n - 1)] = modes[0];
      wall->setPointModes(modes, true);
      edited = true;
    }
  }
  else if (rowName == OD_T("WallPointsRow"))
  {
    action = Action_t(0);
    return true;
  }
  if (edited)
  {
    wall->setParams(params, true);
    return true;
  }
  int slot = -1;
  if (wall->getMaterialUICollector().setMaterialTabProperty(wall->database(), name, value, slot))
  {
    wall->updatePolyMesh(slot);
    return true;
  }
  return false;
}

bool OdDbXmlPropWall::getPropertyPossibleValues(const OdString& name, OdStringArray& values,
                                                OdStringArray& second) const
{
  setPropKeyPrefix(kPrefix);
  kvnDbWallPtr wall = kvnDbWall::cast(openObject());
  if (wall.isNull())
    return false;
  int index = -1;
  if (parseIndexedPropKey(name, L'C', index) == OD_T("PtType"))
  {
    for (int mode : { 1, 0, 2, 3 })
      values.append(kvnDbXSpline::tgModeToString(mode));
    return true;
  }
  getWallParamsPossibleValues(name, values);
  if (name.toQString().startsWith(kBimBase.toQString()))
    return wall->getPropertyPossibleValuesHelper(withoutBimBase(name), values, second);
  return true;
}

bool OdDbXmlPropWall::getPropertyValues(OdPropContext& root) const
{
  setPropKeyPrefix(kPrefix);
  const int page = getPageId();
  kvnDbWallPtr wall = kvnDbWall::cast(openObject());
  if (wall.isNull())
    return false;
  switch (page)
  {
  case 2:
  {
    const CBillOfMaterials& bom = wall->getBOMForRead();
    OdPropContext id = root.addProperty(makePropKey(OD_T("BOM_ID"), L'0'), bom.getId(), OD_T("string"));
    id.setVisibleName(tr("ID"));
    id.attr(OD_T("Enabled"), OD_T("false"));
    root.addProperty(makePropKey(OD_T("BOM_SHOW"), L'0'), bom.isShown() ? OD_T("true") : OD_T("false"), OD_T("bool"))
      .setVisibleName(tr("Add to bill of materials"));
    CBillOfMaterials::fillProperties(bom, wall->database(), kPrefix, root);
    break;
  }
  case 0:
  {
    const SWallParameters params = wall->getParams();
    writeWallParamsPage(params, root);
    writePointTable(wall.get(), params, root);
    break;
  }
  case 1:
    wall->getMaterialUICollector().getMaterialTabProperties(root, true, true);
    break;
  case 7:
  {
    // The tabs of the wall's and the coping's IFC records; their panels show inside them.
    OdPropContext tabs = root.addProperty(kBimTabs, OdString(), OD_T("tabcontrol"));
    tabs.setVisibleName(tr("IFC"));
    OdPropContext general = tabs.addCategory(OD_T("General"));
    general.setVisibleName(tr("General"));
    OdPropContext generalWall = general.addCategory(OD_T("Wall"));
    OdPropContext generalCovering = general.addCategory(OD_T("Covering"));
    OdPropContext sets = tabs.addCategory(OD_T("PropertySets"));
    sets.setVisibleName(tr("Property Sets"));
    OdPropContext setsWall = sets.addCategory(OD_T("Wall"));
    OdPropContext setsCovering = sets.addCategory(OD_T("Covering"));
    // The four panels, attributes first, each embedded by its layout's address.
    const std::shared_ptr<const kvnDbWallIfcData> records[2] = {wall->getWallIfcData(), wall->getCoveringIfcData()};
    const struct
    {
      int part, kind;
      OdPropContext* ctx;
      const OdChar* key;
    } panels[] = {{0, 0, &generalWall, OD_T("kvnDbWall::PropPageIdEntityBimData::Wall")},
                  {1, 0, &generalCovering, OD_T("kvnDbWall::PropPageIdEntityBimData::Covering")},
                  {0, 1, &setsWall, OD_T("kvnDbWall::PropPageIdEntityBimData::Wall::PSets")},
                  {1, 1, &setsCovering, OD_T("kvnDbWall::PropPageIdEntityBimData::Covering::PSets")}};
    for (const auto& panel : panels)
    {
      const kvnDbWallIfcData& record = *records[panel.part];
      buildIfcDataPanel(record, wall->objectId(), panel.part, panel.kind);
      addLayoutProperty(*panel.ctx, panel.key,
                        panel.kind == 0 ? record.panels->attributesLayout.data()
                                        : record.panels->propertySetsLayout.data());
    }
    break;
  }
  default:
    break;
  }
  return true;
}

int OdDbXmlPropWall::getPageId() const
{
  return m_bForceBimDataPage ? 7 : 0;
}

int OdDbXmlPropWall::getPageIndex() const
{
  return m_bForceBimDataPage ? 70 : 0;
}

const OdString& OdDbXmlPropWall::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Wall")), m_displayName, getPageId());
}
