#ifndef KVN_MATERIAL_XML_H
#define KVN_MATERIAL_XML_H

// The minimal material XML of the physics renderer and its conversion to a
// drawing material:
//
//   <Material name="Oak" description="Floor boards">
//     <Diffuse color="#a07040" map="oak.jpg"/>
//     <Specular color="#ffffff" gloss="0.4"/>
//     <Opacity value="1.0"/>            <Reflectivity value="0.1"/>
//     <Bump map="oak_bump.png"/>        <Refraction index="1.0"/>
//     <SelfIllumination value="0"/>     <TwoSided value="true"/>
//   </Material>
//
// The name may also be a <Name> child. Unknown elements are ignored; a
// malformed document, a missing or unusable name, or a value that is no
// number (or colour) refuses the whole material. Parsing touches no drawing
// and may run on any thread; applying runs on the drawing's thread.
#include "OdDbObjectId.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class OdDbDatabase;

struct kvnMaterialDescription
{
  QString name;
  QString description;
  std::optional<unsigned int> diffuse, specular;  // 0xRRGGBB
  QString diffuseMap, specularMap, opacityMap, bumpMap, reflectionMap;
  std::optional<double> gloss, opacity, reflectivity, refractionIndex, selfIllumination;
  std::optional<bool> twoSided;

  // The map files named, as written.
  QStringList mapFiles() const;
  // Map file names found as keys of maps become their values.
  void replaceMaps(const QMap<QString, QString>& maps);
};

// False with the reason for a document that is refused.
bool kvnParseMaterialXml(const QByteArray& xml, kvnMaterialDescription& material, QString& error);

// Puts the material into the drawing's material dictionary. An existing
// material given by id is updated in place; else, with replace, a material of
// the same name is; else a new one is made (under "Name (2)", ... when the
// name is taken). The id of the material on success; false with the reason.
bool kvnApplyMaterial(OdDbDatabase* pDb, const kvnMaterialDescription& material, const OdDbObjectId& existing,
                      bool replace, OdDbObjectId& result, QString& error);

#endif
