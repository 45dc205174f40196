// The representation instance files its placement and its meshes inside its
// own record through every filer, reads a record whole or refuses it keeping
// what it held, draws its meshes under its placement, and keeps the panels'
// selection and the drawing's highlight.
#include "kvnIfcProjectTestFixture.h"

#include "kvnRecordingFiler.h"

#include "OdDbEntity.h"
#include "OdGiRecorder.h"

#include <cmath>

namespace
{
// The helpers build one wall that every read can be compared with, compare two instances entry by
// entry, and write the head of a record by hand, so that a test can go on with wrong values from a
// known place.
class IfcRepresentationInstanceTest : public IfcProjectTest
{
protected:
  // A wall of two meshes under a placement that has all sixteen entries different.
  kvnDbIfcRepresentationInstancePtr wall()
  {
    kvnDbIfcRepresentationInstancePtr entity = kvnDbIfcRepresentationInstance::createObject();
    entity->setDatabaseDefaults(m_pDb);
    entity->appendPolyMesh(box(0, 1));
    entity->appendPolyMesh(box(3, 2));
    OdGeMatrix3d xform;
    // Entry (r, c) is 1.25 + 4r + c, from 1.25 at (0, 0) to 16.25 at (3, 3). Entries (0, 1) and
    // (1, 0) are 2.25 and 5.25, so a matrix read by columns would differ. Quarters are exact in a
    // double, which lets the tests compare with EXPECT_EQ.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        xform(r, c) = 1.0 + r * 4 + c + 0.25;
    entity->setTransformation(xform);
    return entity;
  }

  static void expectSame(const kvnDbIfcRepresentationInstance& read, const kvnDbIfcRepresentationInstance& written)
  {
    const OdGeMatrix3d a = read.getTransformation(), b = written.getTransformation();
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(a(r, c), b(r, c)) << r << "," << c;
    // The loop below indexes both lists with one counter, so unequal sizes must end the comparison
    // here.
    ASSERT_EQ(read.polyMeshes().size(), written.polyMeshes().size());
    for (size_t i = 0; i < read.polyMeshes().size(); ++i)
    {
      EXPECT_EQ(read.polyMeshes()[i]->getVertices().size(), written.polyMeshes()[i]->getVertices().size());
      EXPECT_EQ(read.polyMeshes()[i]->getFaces().size(), written.polyMeshes()[i]->getFaces().size());
      for (unsigned v = 0; v < read.polyMeshes()[i]->getVertices().size(); ++v)
        EXPECT_EQ(read.polyMeshes()[i]->getVertices()[v].getPosition(),
                  written.polyMeshes()[i]->getVertices()[v].getPosition());
      // The visualisation data are compared through the instance, by mesh index, and only by the
      // size of their vertex lists.
      EXPECT_EQ(read.getVisDataAt(unsigned(i), 0)->vertexList.size(), written.getVisDataAt(unsigned(i), 0)->vertexList.size());
    }
  }

  // The start of a record as the entity writes it: the entity part, the stamp, a matrix.
  void writeHead(OdDbDwgFiler* f, OdInt64 stamp)
  {
    // The call qualified with OdDbEntity passes over the override of the instance, so only the
    // base part is written and the caller can add the instance's own fields by hand.
    kvnDbIfcRepresentationInstancePtr plain = kvnDbIfcRepresentationInstance::createObject();
    plain->setDatabaseDefaults(m_pDb);
    plain->OdDbEntity::dwgOutFields(f);
    f->wrInt64(stamp);
    // The indices divisible by 5 are 0, 5, 10 and 15, the diagonal of a 4 by 4 matrix, so this
    // writes the identity. It differs from the matrix of wall(), so a refused record that left its
    // matrix behind would be noticed.
    for (int i = 0; i < 16; ++i)
      f->wrDouble(i % 5 == 0 ? 1.0 : 0.0);
  }
};
} // namespace

TEST_F(IfcRepresentationInstanceTest, TheRecordHoldsTheStampTheMatrixRowByRowAndTheMeshes)
{
  kvnDbIfcRepresentationInstancePtr entity = wall();
  // The base part is filed alone first. Its length is the offset at which the instance's own
  // fields start in the full record, so the test needs no knowledge of what the base class files.
  OdSmartPtr<OdDbTaggedFiler> plain = filer();
  entity->OdDbEntity::dwgOutFields(plain);
  OdSmartPtr<OdDbTaggedFiler> full = filer();
  entity->dwgOutFields(full);
  const std::vector<kvnFiledField> fields = kvnFiledFields(*full, plain->length());
  // One stamp, sixteen matrix entries and one mesh count make 18 fields, the highest index used
  // below being 17.
  ASSERT_GE(fields.size(), 18u);
  EXPECT_EQ(kvnFieldText(fields[0]), QStringLiteral("Int64 202301101231"));
  // Field 1 + i holds row i / 4, column i % 4. For i = 6, row 1 and column 2, that is 7.25; filed
  // column by column the same field would hold 10.25.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(fields[1 + size_t(i)].value.toDouble(), 1.0 + i + 0.25) << i;
  EXPECT_EQ(kvnFieldText(fields[17]), QStringLiteral("Int64 2"));
}

TEST_F(IfcRepresentationInstanceTest, EveryFilerReadsBackTheMatrixAndTheMeshes)
{
  kvnDbIfcRepresentationInstancePtr written = wall();
  addToModelSpace(written);
  // The order and the content of the record do not depend on the kind of filer, so a field written
  // for one kind only would have to be read under the same condition.
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler, OdDb::kWblockCloneFiler})
  {
    SCOPED_TRACE(int(type));
    OdSmartPtr<OdDbTaggedFiler> f = filer(type);
    written->dwgOutFields(f);
    // Writing and reading go through the same filer, so it has to go back to its start in between.
    f->rewind();
    kvnDbIfcRepresentationInstancePtr read = kvnDbIfcRepresentationInstance::createObject();
    ASSERT_EQ(read->dwgInFields(f), eOk);
    expectSame(*read, *written);
  }
  // No meshes: the count 0, nothing to draw or read.
  kvnDbIfcRepresentationInstancePtr empty = kvnDbIfcRepresentationInstance::createObject();
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  empty->dwgOutFields(f);
  f->rewind();
  // The target starts with two meshes and a matrix that is not the identity, so anything the read
  // failed to replace would remain visible.
  kvnDbIfcRepresentationInstancePtr read = wall();
  ASSERT_EQ(read->dwgInFields(f), eOk);
  EXPECT_TRUE(read->polyMeshes().empty()) << "reading into a live entity replaces its meshes";
  EXPECT_EQ(read->getVisDataCount(0), 0u);
  EXPECT_EQ(read->getTransformation(), OdGeMatrix3d());
}

TEST_F(IfcRepresentationInstanceTest, DamagedRecordsAreRefusedAndTheEntityKeepsWhatItHeld)
{
  struct Case
  {
    const char* name;
    std::function<void(OdDbDwgFiler*)> write;
    // Here eOk stands for any error at all: the check after the read then only asks that the
    // result is not eOk.
    OdResult expected;
  };
  // The first stamp is 202301101232, one above the 202301101231 that the entity itself writes, so
  // the smallest step upwards is refused already.
  const std::vector<Case> cases = {
    {"a newer stamp", [&](OdDbDwgFiler* f) { writeHead(f, 202301101232LL); }, eInvalidFileVersion},
    {"a negative count",
     [&](OdDbDwgFiler* f) {
       writeHead(f, 202301101231LL);
       f->wrInt64(-1);
     },
     eInvalidInput},
    {"a count beyond the record",
     [&](OdDbDwgFiler* f) {
       writeHead(f, 202301101231LL);
       // The count promises a million meshes and one follows.
       f->wrInt64(1000000);
       box()->dwgOutFields(f);
     },
     eInvalidInput},
    {"a mesh that fails",
     [&](OdDbDwgFiler* f) {
       writeHead(f, 202301101231LL);
       f->wrInt64(2);
       // The first mesh is whole and the second fails, so the error comes when one mesh has been
       // read already. That mesh must not reach the entity.
       box()->dwgOutFields(f);
       // The second mesh has a proper base part, followed by three numbers written by hand in
       // place of its own fields.
       OdDbEntityPtr plain = kvnDbPolyMesh::createObject();
       plain->OdDbEntity::dwgOutFields(f);
       f->wrInt64(99999999999999LL);
       f->wrInt64(0);
       f->wrInt64(0);
     },
     eOk},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    c.write(f);
    f->rewind();
    // Two calls of wall() give two equal but separate entities: one takes the damaged record, the
    // other shows what it held before.
    kvnDbIfcRepresentationInstancePtr before = wall();
    kvnDbIfcRepresentationInstancePtr entity = wall();
    const OdResult res = entity->dwgInFields(f);
    if (c.expected != eOk)
      EXPECT_EQ(res, c.expected);
    else
      EXPECT_NE(res, eOk);
    expectSame(*entity, *before);
  }
  // The record itself is whole here. The read is refused because its filer has no database.
  OdSmartPtr<OdDbTaggedFiler> noDatabase = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
  wall()->dwgOutFields(noDatabase);
  noDatabase->rewind();
  kvnDbIfcRepresentationInstancePtr entity = kvnDbIfcRepresentationInstance::createObject();
  EXPECT_EQ(entity->dwgInFields(noDatabase), eNullPtr);
}

TEST_F(IfcRepresentationInstanceTest, ItDrawsItsMeshesUnderItsPlacement)
{
  kvnDbIfcRepresentationInstancePtr entity = kvnDbIfcRepresentationInstance::createObject();
  entity->setDatabaseDefaults(m_pDb);
  entity->appendPolyMesh(box(0, 1));
  entity->appendPolyMesh(box(3, 1));
  // The two boxes together span 0 to 4 in x and 0 to 1 in y and z. Moved by (10, 20, 30) they
  // reach from (10, 20, 30) to (14, 21, 31), so the extents show that the placement was applied
  // once.
  entity->setTransformation(OdGeMatrix3d::translation(OdGeVector3d(10, 20, 30)));
  OdGiRecorder recorder;
  recorder.record(entity.get());
  const OdGiRecordedGeometry drawn = recorder.recording();
  int shells = 0;
  for (const OdGiRecord& record : drawn.records())
    shells += record.kind == OdGiRecord::kShell;
  EXPECT_EQ(shells, 2);
  EXPECT_TRUE(drawn.extents().minPoint().isEqualTo(OdGePoint3d(10, 20, 30)));
  EXPECT_TRUE(drawn.extents().maxPoint().isEqualTo(OdGePoint3d(14, 21, 31)));

  OdGiRecorder none;
  kvnDbIfcRepresentationInstancePtr empty = kvnDbIfcRepresentationInstance::createObject();
  none.record(empty.get());
  EXPECT_TRUE(none.recording().isEmpty());
}

TEST_F(IfcRepresentationInstanceTest, VisualisationDataSelectionAndHighlight)
{
  kvnDbIfcRepresentationInstancePtr entity = wall();
  EXPECT_EQ(entity->getVisDataSubentCount(), 1u);
  EXPECT_TRUE(entity->areVisDataTriangulated(0));
  // The subentity index is not checked against the count of 1: index 7 here and index 5 below get
  // the answers of index 0. Only a mesh index past the end gives null.
  EXPECT_TRUE(entity->areVisDataTriangulated(7));
  EXPECT_EQ(entity->getVisDataCount(0), 2u);
  EXPECT_EQ(entity->getVisDataCount(5), 2u);
  // The addresses are compared: the instance hands out the data of the mesh itself, not a copy.
  EXPECT_EQ(entity->getVisDataAt(1, 0), &entity->polyMeshes()[1]->getVisData());
  EXPECT_EQ(entity->getVisDataAt(2, 0), nullptr);
  try
  {
    entity->appendPolyMesh(nullptr);
    FAIL() << "a null mesh";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNullPtr);
  }
  EXPECT_EQ(entity->polyMeshes().size(), 2u);

  EXPECT_FALSE(entity->isSelected());
  entity->setIsSelected(true);
  EXPECT_TRUE(entity->isSelected());
  const OdDbObjectId id = addToModelSpace(entity);
  // Highlighting is tried on an entity open for reading only, so it must not need write access.
  entity->downgradeOpen();
  EXPECT_FALSE(entity->isHighlighted());
  entity->highlight(true);
  EXPECT_TRUE(entity->isHighlighted());
  entity->highlight(false);
  EXPECT_FALSE(entity->isHighlighted());
  EXPECT_FALSE(id.isNull());
}

TEST_F(IfcRepresentationInstanceTest, ADrawingFileKeepsTheInstancesAndTheirVisibility)
{
  kvnDbIfcRepresentationInstancePtr boxProduct = kvnDbIfcRepresentationInstance::createObject();
  boxProduct->setDatabaseDefaults(m_pDb);
  boxProduct->appendPolyMesh(box(0, 1));
  kvnDbIfcRepresentationInstancePtr twoMeshes = wall();
  kvnDbIfcRepresentationInstancePtr hidden = wall();
  hidden->setVisibility(OdDb::kInvisible);
  const OdDbObjectId ids[3] = {addToModelSpace(boxProduct), addToModelSpace(twoMeshes), addToModelSpace(hidden)};
  // Object ids belong to the database in memory, while handles are kept in the file. The opened
  // drawing is therefore searched by handle.
  const OdDbHandle handles[3] = {ids[0].getHandle(), ids[1].getHandle(), ids[2].getHandle()};
  // Letting go of the pointers closes the entities before the drawing is written.
  boxProduct.release();
  twoMeshes.release();
  hidden.release();
  const QString path = writeDrawing(m_pDb, QStringLiteral("representations.dwg"));
  // The second round reads the drawing after it was written from an opened one, so a loss on the
  // way from reading to writing shows there.
  for (int round = 0; round < 2; ++round)
  {
    OdDbDatabasePtr opened = readDrawing(path);
    ASSERT_FALSE(opened.isNull());
    kvnDbIfcRepresentationInstancePtr read[3];
    for (int i = 0; i < 3; ++i)
    {
      read[i] = kvnDbIfcRepresentationInstance::cast(opened->getOdDbObjectId(handles[i], false).safeOpenObject());
      ASSERT_FALSE(read[i].isNull());
    }
    EXPECT_EQ(read[0]->polyMeshes().size(), 1u);
    EXPECT_EQ(read[1]->polyMeshes().size(), 2u);
    EXPECT_EQ(read[0]->visibility(), OdDb::kVisible);
    EXPECT_EQ(read[2]->visibility(), OdDb::kInvisible);
    expectSame(*read[1], *wall());
    for (auto& r : read)
      r.release();
    writeDrawing(opened, QStringLiteral("representations.dwg"));
  }
}

TEST_F(IfcRepresentationInstanceTest, ANodeLinkedToAnInstanceReadsAndWritesItsStatesThroughIt)
{
  kvnDbIfcRepresentationInstancePtr entity = wall();
  const OdDbObjectId id = addToModelSpace(entity);
  // The node opens the entity by its id, so the entity is closed first.
  entity.release();
  std::shared_ptr<kvn::ifc::model::RepresentationNode> node = kvn::ifc::model::RepresentationNode::create();
  node->setReprInstId(id, true);
  EXPECT_EQ(node->isVisible(), Qt::Checked);
  node->setVisible(Qt::Unchecked);
  EXPECT_EQ(OdDbEntity::cast(id.safeOpenObject())->visibility(), OdDb::kInvisible);
  EXPECT_EQ(node->isVisible(), Qt::Unchecked);
  // The entity keeps its selection as a bool, so partly checked is stored as true and comes back
  // as checked.
  node->setSelected(Qt::PartiallyChecked);
  EXPECT_TRUE(kvnDbIfcRepresentationInstance::cast(id.safeOpenObject())->isSelected());
  EXPECT_EQ(node->isSelected(), Qt::Checked) << "a linked node is never partly selected";
  // Visibility is unchecked and selection checked at this point, which tells that column 1 holds
  // the selection.
  EXPECT_EQ(node->getData(1).toInt(), int(Qt::Checked));
  // Erased, the node answers its own states again, which the entity's states left alone.
  id.safeOpenObject(OdDb::kForWrite)->erase(true);
  // Both answers are the opposite of what the entity held, so the setters above wrote to the
  // entity and not to the node's own states.
  EXPECT_EQ(node->isVisible(), Qt::Checked);
  EXPECT_EQ(node->isSelected(), Qt::Unchecked);
}
