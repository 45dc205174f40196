// The block entity: defaults, representation texts, scales with units,
// setters and the descriptor, renames, filing in every layout.
#include "kvnXBlockTestFixture.h"
#include "../../cadutils/tests/kvnRefiling.h"

#include "OdDbBlockReference.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <QFileInfo>

#include <functional>

namespace {

typedef kvnDbXBlock::RepresentationType Rep;

void expectError(const std::function<void()>& call, OdResult code)
{
  try
  {
    call();
    ADD_FAILURE() << "no error";
  }
  catch (const OdError& error)
  {
    EXPECT_EQ(error.code(), code);
  }
}

} // namespace

TEST_F(XBlockTest, ANewBlockHasTheDefaultsAndRefusesIndexesOutsideTheFive)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  EXPECT_EQ(block->getName(), OdString(OD_T("xBlock")));
  EXPECT_EQ(block->animationsTime(), -1);
  EXPECT_EQ(block->lastRepresentation(), 0);
  EXPECT_TRUE(block->creatorID().isNull());
  EXPECT_EQ(block->footPrint(), OdGeVector3d(0, 0, 0));
  for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
  {
    EXPECT_TRUE(block->subObjectPath(Rep(r)).isEmpty());
    EXPECT_DOUBLE_EQ(block->getScaleForRepr(Rep(r), false), 1.0);
    EXPECT_EQ(block->getUnitForRepr(Rep(r)), OdDb::kUnitsInches);
  }
  for (int bad : {-1, 5, 7})
  {
    expectError([&] { block->subObjectPath(Rep(bad)); }, eInvalidIndex);
    expectError([&] { block->getScaleForRepr(Rep(bad), true); }, eInvalidIndex);
    expectError([&] { block->setUnitForRepr(Rep(bad), OdDb::kUnitsMeters); }, eInvalidIndex);
  }
  EXPECT_FALSE(QFileInfo::exists(xBlocks())) << "reading and refusing write nothing";
}

TEST_F(XBlockTest, RepresentationTexts)
{
  EXPECT_EQ(kvnOdDbXBlocksManager::rptToString(Rep(7)), OdString(OD_T("CAD2D")));
  EXPECT_EQ(kvnOdDbXBlocksManager::rptToString(kvnDbXBlock::kNavigation3D), OdString(OD_T("Navigation3D")));
  for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
    EXPECT_EQ(kvnOdDbXBlocksManager::rptFromString(kvnOdDbXBlocksManager::rptToString(Rep(r))), r);
  const struct
  {
    const char* text;
    int type;
  } cases[] = {{"cad3d", 2}, {"Cad3D", 2}, {"cad2d", 0}, {"RENDER3D", 3}, {"render3d", 3}, {"ARTISTIC2D", 1},
               {"artistic2d", 0}, {"NAVIGATION3D", 4}, {"navigation3d", 0}, {"", 0}, {"Tree", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(kvnOdDbXBlocksManager::rptFromString(OdString(c.text)), c.type) << c.text;
}

TEST_F(XBlockTest, ScalesWithUnitsOverTheWholeUnitTable)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  addToModelSpace(block);
  const struct
  {
    OdDb::UnitsValue drawing;
    OdDb::UnitsValue unit;
    double scale;
    double withUnits;
  } cases[] = {
    {OdDb::kUnitsMillimeters, OdDb::kUnitsMeters, 2.0, 2000.0},
    {OdDb::kUnitsMeters, OdDb::kUnitsDecimeters, 1.0, 0.1},
    {OdDb::kUnitsMeters, OdDb::kUnitsMiles, 1.0, 1609.344},
    {OdDb::kUnitsMeters, OdDb::kUnitsUSSurveyFeet, 1.0, 1200.0 / 3937.0},
    {OdDb::kUnitsFeet, OdDb::kUnitsInches, 6.0, 0.5},
    {OdDb::kUnitsMeters, OdDb::kUnitsUndefined, 3.0, 3.0},
    {OdDb::kUnitsMeters, OdDb::kUnitsMeters, 0.0, 1.0},
    {OdDb::kUnitsMillimeters, OdDb::kUnitsMeters, 0.0, 1.0},
  };
  for (const auto& c : cases)
  {
    m_pDb->setINSUNITS(c.drawing);
    block->setScaleForRepr(kvnDbXBlock::kCAD3D, c.scale);
    block->setUnitForRepr(kvnDbXBlock::kCAD3D, c.unit);
    EXPECT_NEAR(block->getScaleForRepr(kvnDbXBlock::kCAD3D, true), c.withUnits, 1e-9 * c.withUnits)
      << int(c.drawing) << " " << int(c.unit) << " " << c.scale;
    EXPECT_DOUBLE_EQ(block->getScaleForRepr(kvnDbXBlock::kCAD3D, false), c.scale == 0.0 ? 1.0 : c.scale);
  }
}

TEST_F(XBlockTest, EverySetterRewritesTheDescriptor)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  const OdGUID creator = OdGUID::generate();
  const struct
  {
    const char* name;
    std::function<void()> set;
    std::function<bool(const kvnXBlockInfo&)> written;
  } cases[] = {
    {"scale", [&] { block->setScaleForRepr(kvnDbXBlock::kRender3D, 2.5); },
     [](const kvnXBlockInfo& i) { return i.scales[3] == 2.5; }},
    {"unit", [&] { block->setUnitForRepr(kvnDbXBlock::kCAD2D, OdDb::kUnitsCentimeters); },
     [](const kvnXBlockInfo& i) { return i.units[0] == OdDb::kUnitsCentimeters; }},
    {"animations", [&] { block->setSubObjectAnimations(kvnDbXBlock::kCAD3D, OD_T("walk;run")); },
     [](const kvnXBlockInfo& i) { return i.subObjectAnimations[2] == OD_T("walk;run"); }},
    {"footprint", [&] { block->setFootPrint(OdGeVector3d(1, 2, 3)); },
     [](const kvnXBlockInfo& i) { return i.footprint == OdGeVector3d(1, 2, 3); }},
    {"creator", [&] { block->setCreatorID(creator); },
     [&](const kvnXBlockInfo& i) { return i.creatorID == creator; }},
    {"collection", [&] { block->setCollectionID(creator); },
     [&](const kvnXBlockInfo& i) { return i.collectionID == creator; }},
    {"selection", [&] { block->setAnimationAssetsSelection(OD_T("2:walk")); },
     [](const kvnXBlockInfo& i) { return i.animationAssetsSelection == OD_T("2:walk"); }},
    {"path", [&] { block->setStoredSubObjectPath(kvnDbXBlock::kCAD3D, OD_T("/p/Tree3D.dwg"), OD_T("sway")); },
     [](const kvnXBlockInfo& i) { return i.subObjectPaths[0] == OD_T("/p/Tree3D.dwg") && i.subObjectAnimations[4] == OD_T("sway"); }},
  };
  const QString path = infoFile(QStringLiteral("xBlock"));
  for (const auto& c : cases)
  {
    QFile::remove(path);
    c.set();
    ASSERT_TRUE(QFileInfo::exists(path)) << c.name;
    EXPECT_TRUE(c.written(readInfo(path))) << c.name;
  }
  // The empty representations took the first stored drawing over.
  for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
    EXPECT_EQ(block->subObjectPath(Rep(r)), OdString(OD_T("/p/Tree3D.dwg")));
}

TEST_F(XBlockTest, WithoutAProjectASetterIsRefusedAndChangesNothing)
{
  IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  try
  {
    block->setName(OD_T("Oak"));
    ADD_FAILURE() << "renamed without a project";
  }
  catch (const OdError& error)
  {
    EXPECT_NE(error.description().toQString().indexOf(QLatin1String("No project")), -1);
  }
  EXPECT_EQ(block->getName(), OdString(OD_T("xBlock")));
  EXPECT_THROW(block->localArchivePath(), OdError);
  IkvnServices::instance()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
}

TEST_F(XBlockTest, RenamesMoveTheContentAndNeverMergeIntoAnotherBlock)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  block->setName(OD_T("Oak"));
  write(xBlocks() + QStringLiteral("/Oak/Oak.dwg"), "drawing");
  const QString infoBefore = infoFile(QStringLiteral("Oak"));
  ASSERT_TRUE(QFileInfo::exists(infoBefore));

  // The same name: nothing written.
  QFile::remove(infoBefore);
  block->setName(OD_T("Oak"));
  EXPECT_FALSE(QFileInfo::exists(infoBefore));

  block->setName(OD_T("Red/Oak."));
  EXPECT_EQ(block->getName(), OdString(OD_T("Red_Oak")));
  EXPECT_TRUE(QFileInfo::exists(xBlocks() + QStringLiteral("/Red_Oak/Oak.dwg")));
  EXPECT_TRUE(QFileInfo::exists(xBlocks() + QStringLiteral("/Oak/Oak.dwg"))) << "the old folder stays";
  EXPECT_EQ(readInfo(infoFile(QStringLiteral("Red_Oak"))).name, OdString(OD_T("Red_Oak")));

  for (const char* bad : {"", ".", "..", " . "})
  {
    expectError([&] { block->setName(OdString(bad)); }, eInvalidInput);
    EXPECT_EQ(block->getName(), OdString(OD_T("Red_Oak"))) << bad;
  }

  // A folder holding another block's descriptor is not merged into.
  kvnDbXBlockPtr other = kvnDbXBlock::createObject();
  other->setName(OD_T("Birch"));
  other->setScaleForRepr(kvnDbXBlock::kCAD2D, 4.0);
  expectError([&] { block->setName(OD_T("Birch")); }, eDuplicateKey);
  EXPECT_EQ(block->getName(), OdString(OD_T("Red_Oak")));
  EXPECT_DOUBLE_EQ(readInfo(infoFile(QStringLiteral("Birch"))).scales[0], 4.0);
  EXPECT_FALSE(QFileInfo::exists(xBlocks() + QStringLiteral("/Birch/Oak.dwg")));
}

TEST_F(XBlockTest, ThumbnailIsCopiedIntoTheContentFolder)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  const QString image = write(m_dir.filePath(QStringLiteral("pictures/oak.jpg")), "jpeg");
  block->setThumbnail(OdString::fromQString(m_dir.filePath(QStringLiteral("pictures/missing.jpg"))));
  const QString thumbnail = xBlocks() + QStringLiteral("/xBlock/thumbnail.jpg");
  EXPECT_FALSE(QFileInfo::exists(thumbnail));
  block->setThumbnail(OdString::fromQString(image));
  QFile copy(thumbnail);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), QByteArray("jpeg"));
}

TEST_F(XBlockTest, TheRecordRoundTripsThroughEveryFilerAndOnlyAFileReadTakesTheDescriptor)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  block->setName(OD_T("Bench"));
  block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OD_T("/b/Bench.dwg"), OD_T("open"));
  block->setScaleForRepr(kvnDbXBlock::kArtistic2D, 0.5);
  block->setUnitForRepr(kvnDbXBlock::kCAD3D, OdDb::kUnitsMillimeters);
  block->setAnimationAssetsSelection(OD_T("1:open"));
  block->setLastRepresentation(kvnDbXBlock::kRender3D);
  block->setFootPrint(OdGeVector3d(2, 1, 0));
  // The descriptor now differs from the record.
  kvnXBlockInfo info = readInfo(infoFile(QStringLiteral("Bench")));
  info.scales[1] = 7.0;
  info.animationAssetsSelection = OD_T("from descriptor");
  ASSERT_TRUE(kvnOdDbXBlocksManager::saveXBlockInfo(OdString::fromQString(infoFile(QStringLiteral("Bench"))), info));

  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kCopyFiler, OdDb::kUndoFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDbXBlockPtr back = kvnRefiled<kvnDbXBlock>(block, type, m_pDb);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back->getName(), OdString(OD_T("Bench")));
    EXPECT_EQ(back->subObjectPath(kvnDbXBlock::kNavigation3D), OdString(OD_T("/b/Bench.dwg")));
    EXPECT_EQ(back->subObjectAnimations(kvnDbXBlock::kCAD3D), OdString(OD_T("open")));
    EXPECT_EQ(back->getUnitForRepr(kvnDbXBlock::kCAD3D), OdDb::kUnitsMillimeters);
    EXPECT_EQ(back->lastRepresentation(), int(kvnDbXBlock::kRender3D));
    EXPECT_EQ(back->getAnimationAssetsSelection(), OdString(OD_T("1:open"))) << "the record's selection wins";
    const bool fromFile = type == OdDb::kFileFiler;
    EXPECT_DOUBLE_EQ(back->getScaleForRepr(kvnDbXBlock::kArtistic2D, false), fromFile ? 7.0 : 0.5);
    EXPECT_EQ(back->footPrint(), fromFile ? OdGeVector3d(2, 1, 0) : OdGeVector3d());
  }
}

TEST_F(XBlockTest, OlderLayoutsAndTheFrozenReader)
{
  const auto writeGroups = [](OdDbDwgFiler* f, OdInt32 version, OdInt32 count) {
    f->wrInt32(count);
    for (OdInt32 i = 0; i < count; ++i)
    {
      f->wrString(OdString::fromQString(QStringLiteral("/r/%1.dwg").arg(i)));
      f->wrDouble(1.0 + i);
      f->wrString(OD_T("a"));
      if (version >= 105)
        f->wrInt32(OdDb::kUnitsCentimeters);
    }
  };
  kvnDbXBlockPtr plain = kvnDbXBlock::createObject();

  // 104 in the current layout: units read as metres, the selection but no last representation.
  {
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    plain->OdDbEntity::dwgOutFields(f);
    f->wrInt32(104);
    writeGroups(f, 104, 5);
    f->wrString(OD_T("Old"));
    f->wrString(OD_T("sel"));
    f->rewind();
    kvnDbXBlockPtr back = kvnDbXBlock::createObject();
    ASSERT_EQ(back->dwgInFields(f), eOk);
    for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
      EXPECT_EQ(back->getUnitForRepr(Rep(r)), OdDb::kUnitsMeters);
    EXPECT_DOUBLE_EQ(back->getScaleForRepr(kvnDbXBlock::kNavigation3D, false), 5.0);
    EXPECT_EQ(back->getName(), OdString(OD_T("Old")));
    EXPECT_EQ(back->getAnimationAssetsSelection(), OdString(OD_T("sel")));
    EXPECT_EQ(back->lastRepresentation(), 0);
  }
  // 100: no name, no selection.
  {
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    plain->OdDbEntity::dwgOutFields(f);
    f->wrInt32(100);
    writeGroups(f, 100, 5);
    f->rewind();
    kvnDbXBlockPtr back = kvnDbXBlock::createObject();
    ASSERT_EQ(back->dwgInFields(f), eOk);
    EXPECT_TRUE(back->getName().isEmpty());
    EXPECT_EQ(back->subObjectPath(kvnDbXBlock::kCAD3D), OdString(OD_T("/r/2.dwg")));
  }
  // A drawing without the format stamp, read from its file: the version first.
  {
    OdDbDatabasePtr unstamped = m_runtime->services().createDatabase(true, OdDb::kMetric);
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, unstamped);
    f->wrInt32(105);
    plain->OdDbEntity::dwgOutFields(f);
    writeGroups(f, 105, 5);
    f->wrString(OD_T("Frozen"));
    f->wrString(OD_T("s"));
    f->rewind();
    kvnDbXBlockPtr back = kvnDbXBlock::createObject();
    ASSERT_EQ(back->dwgInFields(f), eOk);
    EXPECT_EQ(back->getName(), OdString(OD_T("Frozen")));
    EXPECT_EQ(back->getUnitForRepr(kvnDbXBlock::kRender3D), OdDb::kUnitsCentimeters);
    EXPECT_EQ(back->getAnimationAssetsSelection(), OdString(OD_T("s")));
  }
  // 106: the last representation but no instance ids; the block makes its instances again.
  {
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    plain->OdDbEntity::dwgOutFields(f);
    f->wrInt32(106);
    writeGroups(f, 106, 5);
    f->wrString(OD_T("Last"));
    f->wrString(OD_T("sel"));
    f->wrInt32(kvnDbXBlock::kCAD3D);
    f->rewind();
    kvnDbXBlockPtr back = kvnDbXBlock::createObject();
    ASSERT_EQ(back->dwgInFields(f), eOk);
    EXPECT_EQ(back->lastRepresentation(), int(kvnDbXBlock::kCAD3D));
    EXPECT_EQ(back->getAnimationAssetsSelection(), OdString(OD_T("sel")));
    for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
      EXPECT_TRUE(back->existingInstance(Rep(r)).isNull());
  }
  // Refused records: nothing of them is taken, whichever field refuses them.
  const struct
  {
    const char* what;
    OdResult result;  // eOk: the read throws
    std::function<void(OdDbDwgFiler*)> write;
  } refused[] = {
    {"more than five groups", eInvalidIndex, [&](OdDbDwgFiler* f) {
       f->wrInt32(106);
       writeGroups(f, 106, 6);
     }},
    {"a unit outside the platform's list", eOk, [&](OdDbDwgFiler* f) {
       f->wrInt32(105);
       f->wrInt32(1);
       f->wrString(OD_T("/r/0.dwg"));
       f->wrDouble(1.0);
       f->wrString(OD_T("a"));
       f->wrInt32(999);
       f->wrString(OD_T("Odd unit"));
       f->wrString(OD_T("sel"));
     }},
    {"whole groups, then more than five instance ids", eInvalidIndex, [&](OdDbDwgFiler* f) {
       f->wrInt32(107);
       writeGroups(f, 107, 5);
       f->wrString(OD_T("Half"));
       f->wrString(OD_T("sel"));
       f->wrInt32(kvnDbXBlock::kCAD3D);
       f->wrInt32(6);
     }},
  };
  for (const auto& c : refused)
  {
    SCOPED_TRACE(c.what);
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    plain->OdDbEntity::dwgOutFields(f);
    c.write(f);
    f->rewind();
    kvnDbXBlockPtr back = kvnDbXBlock::createObject();
    if (c.result == eOk)
      EXPECT_THROW(back->dwgInFields(f), OdError);
    else
      EXPECT_EQ(back->dwgInFields(f), c.result);
    EXPECT_TRUE(back->subObjectPath(kvnDbXBlock::kCAD2D).isEmpty());
    EXPECT_EQ(back->getUnitForRepr(kvnDbXBlock::kCAD2D), OdDb::kUnitsInches);
    EXPECT_EQ(back->getName(), OdString(OD_T("xBlock")));
  }
}

TEST_F(XBlockTest, UndoAndRedoOfASetterRestoreTheRecordAndTheDescriptor)
{
  kvnDbXBlockPtr created = kvnDbXBlock::createObject();
  created->setName(OD_T("Maple"));
  const OdDbObjectId id = addToModelSpace(created);
  created = nullptr;
  const QString path = infoFile(QStringLiteral("Maple"));

  m_pDb->startUndoRecord();
  {
    kvnDbXBlockPtr block = id.safeOpenObject(OdDb::kForWrite);
    block->setScaleForRepr(kvnDbXBlock::kCAD3D, 3.0);
  }
  EXPECT_DOUBLE_EQ(readInfo(path).scales[2], 3.0);
  m_pDb->undo();
  {
    kvnDbXBlockPtr block = id.safeOpenObject();
    EXPECT_DOUBLE_EQ(block->getScaleForRepr(kvnDbXBlock::kCAD3D, false), 1.0);
  }
  EXPECT_DOUBLE_EQ(readInfo(path).scales[2], 1.0);
  m_pDb->redo();
  {
    kvnDbXBlockPtr block = id.safeOpenObject();
    EXPECT_DOUBLE_EQ(block->getScaleForRepr(kvnDbXBlock::kCAD3D, false), 3.0);
  }
  EXPECT_DOUBLE_EQ(readInfo(path).scales[2], 3.0);
}

TEST_F(XBlockTest, TheClassIsRegisteredOnce)
{
  expectError([] { kvnDbXBlock::rxInit(); }, eExtendedError);
  kvnDbXBlock::rxUninit();
  expectError([] { kvnDbXBlock::rxUninit(); }, eNotInitializedYet);
  kvnDbXBlock::rxInit();
  EXPECT_EQ(kvnDbXBlock::desc()->name(), OdString(OD_T("kvnDbXBlock")));
  EXPECT_EQ(kvnDbXBlock::desc()->appName(), OdString(OD_T("kvnDbXBlock")));
}
