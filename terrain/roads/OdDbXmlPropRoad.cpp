/*
 * Shows a road on the property palette and carries palette edits back to it. writeEntityPage fills
 * the page with the current id, and the category and row names it hands out come back as paths in
 * setEntityValue, so the two must agree on them. An edit is offered to the bill of materials, the
 * road parameters, the point elevations, the section blocks and the materials, in that order, and
 * the first that claims it ends the search. For the first four, the road is opened for write only
 * when there is a new value to store.
 */
#include "OdDbXmlPropRoad.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"
#include "kvnDbRoad.h"
#include "kvnIndexedPropKeys.h"
#include "kvnSiteParameterTable.h"

#include <QObject>

namespace {

const OdChar* const kPagePrefix = OD_T("ROAD");
const OdChar* const kParamsCategory = OD_T("Road Params");
const OdChar* const kPointsCategory = OD_T("Points Elevation");
const OdChar* const kBomCategory = OD_T("BillOfMaterials");

// The parameter rows' paths under their category.
OdString paramsPrefix()
{
  return OdString(kParamsCategory) + OD_T("/");
}

// Gives the first two components of a path: "Points Elevation/Pt.3" gives "Points Elevation" and
// "Pt.3". A third component is dropped, and a path without a slash leaves last empty.
void splitName(const OdString& name, OdString& first, OdString& last)
{
  const QString text = name.toQString();
  const int slash = text.indexOf(QLatin1Char('/'));
  first = OdString::fromQString(slash < 0 ? text : text.left(slash));
  const QString rest = slash < 0 ? QString() : text.mid(slash + 1);
  const int second = rest.indexOf(QLatin1Char('/'));
  last = OdString::fromQString(second < 0 ? rest : rest.left(second));
}

} // namespace

const OdChar* OdDbXmlPropRoad::keyPrefix() const
{
  return kPagePrefix;
}

bool OdDbXmlPropRoad::setEntityValue(kvnDbRoadPtr& road, const OdString& name, const OdString& value, Action_t&)
{
  OdString first, last;
  splitName(name, first, last);
  if (parsePropKey(name, OD_T('0')) == OD_T("BOM_SHOW"))
  {
    // Any text other than "True", in whatever case, hides the table.
    const bool show = value.toQString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    if (show != road->getBOMForRead().isShown())
    {
      road->upgradeOpen();
      road->getBOMForWrite().setShown(show);
    }
    return true;
  }
  ROAD_SECTION_TYPE current = ROAD_SECTION_NONE;
  road->getParams(current);
  kvnRoadParams params;
  params.sectionType = current;
  bool taken = false;
  if (kvnEditParameterPage(road->database(), paramsPrefix(), name, value, params, kvnRoadParameterRows(), taken))
  {
    // A claimed row returns true even when the type stays the same; the road is then neither
    // opened for write nor given its parameters again.
    if (taken && params.sectionType != current)
    {
      road->upgradeOpen();
      road->setParams(ROAD_SECTION_TYPE(params.sectionType), true);
    }
    return true;
  }
  if (first == kPointsCategory)
  {
    OdArray<double> elevations;
    road->getPointsElevation(elevations);
    const QString key = last.toQString();
    if (!key.startsWith(QStringLiteral("Pt.")))
      return false;
    bool ok = false;
    // Rows count from 1 and the array from 0: "Pt.3" edits index 2, while "Pt.0" gives -1 and is
    // refused, as is a suffix that is not a number.
    const int i = key.mid(3).toInt(&ok) - 1;
    if (!ok || i < 0 || i >= int(elevations.size()))
      return false;
    double z = 0.0;
    try
    {
      // The text is read before the road is opened for write, so one that raises OdError leaves
      // the elevations untouched.
      OdDbUnitsFormatter* units = formatter();
      z = units ? units->unformatLinear(value) : OdUnitsFormatter::unformatL(value);
    }
    catch (const OdError&)
    {
      return false;
    }
    elevations[i] = z;
    road->upgradeOpen();
    road->setPointsElevation(elevations, true);
    return true;
  }
  // The section's blocks: the edit is tried on a copy, so a refused one
  // leaves the road as it was.
  CRoadSectionManager edited(*static_cast<const kvnDbRoad*>(road.get())->getSectionManager());
  bool geometryChanged = false, changed = false;
  if (edited.setPropertyValue(road->database(), name, value, geometryChanged, changed))
  {
    if (changed)
    {
      road->upgradeOpen();
      // The edited blocks have to be in the road before BuildRoad runs, or it would build from the
      // old section.
      road->setSectionEdit(edited, geometryChanged);
      road->BuildRoad(true);
    }
    return true;
  }
  // The Materials tab: tried on the road's collector; a taken edit gives the
  // meshes of its slot their new material.
  if (first == kBomCategory || !name.toQString().contains(QStringLiteral("MUIC")))
    return false;
  return applyMaterialEdit(*road, road->database(), name, value, [&](int slot) { road->updatePolyMesh(slot); });
}

bool OdDbXmlPropRoad::entityPossibleValues(kvnDbRoadPtr& road, const OdString& name, OdStringArray& values,
                                           OdStringArray&) const
{
  // Paths that are not road parameter choices get the section manager's answer, which does not
  // depend on the path and adds nothing to values.
  if (kvnParameterChoices<kvnRoadParams>(paramsPrefix(), name, kvnRoadParameterRows(), values))
    return true;
  return static_cast<const kvnDbRoad*>(road.get())->getSectionManager()->getPropertyPossibleValues();
}

bool OdDbXmlPropRoad::writeEntityPage(kvnDbRoadPtr& road, OdPropContext& root) const
{
  if (getPageId() == 0)
  {
    ROAD_SECTION_TYPE type = ROAD_SECTION_NONE;
    road->getParams(type);
    OdArray<double> elevations;
    road->getPointsElevation(elevations);
    OdPropContext params = root.addCategory(kParamsCategory);
    params.setVisibleName(kvnTerrainTr(QObject::tr("Road Params")));
    kvnRoadParams own;
    own.sectionType = type;
    kvnWriteParameterPage(params, own, kvnRoadParameterRows(), false);
    OdPropContext points = root.addCategory(kPointsCategory);
    points.setVisibleName(kvnTerrainTr(QObject::tr("Points Elevation")));
    // The "Pt.%d" name is also the key that setEntityValue parses, so its prefix and its count
    // from 1 must change in both places together.
    for (unsigned i = 0; i < elevations.size(); ++i)
      points.addProperty(OdString().format(OD_T("Pt.%d"), int(i + 1)),
        OdPropContext::valueToString(this, OdVariant(elevations[i]), OD_T("double")), OD_T("double"));
    static_cast<const kvnDbRoad*>(road.get())->getSectionManager()->getPropertyValues(road->database(), root);
  }
  else if (getPageId() == 1)
    road->getMaterialUICollecorForRead().getMaterialTabProperties(root, true, true);
  else if (getPageId() == 2)
  {
    kvnBomPageProperties(root, road->getBOMForRead(), road->database(), kPagePrefix);
  }
  return true;
}

namespace {

OdString sectionTypeText(int type)
{
  switch (type)
  {
  case 1:
    return kvnTerrainTr(QObject::tr("Ramp"));
  case 2:
    return kvnTerrainTr(QObject::tr("Rural"));
  case 3:
    return kvnTerrainTr(QObject::tr("Road 2"));
  default:
    return kvnTerrainTr(QObject::tr("Road"));
  }
}

} // namespace

OdString OdDbXmlPropRoad::SectionType2String(int type)
{
  return sectionTypeText(type);
}

int OdDbXmlPropRoad::String2SectionType(const OdString& text)
{
  // The texts are compared in the current translation; should two of them translate alike, the
  // lower type number wins.
  for (int type = 0; type < 4; ++type)
    if (text == sectionTypeText(type))
      return type;
  return 0;
}
