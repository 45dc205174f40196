/*
 * Shows the rows of an area fill in a property palette and carries edits of those rows back to the
 * fill. Reading goes from getPropertyValues through fillOf to the writer of the page asked for. An
 * edit enters at setPropertyValue, which offers it first to the spawner's rows, then to
 * setParameterValue and last to setElementValue. Writers and edit handlers build their row names
 * from the same prefix, so a row added on one side needs its match on the other. runParamsDialog
 * sets a second source of this class over a clone of the fill and copies the parameters back when
 * the dialog is accepted.
 */
#include "OdDbXmlPropAreaFill.h"
#include "kvnSpawnerLink.h"

#include "kvnDbBorder.h"
#include "kvnFillElements.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdPropServices.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QObject>

#include <cmath>
#include <functional>

namespace {

OdString trOd(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// Case does not matter, so "TRUE" and "true" both pass; "1" or "yes" counts as false.
bool isTrue(const OdString& value) { return value.iCompare(OD_T("True")) == 0; }

} // namespace

OdPropBasePtr OdDbXmlPropAreaFill::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropAreaFill>::createObject());
}

// ---- Converters

AREAFILL_POSITION_TYPE OdDbXmlPropAreaFill::String2PositionType(const OdString& text)
{
  // The bound is the last enumerator plus one. An enumerator added after kAreaFillRandom needs it
  // moved both here and in getPropertyPossibleValues.
  return AREAFILL_POSITION_TYPE(fillEnumFromText(text, kAreaFillRandom + 1, &AreaFillParameters::positionTypeText));
}

OdString OdDbXmlPropAreaFill::PositionType2String(AREAFILL_POSITION_TYPE type)
{
  return fillEnumText(type, &AreaFillParameters::positionTypeText);
}

LINEARFILL_ORIENTATION_TYPE OdDbXmlPropAreaFill::String2OrientType(const OdString& text)
{
  return LINEARFILL_ORIENTATION_TYPE(fillEnumFromText(text, kOrientRandom + 1, &orientationText));
}

OdString OdDbXmlPropAreaFill::OrientType2String(LINEARFILL_ORIENTATION_TYPE type)
{
  return fillEnumText(type, &orientationText);
}

LINEARFILL_DISTANCE_MODE OdDbXmlPropAreaFill::String2DistanceMode(const OdString& text)
{
  return LINEARFILL_DISTANCE_MODE(fillEnumFromText(text, kDistanceDensity + 1, &distanceModeText));
}

OdString OdDbXmlPropAreaFill::DistanceMode2String(LINEARFILL_DISTANCE_MODE mode)
{
  return fillEnumText(mode, &distanceModeText);
}

// ---- Object

OdString OdDbXmlPropAreaFill::kAreaFillPropertiesPrefix() const
{
  // The prefix keeps the dialog's rows apart from the palette's: a source in dialog mode matches
  // "AFOEE_RowAngle" and does not recognise "AFO_RowAngle".
  return m_paramsDialogMode ? OdString(OD_T("AFOEE_")) : OdString(OD_T("AFO_"));
}

void OdDbXmlPropAreaFill::setDirectObject(const kvnDbAreaFillPtr& fill, OdDbDatabase* pDb)
{
  // The stub is cleared so that the source does not still point at a drawing object beside the
  // direct one.
  setObjectStub(nullptr);
  m_directObject = fill;
  setDatabase(pDb);
}

// A direct object wins, and mode is then not looked at, so a caller that needs write access has to
// check for it. The result is null when the object cannot be opened or is not an area fill.
kvnDbAreaFillPtr OdDbXmlPropAreaFill::fillOf(OdDb::OpenMode mode) const
{
  if (!m_directObject.isNull())
    return m_directObject;
  OdDbObjectPtr object = openObject(mode);
  if (object.isNull())
    return kvnDbAreaFillPtr();
  return kvnDbAreaFill::cast(object.get());
}

// ---- Pages

void OdDbXmlPropAreaFill::writeMainPage(const kvnDbAreaFill* fill, OdPropContext& root) const
{
  const OdString prefix = kAreaFillPropertiesPrefix();
  AreaFillParameters p;
  fill->getParameters(p);
  OdPropContext dialog = addFillPageButton(root, prefix + OD_T("ParamsDialog"), " Edit Areafill Params",
                                      ":/data/images/property/manufacturing_process_1_gear.png");
  // The button is hidden inside the dialog, where runParamsDialog would refuse to open a second
  // one.
  dialog.attr(OD_T("Hidden"), m_paramsDialogMode ? OD_T("true") : OD_T("false"));

  OdPropContext params = root.addCategory(prefix + OD_T("FillParams"));
  params.setVisibleName(trOd("Fill Params"));
  params.setExpandable(!m_paramsDialogMode);
  // The palette shows this group disabled; the parameters are meant to be edited in the dialog,
  // where the group is enabled.
  params.setEnabled(m_paramsDialogMode);
  addFillPageRow(params, prefix + OD_T("PositionType"),
                 OdVariant(PositionType2String(AREAFILL_POSITION_TYPE(p.PositionType))), "combo",
                 trOd("Positioning Type"));
  addFillPageRow(params, prefix + OD_T("RowDistance"), OdVariant(p.RowDistance), "distance", trOd("Row Distance"));
  addFillPageRow(params, prefix + OD_T("ElementsDistance"), OdVariant(p.ElementsDistance), "distance",
                 trOd("Elements Distance"));
  addFillPageRow(params, prefix + OD_T("RowAngle"), OdVariant(p.RowAngle), "angle", trOd("Row Angle"));
  addFillPageRow(params, prefix + OD_T("VoidBorder"), OdVariant(p.VoidBorder), "distance", trOd("Void Border"));
  addFillPageRow(params, prefix + OD_T("OffsetX"), OdVariant(p.OffsetX), "distance", trOd("Offset X"));
  addFillPageRow(params, prefix + OD_T("OffsetY"), OdVariant(p.OffsetY), "distance", trOd("Offset Y"));
  addFillPageRow(params, prefix + OD_T("CoveredPercent"), OdVariant(p.CoveredPartPercent), "distance",
                 trOd("Covered Percent"));
  addFillPageRow(params, prefix + OD_T("AreaXElement"), OdVariant(p.AreaXElement), "distance", trOd("Area per Element"))
    .setEnabled(true);
  addFillPageRow(params, prefix + OD_T("ElementXArea"), OdVariant(p.ElementsXArea), "double", trOd("Elements per Area"))
    .setEnabled(true);
  addFillPageRow(params, prefix + OD_T("TotalElements"), OdVariant(OdInt32(p.TotalElements)), "int",
                 trOd("Total Elements"))
    .setEnabled(true);
  // The two area rows stay disabled in both modes: computeAreas derives their values, and
  // setParameterValue has no entry for them.
  addFillPageRow(params, prefix + OD_T("TotalArea"), OdVariant(p.TotalArea), "distance", trOd("Total Area"))
    .setEnabled(false);
  addFillPageRow(params, prefix + OD_T("CoveredArea"), OdVariant(p.CoveredArea), "distance", trOd("Covered Area"))
    .setEnabled(false);
  // The dialog stops at the parameters. On acceptance nothing but the AreaFillParameters record is
  // copied back, so element edits made there would be lost.
  if (m_paramsDialogMode)
    return;

  FillItemList items;
  fill->getItems(items);
  OdPropContext elements = root.addCategory(prefix + OD_T("Elements"));
  elements.setVisibleName(trOd("Elements"));
  elements.attr(OD_T("Hidden"), OD_T("false"));
  addFillPageButton(elements, prefix + kvnFillRows::kAddElement, "Add Element",
               ":/data/images/command_toolbars/add-element.png");
  for (size_t i = 0; i < items.size(); ++i)
  {
    // The category is named by the zero-based index, which setElementValue uses as the position in
    // the list, while the label counts from one: items[0] is category "0" and reads "Element 1".
    OdPropContext element = elements.addCategory(OdString::fromQString(QString::number(i)));
    element.setVisibleName(OdString::fromQString(QObject::tr("Element ") + QString::number(i + 1)));
    addFillPageButton(element, prefix + kvnFillRows::kRemoveElement, "Remove Element",
                 ":/data/images/command_toolbars/remove-element.png");
    // The callback supplies the element's name, the same field that setElementValue writes for a
    // row filed elsewhere.
    addFillParameterRows(element, prefix, items[i], fillItemRows(), true, [&](const auto&) { return items[i].name; });
  }
}

void OdDbXmlPropAreaFill::writeReportPage(const kvnDbAreaFill* fill, OdPropContext& root) const
{
  const OdString prefix = kAreaFillPropertiesPrefix();
  AreaFillParameters p;
  fill->getParameters(p);
  OdPropContext report = root.addCategory(OD_T("Report"));
  report.setVisibleName(trOd("Report"));
  // With nothing to report the page ends here, without the two distance rows.
  if (writeFillReportRows(report, prefix, fill->placedCountByName()) <= 0)
    return;
  // These are the distances the layout really steps by. They carry the labels of the requested
  // distances but can differ from them, since a rebuild recomputes them when the covered percent
  // is not 100.
  addFillPageRow(report, prefix + OD_T("RowDistanceAdapted"), OdVariant(p.RowDistanceAdapted), "distance",
                 trOd("Row Distance"))
    .setEnabled(false);
  addFillPageRow(report, prefix + OD_T("ElementsDistanceAdapted"), OdVariant(p.ElementsDistanceAdapted), "distance",
                 trOd("Elements Distance"))
    .setEnabled(false);
}

bool OdDbXmlPropAreaFill::getPropertyValues(OdPropContext& root) const
{
  kvnDbAreaFillPtr fill = fillOf(OdDb::kForRead);
  if (fill.isNull())
    return false;
  // A page id without a case still returns true, with no rows added; false is kept for a fill that
  // cannot be had.
  switch (getPageId())
  {
  case 0:
    writeMainPage(fill, root);
    break;
  case 1:
    addFillPageRow(root, kAreaFillPropertiesPrefix() + OD_T("Apply_Material"), OdVariant(fill->applyMaterial()), "bool",
                   trOd("Apply Material"));
    // The fill is open for reading here, and the cast makes the call go through the const
    // materialTab().
    static_cast<const kvnDbAreaFill*>(fill.get())->materialTab().getMaterialTabProperties(root, false, false);
    break;
  case 4:
  {
    const bool has = !fill->openAssetsSpawnerForWrite().isNull();
    addFillPageRow(root, kAreaFillPropertiesPrefix() + OD_T("Spawner"), OdVariant(has), "bool", trOd("Spawner"));
    if (has)
      kvnSpawnerLink::writeRows(fill->assetsSpawnerId(), OdDbObjectId(), root);
    break;
  }
  case 5:
    writeReportPage(fill, root);
    break;
  default:
    break;
  }
  return true;
}

// ---- Edits

bool OdDbXmlPropAreaFill::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  // The dialog works on a clone taken before it opened, and accepting it overwrites the fill's
  // parameters. A parameter edit let in meanwhile through this source would be lost.
  if (m_paramsDialogOpen)
    return false;
  kvnDbAreaFillPtr fill = fillOf(OdDb::kForWrite);
  if (fill.isNull())
    return false;
  // fillOf returns a direct object without regard to the mode, so write access is checked once
  // more before the first change.
  if (!fill->isWriteEnabled())
    fill->upgradeOpen();
  // The spawner's own rows ("SpawnedObjects/...") go to the spawner's source.
  if (kvnSpawnerLink::setValue(fill->assetsSpawnerId(), OdDbObjectId(), path, value, action))
    return true;
  int index = 0;
  OdString key;
  splitFillElementPath(path, index, key);
  // The action is set before the value is read, so in dialog mode it is returned for a refused
  // value too. Branches further down may still replace it.
  if (m_paramsDialogMode)
    action = Action_t(12);
  // The dialog's copy takes its values without laying itself out.
  const bool rebuild = !m_paramsDialogMode;
  // Two answers are needed: the return value says that the key is a parameter, taken says that its
  // value was accepted. An unreadable number for RowAngle therefore ends here with false and is
  // not tried as an element row.
  bool taken = false;
  if (setParameterValue(fill, key, value, rebuild, taken))
    return taken;
  return setElementValue(fill, path, key, index, value, rebuild, action);
}

// Finds the parameter that key names and applies value to it, either through the copied record p
// or through a setter of the fill. With rebuild false the new value is stored without a layout, as
// the dialog's copy needs.
bool OdDbXmlPropAreaFill::setParameterValue(kvnDbAreaFill* fill, const OdString& key, const OdString& value,
                                            bool rebuild, bool& taken)
{
  AreaFillParameters p;
  fill->getParameters(p);
  const OdString prefix = kAreaFillPropertiesPrefix();
  const auto isKey = [&](const OdString& base) { return !key.isEmpty() && key == prefix + base; };
  // Texts that are no length or angle change nothing.
  OdDbUnitsFormatter* units = formatter();
  double v = 0.0;
  taken = true;
  if (isKey(OD_T("PositionType")))
  {
    // A text that matches no position type gives the enumerator 0, so this row does not refuse a
    // value.
    p.PositionType = String2PositionType(value);
    fill->setParameters(p, rebuild);
    return true;
  }
  // A field of the record set as it stands, or one the fill derives others from.
  const auto record = [&p, fill, rebuild](double AreaFillParameters::*field) {
    // The inner function holds p by reference and must not outlive this call. It holds field by
    // value, because the outer lambda's parameter is gone once that lambda has returned.
    return [&p, fill, rebuild, field](double number) {
      p.*field = number;
      fill->setParameters(p, rebuild);
    };
  };
  // These setters bypass p on purpose: p was read before the setter ran, so writing it back
  // afterwards would put old derived values over the new ones.
  const auto coupled = [fill, rebuild](void (kvnDbAreaFill::*setter)(double, bool)) {
    return [fill, rebuild, setter](double number) { (fill->*setter)(number, rebuild); };
  };
  struct NumberField
  {
    const OdChar* key;
    bool angle;
    std::function<void(double)> apply;
  };
  // Names stand here without the prefix, and the flag tells readFillUnits to read an angle instead
  // of a length. In dialog mode "AFOEE_RowAngle" matches the RowAngle entry, is read as an angle
  // and goes through the record.
  const NumberField fields[] = {
    {OD_T("VoidBorder"), false, record(&AreaFillParameters::VoidBorder)},
    {OD_T("OffsetX"), false, record(&AreaFillParameters::OffsetX)},
    {OD_T("OffsetY"), false, record(&AreaFillParameters::OffsetY)},
    {OD_T("CoveredPercent"), false, record(&AreaFillParameters::CoveredPartPercent)},
    {OD_T("RowAngle"), true, record(&AreaFillParameters::RowAngle)},
    {OD_T("RowDistance"), false, coupled(&kvnDbAreaFill::setRowDistance)},
    {OD_T("ElementsDistance"), false, coupled(&kvnDbAreaFill::setElementsDistance)},
    {OD_T("TotalElements"), false, coupled(&kvnDbAreaFill::setTotalElements)},
    {OD_T("AreaXElement"), false, coupled(&kvnDbAreaFill::setAreaPerElement)},
    {OD_T("ElementXArea"), false, coupled(&kvnDbAreaFill::setElementsPerArea)},
  };
  for (const NumberField& f : fields)
  {
    if (!isKey(f.key))
      continue;
    // Text that cannot be read leaves the fill untouched, but the key still counts as found, so
    // the search ends.
    taken = readFillUnits(units, value, f.angle, v);
    if (taken)
      f.apply(v);
    return true;
  }
  // taken was preset to true for the position type and has to be taken back when no entry matches.
  taken = false;
  return false;
}

// Handles what is left after the parameters, working on a local copy of the element list. The fill
// changes when setItems hands that list back, so a return before it leaves the elements as they
// were.
bool OdDbXmlPropAreaFill::setElementValue(kvnDbAreaFill* fill, const OdString& path, const OdString& key, int index,
                                          const OdString& value, bool rebuild, Action_t& action)
{
  OdDbDatabase* pDb = fill->database();
  FillItemList items;
  fill->getItems(items);
  const OdString prefix = kAreaFillPropertiesPrefix();
  const auto isKey = [&](const OdString& base) { return !key.isEmpty() && key == prefix + base; };
  // Rows outside the element categories are matched by their whole path, rows inside them by the
  // key split from the index.
  const auto isPath = [&](const OdString& base) { return path == prefix + base; };
  // With three elements the indexes 0 to 2 pass, while -1 and 3 fail.
  const bool inItems = index >= 0 && size_t(index) < items.size();
  if (isKey(kvnFillRows::kRemoveElement))
  {
    if (inItems)
    {
      items.erase(items.begin() + index);
      fill->setItems(items, rebuild);
    }
    // The button's path counts as handled even when the index named no element and nothing was
    // removed.
    return true;
  }
  if (isPath(OD_T("Spawner")))
  {
    // Every text other than "True", in whatever case, takes the erasing branch.
    if (isTrue(value))
      fill->ensureAssetsSpawner();
    else
      fill->eraseAssetsSpawner();
    action = Action_t(12);
    return true;
  }
  if (isPath(OD_T("ParamsDialog")))
    return runParamsDialog(fill, action);
  if (isKey(kvnFillRows::kAddElement))
  {
    addElement(fill, items, action);
    return true;
  }
  // The element rows this page shows: the item rows that are not optional.
  const kvnSiteParameter<FillItem>* row =
    key.isEmpty() ? nullptr : fillPageRowOf<FillItem>(fillItemRows(), prefix, key);
  // An unknown key or an optional row is not refused here but falls through to the material rows
  // below.
  if (row && !row->pageOptional)
  {
    // An index that names no element changes nothing.
    if (!inItems)
      return false;
    FillItem& item = items[size_t(index)];
    // For a row filed elsewhere the text becomes the element's name as it stands; other rows are
    // converted by takeFillPageValue and may refuse it.
    if (row->filed == kvnParamFiled::elsewhere)
      item.name = value;
    else if (!takeFillPageValue(*row, formatter(), value, item))
      return false;
    fill->setItems(items, rebuild);
    return true;
  }
  if (isPath(OD_T("Apply_Material")))
  {
    fill->setApplyMaterial(isTrue(value));
    // Material changes rebuild the main border, not the fill's layout, and need a database for it.
    if (pDb)
      kvnDbBorder::RebuildMainBorder(pDb, OdDbObjectId(), false);
    return true;
  }
  int slot = -1;
  if (pDb && fill->materialTab().setMaterialTabProperty(pDb, path, value, slot))
  {
    kvnDbBorder::RebuildMainBorder(pDb, OdDbObjectId(), false);
    return true;
  }
  return false;
}

void OdDbXmlPropAreaFill::addElement(kvnDbAreaFill* fill, FillItemList& items, Action_t& action)
{
  OdDbDatabase* pDb = fill->database();
  FillItem element;
  resetFillItem(element, pDb);
  // These assignments must follow resetFillItem, whose values they replace: a new element starts
  // with no distance or density of its own and is measured between centers.
  element.distance = 0.0;
  element.density = 0.0;
  element.distanceMode = kDistanceCenters;
  const QString chosen = chooseFillElementPath(QStringLiteral("Objects"));
  // Nothing chosen: the palette is told nothing changed.
  if (chosen.isEmpty())
  {
    action = Action_t(0);
    return;
  }
  if (addFillElementFromObjectPath(pDb, chosen, element, items))
    fill->setItems(items, !m_paramsDialogMode);
}

// Runs the dialog on a clone, so Cancel needs no undo: the clone is simply dropped. It returns
// true even when no dialog could be shown, because the button's path was recognised.
bool OdDbXmlPropAreaFill::runParamsDialog(kvnDbAreaFill* fill, Action_t& action)
{
  // Preset for the early returns and for Cancel; an accepted dialog replaces it.
  action = Action_t(0);
  OdPropServices* services = getPropServices();
  if (!services || m_paramsDialogMode)
    return true;
  kvnDbAreaFillPtr copy = kvnDbAreaFill::cast(fill->clone().get());
  if (copy.isNull())
    return true;
  // The copy owns none of the fill's copies: a build of it must not erase them.
  copy->setPlacementsDirect(FillPlacementList());
  // dialogSource is a raw pointer, and second holds the reference that keeps it alive while the
  // dialog runs.
  OdPropBasePtr second = create();
  OdDbXmlPropAreaFill* dialogSource = static_cast<OdDbXmlPropAreaFill*>(second.get());
  dialogSource->setDirectObject(copy, fill->database());
  // The mode decides the row prefix and which rows appear, so it has to be set before the dialog
  // asks the source for its rows.
  dialogSource->m_paramsDialogMode = true;
  OdString id;
  services->createDialog(id, trOd("Edit Parameters"), nullptr, nullptr);
  services->addSourceToDialog(id, dialogSource, OD_T("Entity"), OD_T("Properties"), nullptr, L':');
  services->setDialogButtons(id, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  m_paramsDialogOpen = true;
  bool accepted = false;
  // The flag must drop on an exception as well; otherwise setPropertyValue would refuse later
  // edits made through this source.
  try
  {
    accepted = services->execDialog(id);
  }
  catch (...)
  {
    m_paramsDialogOpen = false;
    throw;
  }
  m_paramsDialogOpen = false;
  if (accepted)
  {
    AreaFillParameters p;
    copy->getParameters(p);
    if (!fill->isWriteEnabled())
      fill->upgradeOpen();
    // The edits in the dialog were stored without a layout, so the fill is laid out once here with
    // all of them together.
    fill->setParameters(p, true);
    action = Action_t(12);
  }
  return true;
}

// ---- Choices

bool OdDbXmlPropAreaFill::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                   OdStringArray& icons) const
{
  kvnDbAreaFillPtr fill = fillOf(OdDb::kForRead);
  if (fill.isNull())
    return false;
  // The position type is the one row of the fill itself that offers a list; other paths are passed
  // on to the spawner.
  if (fillPagePossibleValues(path.toQString(), kAreaFillPropertiesPrefix().toQString(), "PositionType",
                             kAreaFillRandom + 1, &AreaFillParameters::positionTypeText, values))
    return true;
  return kvnSpawnerLink::possibleValues(fill->assetsSpawnerId(), OdDbObjectId(), path, values, icons);
}
