#ifndef KVN_EXPORT_TO_PDF_3D_H
#define KVN_EXPORT_TO_PDF_3D_H

// "exportpdf3d": the active layout to a PDF page of 210 x 297 mm with the
// drawing's model as one interactive 3D view, through the PDF writer and
// the PRC modules' single-view context; the file is written beside the
// chosen one and renamed over it when complete.
#include "OdCmColor.h"
#include "OdDbObjectId.h"
#include "OdRxObject.h"

#include <QString>

#include <vector>

namespace kvn {
namespace pdf {

// The settings key of the folder of the last chosen file.
QString pdf3dLastFolderKey();

// A new context of the class "OdPrcContextForPdfExport_AllInSingleView";
// empty when no class of that name is registered. A dictionary entry of
// that name that is no class raises OdError(eNotThatKindOfClass).
OdRxObjectPtr createSingleViewPrcContext();

// The picture file of a material's diffuse colour (empty: none), as the
// 3D PDF's capture finds it: the material record's texture, else mapFile.
OdString diffuseTextureFile(const OdDbObjectId& material, const OdString& mapFile);

// The diffuse colour of a material's record, as the scene exports take it
// over the drawing material's own; false when the record gives none.
bool diffuseRecordColour(const OdDbObjectId& material, OdCmEntityColor& colour);

// A picture file Qt reads (BMP, TGA, TIFF ...) as PNG bytes, read within the
// bounded reader's limits; false when it does not read.
bool pictureAsPng(const OdString& path, std::vector<OdUInt8>& png);

} // namespace pdf
} // namespace kvn

#endif
