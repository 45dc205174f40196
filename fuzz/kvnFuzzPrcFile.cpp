// Bytes read as a PRC file by the PRC module's reader. The first byte picks
// the form: the bytes as they are, or the rest deflated into one section of
// a sample file (globals, tree, tessellation, geometry, extra geometry or
// the model file) with the header's offsets made right, so that mutations
// reach the section readers. A refused file gives a reason and no model; an
// accepted one is written again and reads back.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdPrcFile.h"

#include <zlib.h>

namespace
{
void putWord(std::string& out, size_t at, OdUInt32 v)
{
  for (int i = 0; i < 4; ++i)
    out[at + size_t(i)] = char(OdUInt8(v >> (8 * i)));
}
OdUInt32 word(const std::string& in, size_t at)
{
  OdUInt32 v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | OdUInt8(in[at + size_t(i)]);
  return v;
}

std::string bytesOf(const OdPrcFile& file)
{
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  file.writeFile(stream);
  return std::string(reinterpret_cast<const char*>(stream->data()), size_t(stream->length()));
}

// One structure with an occurrence, a part, a body, a tessellation of one
// coloured triangle and its line style; textured, a second face of the
// triangle under a texture of a picture of 2 by 2 pixels.
std::string sample(bool textured = false)
{
  OdPrcFilePtr pFile = OdPrcFile::createObject();
  pFile->setVersions(kOdPrcVersion, kOdPrcVersion);
  OdPrcFileStructurePtr pFs = OdPrcFileStructure::createObject();
  pFs->setVersions(kOdPrcVersion, kOdPrcVersion);
  pFs->fileStructureId().id0 = 7;
  pFile->addFileStructure(pFs);
  OdPrc3dTessPtr pTess = OdPrc3dTess::createObject();
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
    pTess->coordinates().push_back(v);
  for (float v : {0.f, 0.f, 1.f})
    pTess->normalCoordinate().push_back(v);
  for (OdUInt32 i : {0u, 0u, 0u, 3u, 0u, 6u})
    pTess->triangulatedIndex().push_back(i);
  pFs->fileStructureGlobals().colors().push_back(OdPrcRgbColor{1.0, 0.0, 0.0});
  OdPrcCategory1LineStylePtr pStyle = OdPrcCategory1LineStyle::createObject();
  const OdPrcObjectId styleId = pFs->addObject(pStyle);
  pFs->fileStructureGlobals().category1LineStyles().push_back(styleId);
  OdPrcTessFace face;
  face.sizesTriangulated().push_back(1);
  face.setUsedEntitiesFlag(2);
  face.lineAttributes().push_back(styleId);
  pTess->faceTessellation().push_back(face);
  if (textured)
  {
    OdPrcFileStructureGlobals& g = pFs->fileStructureGlobals();
    pFs->uncompressedFiles().push_back(std::vector<OdUInt8>(12, 0x80));
    OdPrcPicture picture;
    picture.format = OdPrcPicture::kRgbBytes;
    picture.width = picture.height = 2;
    g.pictures().push_back(picture);
    g.textureDefinitions().push_back(OdPrcTextureDefinition());
    g.materials().push_back(OdPrcMaterial());
    OdPrcMaterial application;
    application.textureDefinition = 0;
    application.textureMaterial = 0;
    g.materials().push_back(application);
    OdPrcCategory1LineStylePtr pTextured = OdPrcCategory1LineStyle::createObject();
    pTextured->setMaterial(1);
    const OdPrcObjectId texturedId = pFs->addObject(pTextured);
    g.category1LineStyles().push_back(texturedId);
    for (OdUInt32 i : {0u, 0u, 0u, 0u, 2u, 3u, 0u, 4u, 6u})
      pTess->triangulatedIndex().push_back(i);
    for (double v : {0.0, 0.0, 1.0, 0.0, 0.0, 1.0})
      pTess->textureCoordinate().push_back(v);
    OdPrcTessFace texturedFace;
    texturedFace.setStartTriangulated(6);
    texturedFace.sizesTriangulated().push_back(1);
    texturedFace.setUsedEntitiesFlag(0x0200);
    texturedFace.setTextureCoordinateIndexes(1);
    texturedFace.lineAttributes().push_back(texturedId);
    pTess->faceTessellation().push_back(texturedFace);
  }
  pFs->fileStructureTessellation().tessellations().push_back(OdPrcBaseTessDataPtr(pTess.get()));
  OdPrcPolyBrepModelPtr pBody = OdPrcPolyBrepModel::createObject();
  pBody->representationItemContent().tessellation() = OdPrcBaseTessDataPtr(pTess.get());
  const OdPrcObjectId bodyId = pFs->addObject(pBody);
  OdPrcPartDefinitionPtr pPart = OdPrcPartDefinition::createObject();
  pPart->representationItem().push_back(bodyId);
  const OdPrcObjectId partId = pFs->addObject(pPart);
  OdPrcProductOccurrencePtr pOcc = OdPrcProductOccurrence::createObject();
  pOcc->name().setName(OD_T("Bed"));
  pOcc->referencesOfProductOccurrence().setCorrespondingPartDefinition(partId);
  const OdPrcObjectId occId = pFs->addObject(pOcc);
  pFs->fileStructureTree().partDefinition().push_back(partId);
  pFs->fileStructureTree().productOccurrence().push_back(occId);
  pFs->fileStructureTree().internalData().setRootProductOccurrence(occId);
  pFile->modelFileData().addStartRootOccurrence(occId);
  return bytesOf(*pFile);
}

// The sample with its block k (1..5 of the structure, 6 the model file) replaced.
std::string withSection(const std::string& base, int k, const std::string& raw)
{
  uLongf size = compressBound(uLong(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 6);
  packed.resize(size);
  // One structure: six offsets at 71, then the model file's start and end.
  std::vector<OdUInt32> at;
  for (int i = 0; i < 8; ++i)
    at.push_back(word(base, 71 + 4 * size_t(i)));
  const size_t begin = at[size_t(k)], end = k < 6 ? at[size_t(k) + 1] : at[7];
  std::string out = base.substr(0, begin) + packed + base.substr(end);
  const OdInt64 shift = OdInt64(packed.size()) - OdInt64(end - begin);
  for (int i = k + 1; i < 8; ++i)
    putWord(out, 71 + 4 * size_t(i), OdUInt32(OdInt64(at[size_t(i)]) + shift));
  return out;
}

const std::string& sampleBytes()
{
  static const std::string bytes = sample();
  return bytes;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzPrcFileSeeds()
{
  kvnFuzzPlatform();
  odPrcInitialize();
  const std::string& s = sampleBytes();
  std::vector<std::pair<QString, QByteArray>> seeds;
  seeds.emplace_back(QStringLiteral("sample.prc"), QByteArray(1, '\0') + QByteArray(s.data(), int(s.size())));
  const std::string textured = sample(true);
  seeds.emplace_back(QStringLiteral("textured.prc"), QByteArray(1, '\0') + QByteArray(textured.data(), int(textured.size())));
  // Each section's own bit stream, inflated, for the section forms.
  for (int k = 1; k <= 6; ++k)
  {
    const size_t begin = word(s, 71 + 4 * size_t(k)), end = k < 6 ? word(s, 71 + 4 * size_t(k) + 4) : word(s, 99);
    std::string raw(1 << 16, '\0');
    uLongf size = uLongf(raw.size());
    uncompress(reinterpret_cast<Bytef*>(&raw[0]), &size, reinterpret_cast<const Bytef*>(s.data() + begin), uLong(end - begin));
    raw.resize(size);
    seeds.emplace_back(QStringLiteral("section%1.bits").arg(k), QByteArray(1, char(k)) + QByteArray(raw.data(), int(raw.size())));
  }
  return seeds;
}

int kvnFuzzPrcFile(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  odPrcInitialize();
  if (size == 0)
    return 0;
  const int form = data[0] % 7;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string bytes = form == 0 ? rest : withSection(sampleBytes(), form, rest);
  OdString error;
  OdPrcFilePtr pFile = OdPrcFile::readFile(bytes.data(), bytes.size(), error);
  if (pFile.isNull() != !error.isEmpty())
    kvnFuzzFail("the reader gave a model with an error, or neither");
  if (pFile.isNull())
    return 0;
  // What was read is a model the writer takes, and it reads back.
  std::string again;
  try
  {
    again = bytesOf(*pFile);
  }
  catch (const OdError&)
  {
    kvnFuzzFail("a model read back could not be written");
  }
  OdPrcFilePtr pAgain = OdPrcFile::readFile(again.data(), again.size(), error);
  if (pAgain.isNull() || pAgain->fileStructures().size() != pFile->fileStructures().size())
    kvnFuzzFail("a written model did not read back");
  return 0;
}
