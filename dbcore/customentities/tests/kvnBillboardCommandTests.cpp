// "billboard" at the console: the keywords, the three point prompts with their
// defaults, the block, reference and erased source after Create, and an
// entity that stays where it was when its billboard cannot be made.
#include "kvnCustomEntitiesFixture.h"

#include "kvnCustomEntityCommandSet.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbLine.h"
#include "OdDbXrecord.h"

namespace {

// Plays the command as a console session: run() scripts the input and executes m_command, and the
// tests then compare the printed text, the block table, model space and the mapper dictionary. The
// command object is reused by each run() of a test, while the source and context are replaced, so
// output and prompts belong to the latest run alone.
class BillboardCommandTest : public CustomEntitiesTest
{
protected:
  // The local pointer goes at return, which closes the line, so the command can open it again
  // through the id. The end point (2, 0, 0) is the mark by which a test recognises the line inside
  // a billboard.
  OdDbObjectId addLine()
  {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(m_pDb);
    line->setEndPoint(OdGePoint3d(2, 0, 0));
    return addToModelSpace(line);
  }
  // Runs the command on the script, with the ids selected after the keyword.
  void run(std::initializer_list<const OdChar*> keyword, const OdDbObjectIdArray& picked,
           std::initializer_list<const OdChar*> points)
  {
    m_pSource = OdEdScriptedInputSource::createObject(keyword);
    // The first selection ends the prompt.
    if (!picked.isEmpty())
      m_pSource->appendSelect(picked);
    // Input is queued in the order the command asks for it: keyword, selection, then the three
    // points.
    m_pSource->appendScript(points);
    m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    m_command.executeCommand(m_pContext);
  }
  OdDbObjectId blockNamed(const OdString& name)
  {
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject();
    return table->getAt(name);
  }
  int mapperCount()
  {
    OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject();
    // Asks the named objects dictionary first, so a drawing without the billboard dictionary
    // counts as 0 and kvnGetBillboardDict is not called for it.
    if (!nod->has(kvnDbBillboard::getBillboardDictName()))
      return 0;
    OdDbDictionaryPtr dict = kvnGetBillboardDict(m_pDb).safeOpenObject();
    return int(dict->numEntries());
  }

  // OdStaticRxObject takes deletion away from the reference count, which lets the command live as
  // a plain member of the fixture.
  OdStaticRxObject<kvnCmdBillboard> m_command;
};

} // namespace

TEST_F(BillboardCommandTest, OnlyCreateIsBuiltAndTheOtherKeywordsSaySo)
{
  const OdDbObjectId line = addLine();
  for (const OdChar* keyword : {OD_T("Update"), OD_T("Delete"), OD_T("Count")})
  {
    run({keyword}, OdDbObjectIdArray(), {});
    EXPECT_EQ(printed(), QStringLiteral("Not implemented"));
    EXPECT_FALSE(line.isErased());
    EXPECT_EQ(mapperCount(), 0);
  }
  // The source is that of the last run, for "Count"; its first prompt is the keyword prompt.
  EXPECT_EQ(m_pSource->prompts().front().prompt, OdString(OD_T("[Create/Update/Delete/Count]")));
}

TEST_F(BillboardCommandTest, CreateReplacesTheEntityByAReferenceToItsBillboardBlock)
{
  struct Case
  {
    const char* what;
    std::initializer_list<const OdChar*> points;
    OdGePoint3d centre;
    OdGeVector3d normal, up;
  };
  // The expected up is the forward direction crossed with the right direction, made unit length.
  // In the second case the centre (1,1,0) gives forward (0,5,0) and right (3,1,0), whose cross
  // product (0,0,-15) becomes (0,0,-1). In the third, (5,0,0) and (3,0,4) give (0,-20,0), so up is
  // (0,-1,0) although the two directions are not perpendicular.
  const Case cases[] = {
    {"the defaults", {OD_T(""), OD_T(""), OD_T("")}, OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0),
     OdGeVector3d(0, 0, -1)},
    {"far points are normalised", {OD_T("1,1,0"), OD_T("1,6,0"), OD_T("4,2,0")}, OdGePoint3d(1, 1, 0),
     OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, -1)},
    {"a skew right point still gives a perpendicular axis", {OD_T(""), OD_T("5,0,0"), OD_T("3,0,4")},
     OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, -1, 0)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // A new line for each case, because Create erases the one it is given; the new handle also
    // gives each block a name of its own.
    const OdDbObjectId line = addLine();
    const OdString handle = line.getHandle().ascii();
    // The cases share one drawing, so references pile up and only the increase by one can be
    // tested.
    const size_t referencesBefore = entitiesOf<OdDbBlockReference>(m_pDb->getModelSpaceId()).size();
    OdDbObjectIdArray picked;
    picked.append(line);
    run({OD_T("Create")}, picked, c.points);
    EXPECT_EQ(printed(), QString());
    EXPECT_TRUE(line.isErased());
    const OdDbObjectId block = blockNamed(OD_T("Billboard ") + handle);
    ASSERT_FALSE(block.isNull());
    std::vector<kvnDbBillboardPtr> inBlock = entitiesOf<kvnDbBillboard>(block);
    ASSERT_EQ(inBlock.size(), 1u);
    EXPECT_EQ(inBlock[0]->position(), c.centre);
    EXPECT_TRUE(inBlock[0]->normal().isEqualTo(c.normal, OdGeTol(1e-12)));
    EXPECT_TRUE(inBlock[0]->up().isEqualTo(c.up, OdGeTol(1e-12)));
    // The source entity is erased by now, so the billboard must hold a line of its own, with the
    // coordinates unchanged by the centre and axes chosen.
    OdDbLinePtr copy = OdDbLine::cast(inBlock[0]->attachedEntity());
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(copy->endPoint(), OdGePoint3d(2, 0, 0));
    std::vector<OdDbBlockReferencePtr> references = entitiesOf<OdDbBlockReference>(m_pDb->getModelSpaceId());
    ASSERT_EQ(references.size(), referencesBefore + 1);
    // Takes the last reference as the new one, which relies on the iterator following the order of
    // appending.
    EXPECT_EQ(references.back()->blockTableRecord(), block);
  }
  // One mapper for each of the three cases.
  EXPECT_EQ(mapperCount(), 3);
  const std::vector<OdEdPromptInfo>& prompts = m_pSource->prompts();
  ASSERT_GE(prompts.size(), 3u);
  // Counted from the end, since the keyword and selection prompts come before the points.
  EXPECT_EQ(prompts[prompts.size() - 3].prompt, OdString(OD_T("Rotation center: <(0.0000, 0.0000, 0.0000)>")));
  EXPECT_EQ(prompts[prompts.size() - 2].prompt, OdString(OD_T("Forward dir: <(0.0000, 1.0000, 0.0000)>")));
  EXPECT_EQ(prompts[prompts.size() - 1].prompt, OdString(OD_T("Rigth dir: <(1.0000, 0.0000, 0.0000)>")));
}

// Both scripts leave no usable axis: with centre and forward at their defaults, the right
// direction (0,3,0) is parallel to (0,1,0) and the cross product is zero; with forward equal to
// the centre, the forward direction itself has no length. The second round picks the same line, so
// it also needs the first to have left it alone.
TEST_F(BillboardCommandTest, AFrameThatCannotBeMadeLeavesTheEntityWhereItWas)
{
  const OdDbObjectId line = addLine();
  const OdString handle = line.getHandle().ascii();
  OdDbObjectIdArray picked;
  picked.append(line);
  // The right point on the forward line, then a forward point on the centre.
  for (std::initializer_list<const OdChar*> points :
       {std::initializer_list<const OdChar*>{OD_T(""), OD_T(""), OD_T("0,3,0")},
        std::initializer_list<const OdChar*>{OD_T("1,1,1"), OD_T("1,1,1"), OD_T("")}})
  {
    run({OD_T("Create")}, picked, points);
    EXPECT_EQ(printed(), QStringLiteral("Impossible to create a billboard entity"));
    EXPECT_FALSE(line.isErased());
    EXPECT_TRUE(blockNamed(OD_T("Billboard ") + handle).isNull());
    EXPECT_TRUE(entitiesOf<OdDbBlockReference>(m_pDb->getModelSpaceId()).empty());
    EXPECT_EQ(mapperCount(), 0);
  }
}

TEST_F(BillboardCommandTest, ABillboardIsNotMadeFromABillboard)
{
  const OdDbObjectId line = addLine();
  OdDbObjectIdArray picked;
  picked.append(line);
  run({OD_T("Create")}, picked, {OD_T(""), OD_T(""), OD_T("")});
  const OdDbObjectId block = blockNamed(OD_T("Billboard ") + line.getHandle().ascii());
  const OdDbObjectId billboard = entitiesOf<kvnDbBillboard>(block)[0]->objectId();
  // A billboard put into model space is refused by the selection, which asks again until cancelled.
  kvnDbBillboardPtr loose = kvnDbBillboard::createObject();
  // The pointer is let go before the run, so that the object is closed when the command looks at
  // it.
  loose->setDatabaseDefaults(m_pDb);
  const OdDbObjectId looseId = addToModelSpace(loose);
  loose.release();
  OdDbObjectIdArray billboards;
  billboards.append(looseId);
  billboards.append(billboard);
  // One pick lies loose in model space, the other inside a billboard's block, and neither may get
  // the command as far as the point prompts.
  run({OD_T("Create")}, billboards, {});
  EXPECT_TRUE(m_pSource->ranOut());
  EXPECT_FALSE(looseId.isErased());
  // The one mapper is from the first Create.
  EXPECT_EQ(mapperCount(), 1);
}

TEST_F(BillboardCommandTest, ABlockThatCannotBeAddedTakesBackWhatWasMadeAndKeepsTheEntity)
{
  const OdDbObjectId line = addLine();
  // A block of the name the command would give already exists.
  {
    // The inner scope closes the table and the record before the command has to open the table
    // itself.
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr taken = OdDbBlockTableRecord::createObject();
    taken->setName(OD_T("Billboard ") + line.getHandle().ascii());
    table->add(taken);
  }
  OdDbObjectIdArray picked;
  picked.append(line);
  run({OD_T("Create")}, picked, {OD_T(""), OD_T(""), OD_T("")});
  EXPECT_EQ(printed(), QStringLiteral("Impossible to create a billboard entity"));
  EXPECT_FALSE(line.isErased());
  EXPECT_TRUE(entitiesOf<OdDbBlockReference>(m_pDb->getModelSpaceId()).empty());
  EXPECT_EQ(mapperCount(), 0);
}

// A failure after the block and its billboard were made (the drawing's
// billboard list is not a dictionary) takes both away and keeps the entity.
TEST_F(BillboardCommandTest, AFailureAfterTheBlockWasMadeTakesTheBlockAndTheBillboardAway)
{
  const OdDbObjectId line = addLine();
  {
    OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    // An Xrecord takes the name under which the mapper dictionary is looked up, so the command
    // fails only when it comes to file the mapper.
    nod->setAt(kvnDbBillboard::getBillboardDictName(), OdDbXrecord::createObject());
  }
  OdDbObjectIdArray picked;
  picked.append(line);
  run({OD_T("Create")}, picked, {OD_T(""), OD_T(""), OD_T("")});
  EXPECT_EQ(printed(), QStringLiteral("Impossible to create a billboard entity"));
  EXPECT_FALSE(line.isErased());
  // mapperCount() is of no use here, because the name now leads to an Xrecord without entries to
  // count. The block may be gone from the table or still be found as an erased record, and both
  // count as taken back.
  const OdDbObjectId block = blockNamed(OD_T("Billboard ") + line.getHandle().ascii());
  EXPECT_TRUE(block.isNull() || block.isErased()) << "the block made on the way is taken back";
  EXPECT_TRUE(entitiesOf<OdDbBlockReference>(m_pDb->getModelSpaceId()).empty());
}
