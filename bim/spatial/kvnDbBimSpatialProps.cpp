#include "kvnDbBimSpatialProps.h"

#include "kvnDbBimActors.h"
#include "kvnDbBimSpatial.h"
#include "kvnBimRecordFiling.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>

#include <cmath>

using namespace kvn::bim;

namespace
{
const OdPropSource::Action_t kPageAction = 12;

OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnBim", text));
}

bool beginsWith(const OdString& path, const char* prefix)
{
  return path.toQString().startsWith(QLatin1String(prefix));
}

OdString without(const OdString& path, const char* prefix)
{
  return OdString::fromQString(path.toQString().mid(int(qstrlen(prefix))));
}

// The described object as T; null without one, OdError_NotThatKindOfClass for another class.
template <class T>
OdSmartPtr<T> described(const OdPropBase& source, OdDb::OpenMode mode)
{
  OdDbObjectPtr pObj = source.openObject(mode);
  if (pObj.isNull())
    return OdSmartPtr<T>();
  OdSmartPtr<T> p = T::cast(pObj);
  if (p.isNull())
    throw OdError_NotThatKindOfClass(pObj->isA(), T::desc());
  return p;
}

// A length in the drawing's units; false (nothing thrown) for text the units formatter cannot read.
bool parseLinear(OdDbDatabase* pDb, const OdString& value, double& result)
{
  return OdUnitsFormatter::tryUnformatLinear(&pDb->formatter(), value, result);
}

bool plainNumber(const OdString& value, double& result)
{
  bool ok = false;
  result = value.toQString().trimmed().toDouble(&ok);
  return ok && std::isfinite(result);
}

OdString number(const OdPropBase* source, double value)
{
  return OdPropContext::valueToString(source, OdVariant(value), OD_T("double"));
}

OdString integer(const OdPropBase* source, OdInt32 value)
{
  return OdPropContext::valueToString(source, OdVariant(value), OD_T("int"));
}

OdPropContext generalCategory(OdPropContext& base, const kvnADbBimRoot& root)
{
  OdPropContext general = base.addCategory(OD_T("General"));
  general.setVisibleName(tr("General"));
  general.addProperty(OD_T("GeneralName"), root.getName(), OD_T("string")).setVisibleName(tr("Name"));
  general.addProperty(OD_T("GeneralDescription"), root.getDescription(), OD_T("string"))
    .setVisibleName(tr("Description"));
  return general;
}

void setTabs(OdPropContext& tabs)
{
  tabs.addCategory(OD_T("tabPropSets")).setVisibleName(tr("Properties"));
  tabs.addCategory(OD_T("tabQuantSets")).setVisibleName(tr("Quantities"));
}

// The address of a building or site in the Base tab; a missing or erased one is left out.
void addressCategory(OdPropContext& base, const OdDbObjectId& addressId)
{
  if (addressId.isNull() || addressId.isErased())
    return;
  OdDbObjectPtr pObj = addressId.openObject(OdDb::kForRead);
  kvnDbBimPostalAddressPtr pAddress = kvnDbBimPostalAddress::cast(pObj);
  if (pAddress.isNull())
    return;
  pAddress->setPath(OD_T("kvnDbBimPostalAddress"));
  pAddress->getPropertyValuesHelper(base, OdString());
}

// Edits and choices under "TabCtx/Base/PostalAddress/" go to the address, opened
// for write for an edit so that it is recorded.
bool setAddress(const OdDbObjectId& addressId, const OdString& path, const OdString& value,
                OdPropSource::Action_t& action)
{
  if (addressId.isNull() || addressId.isErased())
    return false;
  kvnDbBimPostalAddressPtr pAddress(addressId.safeOpenObject(OdDb::kForWrite));
  return pAddress->setPropertyValueHelper(delPath(path, OD_T("TabCtx/Base/PostalAddress/")), value, action);
}

bool addressChoices(const OdDbObjectId& addressId, const OdString& path, OdStringArray& values)
{
  if (addressId.isNull() || addressId.isErased())
    return false;
  kvnDbBimPostalAddressPtr pAddress(addressId.safeOpenObject(OdDb::kForRead));
  OdStringArray second;
  return pAddress->getPropertyPossibleValuesHelper(without(path, "TabCtx/Base/"), values, second);
}

// The placement's entries sit in a "Position" category of the Base tab and are
// edited through the paths below it.
void positionCategory(OdPropContext& base, type::Positioning& positioning, OdDbDatabase* pDb)
{
  positioning.setDatabase(pDb);
  positioning.setPath(OD_T("Position"));
  positioning.getPropertyValuesHelper(base, tr("Position"));
}

template <class T>
bool setPosition(T& object, const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  type::Positioning positioning = object.getPositioning();
  positioning.setDatabase(object.database());
  positioning.setPath(OD_T("Position"));
  if (!positioning.setPropertyValueHelper(without(path, "TabCtx/Base/"), value, action))
    return false;
  object.setPositioning(positioning);
  return true;
}

template <class T>
bool positionChoices(const T& object, const OdString& path, OdStringArray& values)
{
  type::Positioning positioning = object.getPositioning();
  positioning.setDatabase(object.database());
  OdStringArray second;
  return positioning.getPropertyPossibleValuesHelper(without(path, "TabCtx/Base/"), values, second);
}

// The general entries every page shares.
template <class T>
bool setGeneral(T& object, const OdString& path, const OdString& value)
{
  if (path == OD_T("TabCtx/Base/General/GeneralName"))
  {
    object.assertWriteEnabled();
    object.setName(value);
    return true;
  }
  if (path == OD_T("TabCtx/Base/General/GeneralDescription"))
  {
    object.assertWriteEnabled();
    object.kvnADbBimRoot::setDescription(value);
    return true;
  }
  return false;
}

// Components of a latitude or longitude are plain numbers in their range.
bool setAngleComponent(type::CompoundPlaneAngleMeasure& measure, int component, const OdString& value, int maxDegrees)
{
  double v = 0.0;
  if (!plainNumber(value, v))
    return false;
  v = std::trunc(v);
  static const double limits[] = {0.0, 59.0, 59.0, 999999.0};
  const double max = component == 0 ? double(maxDegrees) : limits[component];
  if (v < 0.0 || v > max)
    return false;
  switch (component)
  {
  case 0: measure.degrees = OdUInt8(v); break;
  case 1: measure.minutes = OdUInt8(v); break;
  case 2: measure.seconds = OdUInt8(v); break;
  default: measure.millionths = OdUInt32(v); break;
  }
  return true;
}

const char* const kComponents[] = {"Degrees", "Minutes", "Seconds", "MicroSeconds"};
} // namespace

// Building --------------------------------------------------------------------

bool kvnDbBimBuildingXmlProp::getPropertyValues(OdPropContext& root) const
{
  kvnDbBimBuildingPtr pBuilding = described<kvnDbBimBuilding>(*this, OdDb::kForRead);
  if (pBuilding.isNull() || !pBuilding->database())
    return false;
  OdPropContext tabs = root.addProperty(OD_T("TabCtx"), OdString(), OD_T("tabcontrol"));
  {
    OdPropContext base = tabs.addCategory(OD_T("Base"));
    base.setVisibleName(tr("Base"));
    generalCategory(base, *pBuilding);
    {
      OdPropContext elevations = base.addCategory(OD_T("Elevations"));
      elevations.setVisibleName(tr("Elevations"));
      elevations.addProperty(OD_T("ElevationOfRefHeightValue"), number(this, pBuilding->getElevationOfRefHeight()),
                             OD_T("double"))
        .setVisibleName(tr("Ref. Height"));
      elevations.addProperty(OD_T("ElevationOfTerrainValue"), number(this, pBuilding->getElevationOfTerrain()),
                             OD_T("double"))
        .setVisibleName(tr("Terrain"));
    }
    addressCategory(base, pBuilding->getBuildingAddress());
    positionCategory(base, pBuilding->positioningForPage(), pBuilding->database());
  }
  setTabs(tabs);
  return true;
}

bool kvnDbBimBuildingXmlProp::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  kvnDbBimBuildingPtr pBuilding = described<kvnDbBimBuilding>(*this, OdDb::kForWrite);
  if (pBuilding.isNull() || !pBuilding->database())
    return false;
  if (beginsWith(path, "TabCtx/Base/PostalAddress/"))
    return setAddress(pBuilding->getBuildingAddress(), path, value, action);
  if (beginsWith(path, "TabCtx/Base/Position/"))
    return setPosition(*pBuilding, path, value, action);
  if (!setGeneral(*pBuilding, path, value))
  {
    const bool refHeight = path == OD_T("TabCtx/Base/Elevations/ElevationOfRefHeightValue");
    if (!refHeight && path != OD_T("TabCtx/Base/Elevations/ElevationOfTerrainValue"))
      return false;
    double v = 0.0;
    if (!parseLinear(pBuilding->database(), value, v))
      return false;
    if (refHeight)
      pBuilding->setElevationOfRefHeight(v);
    else
      pBuilding->setElevationOfTerrain(v);
  }
  action = kPageAction;
  return true;
}

bool kvnDbBimBuildingXmlProp::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                        OdStringArray&) const
{
  kvnDbBimBuildingPtr pBuilding = described<kvnDbBimBuilding>(*this, OdDb::kForRead);
  if (pBuilding.isNull())
    return false;
  if (beginsWith(path, "TabCtx/Base/PostalAddress/"))
    return addressChoices(pBuilding->getBuildingAddress(), path, values);
  if (beginsWith(path, "TabCtx/Base/Position/"))
    return positionChoices(*pBuilding, path, values);
  return false;
}

// Storey ----------------------------------------------------------------------

bool kvnDbBimBuildingStoreyXmlProp::getPropertyValues(OdPropContext& root) const
{
  kvnDbBimBuildingStoreyPtr pStorey = described<kvnDbBimBuildingStorey>(*this, OdDb::kForRead);
  if (pStorey.isNull() || !pStorey->database())
    return false;
  OdPropContext tabs = root.addProperty(OD_T("TabCtx"), OdString(), OD_T("tabcontrol"));
  {
    OdPropContext base = tabs.addCategory(OD_T("Base"));
    base.setVisibleName(tr("Base"));
    generalCategory(base, *pStorey);
    {
      OdPropContext elevation = base.addCategory(OD_T("Elevation"));
      elevation.setVisibleName(tr("Elevation"));
      elevation.addProperty(OD_T("_elevation"), number(this, pStorey->getElevation()), OD_T("double"))
        .setVisibleName(tr("Height"));
    }
    positionCategory(base, pStorey->positioningForPage(), pStorey->database());
  }
  setTabs(tabs);
  return true;
}

bool kvnDbBimBuildingStoreyXmlProp::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  kvnDbBimBuildingStoreyPtr pStorey = described<kvnDbBimBuildingStorey>(*this, OdDb::kForWrite);
  if (pStorey.isNull() || !pStorey->database())
    return false;
  if (beginsWith(path, "TabCtx/Base/Position/"))
    return setPosition(*pStorey, path, value, action);
  if (!setGeneral(*pStorey, path, value))
  {
    if (path != OD_T("TabCtx/Base/Elevation/_elevation"))
      return false;
    double v = 0.0;
    if (!parseLinear(pStorey->database(), value, v))
      return false;
    pStorey->setElevation(v);
  }
  action = kPageAction;
  return true;
}

bool kvnDbBimBuildingStoreyXmlProp::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                              OdStringArray&) const
{
  if (!beginsWith(path, "TabCtx/Base/Position/"))
    return false;
  kvnDbBimBuildingStoreyPtr pStorey = described<kvnDbBimBuildingStorey>(*this, OdDb::kForRead);
  return !pStorey.isNull() && positionChoices(*pStorey, path, values);
}

// Site ------------------------------------------------------------------------

bool kvnDbBimSiteXmlProp::getPropertyValues(OdPropContext& root) const
{
  kvnDbBimSitePtr pSite = described<kvnDbBimSite>(*this, OdDb::kForRead);
  if (pSite.isNull())
    return false;
  OdPropContext tabs = root.addProperty(OD_T("TabCtx"), OdString(), OD_T("tabcontrol"));
  {
    OdPropContext base = tabs.addCategory(OD_T("Base"));
    base.setVisibleName(tr("Base"));
    generalCategory(base, *pSite)
      .addProperty(OD_T("GeneralLandTitleNumber"), pSite->getLandTitleNumber(), OD_T("string"))
      .setVisibleName(tr("Land title number"));
    addressCategory(base, pSite->getSiteAddress());
  }
  {
    OdPropContext location = tabs.addCategory(OD_T("Location"));
    location.attr(OD_T("SkipBase"), OD_T("true"));
    {
      OdPropContext wcs = location.addCategory(OD_T("CadWcs"));
      wcs.setVisibleName(tr("CAD WCS"));
      {
        OdPropContext origin = wcs.addCategory(OD_T("CadWcsOrigin"));
        origin.setVisibleName(tr("Origin")).attr(OD_T("expandable"), OD_T("false")).attr(OD_T("layout"), OD_T("horizontal"));
        const OdGePoint3d o = pSite->getWcs();
        const double xyz[] = {o.x, o.y, o.z};
        const OdChar* const names[] = {OD_T("WcsX"), OD_T("WcsY"), OD_T("WcsZ")};
        const char* const labels[] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i)
          origin.addProperty(names[i], number(this, xyz[i]), OD_T("double"))
            .setVisibleName(tr(labels[i]))
            .attr(OD_T("label_align"), OD_T("right"));
      }
      wcs.addProperty(OD_T("TrueNordCCWAngleFromYAxis"), number(this, pSite->getTrueNordCCWAngleFromYAxis()),
                      OD_T("double"))
        .setVisibleName(tr("True Nord (CCW Angle from Y axis)"))
        .attr(OD_T("label_align"), OD_T("right"));
    }
    {
      const bool enabled = pSite->areWGS84Enabled();
      OdPropContext wgs = location.addCategory(OD_T("WGS84"));
      wgs.setVisibleName(tr("Geographic Coordinates (WGS84)"));
      wgs.addProperty(OD_T("_areWGS84Enabled"), OdPropContext::valueToString(this, OdVariant(enabled), OD_T("bool")),
                      OD_T("bool"))
        .setVisibleName(tr("Enable"))
        .attr(OD_T("checkable"), OD_T("true"));
      struct Angle { const OdChar* category; const char* label; const OdChar* dirName; const char* prefix;
                     OdString dir; type::CompoundPlaneAngleMeasure measure; };
      const Angle angles[] = {
        {OD_T("RefLatitude"), "Latitude", OD_T("_isNorthLatitude"), "RefLatitude", pSite->latitudeDir(),
         pSite->getRefLatitude()},
        {OD_T("RefLongitude"), "Longitude", OD_T("_isEastLongitude"), "RefLongitude", pSite->longitudeDir(),
         pSite->getRefLongitude()},
      };
      for (const Angle& a : angles)
      {
        OdPropContext category = wgs.addCategory(a.category);
        category.setVisibleName(tr(a.label)).attr(OD_T("layout"), OD_T("horizontal")).attr(OD_T("expandable"), OD_T("false"));
        {
          OdPropContext dir = category.addProperty(a.dirName, a.dir, OD_T("combo"));
          dir.setVisibleName(tr("Dir"));
          if (!enabled)
            dir.attr(OD_T("Enabled"), OD_T("false"));
        }
        const OdInt32 parts[] = {a.measure.degrees, a.measure.minutes, a.measure.seconds, OdInt32(a.measure.millionths)};
        for (int i = 0; i < 4; ++i)
        {
          OdPropContext p = category.addProperty(OdString(a.prefix) + OdString(kComponents[i]),
                                                 integer(this, enabled ? parts[i] : 0), OD_T("int"));
          p.setVisibleName(tr(kComponents[i])).attr(OD_T("label_align"), OD_T("right"));
          if (!enabled)
            p.attr(OD_T("Enabled"), OD_T("false"));
        }
      }
      OdPropContext elevation = wgs.addProperty(OD_T("Elevation"), number(this, pSite->getRefElevation()), OD_T("double"));
      elevation.attr(OD_T("label_align"), OD_T("right")).setVisibleName(tr("Altitude"));
      if (!enabled)
        elevation.attr(OD_T("Enabled"), OD_T("false"));
    }
  }
  setTabs(tabs);
  return true;
}

bool kvnDbBimSiteXmlProp::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  kvnDbBimSitePtr pSite = described<kvnDbBimSite>(*this, OdDb::kForWrite);
  if (pSite.isNull() || !pSite->database())
    return false;
  OdDbDatabase* pDb = pSite->database();
  if (beginsWith(path, "TabCtx/Base/PostalAddress/"))
    return setAddress(pSite->getSiteAddress(), path, value, action);
  bool handled = true;
  if (path == OD_T("TabCtx/Location/WGS84/_areWGS84Enabled"))
    pSite->setAreWGS84Enabled(value == OD_T("true"));
  else if (setGeneral(*pSite, path, value))
    ;
  else if (path == OD_T("TabCtx/Base/General/GeneralLandTitleNumber"))
    pSite->setLandTitleNumber(value);
  else if (path == OD_T("TabCtx/Location/CadWcs/CadWcsOrigin/WcsX") ||
           path == OD_T("TabCtx/Location/CadWcs/CadWcsOrigin/WcsY") ||
           path == OD_T("TabCtx/Location/CadWcs/CadWcsOrigin/WcsZ"))
  {
    const OdChar axis = path.c_str()[path.getLength() - 1];
    double v = 0.0;
    if (!parseLinear(pDb, value, v))
      return false;
    OdGePoint3d origin = pSite->getWcs();
    (axis == L'X' ? origin.x : axis == L'Y' ? origin.y : origin.z) = v;
    pSite->setWcs(origin);
  }
  else if (path == OD_T("TabCtx/Location/CadWcs/TrueNordCCWAngleFromYAxis"))
  {
    // An angle in degrees as typed: not a length.
    double v = 0.0;
    if (!plainNumber(value, v))
      return false;
    pSite->setTrueNordCCWAngleFromYAxis(v);
  }
  else if (path == OD_T("TabCtx/Location/WGS84/RefLatitude/_isNorthLatitude"))
    pSite->setNorthLatitude(value == kvnDbBimSite::trNorth());
  else if (path == OD_T("TabCtx/Location/WGS84/RefLongitude/_isEastLongitude"))
    pSite->setEastLongitude(value == kvnDbBimSite::trEast());
  else if (path == OD_T("TabCtx/Location/WGS84/Elevation"))
  {
    double v = 0.0;
    if (!parseLinear(pDb, value, v))
      return false;
    pSite->setRefElevation(v);
  }
  else
  {
    handled = false;
    for (int latitude = 1; latitude >= 0 && !handled; --latitude)
      for (int i = 0; i < 4 && !handled; ++i)
      {
        const char* prefix = latitude ? "TabCtx/Location/WGS84/RefLatitude/RefLatitude"
                                      : "TabCtx/Location/WGS84/RefLongitude/RefLongitude";
        if (path != OdString(prefix) + OdString(kComponents[i]))
          continue;
        type::CompoundPlaneAngleMeasure measure = latitude ? pSite->getRefLatitude() : pSite->getRefLongitude();
        if (!setAngleComponent(measure, i, value, latitude ? 90 : 180))
          return false;
        if (latitude)
        {
          measure.flag = pSite->isNorthLatitude();
          pSite->setRefLatitude(measure);
        }
        else
        {
          measure.flag = pSite->isEastLongitude();
          pSite->setRefLongitude(measure);
        }
        handled = true;
      }
  }
  if (!handled)
    return false;
  action = kPageAction;
  return true;
}

bool kvnDbBimSiteXmlProp::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  if (path == OD_T("TabCtx/Location/WGS84/RefLatitude/_isNorthLatitude"))
  {
    values.append(kvnDbBimSite::trNorth());
    values.append(kvnDbBimSite::trSouth());
    return true;
  }
  if (path == OD_T("TabCtx/Location/WGS84/RefLongitude/_isEastLongitude"))
  {
    values.append(kvnDbBimSite::trEast());
    values.append(kvnDbBimSite::trWest());
    return true;
  }
  if (!beginsWith(path, "TabCtx/Base/PostalAddress/"))
    return false;
  kvnDbBimSitePtr pSite = described<kvnDbBimSite>(*this, OdDb::kForRead);
  return !pSite.isNull() && addressChoices(pSite->getSiteAddress(), path, values);
}

// Project ---------------------------------------------------------------------

kvnDbBimProjectXmlProp::~kvnDbBimProjectXmlProp()
{
  try
  {
    kvnDbBimProjectPtr pProject = kvnDbBimProject::cast(openObject(OdDb::kForRead));
    if (!pProject.isNull() && pProject->getCurrentXmlProp() == this)
      pProject->setCurrentXmlProp(nullptr);
  }
  catch (...)
  {
  }
}

void kvnDbBimProjectXmlProp::setObjectStub(OdDbStub* object)
{
  OdPropBase::setObjectStub(object);
  kvnDbBimProjectPtr pProject = kvnDbBimProject::cast(openObject(OdDb::kForRead));
  if (!pProject.isNull())
    pProject->setCurrentXmlProp(this);
}

bool kvnDbBimProjectXmlProp::getPropertyValues(OdPropContext& root) const
{
  kvnDbBimProjectPtr pProject = described<kvnDbBimProject>(*this, OdDb::kForRead);
  if (pProject.isNull())
    return false;
  OdPropContext tabs = root.addProperty(OD_T("TabCtx"), OdString(), OD_T("tabcontrol"));
  {
    OdPropContext base = tabs.addCategory(OD_T("Base"));
    base.setVisibleName(tr("Base"));
    OdPropContext general = base.addCategory(OD_T("General"));
    general.setVisibleName(tr("General"));
    general.addProperty(OD_T("LongName"), pProject->getLongName(), OD_T("string"))
      .attr(OD_T("Enabled"), OD_T("true"))
      .setVisibleName(tr("Long name"));
    general.addProperty(OD_T("Description"), pProject->kvnADbBimRoot::getDescription(), OD_T("string"))
      .attr(OD_T("Enabled"), OD_T("true"))
      .setVisibleName(tr("Description"));
    general.addProperty(OD_T("Phase"), pProject->getPhase(), OD_T("string"))
      .attr(OD_T("Enabled"), OD_T("true"))
      .setVisibleName(tr("Phase"));
  }
  const OdDbObjectId historyId = pProject->getOwnerHistory();
  if (historyId.isValid())
  {
    kvnDbBimOwnerHistoryPtr pHistory(historyId.safeOpenObject(OdDb::kForRead));
    pHistory->setPath(OD_T("kvnDbBimOwnerHistory"));
    pHistory->getPropertyValuesHelper(tabs, OD_T("Owner history"));
  }
  return true;
}

bool kvnDbBimProjectXmlProp::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  kvnDbBimProjectPtr pProject = described<kvnDbBimProject>(*this, OdDb::kForWrite);
  if (pProject.isNull() || !pProject->database())
    return false;
  if (path == OD_T("TabCtx/Base/General/LongName"))
    pProject->setLongName(value, true);
  else if (path == OD_T("TabCtx/Base/General/Description"))
    pProject->setDescription(value, true);
  else if (path == OD_T("TabCtx/Base/General/Phase"))
    pProject->setPhase(value);
  else if (beginsWith(path, "TabCtx/kvnDbBimOwnerHistory/"))
  {
    // The nested actor tabs and the owner history's own entries alike.
    const OdDbObjectId historyId = pProject->getOwnerHistory();
    if (!historyId.isValid())
      return false;
    kvnDbBimOwnerHistoryPtr pHistory(historyId.safeOpenObject(OdDb::kForWrite));
    const char* prefix = beginsWith(path, "TabCtx/kvnDbBimOwnerHistory/TabCtx/") ? "TabCtx/kvnDbBimOwnerHistory/TabCtx/"
                                                                                : "TabCtx/kvnDbBimOwnerHistory/";
    return pHistory->setPropertyValueHelper(without(path, prefix), value, action);
  }
  else
    return false;
  return true;
}

bool kvnDbBimProjectXmlProp::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                       OdStringArray&) const
{
  if (!beginsWith(path, "TabCtx/kvnDbBimOwnerHistory/"))
    return false;
  kvnDbBimProjectPtr pProject = described<kvnDbBimProject>(*this, OdDb::kForRead);
  if (pProject.isNull() || !pProject->getOwnerHistory().isValid())
    return false;
  kvnDbBimOwnerHistoryPtr pHistory(pProject->getOwnerHistory().safeOpenObject(OdDb::kForRead));
  OdStringArray second;
  return pHistory->getPropertyPossibleValuesHelper(without(path, "TabCtx/kvnDbBimOwnerHistory/"), values, second);
}

OdPropBasePtr kvnDbBimProjectXmlPropFactory() { return OdRxObjectImpl<kvnDbBimProjectXmlProp, OdPropBase>::createObject(); }
OdPropBasePtr kvnDbBimSiteXmlPropFactory() { return OdRxObjectImpl<kvnDbBimSiteXmlProp, OdPropBase>::createObject(); }
OdPropBasePtr kvnDbBimBuildingXmlPropFactory() { return OdRxObjectImpl<kvnDbBimBuildingXmlProp, OdPropBase>::createObject(); }
OdPropBasePtr kvnDbBimBuildingStoreyXmlPropFactory()
{
  return OdRxObjectImpl<kvnDbBimBuildingStoreyXmlProp, OdPropBase>::createObject();
}
