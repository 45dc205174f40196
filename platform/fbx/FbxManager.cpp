/*
 * Opens an FBX file in two steps and hands the result to an FbxScene. Initialize checks the path
 * and the format; Import needs its success, reads the bytes once, lets fbxFileDoubles move far
 * vertices near their origin, and sends the request through odAssimpReadProtected. If the moved
 * vertices cannot be matched to the nodes of the scene read, the unmodified bytes are read
 * instead. The scene then goes to FbxScene::adopt together with the full-precision values. A
 * failure leaves its reason in the importer's status.
 */
#include "FbxManager.h"

#include "FbxFileDoubles.h"

#include "OdAssimpRead.h"

#include <assimp/BaseImporter.h>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstring>
#include <fstream>
#include <string>

namespace
{
// Degenerate triangles become lines or points, and sorting by primitive type puts those in meshes
// of their own, which the SBP_REMOVE property in fbxRequest then drops.
const unsigned int kReadFlags = aiProcess_ValidateDataStructure | aiProcess_FindDegenerates | aiProcess_SortByPType;

// The FBX reader's read of the file's bytes (read once; the reader parses them in a child
// unless this process has seen it survive the same bytes).
OdAssimpReadRequest fbxRequest(const std::string& path, const OdAssimpFileImage& bytes)
{
  OdAssimpReadRequest request;
  request.path = path;
  request.bytes = bytes.data;
  request.size = bytes.size;
  request.bytesFd = bytes.fd;
  request.hint = "fbx";
  request.flags = kReadFlags;
  // Preserved pivots arrive as helper nodes, which FbxSceneBuilder::build folds. Metre conversion
  // stays off because FbxScene::ConvertToMetres applies the unit itself.
  request.boolProperties = {{AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true}, {AI_CONFIG_FBX_CONVERT_TO_M, false}};
  request.integerProperties = {{AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE}};
  request.readerName = "FBX reader";
  return request;
}

bool fbxReaderAccepts(const char* path)
{
  Assimp::Importer importer;
  const Assimp::BaseImporter* reader = importer.GetImporter("fbx");
  return reader && path && reader->CanRead(path, importer.GetIOHandler(), true);
}

bool readFromFbxReader(const aiScene* scene)
{
  if (!scene || !scene->mMetaData)
    return false;
  aiString format;
  return scene->mMetaData->Get("SourceAsset_Format", format) && std::strstr(format.C_Str(), "FBX") != nullptr;
}
} // namespace

FbxIOSettings* FbxIOSettings::Create(FbxManager*, const char* name)
{
  return new FbxIOSettings(name);
}

FbxManager* FbxManager::Create()
{
  // The reading service starts while the process is small.
  odAssimpStartReadingService();
  return new FbxManager();
}

void FbxManager::Destroy()
{
  delete this;
}

FbxManager::~FbxManager()
{
  if (m_settings)
    m_settings->Destroy();
}

void FbxManager::SetIOSettings(FbxIOSettings* settings)
{
  // Setting the settings already held must not delete them.
  if (m_settings && m_settings != settings)
    m_settings->Destroy();
  m_settings = settings;
}

int FbxManager::DetectReaderFileFormat(const char* utf8Path) const
{
  return fbxReaderAccepts(utf8Path) ? kFbxReader : -1;
}

int FbxManager::FindReaderIDByDescription(const char* description) const
{
  if (description && (!std::strcmp(description, "FBX binary (*.fbx)") || !std::strcmp(description, "FBX ascii (*.fbx)")))
    return kFbxReader;
  return -1;
}

FbxImporter* FbxImporter::Create(FbxManager* manager, const char*)
{
  FbxImporter* importer = new FbxImporter();
  importer->m_manager = manager;
  return importer;
}

bool FbxImporter::Initialize(const char* utf8Path, int format, FbxIOSettings*)
{
  // Cleared first, so a failed second Initialize also blocks Import.
  m_initialised = false;
  m_path = FbxString(utf8Path);
  if (!utf8Path || !*utf8Path)
  {
    m_status = "no file name";
    return false;
  }
  std::ifstream probe(utf8Path, std::ios::binary);
  if (!probe)
  {
    m_status = "the file cannot be opened";
    return false;
  }
  if (format == -1)
    format = fbxReaderAccepts(utf8Path) ? FbxManager::kFbxReader : -1;
  if (format != FbxManager::kFbxReader)
  {
    m_status = "unknown file format";
    return false;
  }
  m_status = FbxString();
  m_initialised = true;
  return true;
}

bool FbxImporter::Import(FbxScene* scene)
{
  if (!scene)
  {
    m_status = "no scene";
    return false;
  }
  if (!m_initialised)
  {
    // A reason left by a failed Initialize is kept.
    if (m_status.IsEmpty())
      m_status = "the importer is not initialised";
    return false;
  }
  if (!fbxReaderAccepts(m_path))
  {
    m_status = "not an FBX file";
    return false;
  }
  OdAssimpFileImage bytes;
  if (!bytes.read(m_path.str()))
  {
    m_status = "the file cannot be opened";
    return false;
  }
  // Vertices away from their origin go to the reader moved near it, and come back at full precision.
  FbxFileDoubles doubles = fbxFileDoubles(bytes.data, bytes.size);
  OdAssimpReadRequest request = fbxRequest(m_path.str(), bytes);
  if (!doubles.bytes.empty())
  {
    // The request points into doubles.bytes, which must stay unchanged until the read returns. The
    // descriptor belongs to the original image, so it is dropped.
    request.bytes = doubles.bytes.data();
    request.size = doubles.bytes.size();
    request.bytesFd = -1;
  }
  OdAssimpReadResult read = odAssimpReadProtected(request);
  std::vector<std::array<double, 3>> offsets;
  if (!doubles.bytes.empty() && read.scene && !fbxMeshOffsets(read.scene, doubles, offsets))
  {
    // The file as it is, its vertices in single precision.
    doubles.vertexOffsets.clear();
    // With both emptied, adopt adds no offset to vertices that were not moved; the vectors and the
    // unit still serve.
    doubles.bytes.clear();
    read = odAssimpReadProtected(fbxRequest(m_path.str(), bytes));
  }
  if (!read.scene)
  {
    m_status = FbxString(read.error.c_str());
    return false;
  }
  if (!readFromFbxReader(read.scene))
  {
    m_status = "not an FBX file";
    return false;
  }
  // GetOrphanedScene takes the scene out of the importer's ownership, so it outlives read. The
  // doubles are used during the call alone.
  scene->adopt(read.importer->GetOrphanedScene(), &doubles);
  m_status = FbxString();
  return true;
}
