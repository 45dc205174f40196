#ifndef OD_DB_XML_PROPS_RASTER_IMAGE_H
#define OD_DB_XML_PROPS_RASTER_IMAGE_H
// The raster image page: pixel and real sizes, rotation, insertion point,
// brightness, contrast and fade, and the image file with its preview. Size,
// rotation and origin edits leave the image unmirrored and parallel to XY; a
// file from outside the project is copied into the project's images folder.
#include "OdPropBase.h"

#include "OdGePoint3d.h"

class OdDbXmlPropsRasterImage : public OdPropBase
{
public:
  OdDbXmlPropsRasterImage();

  ODPROP_SOURCE_OVERRIDES;

  struct Geometry
  {
    OdGePoint3d origin;
    int pixelWidth = 0;
    int pixelHeight = 0;
    double width = 0.0;
    double height = 0.0;
    // From the X axis to the image's width direction, 0 to 2 pi.
    double rotation = 0.0;
  };
  // False for an erased image or one without a valid definition.
  bool getImageGeometry(Geometry& geometry) const;

  static void registerRasterImagePropertiesSource();
  static void unregisterRasterImagePropertiesSource();

private:
  bool setImageSize(double width, double height, double rotation, const OdGePoint3d* origin = nullptr);
  bool setImagePath(const OdString& value, Action_t& action);

  OdString m_prefix;
};

OdPropBasePtr createRasterImagePropertiesSource();

#endif
