#ifndef KVN_TEXTURE_SPACE_SURROUND_H
#define KVN_TEXTURE_SPACE_SURROUND_H

// Texture coordinates looked up in a georeferenced image: a point's model
// x and y, shifted by the offsets, become a pixel of the image.
#include "kvnImageWorldFileObject.h"
#include "kvnTextureSpace.h"

class kvnTextureSpaceSurround final : public kvnTextureSpace
{
public:
  kvnTextureSpaceSurround(const kvnImageWorldFileObject& image, double offsetX, double offsetY);
  // False for an image without georeference or size, or a point it cannot place.
  bool getUVTexture(const kvnFaceObject& record, const gp_Pnt& point, gp_Pnt2d& uv) const override;

private:
  kvnImageWorldFileObject m_image;
  double m_offsetX = 0.0;
  double m_offsetY = 0.0;
};

#endif
