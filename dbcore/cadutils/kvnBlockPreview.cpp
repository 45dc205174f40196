/*
 * Renders a drawing off screen through the bitmap device and turns the raster into a Qt image. For
 * a block, the content is first copied into a temporary drawing, which is rendered and converted
 * before the image is written to a file. A null result from one step is passed on through the next
 * and ends as a null image, at which point saving stops.
 */
#include "kvnBlockPreview.h"

#include "OdAbstractViewPE.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsLayoutHelper.h"
#include "OdRxDynamicLinker.h"
#include "OdRxRasterServices.h"
#include "OdRxVariantValue.h"
#include "OdStreamBuf.h"

#include <QFileInfo>
#include <QSaveFile>

OdGiRasterImagePtr OdqDataSource::renderDatabaseToRaster(OdDbDatabase* pDb, unsigned size)
{
  if (!pDb || size == 0 || !pDb->appServices())
    return OdGiRasterImagePtr();
  OdGsDevicePtr pDevice = OdGsDevice::cast(pDb->appServices()->gsBitmapDevice(nullptr, pDb, 8));
  if (pDevice.isNull())
    return OdGiRasterImagePtr();
  OdGiContextForDbDatabasePtr pContext = OdGiContextForDbDatabase::createObject();
  pContext->setDatabase(pDb);
  pContext->setPaletteBackground(ODRGB(255, 255, 255));
  pDevice->setBackgroundColor(ODRGB(255, 255, 255));
  pDevice->setLogicalPalette(odcmAcadPalette(ODRGB(255, 255, 255)), 256);
  OdGsLayoutHelperPtr pHelper = OdDbGsManager::setupActiveLayoutViews(pDevice, pContext);
  if (pHelper.isNull())
    return OdGiRasterImagePtr();
  const long n = long(size);
  // Device rows count downward, so the lower left corner is (0, n) and the upper right one (n, 0).
  pHelper->onSize(OdGsDCRect(OdGsDCPoint(0, n), OdGsDCPoint(n, 0)));
  if (OdRxDictionaryPtr properties = pHelper->properties())
    properties->putAt(OD_T("BitPerPixel"), OdRxVariantValue(OdUInt32(8)));
  if (OdGsView* pView = pHelper->numViews() > 0 ? pHelper->viewAt(0) : nullptr)
  {
    // The direction is set before the zoom, because the extents are fitted as seen along it. The
    // field size and the projection are handed back unchanged.
    pView->setView(OdGePoint3d(0, 0, 1), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, pView->fieldWidth(),
                   pView->fieldHeight(), pView->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
    if (OdAbstractViewPEPtr pViewPE = OdAbstractViewPE::cast(pView))
      pViewPE->zoomExtents(pView, nullptr, 1.02);
  }
  // The raster image is the product of this update, so the property can only be read afterwards.
  pHelper->update();
  return OdGiRasterImage::cast(pHelper->properties()->getAt(OD_T("RasterImage")));
}

QImage kvnRasterImageToQImage(const OdGiRasterImage* pImage)
{
  if (!pImage)
    return QImage();
  OdSmartPtr<OdRxRasterServices> pServices = odrxDynamicLinker()->loadModule(OD_T("RxRasterServices"), true);
  if (pServices.isNull())
    return odgiRasterImageToQImage(pImage);
  OdMemoryStreamPtr pStream = OdMemoryStream::createNew();
  QImage image;
  if (pServices->convertRasterImage(pImage, OdRxRasterServices::kBMP, pStream))
    image.loadFromData(pStream->data(), int(pStream->length()), "BMP");
  return image;
}

bool saveBlockPreviewImage(OdDbObject* pBlock, const OdString& path, unsigned size)
{
  const OdDbBlockTableRecord* block = dynamic_cast<const OdDbBlockTableRecord*>(pBlock);
  if (!block || !block->database())
    return false;
  OdDbObjectIdArray content;
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    content.append(it->objectId());
  OdDbDatabasePtr pPicture = block->database()->wblock(content, OdGePoint3d::kOrigin);
  OdqDataSource source;
  const QImage image = kvnRasterImageToQImage(source.renderDatabaseToRaster(pPicture, size));
  if (image.isNull())
    return false;
  const QString target = path.toQString();
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  const QByteArray format = QFileInfo(target).suffix().toLatin1();
  // The image goes to a device and not to a file name, so the format is passed along: "a.png"
  // gives "png".
  if (!image.save(&file, format.isEmpty() ? nullptr : format.constData()))
  {
    // Drops what was written so far, so a failed save leaves an existing target as it was.
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
