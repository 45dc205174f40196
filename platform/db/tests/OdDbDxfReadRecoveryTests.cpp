// DXF files of other writers' habits: what is repaired is repaired at the
// smallest unit and told once; texts in their code page and encoding.
#include "OdDbCoreTestUtils.h"

#include "OdDbDxfFile.h"
#include "OdDbSymbolTable.h"
#include "entities/OdDbLine.h"
#include "entities/OdDbPolyFaceMesh.h"
#include "entities/OdDbText.h"

#include "kvnTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace
{
QString fixturePath(const char* name) { return QDir(QStringLiteral(KVN_DB_FIXTURES)).filePath(QString::fromLatin1(name)); }

class DxfRecoveryTest : public DbTest
{
protected:
  // The drawing of the file, with what was told of it.
  OdDbDatabasePtr read(const QString& path)
  {
    m_runtime->services().warnings.clear();
    return odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  }
  const std::vector<std::string>& told() const { return m_runtime->services().warnings; }
  // The entities of a block by their class.
  static std::map<std::string, int> kinds(const OdDbObjectId& block)
  {
    std::map<std::string, int> counts;
    OdDbBlockTableRecordPtr pBlock = block.safeOpenObject();
    for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
      ++counts[it->entity()->isA()->name().toUtf8()];
    return counts;
  }
  QTemporaryDir m_dir;
};
} // namespace

// The entities of the ENTITIES section are the spaces': those naming
// another record as their owner (an anonymous block listed before the model
// space, as an older writer's file has it) stay in model space, told once;
// the block "*U", which the table numbers, is the one its reference inserts.
TEST_F(DxfRecoveryTest, ModelSpaceIsFoundByItsRoleWhereAnAnonymousRecordComesFirst)
{
  OdDbDatabasePtr pDb = read(fixturePath("anonymous_block_before_model_space.dxf"));
  const std::map<std::string, int> expected = {{"OdDbLine", 40}, {"OdDbCircle", 20}, {"OdDbPolyline", 5},
                                               {"OdDbBlockReference", 1}, {"OdDbText", 1}};
  EXPECT_EQ(kinds(pDb->getModelSpaceId()), expected);
  ASSERT_EQ(told().size(), 1u);
  EXPECT_NE(told()[0].find("45 entities whose owner is no space placed by their paper flag"), std::string::npos)
    << told()[0];
  EXPECT_EQ(told()[0].find("skipped"), std::string::npos) << told()[0];
  // One anonymous block, the one the reference inserts, with its line.
  int anonymous = 0;
  OdDbSymbolTablePtr pBlocks = pDb->getBlockTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr pBlock = it->getRecord();
    if (pBlock->isLayout())
      continue;
    ++anonymous;
    EXPECT_TRUE(pBlock->isAnonymous());
    EXPECT_EQ(kinds(pBlock->objectId()), (std::map<std::string, int>{{"OdDbLine", 1}}));
    OdDbObjectIdArray refs;
    pBlock->getBlockReferenceIds(refs);
    EXPECT_EQ(refs.length(), 1u);
  }
  EXPECT_EQ(anonymous, 1);
}

// Entities whose owner names no space (nothing, a layer, another entity)
// go by their paper flag, and that is told once with their count, in one
// run and many.
TEST_F(DxfRecoveryTest, EntitiesOfOwnersThatAreNoSpaceAreToldOnce)
{
  const QByteArray sound = kvn::testing::readFile(fixturePath("anonymous_block_before_model_space.dxf"));
  const QByteArray entities("  2\nENTITIES\n");
  const int at = sound.indexOf(entities) + entities.size();
  for (const char* owner : {"DEAD0", "0", "70"})
  {
    QByteArray bytes = sound;
    QByteArray lines;
    for (int i = 0; i < 3; ++i)
      lines += QByteArray("  0\nLINE\n  5\n") + QByteArray::number(0xE000 + i, 16) + "\n330\n" + owner +
               "\n100\nAcDbEntity\n" + (i == 2 ? " 67\n1\n" : "") +
               "  8\n0\n100\nAcDbLine\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n";
    bytes.insert(at, lines);
    for (size_t run : {size_t(1), size_t(1) << 30})
    {
      SCOPED_TRACE(std::string(owner) + " run " + std::to_string(run));
      m_runtime->services().warnings.clear();
      OdDbDatabasePtr pDb = OdDbDatabase::createObject();
      pDb->setAppServices(&m_runtime->services());
      OdDbDxfFile::readInto(pDb, reinterpret_cast<const OdUInt8*>(bytes.constData()), size_t(bytes.size()),
                            OD_T("owners.dxf"), OdDbDxfFile::ReadParts{size_t(1) << 20, run});
      EXPECT_EQ(kinds(pDb->getModelSpaceId())["OdDbLine"], 42);
      EXPECT_EQ(kinds(pDb->getPaperSpaceId())["OdDbLine"], 1);
      ASSERT_EQ(told().size(), 1u);
      // "0" names no owner: the file's own 45 alone.
      const std::string count = std::string(owner) == "0" ? "45 " : "48 ";
      EXPECT_NE(told()[0].find(count + "entities whose owner is no space"), std::string::npos) << told()[0];
    }
  }
}

// What cannot be read goes at its smallest unit, told in the one summary: a
// polyface mesh's face of two corners or of a vertex the mesh has not (the
// mesh keeps its other faces), an application's extended data with an item
// that holds no value of its kind (the entity keeps the rest, and the other
// applications' extended data).
TEST_F(DxfRecoveryTest, FacesAndExtendedDataThatCannotBeReadGoAlone)
{
  {
    OdDbDatabasePtr pDb = read(fixturePath("polyface_faces_of_no_vertices_R12.dxf"));
    EXPECT_EQ(kinds(pDb->getModelSpaceId()), (std::map<std::string, int>{{"OdDbPolyFaceMesh", 1}, {"OdDbLine", 1}}));
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
      if (OdDbPolyFaceMeshPtr pMesh = OdDbPolyFaceMesh::cast(it->entity()))
      {
        EXPECT_EQ(pMesh->numVertices(), 9);
        EXPECT_EQ(pMesh->numFaces(), 1);
      }
    ASSERT_EQ(told().size(), 1u);
    EXPECT_NE(told()[0].find("2 polyface mesh faces of no three vertices dropped"), std::string::npos) << told()[0];
  }
  {
    OdDbDatabasePtr pDb = read(fixturePath("xdata_without_value_R12.dxf"));
    EXPECT_EQ(kinds(pDb->getModelSpaceId()),
              (std::map<std::string, int>{{"OdDb2dPolyline", 1}, {"OdDbBlockReference", 1}, {"OdDbLine", 1}}));
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr pEnt = it->entity();
      if (pEnt->isKindOf(OdDbLine::desc()))
        continue;
      SCOPED_TRACE(pEnt->isA()->name().toUtf8());
      EXPECT_TRUE(pEnt->xData(OD_T("SURVEY")).isNull());
      OdResBufPtr pKept = pEnt->xData(OD_T("KEEP"));
      ASSERT_FALSE(pKept.isNull());
      ASSERT_FALSE(pKept->next().isNull());
      EXPECT_EQ(pKept->next()->getString(), OdString(OD_T("kept")));
      ASSERT_FALSE(pKept->next()->next().isNull());
      EXPECT_EQ(pKept->next()->next()->getInt16(), 7);
    }
    ASSERT_EQ(told().size(), 1u);
    EXPECT_NE(told()[0].find("2 applications' extended data dropped"), std::string::npos) << told()[0];
    EXPECT_NE(told()[0].find("SURVEY"), std::string::npos) << told()[0];
  }
}
