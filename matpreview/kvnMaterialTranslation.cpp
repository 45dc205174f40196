/*
 * Builds a renderer material from a JSON description. ImportMaterialJsInfo reads the file,
 * buildPreviewMaterial makes the main node and calls applyMaterialChannel for one channel after
 * another, and that reads the channel with readMaterialChannel and sets node inputs to a constant
 * or to a texture graph from createTextureNode. Later channels overwrite inputs that earlier ones
 * set, so the order of the calls is part of the result. Nodes and images made on the way are added
 * to createdObjects, which belongs to the caller. The first two functions hold previewLock() while
 * they use the renderer.
 */
#include "kvnMaterialTranslation.h"
#include "kvnMaterialPreviewScene.h"
#include "kvnMaterialsPreviewManager.h"
#include "kvnTextureLoading.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <cmath>
#include <mutex>

namespace
{
struct ChannelRow
{
  const char* key;
  bool hasDefault;
  std::array<float, 4> defaultColour;
};
// Indexed by the channel constants, so the rows must stay in their order. The fourth component of
// a default is also its weight: a missing diffuse colour counts 1, a missing clearcoat 0. Rows
// without a default leave the node untouched when the channel is missing.
const ChannelRow kChannels[kChannelCount] = {
  {"displacement", false, {0, 0, 0, 0}},  {"occlusion", false, {0, 0, 0, 0}},
  {"diffuseColor", true, {0.8f, 0.8f, 0.8f, 1}}, {"emissiveColor", true, {0, 0, 0, 0}},
  {"specularColor", true, {1, 1, 1, 1}},  {"metalness", true, {0, 0, 0, 0}},
  {"roughness", true, {0, 0, 0, 0}},      {"clearcoat", true, {0, 0, 0, 0}},
  {"clearcoatRoughness", true, {0, 0, 0, 0}}, {"opacity", true, {0, 0, 0, 0}},
  {"ior", false, {0, 0, 0, 0}},           {"normal", false, {0, 0, 0, 0}},
};

struct FixedTexture
{
  int shaderType;
  int channel;
  const char* path;
};
// These win over whatever the document says for the same shader type and channel.
const FixedTexture kFixedTextures[] = {
  {4, kChannelDiffuseColor, "Textures/resources/bigfire_single_color.png"},
  {4, kChannelOpacity, "Textures/resources/bigfire_single_alpha.png"},
  {3, kChannelNormal, "Textures/Generic/Water/T_Water_Normal.tga"},
};

// An index past the end gives an undefined value and so 0, as does a missing array.
float number(const QJsonArray& array, int i) { return float(array.at(i).toDouble(0)); }

pvr_material_node newNode(kvnCreatedObjects& created, pvr_material_system system, unsigned type, pvr_status& status)
{
  pvr_material_node node = nullptr;
  status = pvrMaterialSystemCreateNode(system, type, &node);
  if (node)
    created.push_back(node);
  return node;
}

void setF(pvr_material_node node, unsigned key, const std::array<float, 4>& v)
{
  KVN_PVR_CHECK(pvrMaterialNodeSetInputFByKey(node, key, v[0], v[1], v[2], v[3]));
}
void setF(pvr_material_node node, unsigned key, float h) { setF(node, key, {h, h, h, h}); }
void setN(pvr_material_node node, unsigned key, pvr_material_node input)
{
  KVN_PVR_CHECK(pvrMaterialNodeSetInputNByKey(node, key, input));
}
void setU(pvr_material_node node, unsigned key, unsigned value)
{
  KVN_PVR_CHECK(pvrMaterialNodeSetInputUByKey(node, key, value));
}
} // namespace

const char* materialChannelKey(int channel)
{
  return channel >= 0 && channel < kChannelCount ? kChannels[channel].key : "";
}

pvr_material_node ImportMaterialJsInfo(const QString& materialFile, const QString& materialKey,
                                       kvnMaterialPreviewScene& session, kvnCreatedObjects& createdObjects)
{
  qDebug().noquote() << "ImportMaterialJsInfo: " + materialFile + " on id: " + materialKey;
  QFile file(materialFile);
  if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
    return nullptr;
  // Text that is not JSON gives an empty document, not a null result: the material is then built
  // from the channel defaults.
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  // Taken after the file is read, so others do not wait for the disk. buildPreviewMaterial locks
  // again, which a recursive mutex allows on one thread.
  std::lock_guard<std::recursive_mutex> lock(previewLock());
  return buildPreviewMaterial(materialKey.toUtf8(), document, session.materialSystem, createdObjects,
                              session.context);
}

pvr_material_node buildPreviewMaterial(const QByteArray& materialKey, const QJsonDocument& document,
                                       pvr_material_system materialSystem, kvnCreatedObjects& createdObjects,
                                       pvr_context context)
{
  std::lock_guard<std::recursive_mutex> lock(previewLock());
  kvnMaterialDescription description;
  description.root = document.object();
  // A missing or empty surface list ends as an empty object, which means type 0 and no tags.
  description.layer = description.root.value(QStringLiteral("surface")).toArray().at(0).toObject();
  const QString tags = description.layer.value(QStringLiteral("shaderTags")).toString();
  const int type = description.layer.value(QStringLiteral("shaderType")).toInt(0);
  // Finds parts of words too, so "Clearcoat" counts as "coat".
  const auto tagged = [&tags](const char* word) { return tags.contains(QLatin1String(word), Qt::CaseInsensitive); };

  pvr_status status;
  pvr_material_node material = newNode(createdObjects, materialSystem, PVR_NODE_UBER, status);
  if (status != PVR_SUCCESS || !material)
  {
    qDebug().noquote() << "Unable to create material." << materialKey << " Mat.Ssytem returned: " << status;
    return nullptr;
  }
  const double ws = tagged("matte") ? 0.0 : 0.65;
  const unsigned mode = type == 1 || tagged("mirror") ? 2 : 1;
  setU(material, PVR_UBER_REFLECTION_MODE, mode);
  setU(material, PVR_UBER_COATING_MODE, mode);
  const auto apply = [&](int channel, double weight) {
    applyMaterialChannel(createdObjects, materialSystem, context, material, description, channel, weight);
  };
  // The order matters. Diffuse also fills the specular inputs 0x913 and 0x91A and the emissive
  // input 0x924; the channels after it replace them. If a later channel's texture does not load,
  // the diffuse value stays.
  apply(kChannelDiffuseColor, 1.0);
  apply(kChannelOpacity, 1.0);
  apply(kChannelNormal, 1.0);
  apply(kChannelSpecularColor, ws);
  apply(kChannelRoughness, 1.0);
  apply(kChannelEmissiveColor, 0.5);
  if (type == 2)
  {
    apply(kChannelIor, 1.0);
    setF(material, PVR_UBER_REFLECTION_METALNESS, {1, 1, 1, 1});
  }
  else if (type == 3)
  {
    apply(kChannelIor, 1.0);
    setF(material, PVR_UBER_REFLECTION_METALNESS, {0.5f, 0.5f, 0.5f, 1});
  }
  else if (type == 1)
    apply(kChannelMetalness, ws);
  if (tagged("coat"))
  {
    apply(kChannelClearcoat, 1.0);
    apply(kChannelClearcoatRoughness, 1.0);
  }
  // Comes after the type branches, so that full metalness replaces the half set for type 3.
  if (tagged("mirror"))
    setF(material, PVR_UBER_REFLECTION_METALNESS, {1, 1, 1, 1});
  if (tagged("thin"))
    setU(material, PVR_UBER_REFRACTION_THIN, 1);
  return material;
}

kvnMaterialChannel readMaterialChannel(const kvnMaterialDescription& description, int channel)
{
  kvnMaterialChannel result;
  const int type = description.layer.value(QStringLiteral("shaderType")).toInt(0);
  for (const FixedTexture& fixed : kFixedTextures)
    if (fixed.shaderType == type && fixed.channel == channel)
    {
      result.found = true;
      result.kind = 2;
      result.colour = {1, 1, 1, 1};
      result.uvScale = {1, 1};
      result.uvOffset = {0, 0};
      result.texturePath = QString::fromLatin1(fixed.path);
      return result;
    }
  const QString key = QLatin1String(materialChannelKey(channel));
  // A key at the top of the document hides the one in the layer, even when its value is not an
  // object; the channel then counts as missing.
  const QJsonObject object =
    (description.root.contains(key) ? description.root.value(key) : description.layer.value(key)).toObject();
  if (object.isEmpty())
    return result;
  result.found = true;
  // 1 is a constant and 2 a texture; 0, also used when the entry is absent, means there is nothing
  // to apply.
  result.kind = object.value(QStringLiteral("valueType")).toInt(0);
  const QJsonArray scalar = object.value(QStringLiteral("scalarValue")).toArray();
  for (int i = 0; i < 4; ++i)
    result.colour[size_t(i)] = number(scalar, i);
  const QJsonArray offset = object.value(QStringLiteral("mapOffset")).toArray();
  const QJsonArray scale = object.value(QStringLiteral("mapScale")).toArray();
  for (int i = 0; i < 2; ++i)
  {
    result.uvOffset[size_t(i)] = number(offset, i);
    result.uvScale[size_t(i)] = number(scale, i);
  }
  if (result.kind == 2)
    result.texturePath = resolveTexturePath(object.value(QStringLiteral("stringValue")).toString());
  const auto& c = result.colour;
  // Black counts as not given, whatever its alpha: a diffuse colour of 0, 0, 0 ends up as the 0.8
  // grey default.
  if (result.kind == 1 && std::sqrt(double(c[0]) * c[0] + double(c[1]) * c[1] + double(c[2]) * c[2]) < 1e-12)
    result.kind = 0;
  return result;
}

void applyMaterialChannel(kvnCreatedObjects& createdObjects, pvr_material_system materialSystem,
                          pvr_context context, pvr_material_node material, const kvnMaterialDescription& description,
                          int channel, double defaultWeight)
{
  kvnMaterialChannel read = readMaterialChannel(description, channel);
  double f;
  if (read.found && read.kind != 0)
  {
    if (read.kind == 1)
    {
      // For opacity the weight is turned round: 0.25 gives 0.75, and 1 gives 0. Other constants
      // weigh 1 whatever alpha they carry.
      read.colour[3] = channel == kChannelOpacity ? 1 - read.colour[0] : 1;
      f = read.colour[3];
    }
    else if (read.kind == 2)
      f = read.colour[0];
    else
      f = read.colour[3];
  }
  else
  {
    if (!kChannels[channel].hasDefault)
      return;
    read = kvnMaterialChannel();
    read.found = true;
    read.kind = 1;
    read.colour = kChannels[channel].defaultColour;
    f = read.colour[3];
  }
  // A specular constant has f = 1 and a default weight of 0.65, so h is 0.65, or 0 for a matte
  // material.
  const float h = float(f * defaultWeight);

  pvr_material_node t = nullptr;
  if (read.kind == 2 && !read.texturePath.isEmpty())
  {
    // The opacity map is inverted to match the 1 - value used for an opacity constant above.
    pvr_image image = channel == kChannelOpacity ? loadInvertedTextureImage(context, read.texturePath)
                                                 : loadTextureImage(context, read.texturePath);
    // When the image or its texture node cannot be made, t stays null and no input is linked.
    if (image)
    {
      // The job deletes its images with its nodes.
      createdObjects.push_back(image);
      t = createTextureNode(createdObjects, materialSystem, image, read.uvOffset, read.uvScale);
    }
  }
  const bool value = read.kind == 1;
  std::array<float, 4> colour = read.colour;
  // Captures colour by reference, so a change made in a case before the call counts. Gives each
  // key the constant or the texture, and leaves the inputs alone when there is neither.
  const auto set = [&](std::initializer_list<unsigned> keys) {
    for (unsigned key : keys)
    {
      if (value)
        setF(material, key, colour);
      else if (t)
        setN(material, key, t);
    }
  };
  switch (channel)
  {
  case kChannelDiffuseColor:
    colour[3] = 1;
    set({0x910, 0x91E, 0x913, 0x91A, 0x924});
    setF(material, 0x927, h);
    break;
  case kChannelEmissiveColor:
    set({0x924});
    setF(material, 0x925, h);
    break;
  case kChannelSpecularColor:
    set({0x913, 0x91A});
    setF(material, 0x928, h);
    break;
  case kChannelMetalness:
    set({0x919});
    // Key 0x928 already holds the specular weight; it is replaced only if metalness was really
    // set.
    if (value || t)
      setF(material, 0x928, h);
    break;
  case kChannelRoughness:
    set({0x911, 0x914, 0x91B});
    break;
  case kChannelClearcoat:
    setF(material, 0x92F, h);
    break;
  case kChannelClearcoatRoughness:
    set({0x91F});
    break;
  case kChannelOpacity:
    if (value)
    {
      // An opacity of 1 gives h = 0 and takes the else branch, as does a missing opacity.
      if (h > 0)
      {
        setF(material, 0x92A, {1, 1, 1, 1});
        setF(material, 0x926, h);
      }
      else
        setF(material, 0x92A, {0, 0, 0, 0});
    }
    else if (t)
      setN(material, 0x926, t);
    break;
  case kChannelIor:
    set({0x918, 0x91C, 0x921});
    break;
  case kChannelNormal:
    if (t)
    {
      setN(material, 0x912, t);
      setN(material, 0x923, t);
      pvrMaterialNodeSetInputNByKey(material, 0x929, t);
      pvrMaterialNodeSetInputNByKey(material, 0x92B, t);
    }
    break;
  }
}

pvr_material_node createTextureNode(kvnCreatedObjects& createdObjects, pvr_material_system materialSystem,
                                    pvr_image image, const std::array<float, 2>& uvOffset,
                                    const std::array<float, 2>& uvScale)
{
  const auto node = [&](unsigned type) {
    pvr_status status;
    pvr_material_node made = newNode(createdObjects, materialSystem, type, status);
    if (status != PVR_SUCCESS)
      reportRenderError(status, __FILE__, __LINE__);
    return made;
  };
  pvr_material_node texture = node(PVR_NODE_IMAGE_TEXTURE);
  // Only a missing texture node gives null; a failure in the nodes below is reported and the
  // texture is still returned.
  if (!texture)
    return nullptr;
  KVN_PVR_CHECK(pvrMaterialNodeSetInputImageDataByKey(texture, PVR_INPUT_DATA, image));
  // The nodes compute (uv + offset) * scale, so the offset is scaled too: 0.25 with offset 0.5 and
  // scale 2 gives 1.5.
  pvr_material_node lookup = node(PVR_NODE_INPUT_LOOKUP);
  setU(lookup, PVR_INPUT_VALUE, PVR_LOOKUP_UV);
  pvr_material_node add = node(PVR_NODE_ARITHMETIC);
  setU(add, PVR_INPUT_OP, PVR_OP_ADD);
  setN(add, PVR_INPUT_COLOR0, lookup);
  setF(add, PVR_INPUT_COLOR1, {uvOffset[0], uvOffset[1], 0, 0});
  pvr_material_node multiply = node(PVR_NODE_ARITHMETIC);
  setU(multiply, PVR_INPUT_OP, PVR_OP_MUL);
  setN(multiply, PVR_INPUT_COLOR0, add);
  setF(multiply, PVR_INPUT_COLOR1, {uvScale[0], uvScale[1], 0, 0});
  setN(texture, PVR_INPUT_UV, multiply);
  return texture;
}
