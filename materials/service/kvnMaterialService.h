#ifndef KVN_MATERIAL_SERVICE_H
#define KVN_MATERIAL_SERVICE_H

// The material service's record operations: handles of extended records
// (never null), new drawing materials with their record, and the questions
// other modules ask of a drawing material (colour, texture, opacity, shader,
// texture maps), all answered from its base layer. The module's service
// hands its calls on to these.
#include "IkvnPhysicsMaterialsModule.h"

class kvnMaterialNameCaches;

namespace kvnMaterialService
{
using Record = OdSharedPtr<IkvnAdvancedMaterialWrapper>;
using Maps = QMap<IkvnPhysicsMaterialsModule::MaterialMapType, std::shared_ptr<materialTextureParameterRef>>;

// A material file, else the text reference of a drawing material.
Record getExtendedMaterial(const QString& pathOrReference);
// The grey colour preset for a null, erased or unopenable id; another class
// raises the not-that-class error.
Record getExtendedMaterial(const OdDbObjectId& id);
Record createExtendedMaterial(const IkvnAdvancedMaterialWrapper* other);
Record createExtendedMaterial(OdDbMaterialPtr material);
// A new material in the drawing's material dictionary, named by its object
// reference; the returned record carries the display name, not stored yet.
// refreshGallery (may be null) is called when the drawing is the console's.
Record createExtendedMaterial(OdDbDatabase* pDb, const QString& name, IkvnPhysicsMaterialsModule* refreshGallery);
Record createExtendedColorMaterial(const QColor& color);
Record createExtendedTextureMaterial(const QString& texture);

// Without caches every material whose name does not match builds its record.
OdDbObjectIdArray findSessionMaterialsByName(OdDbDatabase* pDb, const QString& name, bool firstOnly,
                                             kvnMaterialNameCaches* caches);
bool materialExists(const OdDbObjectId& id, QString& name);
bool isTextureMaterial(const OdDbObjectId& id, QString* texture);
bool isColorMaterial(const OdDbObjectId& id, QColor* color);
QString getMaterialShaderName(const OdDbObjectId& id);
// The base layer's "opacity": its texture name or its constant; the texture
// file is copied to copyTo when it is found (never over a file).
bool getMaterialOpacity(const OdDbObjectId& id, QString& mapPath, float& opacity, const QString& copyTo);
bool exportMaterialTexture(const OdDbObjectId& id, const QString& destination);
bool getMaterialMaps(const OdDbObjectId& id, Maps& maps);
void dumpMaterial(const IkvnAdvancedMaterialWrapper& record);
void dumpMaterial(OdDbMaterialPtr material);

void setChannelStringValue(QJsonObject& channel, const QString& text);
void setLayerShaderType(QJsonObject& layer, int type);
} // namespace kvnMaterialService

#endif
