#ifndef KVN_TEXTURE_LOADING_H
#define KVN_TEXTURE_LOADING_H

// Texture images of a material description: the path resolved (as it
// stands, else through the image file lookup), high-dynamic-range files to
// the renderer's own loader, the rest read by the toolkit and converted to
// float RGBA (inverted for opacity maps). Textures longer than 4096 pixels
// on a side are scaled down while they are read; those beyond the bound of
// kvnReadBoundedImage are left out.
#include "PvrRender.h"

#include <QString>

constexpr int kMaxTextureSide = 4096;

// The path to use, or empty when it is unusable.
QString resolveTexturePath(const QString& path);
pvr_image loadTextureImage(pvr_context context, const QString& path);
pvr_image loadInvertedTextureImage(pvr_context context, const QString& path);

#endif
