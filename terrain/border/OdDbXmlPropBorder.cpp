/*
 * Turns a terrain border into property rows and applies edits of those rows back to it. The page
 * id decides which rows are written, but an edit is matched by its path alone. setEntityValue
 * tries the border's own rows first, then the spawner's, and last the material tab's. The border's
 * own branches call upgradeOpen just before they change it, so reading a page or refusing a value
 * leaves it as it was opened.
 */
#include "OdDbXmlPropBorder.h"

#include "CBillOfMaterials.h"
#include "kvnBorderImport.h"
#include "kvnDbBorder.h"
#include "kvnMaterialUICollector.h"
#include "kvnSpawnerLink.h"

#include "IkvnDocuments.h"
#include "IkvnConsole.h"

#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdPropContext.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QObject>

#include <cmath>

namespace {

const double kPi = 3.141592653589793;

OdString tr(const char* text)
{
  return OdString::fromQString(QObject::tr(text));
}

OdString boolText(bool value)
{
  return value ? OD_T("true") : OD_T("false");
}

// "true" or "false" in any case; any other text is refused.
bool readBool(const OdString& value, bool& result)
{
  // Surrounding blanks are dropped, so " TRUE " reads as true, while "1" or an empty text is
  // refused. On refusal the caller's result is left unchanged.
  const QString text = value.toQString().trimmed();
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    result = true;
  else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
    result = false;
  else
    return false;
  return true;
}

// The smoothing angle as the palette shows it (the drawing's angle format), in degrees.
bool readDegrees(OdDbDatabase* pDb, const OdString& value, double& degrees)
{
  if (!pDb)
    return false;
  try {
    const double radians = pDb->formatter().unformatAngle(value);
    // Infinity would pass the change test in setEntityValue and be stored as the crease angle, so
    // it is refused here together with NaN.
    if (!std::isfinite(radians))
      return false;
    degrees = radians * 180.0 / kPi;
    return true;
  } catch (const OdError&) {
    // Text the formatter throws on becomes a plain refusal, so the exception does not leave the
    // property source.
    return false;
  }
}

OdString askSurroundFile(OdDbDatabase* pDb)
{
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  // The application's services come first and the drawing's are the fallback. That fallback
  // dereferences pDb, so the caller must check it for null beforehand.
  OdDbHostAppServices* services = app && app->hostAppServices() ? app->hostAppServices() : pDb->appServices();
  // Without services the answer is an empty name, which the caller treats like a cancelled dialog.
  if (!services)
    return OdString();
  return services->fileDialog(0, tr("Import Surround"), OD_T("sff"), OdString::kEmpty,
                              tr("Surround File Format (*.sff)|*.sff||"));
}

} // namespace

bool OdDbXmlPropBorder::writeEntityPage(kvnDbBorderPtr& border, OdPropContext& root) const
{
  OdDbDatabase* pDb = border->database();
  // The ids match those given to the page classes in the header, where 3 is not used. An id
  // without a case writes no rows and still answers true.
  switch (getPageId()) {
  case 0: {
    root.addProperty(OD_T("Border_AutoBuild"), boolText(border->GetAutoBuild()), OD_T("bool"))
      .setVisibleName(tr("Auto Build"));
    // The border keeps the angle in degrees and the formatter takes radians, so 45 becomes about
    // 0.7854. readDegrees does the reverse for edits.
    const double radians = border->getCreaseAngle() * kPi / 180.0;
    OdPropContext angle = root.addProperty(
      OD_T("Border_SmoothingAngle"),
      pDb ? pDb->formatter().formatAngle(radians) : OdString::fromQString(QString::number(radians)), OD_T("angle"));
    angle.setVisibleName(tr("Smoothing Angle"));
    angle.attr(OD_T("Min"), OD_T("0"));
    angle.attr(OD_T("Max"), OD_T("180"));
    angle.attr(OD_T("step"), OD_T("1"));
    if (border->getCreatedBySurroundFile()) {
      // For a button the value carries nothing: setEntityValue acts on the path of Import_Surround
      // and Remove_Surround and does not read the text.
      OdPropContext import = root.addProperty(OD_T("Import_Surround"), OD_T("true"), OD_T("button"));
      import.attr(OD_T("ButtonText"), tr("Import Surround"));
      import.attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/survey.png"));
      // Removal is offered only while there is a valid surround, but import stays available to
      // replace or restore it.
      if (border->SurroundIsValid()) {
        OdPropContext remove = root.addProperty(OD_T("Remove_Surround"), OD_T("true"), OD_T("button"));
        remove.attr(OD_T("ButtonText"), tr("Remove Surround"));
        remove.attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/remove-element.png"));
      }
    }
    break;
  }
  case 1:
    root.addProperty(OD_T("Use_Surround_Material"), boolText(border->getUseSurroundMaterial()), OD_T("bool"))
      .setVisibleName(tr("Use Surround Material"));
    // The cast selects the const overload, because the border need not be open for write while a
    // page is being written.
    if (const kvnMaterialUICollector& collector = static_cast<const kvnDbBorder*>(border.get())->getMaterialUICollecor();
        collector.hasMaterialManager())
      kvnMaterialTabProperties(&collector, root, true, true);
    break;
  case 2: {
    const CBillOfMaterials& bill = border->getBOMForRead();
    root.addProperty(OD_T("BORDER_BOM_ID"), bill.getId(), OD_T("string")).setVisibleName(tr("ID")).setEnabled(false);
    root.addProperty(OD_T("BORDER_BOM_SHOW"), boolText(bill.isShown()), OD_T("bool"))
      .setVisibleName(tr("Add to bill of materials"));
    CBillOfMaterials::fillProperties(bill, pDb, OD_T("Terrain"), root);
    break;
  }
  case 4: {
    const bool has = !border->getSpawnerPtrNoChecks().isNull();
    root.addProperty(OD_T("Border_Spawner"), boolText(has), OD_T("bool")).setVisibleName(tr("Spawner"));
    if (has)
      kvnSpawnerLink::writeRows(border->assetsSpawnerId(), border->objectId(), root);
    break;
  }
  default:
    break;
  }
  return true;
}

bool OdDbXmlPropBorder::setEntityValue(kvnDbBorderPtr& border, const OdString& path, const OdString& value,
                                       Action_t& action)
{
  OdDbDatabase* pDb = border->database();
  bool flag = false;
  // The row is accepted with or without its category in front, so both forms of the path reach the
  // same flag.
  if (path == OD_T("BillOfMaterials/BORDER_BOM_SHOW") || path == OD_T("BORDER_BOM_SHOW")) {
    // The text is read before upgradeOpen, so a refused value does not open the border for write.
    // The other flags read by readBool keep the same order.
    if (!readBool(value, flag))
      return false;
    border->upgradeOpen();
    border->getBOMForWrite().setShown(flag);
    return true;
  }
  if (path == OD_T("Border_AutoBuild")) {
    if (!readBool(value, flag))
      return false;
    border->upgradeOpen();
    border->SetAutoBuild(flag);
    return true;
  }
  if (path == OD_T("Border_Spawner")) {
    // "True" in any case switches on; any other text off.
    flag = value.iCompare(OD_T("True")) == 0;
    border->upgradeOpen();
    // A spawner is created only when there is none and deleted only when its id is valid, so
    // sending the same state twice neither makes a second one nor deletes a missing one.
    if (flag && !border->getSpawnerPtrNoChecks().get())
      border->createSpawnerNoChecks();
    else if (!flag && border->isAssetsSpawnerIdValid())
      border->deleteSpawnerNoChecks();
    action = 12;
    return true;
  }
  if (path == OD_T("Use_Surround_Material")) {
    if (!readBool(value, flag))
      return false;
    border->upgradeOpen();
    border->setUseSurroundMaterial(flag);
    // The rebuild goes through a console command. With no console the flag is still set, but no
    // rebuild is started from here.
    if (IkvnConsole* console = getConsole())
      console->executeCommandString(QStringLiteral("BuildTerrain"));
    return true;
  }
  if (path == OD_T("Import_Surround")) {
    // The conditions are tested again because an edit arrives by path, whether or not the button
    // was on the page. The edit counts as handled even when nothing is imported.
    if (border->getCreatedBySurroundFile() && pDb) {
      const OdString file = askSurroundFile(pDb);
      // A cancelled dialog imports nothing.
      if (!file.isEmpty()) {
        border->upgradeOpen();
        border->ImportSurroundFromFile(file);
      }
    }
    return true;
  }
  if (path == OD_T("Remove_Surround")) {
    border->upgradeOpen();
    border->RemoveSurround();
    return true;
  }
  if (path == OD_T("Border_SmoothingAngle")) {
    double degrees = 0.0;
    if (!readDegrees(pDb, value, degrees))
      return false;
    // Converting through radians can shift the angle by something like 4e-15 degrees. Such a
    // difference stays below the limit, so entering the same angle again does not open the border
    // for write.
    if (std::fabs(degrees - border->getCreaseAngle()) > 1e-10) {
      border->upgradeOpen();
      border->setCreaseAngle(degrees, true);
    }
    return true;
  }
  // The spawner's own rows, before the materials.
  if (kvnSpawnerLink::setValue(border->assetsSpawnerId(), border->objectId(), path, value, action))
    return true;
  // Asked through the const overload before the upgrade, so a path nobody knows does not open the
  // border for write when there are no materials.
  if (!static_cast<const kvnDbBorder*>(border.get())->getMaterialUICollecor().hasMaterialManager())
    return false;
  int slot = -1;
  border->upgradeOpen();
  // Fetched after upgradeOpen, since the non-const border selects the writable collector.
  kvnMaterialUICollector& collector = border->getMaterialUICollecor();
  if (!kvnSetMaterialTabProperty(&collector, pDb, path, value, slot))
    return false;
  // Reached only when the material edit was accepted, so a refused path leaves the mesh alone.
  border->updatePolyMesh(slot);
  return true;
}

bool OdDbXmlPropBorder::entityPossibleValues(kvnDbBorderPtr& border, const OdString& path, OdStringArray& values,
                                             OdStringArray& icons) const
{
  // The border's own rows have no choices, nor has the Materials tab: only the spawner's.
  return kvnSpawnerLink::possibleValues(border->assetsSpawnerId(), border->objectId(), path, values, icons);
}
