#ifndef KVN_MATERIAL_COPIES_H
#define KVN_MATERIAL_COPIES_H

// The file side of copying a material between drawings.
#include <QString>

struct kvnTextureMapping
{
  QString sourceTextures;
  QString targetTextures;
  QString targetDrawingFolder;
};

// A map's file: resolved in the source textures folder when it is there,
// copied into the target textures folder (never over a file), and answered
// relative to the target drawing's folder.
QString kvnMapTexturePath(const kvnTextureMapping& mapping, const QString& path);
// The image entries of a material description copied and made bare file
// names; the description is written as a new file that replaces the old one
// only when complete. False when it could not be read or written.
bool kvnFixMaterialXmlImages(const QString& targetTextures, const QString& sourceTextures, const QString& xmlPath);

#endif
