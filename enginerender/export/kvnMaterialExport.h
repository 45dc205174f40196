#ifndef KVN_MATERIAL_EXPORT_H
#define KVN_MATERIAL_EXPORT_H

// A drawing material as the viewer takes it: a name that may carry shader
// tags, diffuse and opacity textures, a colour, an opacity and one line of
// parameters that selects a configurable shader and carries the channels.
#include <QColor>
#include <QString>

class IkvnAdvancedMaterialWrapper;

struct kvnViewerMaterial
{
  QString name;
  QString diffuseTexture;
  QString opacityTexture;
  QColor colour = QColor(128, 128, 128, 255);
  float opacity = 1.0f;
  QString parameters;

  // Red in bits 0-7, green in 8-15, blue in 16-23.
  int packedColour() const { return colour.red() | (colour.green() << 8) | (colour.blue() << 16); }
};

// The message of a material record (its first surface layer); viewerVersion
// is the engine module's ("5.x" turns foliage occlusion up). name starts as
// the record's display name.
kvnViewerMaterial viewerMaterialOf(const IkvnAdvancedMaterialWrapper& record, const QString& name,
                                   const QString& viewerVersion);

// A material name the viewer may ask maps for: not empty, at most 255 bytes,
// no separators, "..", NUL or control characters.
bool isSafeMaterialMapsName(const QString& name);

#endif
