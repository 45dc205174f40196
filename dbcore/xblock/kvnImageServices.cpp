/*
 * Reads outside pictures and supplies the raster settings and image dictionary a drawing keeps in
 * its named-objects dictionary. Both entries are looked up first and added only when absent, so
 * even a call that means to read can change the drawing. New raster settings get their units
 * through rasterUnitsOf. Picture choice and reading work apart from any drawing: the chosen path
 * can be handed to readOutsidePicture, which reports a refusal once.
 */
#include "kvnImageServices.h"
#include "IkvnAppSettings.h"
#include "IkvnConsole.h"
#include "IkvnMainWindow.h"
#include "kvnTypedFilePath.h"
#include "kvnBoundedImage.h"

#include <QDir>
#include <QFileDialog>
#include <QMainWindow>

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "IkvnDrawingUnits.h"

QImage readOutsidePicture(const QString& path, QString* reason)
{
  QString error;
  const QImage image = kvnReadBoundedImage(path, kvnMaxImageSide, &error);
  if (image.isNull())
  {
    if (reason)
      *reason = error;
    else if (IkvnConsole* console = getConsole())
      console->printMessage(QStringLiteral("The picture %1 cannot be used: %2.").arg(QDir::toNativeSeparators(path), error));
  }
  return image;
}

OdInt16 rasterUnitsOf(OdDb::UnitsValue units)
{
  switch (units)
  {
  case OdDb::kUnitsInches: return 5;
  case OdDb::kUnitsFeet: return 6;
  case OdDb::kUnitsMiles: return 8;
  case OdDb::kUnitsMillimeters: return 1;
  case OdDb::kUnitsCentimeters: return 2;
  case OdDb::kUnitsMeters: return 3;
  case OdDb::kUnitsKilometers: return 4;
  case OdDb::kUnitsMicroinches: return 9;
  case OdDb::kUnitsMils: return 10;
  case OdDb::kUnitsYards: return 7;
  // Codes 11 to 20 are passed on unchanged, so 12 gives 12; undefined units and codes above 20
  // give 0.
  default: return units >= 11 && units <= 20 ? OdInt16(units) : OdInt16(0);
  }
}

OdDbRasterVariablesPtr openRasterVariables(OdDbDatabase* pDb, OdDb::OpenMode mode)
{
  if (!pDb)
    return OdDbRasterVariablesPtr();
  OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
  const OdDbObjectId id = nod->getAt(OD_T("ACAD_IMAGE_VARS"));
  if (!id.isNull())
    return OdDbRasterVariables::cast(id.openObject(mode).get());
  OdDbRasterVariablesPtr variables = OdDbRasterVariables::createObject();
  variables->setUserScale(rasterUnitsOf(kvnDrawingUnit(pDb)));
  // The dictionary is opened for reading and upgraded only here, so a drawing that already has the
  // entry is not touched for writing.
  nod->upgradeOpen();
  const OdDbObjectId added = nod->setAt(OD_T("ACAD_IMAGE_VARS"), variables);
  nod = nullptr;
  // A new object is still open for writing. A caller who asked to read gets it only after that
  // pointer is let go and the object is opened again by its id.
  if (mode == OdDb::kForRead)
  {
    variables = nullptr;
    return OdDbRasterVariables::cast(added.openObject(OdDb::kForRead).get());
  }
  return variables;
}

OdDbObjectId imageDictionaryId(OdDbDatabase* pDb)
{
  if (!pDb)
    return OdDbObjectId();
  OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
  const OdDbObjectId id = nod->getAt(OD_T("ACAD_IMAGE_DICT"));
  if (!id.isNull())
    return id;
  nod->upgradeOpen();
  return nod->setAt(OD_T("ACAD_IMAGE_DICT"), OdDbDictionary::createObject());
}

QString chooseSourceImage()
{
  QString typed;
  if (kvnDialogTypedFilePath(QStringLiteral("Source Image"), typed))
    return typed;
  IkvnMainWindow* window = kvnFindService<IkvnMainWindow>();
  IkvnAppSettings* settings = kvnFindService<IkvnAppSettings>();
  return QFileDialog::getOpenFileName(window ? window->mainWindow() : nullptr, QStringLiteral("Source Image"),
                                      settings ? settings->documentsFolder() : QString(),
                                      QStringLiteral("PNG files (*.png);;Bitmap files (*.bmp);;Jpeg files (*.jpg);;"
                                                     "All files (*.*)"));
}
