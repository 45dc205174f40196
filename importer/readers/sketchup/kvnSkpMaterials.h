#ifndef KVN_SKP_MATERIALS_H
#define KVN_SKP_MATERIALS_H

// SketchUp materials: each material a face, group or instance uses is read
// once into a record, its texture given a file of its own (in the project's
// Textures folder, else beside the model: a safe name no file there and no
// earlier texture of the import has); the textures are written after the
// collection and every record becomes a drawing material.
#include "kvnSkpRecords.h"

#include "kvnLoadingOptions.h"
#include "kvnMetalWords.h"

#include "OdDbDatabase.h"
#include "OdDbObjectId.h"

#include <QString>

class IkvnPhysicsMaterialsModule;

// Once per material (inside the import's critical section).
void registerMaterial(SkpImportContext& context, SUMaterialRef material);
// Where the texture of the file name goes: the folder and a free, safe name.
std::string skpTexturePath(SkpImportContext& context, const std::string& textureFileName);
// Every texture of the set to its path, in parallel; the paths of those that
// could not be written (a picture that does not read or is past the bound).
std::vector<std::string> writeTextureFiles(const SkpImportContext& context);

// True when the name holds one of the metal words (any case).
inline bool isSkpMetalName(const QString& name) { return isMetalMaterialName(name); }
// The alpha-mask file of a texture: "<texture>.alpha.<suffix>".
QString skpAlphaMaskPath(const QString& texturePath);

// The drawing material of the record; the ByBlock material with materials
// off or without the service.
OdDbObjectId createSkpMaterial(const SkpMaterialRecord& record, OdDbDatabase* pDb, const LoadingOptions& options);

// The material service, or null.
IkvnPhysicsMaterialsModule* skpMaterialService();

#endif
