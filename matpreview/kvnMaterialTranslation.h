#ifndef KVN_MATERIAL_TRANSLATION_H
#define KVN_MATERIAL_TRANSLATION_H

// A material description (the "surface" JSON) translated into one uber
// material node of the preview renderer: each channel of the first layer
// (a channel at the root first) onto its numbered inputs, with defaults,
// weights, UV transforms and the settings of the shader type and tags.
// Every node and image made is appended to the job's created objects.
#include "PvrRender.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <array>
#include <vector>

class kvnMaterialPreviewScene;

using kvnCreatedObjects = std::vector<pvr_object>;

enum kvnMaterialChannelIndex
{
  kChannelDisplacement,
  kChannelOcclusion,
  kChannelDiffuseColor,
  kChannelEmissiveColor,
  kChannelSpecularColor,
  kChannelMetalness,
  kChannelRoughness,
  kChannelClearcoat,
  kChannelClearcoatRoughness,
  kChannelOpacity,
  kChannelIor,
  kChannelNormal,
  kChannelCount,
};

const char* materialChannelKey(int channel);

struct kvnMaterialDescription
{
  QJsonObject root;
  QJsonObject layer;
};

struct kvnMaterialChannel
{
  bool found = false;
  int kind = 0; // 0 none, 1 value, 2 texture
  std::array<float, 4> colour{0, 0, 0, 0};
  QString texturePath;
  std::array<float, 2> uvScale{0, 0};
  std::array<float, 2> uvOffset{0, 0};
};

pvr_material_node ImportMaterialJsInfo(const QString& materialFile, const QString& materialKey,
                                       kvnMaterialPreviewScene& session, kvnCreatedObjects& createdObjects);
pvr_material_node buildPreviewMaterial(const QByteArray& materialKey, const QJsonDocument& document,
                                       pvr_material_system materialSystem, kvnCreatedObjects& createdObjects,
                                       pvr_context context);
kvnMaterialChannel readMaterialChannel(const kvnMaterialDescription& description, int channel);
void applyMaterialChannel(kvnCreatedObjects& createdObjects, pvr_material_system materialSystem,
                          pvr_context context, pvr_material_node material, const kvnMaterialDescription& description,
                          int channel, double defaultWeight);
pvr_material_node createTextureNode(kvnCreatedObjects& createdObjects, pvr_material_system materialSystem,
                                    pvr_image image, const std::array<float, 2>& uvOffset,
                                    const std::array<float, 2>& uvScale);

#endif
