// The PRC object model written and read back: two structures with
// attributes, sons and a prototype in the other structure, every field
// equal after the round trip; the header's ids taken when the file is
// written; damaged files refused whole; exact merging of a tessellation.
#include "OdPrcFile.h"
#include "OdPrcTestFixture.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class PrcFileTest : public OdPrcTestFixture
{
};

OdPrcFileStructurePtr addStructure(OdPrcFile& file)
{
  OdPrcFileStructurePtr pFs = OdPrcFileStructure::createObject();
  pFs->setVersions(kOdPrcVersion, kOdPrcVersion);
  pFs->fileStructureId() = OdPrcUniqueId::generateUID();
  pFs->fileStructureGlobals().setTessellationChordHeightRatio(2000.0);
  pFs->fileStructureGlobals().setTessellationAngleDegree(40.0);
  file.addFileStructure(pFs);
  return pFs;
}

OdPrc3dTessPtr triangleTess()
{
  OdPrc3dTessPtr t = OdPrc3dTess::createObject();
  t->setIsCalculated(true);
  t->setHasFaces(true);
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.5f})
    t->coordinates().push_back(v);
  for (float v : {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 0.f, 0.f, 1.f})
    t->normalCoordinate().push_back(v);
  for (OdUInt32 i : {0u, 0u, 3u, 3u, 6u, 6u})
    t->triangulatedIndex().push_back(i);
  OdPrcTessFace face;
  face.setBehaviour(1);
  face.sizesTriangulated().push_back(1);
  face.setUsedEntitiesFlag(2);
  t->faceTessellation().push_back(face);
  return t;
}

// A product in structure B whose prototype is the product of structure A,
// under a root of B with one son; attributes, a part, a body, a line style.
OdPrcFilePtr sampleFile()
{
  OdPrcFilePtr pFile = OdPrcFile::createObject();
  pFile->setVersions(kOdPrcVersion, kOdPrcVersion);
  pFile->fileStructureId() = OdPrcUniqueId::generateUID();
  pFile->modelFileData().setUnitFromCADFile(true);
  pFile->modelFileData().setUnit(1000.0);
  OdPrcFileStructurePtr a = addStructure(*pFile), b = addStructure(*pFile);

  OdPrcProductOccurrencePtr proto = OdPrcProductOccurrence::createObject();
  proto->name().setName(OD_T("Wall prototype"));
  const OdPrcObjectId protoId = a->addObject(proto);
  a->fileStructureTree().productOccurrence().push_back(protoId);

  OdPrc3dTessPtr tess = triangleTess();
  b->fileStructureGlobals().colors().push_back(OdPrcRgbColor{0.5, 0.25, 1.0});
  OdPrcCategory1LineStylePtr style = OdPrcCategory1LineStyle::createObject();
  style->setColor(0);
  style->setTransparency(128);
  const OdPrcObjectId styleId = b->addObject(style);
  b->fileStructureGlobals().category1LineStyles().push_back(styleId);
  tess->faceTessellation()[0].lineAttributes().push_back(styleId);
  b->fileStructureTessellation().tessellations().push_back(OdPrcBaseTessDataPtr(tess.get()));
  OdPrcPolyBrepModelPtr body = OdPrcPolyBrepModel::createObject();
  body->representationItemContent().name().setName(OD_T("Body"));
  body->representationItemContent().tessellation() = OdPrcBaseTessDataPtr(tess.get());
  const OdPrcObjectId bodyId = b->addObject(body);
  OdPrcPartDefinitionPtr part = OdPrcPartDefinition::createObject();
  part->boundingBox().box().set(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0.5));
  part->representationItem().push_back(bodyId);
  const OdPrcObjectId partId = b->addObject(part);
  b->fileStructureTree().partDefinition().push_back(partId);

  OdPrcProductOccurrencePtr wall = OdPrcProductOccurrence::createObject();
  wall->name().setName(OD_T("Garden wall \u00e9"));
  OdPrcAttribute attribute;
  attribute.SetTitle(OD_T("IFC"));
  attribute.AddDataPair(OD_T("GlobalId"), OD_T("2O2Fr$t4X7Zf8NOew3FLOH"));
  attribute.AddDataPair(OD_T("Name"), OD_T(""));
  wall->attributeData().attributes().push_back(attribute);
  wall->referencesOfProductOccurrence().setPrototype(protoId);
  wall->referencesOfProductOccurrence().setCorrespondingPartDefinition(partId);
  const OdPrcObjectId wallId = b->addObject(wall);
  OdPrcProductOccurrencePtr root = OdPrcProductOccurrence::createObject();
  root->name().setName(OD_T("Site"));
  root->referencesOfProductOccurrence().getSonProductOccurrences().push_back(wallId);
  const OdPrcObjectId rootId = b->addObject(root);
  b->fileStructureTree().productOccurrence().push_back(wallId);
  b->fileStructureTree().productOccurrence().push_back(rootId);
  b->fileStructureTree().internalData().setRootProductOccurrence(rootId);
  pFile->modelFileData().addStartRootOccurrence(rootId);
  return pFile;
}

std::string bytesOf(const OdPrcFile& file)
{
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  file.writeFile(stream);
  return std::string(reinterpret_cast<const char*>(stream->data()), size_t(stream->length()));
}

OdPrcFilePtr readBack(const std::string& bytes, OdString* pError = nullptr)
{
  OdString error;
  OdPrcFilePtr pFile = OdPrcFile::readFile(bytes.data(), bytes.size(), error);
  if (pError)
    *pError = error;
  EXPECT_EQ(pFile.isNull(), !error.isEmpty()) << error.toQString().toStdString();
  return pFile;
}

OdPrcProductOccurrence* occurrence(const OdPrcObjectId& id)
{
  return dynamic_cast<OdPrcProductOccurrence*>(id.openObject());
}

// The little-endian word at an offset of the header.
OdUInt32 word(const std::string& bytes, size_t at)
{
  OdUInt32 v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | OdUInt8(bytes[at + size_t(i)]);
  return v;
}

} // namespace

TEST_F(PrcFileTest, AFileOfTwoStructuresReadsBackWithEveryField)
{
  OdPrcFilePtr written = sampleFile();
  OdPrcFilePtr read = readBack(bytesOf(*written));
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read->readVersion(), kOdPrcVersion);
  EXPECT_EQ(read->authoringVersion(), kOdPrcVersion);
  EXPECT_EQ(read->fileStructureId(), written->fileStructureId());
  EXPECT_TRUE(read->modelFileData().unit().unitFromCADFile());
  EXPECT_EQ(read->modelFileData().unit().unit(), 1000.0);
  ASSERT_EQ(read->fileStructures().size(), 2u);
  for (unsigned s = 0; s < 2; ++s)
  {
    const OdPrcFileStructure& w = *written->fileStructures()[s];
    const OdPrcFileStructure& r = *read->fileStructures()[s];
    EXPECT_EQ(r.fileStructureId(), w.fileStructureId());
    EXPECT_EQ(r.readVersion(), kOdPrcVersion);
    EXPECT_EQ(r.objectCount(), w.objectCount());
    EXPECT_EQ(r.fileStructureGlobals().tessellationChordHeightRatio(), 2000.0);
    EXPECT_EQ(r.fileStructureGlobals().tessellationAngleDegree(), 40.0);
  }
  OdPrcFileStructure* a = read->fileStructures()[0].get();
  OdPrcFileStructure* b = read->fileStructures()[1].get();
  ASSERT_EQ(read->modelFileData().startRootOccurrences().size(), 1u);
  OdPrcProductOccurrence* root = occurrence(read->modelFileData().startRootOccurrences()[0]);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name().name(), OD_T("Site"));
  EXPECT_EQ(b->fileStructureTree().internalData().getRootProductOccurrence(),
            read->modelFileData().startRootOccurrences()[0]);
  ASSERT_EQ(root->referencesOfProductOccurrence().getSonProductOccurrences().size(), 1u);
  OdPrcProductOccurrence* wall = occurrence(root->referencesOfProductOccurrence().getSonProductOccurrences()[0]);
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->name().name(), OD_T("Garden wall \u00e9"));
  ASSERT_EQ(wall->attributeData().attributes().size(), 1u);
  const OdPrcAttribute& attribute = wall->attributeData().attributes()[0];
  EXPECT_EQ(attribute.title(), OD_T("IFC"));
  ASSERT_EQ(attribute.values().size(), 2u);
  EXPECT_EQ(attribute.values()[0].attributeEntry().title(), OD_T("GlobalId"));
  EXPECT_EQ(attribute.values()[0].getData(), OD_T("2O2Fr$t4X7Zf8NOew3FLOH"));
  EXPECT_EQ(attribute.values()[1].getData(), OD_T(""));
  // The prototype lies in the other structure.
  const OdPrcObjectId proto = wall->referencesOfProductOccurrence().getPrototype();
  EXPECT_EQ(proto.fileStructure(), a);
  ASSERT_NE(occurrence(proto), nullptr);
  EXPECT_EQ(occurrence(proto)->name().name(), OD_T("Wall prototype"));

  OdPrcPartDefinition* part =
    dynamic_cast<OdPrcPartDefinition*>(wall->referencesOfProductOccurrence().getCorrespondingPartDefinition().openObject());
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(b->fileStructureTree().partDefinition()[0], wall->referencesOfProductOccurrence().getCorrespondingPartDefinition());
  EXPECT_EQ(part->boundingBox().box().maxPoint(), OdGePoint3d(1, 1, 0.5));
  ASSERT_EQ(part->representationItem().size(), 1u);
  OdPrcPolyBrepModel* body = dynamic_cast<OdPrcPolyBrepModel*>(part->representationItem()[0].openObject());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->representationItemContent().name().name(), OD_T("Body"));
  ASSERT_EQ(b->fileStructureTessellation().tessellations().size(), 1u);
  EXPECT_EQ(body->representationItemContent().tessellation().get(), b->fileStructureTessellation().tessellations()[0].get());

  const OdPrc3dTess* w = static_cast<const OdPrc3dTess*>(written->fileStructures()[1]->fileStructureTessellation().tessellations()[0].get());
  const OdPrc3dTess* t = dynamic_cast<const OdPrc3dTess*>(b->fileStructureTessellation().tessellations()[0].get());
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isCalculated() && t->hasFaces() && !t->hasLoops() && !t->mustRecalculateNormals());
  EXPECT_TRUE(t->coordinates() == w->coordinates());
  EXPECT_TRUE(t->normalCoordinate() == w->normalCoordinate());
  EXPECT_TRUE(t->triangulatedIndex() == w->triangulatedIndex());
  ASSERT_EQ(t->faceTessellation().size(), 1u);
  const OdPrcTessFace& face = t->faceTessellation()[0];
  EXPECT_EQ(face.behaviour(), 1u);
  EXPECT_EQ(face.usedEntitiesFlag(), 2u);
  EXPECT_TRUE(face.sizesTriangulated() == w->faceTessellation()[0].sizesTriangulated());
  ASSERT_EQ(face.lineAttributes().size(), 1u);
  const OdPrcCategory1LineStyle* style = dynamic_cast<OdPrcCategory1LineStyle*>(face.lineAttributes()[0].openObject());
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->transparency(), 128);
  EXPECT_EQ(face.lineAttributes()[0], b->fileStructureGlobals().category1LineStyles()[0]);
  ASSERT_EQ(b->fileStructureGlobals().colors().size(), 1u);
  EXPECT_TRUE(b->fileStructureGlobals().colors()[0] == (OdPrcRgbColor{0.5, 0.25, 1.0}));
}

// A caller replaces a structure's id after the file listed it: the header,
// the structure's own header and the references all carry the new one.
TEST_F(PrcFileTest, TheHeaderTakesTheStructureIdsWhenTheFileIsWritten)
{
  OdPrcFilePtr written = sampleFile();
  OdPrcFileStructure* a = written->fileStructures()[0].get();
  const OdPrcUniqueId replaced = OdPrcUniqueId::generateUID();
  a->fileStructureId() = replaced;
  written->addFileStructure(a);
  EXPECT_EQ(written->fileStructures().size(), 2u) << "listed once";
  const std::string bytes = bytesOf(*written);
  // After the magic, both versions and two ids, the count and then the first structure's id.
  EXPECT_EQ(word(bytes, 43), 2u);
  EXPECT_EQ(word(bytes, 47), replaced.id0);
  EXPECT_EQ(word(bytes, 59), replaced.id3);
  OdPrcFilePtr read = readBack(bytes);
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read->fileStructures()[0]->fileStructureId(), replaced);
  OdPrcProductOccurrence* wall = occurrence(read->fileStructures()[1]->fileStructureTree().productOccurrence()[0]);
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->referencesOfProductOccurrence().getPrototype().fileStructure(), read->fileStructures()[0].get());
}

TEST_F(PrcFileTest, DamagedFilesAreRefusedWhole)
{
  const std::string good = bytesOf(*sampleFile());
  ASSERT_FALSE(readBack(good).isNull());
  const size_t firstSection = word(good, 43 + 4 + 16 + 4 + 4 + 4);  // the first structure's globals
  struct Case
  {
    const char* name;
    std::function<std::string()> bytes;
  };
  const Case cases[] = {
    {"bad magic", [&] { std::string b = good; b[0] = 'X'; return b; }},
    {"unknown version", [&] { std::string b = good; b[3] = char(0xFF); b[4] = char(0x7F); return b; }},
    {"truncated header", [&] { return good.substr(0, 40); }},
    {"truncated file", [&] { return good.substr(0, good.size() - 5); }},
    {"section that does not inflate", [&] { std::string b = good; b[firstSection + 3] ^= 0x5A; return b; }},
    {"empty", [] { return std::string(); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdString error;
    EXPECT_TRUE(readBack(c.bytes(), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
  }
}

// Indices the writer passes as they are: the reader refuses an index past
// the end of its array and a face past the end of the indices; a reference
// to an object outside the file is refused by the writer already.
TEST_F(PrcFileTest, AnIndexPastTheEndOrAMissingObjectIsRefused)
{
  OdPrcFilePtr pFile = sampleFile();
  OdPrc3dTess* t = static_cast<OdPrc3dTess*>(pFile->fileStructures()[1]->fileStructureTessellation().tessellations()[0].get());
  t->triangulatedIndex()[5] = 106;
  EXPECT_TRUE(readBack(bytesOf(*pFile)).isNull()) << "an index past the end of its array";

  OdPrcFilePtr pOther = sampleFile();
  OdPrcTessFace& face = static_cast<OdPrc3dTess*>(
    pOther->fileStructures()[1]->fileStructureTessellation().tessellations()[0].get())->faceTessellation()[0];
  face.sizesTriangulated()[0] = 2;
  EXPECT_TRUE(readBack(bytesOf(*pOther)).isNull()) << "a face past the end of the index array";

  // The writer itself refuses a reference it cannot write.
  OdPrcFilePtr pDangling = sampleFile();
  OdPrcFileStructurePtr stranger = OdPrcFileStructure::createObject();
  const OdPrcObjectId strangerId = stranger->addObject(OdPrcProductOccurrence::createObject());
  occurrence(pDangling->fileStructures()[1]->fileStructureTree().productOccurrence()[1])
    ->referencesOfProductOccurrence()
    .getSonProductOccurrences()
    .push_back(strangerId);
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  EXPECT_THROW(pDangling->writeFile(stream), OdError);
  EXPECT_EQ(stream->length(), 0u);
}

TEST_F(PrcFileTest, OptimizeMergesEqualTriplesAndKeepsTheTriangles)
{
  // Two triangles sharing an edge, all normals equal: 4 points and 1 normal remain.
  OdPrc3dTessPtr t = OdPrc3dTess::createObject();
  const float pts[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  for (float v : pts)
    t->coordinates().push_back(v);
  for (int i = 0; i < 6; ++i)
    for (float v : {0.f, 0.f, 1.f})
      t->normalCoordinate().push_back(v);
  for (OdUInt32 k = 0; k < 6; ++k)
  {
    t->triangulatedIndex().push_back(3 * k);
    t->triangulatedIndex().push_back(3 * k);
  }
  auto corners = [](const OdPrc3dTess& tess) {
    std::vector<float> out;
    for (OdUInt32 i = 0; i < tess.triangulatedIndex().size(); i += 2)
      for (int k = 0; k < 3; ++k)
      {
        out.push_back(tess.normalCoordinate()[tess.triangulatedIndex()[i] + k]);
        out.push_back(tess.coordinates()[tess.triangulatedIndex()[i + 1] + k]);
      }
    return out;
  };
  const std::vector<float> before = corners(*t);
  t->optimize(0.0);
  EXPECT_EQ(t->coordinates().size(), 12u);
  EXPECT_EQ(t->normalCoordinate().size(), 3u);
  EXPECT_EQ(corners(*t), before);
}

namespace {

// The file with block k (0..5) of structure s taken from another file of the same layout.
std::string withBlockOf(const std::string& file, const std::string& donor, unsigned s, unsigned k)
{
  // Every offset of the header after the block's start moves by the change of its size.
  std::vector<size_t> at;
  const OdUInt32 count = word(file, 43);
  for (unsigned i = 0; i < count; ++i)
    for (unsigned kk = 0; kk < 6; ++kk)
      at.push_back(47 + 48 * i + 24 + 4 * kk);
  at.push_back(47 + 48 * count);
  at.push_back(47 + 48 * count + 4);
  size_t index = 6 * s + k;
  const size_t begin = word(file, at[index]), end = word(file, at[index + 1]);
  const size_t donorBegin = word(donor, at[index]), donorEnd = word(donor, at[index + 1]);
  std::string out = file.substr(0, begin) + donor.substr(donorBegin, donorEnd - donorBegin) + file.substr(end);
  for (size_t i = index + 1; i < at.size(); ++i)
  {
    const OdUInt32 moved = OdUInt32(word(file, at[i]) + (donorEnd - donorBegin) - (end - begin));
    for (int b = 0; b < 4; ++b)
      out[at[i] + size_t(b)] = char(OdUInt8(moved >> (8 * b)));
  }
  return out;
}

} // namespace

// A prototype named one place past the other structure's occurrences is
// refused, not followed.
TEST_F(PrcFileTest, APrototypePastTheOtherStructuresOccurrencesIsRefused)
{
  const std::string good = bytesOf(*sampleFile());
  // The same file with structure A's occurrence unlisted and unheld: its tree lists none.
  OdPrcFilePtr pEmptied = OdPrcFile::createObject();
  OdPrcFilePtr pSample = sampleFile();
  for (const OdPrcFileStructurePtr& p : pSample->fileStructures())
  {
    OdPrcFileStructurePtr copy = OdPrcFileStructure::createObject();
    copy->setVersions(kOdPrcVersion, kOdPrcVersion);
    copy->fileStructureId() = p->fileStructureId();
    pEmptied->addFileStructure(copy);
  }
  const std::string donor = bytesOf(*pEmptied);
  const std::string spoilt = withBlockOf(good, donor, 0, 2);
  OdString error;
  EXPECT_TRUE(readBack(spoilt, &error).isNull());
  EXPECT_EQ(error, OD_T("a prototype that does not exist"));
}

// Lines as wire bodies: every field of the context, the body and its
// polyline read back; a curve without a body stays without one; the writer
// refuses a curve naming a body the geometry does not hold.
TEST_F(PrcFileTest, WireBodiesOfPolylinesReadBackWithEveryField)
{
  OdPrcFilePtr pFile = sampleFile();
  OdPrcFileStructure& b = *pFile->fileStructures()[1];
  OdPrcTopoContext context;
  context.behaviour = 3;
  context.granularity = 0.5;
  context.tolerance = 1e-6;
  context.hasSmallestThickness = true;
  context.smallestThickness = 0.25;
  context.hasScale = true;
  context.scale = 1000.0;
  OdPrcSingleWireBody body;
  body.behaviour = 1;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(2.5, 0, -1), OdGePoint3d(2.5, 4, 1e9)})
    body.curve.points.push_back(p);
  body.curve.start = 0.0;
  body.curve.end = 2.0;
  body.curve.coeffA = 0.5;
  body.curve.coeffB = 0.125;
  body.curve.extendInfo = 2;
  body.hasTrim = true;
  body.trimStart = 0.25;
  body.trimEnd = 1.75;
  context.bodies.push_back(body);
  b.fileStructureGeometry().topologicalContexts().push_back(context);
  OdPrcPartDefinition* part = dynamic_cast<OdPrcPartDefinition*>(b.fileStructureTree().partDefinition()[0].openObject());
  ASSERT_NE(part, nullptr);
  OdPrcWireCurvePtr edge = OdPrcWireCurve::createObject();
  edge->representationItemContent().name().setName(OD_T("Edge"));
  edge->representationItemContent().graphics().setLineStyle(b.fileStructureGlobals().category1LineStyles()[0]);
  edge->setWireBody(0, 0);
  part->representationItem().push_back(b.addObject(edge));
  part->representationItem().push_back(b.addObject(OdPrcWireCurve::createObject()));

  OdPrcFilePtr read = readBack(bytesOf(*pFile));
  ASSERT_FALSE(read.isNull());
  const OdPrcFileStructure& r = *read->fileStructures()[1];
  EXPECT_TRUE(read->fileStructures()[0]->fileStructureGeometry().topologicalContexts().isEmpty());
  ASSERT_EQ(r.fileStructureGeometry().topologicalContexts().size(), 1u);
  const OdPrcTopoContext& c = r.fileStructureGeometry().topologicalContexts()[0];
  EXPECT_EQ(c.behaviour, 3);
  EXPECT_EQ(c.granularity, 0.5);
  EXPECT_EQ(c.tolerance, 1e-6);
  EXPECT_TRUE(c.hasSmallestThickness && c.hasScale);
  EXPECT_EQ(c.smallestThickness, 0.25);
  EXPECT_EQ(c.scale, 1000.0);
  ASSERT_EQ(c.bodies.size(), 1u);
  const OdPrcSingleWireBody& rb = c.bodies[0];
  EXPECT_EQ(rb.behaviour, 1);
  EXPECT_TRUE(rb.curve.points == body.curve.points);
  EXPECT_EQ(rb.curve.start, 0.0);
  EXPECT_EQ(rb.curve.end, 2.0);
  EXPECT_EQ(rb.curve.coeffA, 0.5);
  EXPECT_EQ(rb.curve.coeffB, 0.125);
  EXPECT_EQ(rb.curve.extendInfo, 2u);
  EXPECT_TRUE(rb.hasTrim);
  EXPECT_EQ(rb.trimStart, 0.25);
  EXPECT_EQ(rb.trimEnd, 1.75);
  const OdPrcPartDefinition* readPart = dynamic_cast<OdPrcPartDefinition*>(r.fileStructureTree().partDefinition()[0].openObject());
  ASSERT_NE(readPart, nullptr);
  ASSERT_EQ(readPart->representationItem().size(), 3u);
  const OdPrcWireCurve* readEdge = dynamic_cast<OdPrcWireCurve*>(readPart->representationItem()[1].openObject());
  const OdPrcWireCurve* bare = dynamic_cast<OdPrcWireCurve*>(readPart->representationItem()[2].openObject());
  ASSERT_TRUE(readEdge && bare);
  EXPECT_EQ(readEdge->representationItemContent().name().name(), OD_T("Edge"));
  EXPECT_EQ(readEdge->representationItemContent().graphics().lineStyle(), r.fileStructureGlobals().category1LineStyles()[0]);
  EXPECT_TRUE(readEdge->hasWireBody());
  EXPECT_EQ(readEdge->contextIndex(), 0u);
  EXPECT_EQ(readEdge->bodyIndex(), 0u);
  EXPECT_FALSE(bare->hasWireBody());

  edge->setWireBody(0, 1);
  OdMemoryStreamPtr stream = OdMemoryStream::createNew();
  EXPECT_THROW(pFile->writeFile(stream), OdError);
  EXPECT_EQ(stream->length(), 0u);
}

namespace {

// A deflated run of zeros of the size given, made a block at a time.
std::string deflatedZeros(size_t size)
{
  z_stream z;
  std::memset(&z, 0, sizeof(z));
  EXPECT_EQ(deflateInit(&z, 1), Z_OK);
  const std::string block(size_t(1) << 20, '\0');
  std::string out;
  char buffer[1 << 16];
  size_t fed = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END)
  {
    if (z.avail_in == 0 && fed < size)
    {
      const size_t n = std::min(block.size(), size - fed);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
      z.avail_in = uInt(n);
      fed += n;
    }
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof(buffer);
    rc = deflate(&z, fed < size ? Z_NO_FLUSH : Z_FINISH);
    out.append(buffer, sizeof(buffer) - z.avail_out);
  }
  deflateEnd(&z);
  return out;
}

} // namespace

TEST_F(PrcFileTest, SectionsThatInflateBeyondTheReadersBoundAreRefusedSayingSo)
{
  OdPrcFilePtr pFile = OdPrcFile::createObject();
  pFile->setVersions(kOdPrcVersion, kOdPrcVersion);
  pFile->fileStructureId() = OdPrcUniqueId::generateUID();
  addStructure(*pFile);
  const std::string good = bytesOf(*pFile);
  ASSERT_FALSE(readBack(good).isNull());
  // One structure: its six offsets at 71, then the model file's start and end.
  std::vector<OdUInt32> at;
  for (size_t i = 0; i < 8; ++i)
    at.push_back(word(good, 71 + 4 * i));
  // The globals become 300 MiB of zeros in 300 KiB.
  const std::string bomb = deflatedZeros(size_t(300) << 20);
  std::string bytes = good.substr(0, at[1]) + bomb + good.substr(at[2]);
  const OdUInt32 shift = OdUInt32(bomb.size()) - (at[2] - at[1]);
  for (size_t i = 2; i < 8; ++i)
    for (int k = 0; k < 4; ++k)
      bytes[71 + 4 * i + size_t(k)] = char(OdUInt8((at[i] + shift) >> (8 * k)));
  OdString error;
  EXPECT_TRUE(readBack(bytes, &error).isNull());
  EXPECT_EQ(error, OdString(OD_T("the sections inflate to more than 256 MiB, more than this reader reads")));
}

namespace {

// Structure B of the sample with a picture of 2 by 1 pixels stored as bytes,
// a texture of it applied over a white material, and a second face of the
// triangle drawn with that texture by coordinates in [0, 1]; the first face
// keeps its colour.
OdPrcFilePtr texturedFile()
{
  OdPrcFilePtr pFile = sampleFile();
  OdPrcFileStructure& fs = *pFile->fileStructures()[1];
  fs.uncompressedFiles().push_back({200, 120, 40, 90, 60, 20});
  OdPrcFileStructureGlobals& g = fs.fileStructureGlobals();
  OdPrcPicture picture;
  picture.format = OdPrcPicture::kRgbBytes;
  picture.width = 2;
  picture.height = 1;
  g.pictures().push_back(picture);
  OdPrcTextureDefinition texture;
  texture.wrapT = OdPrcTextureDefinition::kClampToEdge;
  g.textureDefinitions().push_back(texture);
  g.colors().push_back(OdPrcRgbColor{1.0, 1.0, 1.0});
  OdPrcMaterial white;
  white.ambient = white.diffuse = white.emissive = white.specular = 1;
  g.materials().push_back(white);
  OdPrcMaterial application;
  application.textureDefinition = 0;
  application.textureMaterial = 0;
  g.materials().push_back(application);
  OdPrcCategory1LineStylePtr style = OdPrcCategory1LineStyle::createObject();
  style->setMaterial(1);
  const OdPrcObjectId styleId = fs.addObject(style);
  g.category1LineStyles().push_back(styleId);

  OdPrc3dTess* t = static_cast<OdPrc3dTess*>(fs.fileStructureTessellation().tessellations()[0].get());
  for (OdUInt32 i : {0u, 0u, 0u, 3u, 2u, 3u, 6u, 4u, 6u})
    t->triangulatedIndex().push_back(i);
  for (double v : {0.0, 0.0, 1.0, 0.0, 0.0, 1.0})
    t->textureCoordinate().push_back(v);
  OdPrcTessFace face;
  face.setStartTriangulated(6);
  face.sizesTriangulated().push_back(1);
  face.setUsedEntitiesFlag(0x0200);
  face.setTextureCoordinateIndexes(1);
  face.lineAttributes().push_back(styleId);
  face.setBehaviour(1);
  t->faceTessellation().push_back(face);
  return pFile;
}

const OdPrc3dTess& tessOfStructureB(const OdPrcFile& file)
{
  return static_cast<const OdPrc3dTess&>(*file.fileStructures()[1]->fileStructureTessellation().tessellations()[0]);
}

} // namespace

TEST_F(PrcFileTest, ATexturedFaceReadsBackWithItsPictureTextureAndCoordinates)
{
  OdPrcFilePtr pBack = readBack(bytesOf(*texturedFile()));
  ASSERT_FALSE(pBack.isNull());
  const OdPrcFileStructure& fs = *pBack->fileStructures()[1];
  const OdPrcFileStructureGlobals& g = fs.fileStructureGlobals();
  ASSERT_EQ(fs.uncompressedFiles().size(), 1u);
  EXPECT_EQ(fs.uncompressedFiles()[0], (std::vector<OdUInt8>{200, 120, 40, 90, 60, 20}));
  ASSERT_EQ(g.pictures().size(), 1u);
  EXPECT_EQ(g.pictures()[0].format, OdPrcPicture::kRgbBytes);
  EXPECT_EQ(g.pictures()[0].uncompressedFile, 0u);
  EXPECT_EQ(g.pictures()[0].width, 2u);
  EXPECT_EQ(g.pictures()[0].height, 1u);
  ASSERT_EQ(g.textureDefinitions().size(), 1u);
  EXPECT_EQ(g.textureDefinitions()[0].picture, 0u);
  EXPECT_EQ(g.textureDefinitions()[0].wrapS, OdPrcTextureDefinition::kRepeat);
  EXPECT_EQ(g.textureDefinitions()[0].wrapT, OdPrcTextureDefinition::kClampToEdge);
  ASSERT_EQ(g.materials().size(), 2u);
  EXPECT_FALSE(g.materials()[0].isTextureApplication());
  EXPECT_EQ(g.materials()[0].diffuse, 1u);
  ASSERT_TRUE(g.materials()[1].isTextureApplication());
  EXPECT_EQ(g.materials()[1].textureDefinition, 0u);
  EXPECT_EQ(g.materials()[1].textureMaterial, 0u);

  const OdPrc3dTess& t = tessOfStructureB(*pBack);
  EXPECT_EQ(t.textureCoordinate().size(), 6u);
  for (double v : t.textureCoordinate())
    EXPECT_TRUE(v >= 0.0 && v <= 1.0) << v;
  ASSERT_EQ(t.faceTessellation().size(), 2u);
  const OdPrcTessFace& plain = t.faceTessellation()[0];
  EXPECT_EQ(plain.usedEntitiesFlag(), 2u);
  EXPECT_EQ(plain.textureCoordinateIndexes(), 0u);
  const OdPrcCategory1LineStyle* pPlain = static_cast<const OdPrcCategory1LineStyle*>(plain.lineAttributes()[0].openObject());
  EXPECT_FALSE(pPlain->isMaterial());
  EXPECT_EQ(g.colors()[pPlain->color()], (OdPrcRgbColor{0.5, 0.25, 1.0}));
  const OdPrcTessFace& textured = t.faceTessellation()[1];
  EXPECT_EQ(textured.usedEntitiesFlag(), 0x0200u);
  EXPECT_EQ(textured.textureCoordinateIndexes(), 1u);
  const OdPrcCategory1LineStyle* pTextured =
    static_cast<const OdPrcCategory1LineStyle*>(textured.lineAttributes()[0].openObject());
  EXPECT_TRUE(pTextured->isMaterial());
  EXPECT_EQ(pTextured->color(), 1u);
  const OdUInt32* idx = t.triangulatedIndex().getPtr();
  EXPECT_EQ(std::vector<OdUInt32>(idx + 6, idx + 15), (std::vector<OdUInt32>{0, 0, 0, 3, 2, 3, 6, 4, 6}));

  // Written again, the same bytes.
  EXPECT_EQ(bytesOf(*pBack), bytesOf(*readBack(bytesOf(*pBack))));
}

// What the writer passes as it is, the reader bounds: pictures larger than
// their file or than it reads, texture coordinates past their end, a texture
// over another texture; what it cannot write, the writer refuses.
TEST_F(PrcFileTest, TexturesNamingWhatIsNotThereAreRefused)
{
  struct Case
  {
    const char* name;
    std::function<void(OdPrcFile&)> damage;
    bool writerRefuses;
  };
  auto globals = [](OdPrcFile& f) -> OdPrcFileStructureGlobals& { return f.fileStructures()[1]->fileStructureGlobals(); };
  auto tess = [](OdPrcFile& f) -> OdPrc3dTess& {
    return static_cast<OdPrc3dTess&>(*f.fileStructures()[1]->fileStructureTessellation().tessellations()[0]);
  };
  const Case cases[] = {
    {"a picture larger than its file", [&](OdPrcFile& f) { globals(f).pictures()[0].width = 3; }, false},
    {"a picture larger than the reader reads",
     [&](OdPrcFile& f) {
       globals(f).pictures()[0].format = OdPrcPicture::kPng;
       globals(f).pictures()[0].width = 20000;
     },
     false},
    {"a texture coordinate past the end", [&](OdPrcFile& f) { tess(f).triangulatedIndex()[13] = 6; }, false},
    {"a textured face of no texture coordinates",
     [&](OdPrcFile& f) { tess(f).faceTessellation()[1].setTextureCoordinateIndexes(0); },
     false},
    {"a picture of a file that does not exist", [&](OdPrcFile& f) { globals(f).pictures()[0].uncompressedFile = 1; }, true},
    {"a texture over a texture", [&](OdPrcFile& f) { globals(f).materials()[1].textureMaterial = 1; }, true},
    {"a texture that does not exist", [&](OdPrcFile& f) { globals(f).materials()[1].textureDefinition = 1; }, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdPrcFilePtr pFile = texturedFile();
    c.damage(*pFile);
    if (c.writerRefuses)
    {
      OdMemoryStreamPtr stream = OdMemoryStream::createNew();
      EXPECT_THROW(pFile->writeFile(stream), OdError);
      continue;
    }
    OdString error;
    EXPECT_TRUE(readBack(bytesOf(*pFile), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
  }
}

namespace {

// Each face's corners as a reader sees them: normal, texture coordinates on a
// textured face, point.
std::vector<double> cornersSeen(const OdPrc3dTess& t)
{
  std::vector<double> out;
  const OdUInt32* idx = t.triangulatedIndex().getPtr();
  for (const OdPrcTessFace& face : t.faceTessellation())
  {
    const bool textured = face.usedEntitiesFlag() == 0x0200;
    const OdUInt32 stride = textured ? 3 : 2;
    OdUInt32 triangles = 0;
    for (OdUInt32 s : face.sizesTriangulated())
      triangles += s;
    for (OdUInt32 k = face.startTriangulated(); k < face.startTriangulated() + 3 * stride * triangles; k += stride)
    {
      for (OdUInt32 c = 0; c < 3; ++c)
        out.push_back(t.normalCoordinate()[idx[k] + c]);
      if (textured)
        for (OdUInt32 c = 0; c < 2; ++c)
          out.push_back(t.textureCoordinate()[idx[k + 1] + c]);
      for (OdUInt32 c = 0; c < 3; ++c)
        out.push_back(t.coordinates()[idx[k + stride - 1] + c]);
    }
  }
  return out;
}

} // namespace

// A tessellation of a plain and a textured face merges its points and normals
// corner by corner as each face lays its corners out: the corners a reader
// sees, before and after writing, are the same.
TEST_F(PrcFileTest, OptimizeMergesATessellationOfTexturedFacesByEachFacesLayout)
{
  OdPrcFilePtr pFile = texturedFile();
  OdPrc3dTess& t = static_cast<OdPrc3dTess&>(*pFile->fileStructures()[1]->fileStructureTessellation().tessellations()[0]);
  // The textured face's corners on copies of the points and normals.
  const OdUInt32 points = t.coordinates().size(), normals = t.normalCoordinate().size();
  for (OdUInt32 i = 0; i < points; ++i)
    t.coordinates().push_back(t.coordinates()[i]);
  for (OdUInt32 i = 0; i < normals; ++i)
    t.normalCoordinate().push_back(t.normalCoordinate()[i]);
  OdUInt32* idx = t.triangulatedIndex().asArrayPtr();
  for (OdUInt32 k = 6; k < 15; k += 3)
  {
    idx[k] += normals;
    idx[k + 2] += points;
  }
  const std::vector<double> before = cornersSeen(t);
  const OdPrcDoubleArray uv = t.textureCoordinate();
  t.optimize(0.0);
  EXPECT_EQ(t.coordinates().size(), points) << "the copies merged";
  EXPECT_LE(t.normalCoordinate().size(), normals);
  EXPECT_EQ(t.textureCoordinate(), uv) << "texture coordinates as they were";
  EXPECT_EQ(cornersSeen(t), before);
  OdPrcFilePtr pBack = readBack(bytesOf(*pFile));
  ASSERT_FALSE(pBack.isNull());
  EXPECT_EQ(cornersSeen(tessOfStructureB(*pBack)), before);

  // A face reaching past the index array leaves the tessellation as it is.
  t.faceTessellation()[1].sizesTriangulated()[0] = 2;
  t.coordinates().push_back(0.0);
  t.coordinates().push_back(0.0);
  t.coordinates().push_back(0.0);
  t.optimize(0.0);
  EXPECT_EQ(t.coordinates().size(), points + 3);
}

// The picture of a file's bytes by its header: PNG and JPEG (the first frame
// header, past other segments and fill bytes); bytes cut short, segments
// past the end, a scan before any frame, a frame of lines given later and
// pictures larger than a reader takes give none, and the picture unchanged.
TEST_F(PrcFileTest, APictureFileGivesItsFormatAndSizeFromItsHeaderAndATornOneNone)
{
  const auto be16 = [](OdUInt32 v) { return std::vector<OdUInt8>{OdUInt8(v >> 8), OdUInt8(v)}; };
  const auto cat = [](std::initializer_list<std::vector<OdUInt8>> parts) {
    std::vector<OdUInt8> out;
    for (const auto& p : parts)
      out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const auto frame = [&](OdUInt8 marker, OdUInt32 width, OdUInt32 height) {
    return cat({{0xFF, marker, 0x00, 0x11, 0x08}, be16(height), be16(width),
                {0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01}});
  };
  const std::vector<OdUInt8> soi{0xFF, 0xD8}, app0{0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'},
    dht{0xFF, 0xC4, 0x00, 0x03, 0x00}, sos{0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00};
  const auto png = [&](OdUInt32 width, OdUInt32 height, OdUInt32 length) {
    return cat({{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, {0, 0}, be16(length), {'I', 'H', 'D', 'R'}, {0, 0},
                be16(width), {0, 0}, be16(height), {8, 2, 0, 0, 0}});
  };
  const std::vector<OdUInt8> baseline = cat({soi, app0, dht, frame(0xC0, 640, 480), sos});
  const struct
  {
    const char* name;
    std::vector<OdUInt8> bytes;
    bool read;
    OdPrcPicture::Format format;
    OdUInt32 width, height;
  } cases[] = {
    {"a PNG", png(4, 2, 13), true, OdPrcPicture::kPng, 4, 2},
    {"a baseline JPEG", baseline, true, OdPrcPicture::kJpeg, 640, 480},
    {"a progressive JPEG", cat({soi, frame(0xC2, 3, 5)}), true, OdPrcPicture::kJpeg, 3, 5},
    {"fill bytes before a marker", cat({soi, {0xFF, 0xFF}, app0, frame(0xC1, 16384, 1)}), true, OdPrcPicture::kJpeg,
     16384, 1},
    {"a PNG header of another length", png(4, 2, 12), false, OdPrcPicture::kPng, 0, 0},
    {"a PNG too wide", png(16385, 2, 13), false, OdPrcPicture::kPng, 0, 0},
    {"a JPEG cut in its frame header", std::vector<OdUInt8>(baseline.begin(), baseline.begin() + 30), false,
     OdPrcPicture::kPng, 0, 0},
    {"a JPEG cut after its start", soi, false, OdPrcPicture::kPng, 0, 0},
    {"a segment past the end", cat({soi, {0xFF, 0xE1, 0xFF, 0xFF, 0x00}}), false, OdPrcPicture::kPng, 0, 0},
    {"a segment of length 0", cat({soi, {0xFF, 0xE1, 0x00, 0x00}, frame(0xC0, 8, 8)}), false, OdPrcPicture::kPng, 0,
     0},
    {"a scan before any frame", cat({soi, sos, frame(0xC0, 8, 8)}), false, OdPrcPicture::kPng, 0, 0},
    {"no marker where one belongs", cat({soi, {0x12, 0x34}, frame(0xC0, 8, 8)}), false, OdPrcPicture::kPng, 0, 0},
    {"a frame of lines given later", cat({soi, frame(0xC0, 8, 0)}), false, OdPrcPicture::kPng, 0, 0},
    {"a frame too high", cat({soi, frame(0xC0, 8, 20000)}), false, OdPrcPicture::kPng, 0, 0},
    {"a frame of more components than its length",
     cat({soi, {0xFF, 0xC0, 0x00, 0x08, 0x08, 0x00, 0x08, 0x00, 0x08, 0x03}}), false, OdPrcPicture::kPng, 0, 0},
    {"nothing", {}, false, OdPrcPicture::kPng, 0, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdPrcPicture picture;
    picture.format = OdPrcPicture::kRgbBytes;
    picture.uncompressedFile = 7;
    EXPECT_EQ(odPrcPictureOfFile(c.bytes.data(), c.bytes.size(), picture), c.read);
    EXPECT_EQ(picture.format, c.read ? c.format : OdPrcPicture::kRgbBytes);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_EQ(picture.uncompressedFile, 7u);
  }

  // A JPEG picture reads back with its format, size and bytes.
  OdPrcFilePtr pFile = texturedFile();
  OdPrcFileStructure& fs = *pFile->fileStructures()[1];
  fs.uncompressedFiles()[0] = baseline;
  OdPrcPicture& picture = fs.fileStructureGlobals().pictures()[0];
  ASSERT_TRUE(odPrcPictureOfFile(baseline.data(), baseline.size(), picture));
  OdPrcFilePtr pBack = readBack(bytesOf(*pFile));
  ASSERT_FALSE(pBack.isNull());
  const OdPrcFileStructure& back = *pBack->fileStructures()[1];
  ASSERT_EQ(back.fileStructureGlobals().pictures().size(), 1u);
  EXPECT_EQ(back.fileStructureGlobals().pictures()[0].format, OdPrcPicture::kJpeg);
  EXPECT_EQ(back.fileStructureGlobals().pictures()[0].width, 640u);
  EXPECT_EQ(back.fileStructureGlobals().pictures()[0].height, 480u);
  EXPECT_EQ(back.uncompressedFiles()[back.fileStructureGlobals().pictures()[0].uncompressedFile], baseline);
  EXPECT_EQ(tessOfStructureB(*pBack).textureCoordinate().size(), 6u);
}
