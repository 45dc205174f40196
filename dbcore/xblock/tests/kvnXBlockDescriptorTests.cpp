// The descriptor file: its byte layout against an independent QDataStream
// writer, every version the reader knows, the name rules and broken files.
#include "kvnXBlockTestFixture.h"

#include <QBuffer>
#include <QDataStream>

namespace {

// Fills every field with a value of its own, so that a field which is skipped, swapped or read at
// the wrong place shows up in a comparison.
kvnXBlockInfo sampleInfo()
{
  kvnXBlockInfo info;
  for (int i = 0; i < kvnDbXBlock::kRepresentations; ++i)
  {
    info.subObjectPaths.append(OdString::fromQString(QStringLiteral("/c/Tree%1.dwg").arg(i)));
    // The scales run 0.5, 1.0, 1.5, 2.0, 2.5, and the units below go 4, 5, 6, 4, 5, so
    // neighbouring records differ in both.
    info.scales.append(0.5 * (i + 1));
    info.subObjectAnimations.append(OdString::fromQString(QStringLiteral("anim%1").arg(i)));
    info.units.append(OdDb::UnitsValue(4 + (i % 3)));
  }
  info.name = OD_T("Tree");
  info.footprint = OdGeVector3d(1.5, 2.5, 3.5);
  info.creatorID = OdGUID::generate();
  info.collectionID = OdGUID::generate();
  info.animationAssetsSelection = OD_T("0:sway");
  return info;
}

// The values a read starts from. Scale 9, feet and the name Kept do not occur in the sample, which
// shows whether a read replaced a value, reset it or left it alone.
kvnXBlockInfo emptyInfo()
{
  kvnXBlockInfo info;
  info.subObjectPaths.resize(5);
  info.scales.resize(5, 9.0);
  info.subObjectAnimations.resize(5);
  info.units.resize(5, OdDb::kUnitsFeet);
  info.name = OD_T("Kept");
  return info;
}

// A descriptor of the version, written field by field as the layout gives it.
QByteArray independent(const QString& tag, int major, int minor, const kvnXBlockInfo& info, bool tail = true)
{
  QByteArray bytes;
  QDataStream s(&bytes, QIODevice::WriteOnly);
  // The stream version fixes how strings and numbers are encoded, so the bytes do not change with
  // the Qt in use.
  s.setVersion(QDataStream::Qt_5_12);
  s << tag;
  // Compares major first and then minor as whole numbers, so 1.10 counts as later than 1.5; read
  // as a decimal it would come before it.
  const auto atLeast = [&](int a, int b) { return std::make_pair(major, minor) >= std::make_pair(a, b); };
  for (int i = 0; i < 5; ++i)
  {
    // Path and scale are in each record of each version. The animation list follows from 1.2 on
    // and the unit from 1.5 on, so the length of a record depends on the version.
    s << info.subObjectPaths[i].toQString() << info.scales[i];
    if (atLeast(1, 2))
      s << info.subObjectAnimations[i].toQString();
    if (atLeast(1, 5))
      s << qint32(info.units[i]);
  }
  // Without the tail the bytes end right after the fifth record, which the reader must accept as a
  // complete file.
  if (!tail)
    return bytes;
  s << info.name.toQString() << info.footprint.x << info.footprint.y << info.footprint.z;
  if (atLeast(1, 3))
    s << info.creatorID.toString().toQString() << info.collectionID.toString().toQString();
  if (atLeast(1, 4))
    s << info.animationAssetsSelection.toQString();
  return bytes;
}

QByteArray fileBytes(const QString& path)
{
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

} // namespace

// Writer and reader could share a mistake and still agree with each other. Comparing the saved
// file with bytes built apart from the manager pins down the format itself.
TEST_F(XBlockTest, TheWrittenBytesFollowTheLayout)
{
  const kvnXBlockInfo info = sampleInfo();
  const QString path = m_dir.filePath(QStringLiteral("Tree/xBlockInfo.dat"));
  QDir().mkpath(QFileInfo(path).absolutePath());
  ASSERT_TRUE(kvnOdDbXBlocksManager::saveXBlockInfo(OdString::fromQString(path), info));
  EXPECT_EQ(fileBytes(path), independent(QStringLiteral("kvnObjV1.5"), 1, 5, info));
}

// The same sample is written once for each version. Fields the version has must come back, and
// those it lacks must end up at their defaults instead of keeping what the target held.
TEST_F(XBlockTest, EveryVersionReadsTheFieldsItHolds)
{
  const kvnXBlockInfo info = sampleInfo();
  const struct
  {
    const char* tag;
    int major, minor;
  } cases[] = {{"kvnObjV1.0", 1, 0}, {"kvnObjV1.1", 1, 1}, {"kvnObjV1.2", 1, 2}, {"kvnObjV1.3", 1, 3},
               {"kvnObjV1.4", 1, 4}, {"kvnObjV1.5", 1, 5}, {"kvnObjV1.10", 1, 10}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.tag);
    QByteArray bytes = independent(QString::fromLatin1(c.tag), c.major, c.minor, info);
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    // Starts with feet in each unit, so a version before 1.5 has to reset them to undefined;
    // leaving the target alone would fail the check.
    kvnXBlockInfo read = emptyInfo();
    ASSERT_TRUE(kvnOdDbXBlocksManager::loadXBlockInfo(stream, read));
    const auto atLeast = [&](int a, int b) { return std::make_pair(c.major, c.minor) >= std::make_pair(a, b); };
    EXPECT_EQ(read.subObjectPaths[4], info.subObjectPaths[4]);
    EXPECT_DOUBLE_EQ(read.scales[3], info.scales[3]);
    EXPECT_EQ(read.subObjectAnimations[1], atLeast(1, 2) ? info.subObjectAnimations[1] : OdString());
    EXPECT_EQ(read.units[2], atLeast(1, 5) ? info.units[2] : OdDb::kUnitsUndefined);
    EXPECT_EQ(read.name, OdString(OD_T("Tree")));
    EXPECT_EQ(read.footprint, info.footprint);
    EXPECT_EQ(read.creatorID, atLeast(1, 3) ? info.creatorID : OdGUID());
    EXPECT_EQ(read.animationAssetsSelection, atLeast(1, 4) ? info.animationAssetsSelection : OdString());
  }
  // How the version is taken from a tag: a missing minor number counts as 0, a tag without a
  // number gives 0.0, and a repeated prefix is passed over, so the doubled one still gives 1.3.
  const struct
  {
    const char* tag;
    std::pair<int, int> version;
  } tags[] = {{"kvnObjV1.5", {1, 5}}, {"kvnObjV1.10", {1, 10}}, {"kvnObjV2", {2, 0}}, {"kvnObjV", {0, 0}},
              {"junk", {0, 0}}, {"kvnObjVkvnObjV1.3", {1, 3}}};
  for (const auto& t : tags)
    EXPECT_EQ(kvnOdDbXBlocksManager::descriptorVersion(QString::fromLatin1(t.tag)), t.version) << t.tag;
}

// Each name is saved and loaded again. Characters not allowed in a symbol name come back as
// underscores, and the folder's name wins over the stored one unless the two differ just in letter
// case.
TEST_F(XBlockTest, TheNameIsSymbolSafeAndTheFolderNamesTheBlock)
{
  kvnXBlockInfo info = sampleInfo();
  // A:b in folder A_b comes back as A_b; tree in folder Tree keeps its own case; Tree in folder
  // Oak is read as Oak.
  const struct
  {
    const char* folder;
    const char* stored;
    const char* read;
  } cases[] = {{"A_b", "A:b", "A_b"}, {"Tree", "tree", "tree"}, {"Oak", "Tree", "Oak"}, {"x_y", "x*y", "x_y"}};
  for (const auto& c : cases)
  {
    info.name = OdString(c.stored);
    const QString path = m_dir.filePath(QString::fromLatin1(c.folder) + QStringLiteral("/xBlockInfo.dat"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(kvnOdDbXBlocksManager::saveXBlockInfo(OdString::fromQString(path), info));
    EXPECT_EQ(readInfo(path).name, OdString(c.read)) << c.stored;
  }
}

// A refused descriptor must leave the target as it was, even where its first records could be
// read. A file that ends after the records is accepted, and a missing one is told apart from a
// damaged one by the empty error text.
TEST_F(XBlockTest, BrokenDescriptorsAreRefusedAndKeepTheValues)
{
  const kvnXBlockInfo info = sampleInfo();
  const QByteArray whole = independent(QStringLiteral("kvnObjV1.5"), 1, 5, info);
  const QByteArray records = independent(QStringLiteral("kvnObjV1.5"), 1, 5, info, false);
  QByteArray badUnit = records;
  {
    // The last record's unit set to 99.
    badUnit.chop(4);
    // The unit is the last field of a record, so cutting four bytes and appending another qint32
    // changes the fifth record's unit and keeps the length.
    QDataStream s(&badUnit, QIODevice::Append);
    s << qint32(99);
  }
  QByteArray hugeText = independent(QStringLiteral("kvnObjV1.5"), 1, 5, info, false).left(40);
  hugeText.append("\x7f\xff\xff\xf0", 4);
  // The cut lengths follow from the layout. The tag takes 4 bytes of length and 10 characters of 2
  // bytes, 24 in all; with records of 54 bytes the records part is 294 long, so half of it, 147,
  // falls into the third record, which starts at 132.
  const struct
  {
    const char* name;
    QByteArray bytes;
  } broken[] = {{"empty", QByteArray()},
                {"tag only", whole.left(4 + 20)},
                {"inside the third record", records.left(records.size() / 2)},
                {"one byte short of the records", records.left(records.size() - 1)},
                {"a unit that is none", badUnit},
                {"a text longer than the file", hugeText}};
  for (const auto& c : broken)
  {
    const QString path = write(m_dir.filePath(QStringLiteral("Kept/xBlockInfo.dat")), c.bytes);
    kvnXBlockInfo read = emptyInfo();
    QString error;
    EXPECT_FALSE(kvnOdDbXBlocksManager::loadXBlockInfo(OdString::fromQString(path), read, &error)) << c.name;
    EXPECT_NE(error.indexOf(QLatin1String("damaged")), -1) << c.name;
    // In the cut and bad-unit cases the first record itself is sound, so these checks fail if
    // values are passed on before the whole file has been accepted.
    EXPECT_EQ(read.subObjectPaths[0], OdString()) << c.name;
    EXPECT_DOUBLE_EQ(read.scales[0], 9.0) << c.name;
    EXPECT_EQ(read.units[0], OdDb::kUnitsFeet) << c.name;
  }

  // Ending right after the records: read, the name kept, the footprint zero.
  const QString path = write(m_dir.filePath(QStringLiteral("Kept/xBlockInfo.dat")), records);
  kvnXBlockInfo read = emptyInfo();
  // Set to something other than zero, so that the zero checked below is the work of the read.
  read.footprint = OdGeVector3d(5, 5, 5);
  ASSERT_TRUE(kvnOdDbXBlocksManager::loadXBlockInfo(OdString::fromQString(path), read));
  EXPECT_EQ(read.name, OdString(OD_T("Kept")));
  EXPECT_EQ(read.footprint, OdGeVector3d());
  EXPECT_EQ(read.subObjectPaths[2], info.subObjectPaths[2]);

  // A missing file: nothing changes and nothing is said.
  kvnXBlockInfo untouched = emptyInfo();
  QString error;
  // False with an empty text means that there was no file. Callers can tell this from a damaged
  // descriptor, which fills the text.
  EXPECT_FALSE(kvnOdDbXBlocksManager::loadXBlockInfo(OdString::fromQString(m_dir.filePath(QStringLiteral("none/xBlockInfo.dat"))),
                                                     untouched, &error));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(untouched.name, OdString(OD_T("Kept")));
}

// The block's values come from two places: the drawing's own data and the descriptor beside it.
// When the descriptor cannot be read, those from the drawing have to stand.
TEST_F(XBlockTest, ADamagedDescriptorNeverWipesTheDrawingsValues)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  block->setName(OD_T("Pine"));
  block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OD_T("/x/Pine.dwg"), OdString());
  block->setScaleForRepr(kvnDbXBlock::kCAD2D, 2.0);
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kFileFiler);
  block->dwgOutFields(f);
  // The tag announces 20 bytes of text and 10 follow. The size of 14 is given because the leading
  // zero bytes would otherwise end the string at once.
  write(infoFile(QStringLiteral("Pine")), QByteArray("\x00\x00\x00\x14kvnObjV1.5", 14));
  // The descriptor is damaged after the block was filed and before it is read, so the new block
  // meets good filed data and a bad file.
  f->rewind();
  kvnDbXBlockPtr back = kvnDbXBlock::createObject();
  // The damaged descriptor must not make the reading of the drawing itself fail.
  ASSERT_EQ(back->dwgInFields(f), eOk);
  EXPECT_EQ(back->subObjectPath(kvnDbXBlock::kCAD2D), OdString(OD_T("/x/Pine.dwg")));
  EXPECT_DOUBLE_EQ(back->getScaleForRepr(kvnDbXBlock::kCAD2D, false), 2.0);
}

// A descriptor of a version before units gives every unit 0: a block in a
// drawing takes each from its representation drawing and writes the file
// back in the current version; a placed engine asset is in metres, a
// drawing that does not read gives none.
TEST_F(XBlockTest, UnitsTheDescriptorLeavesUndefinedComeFromTheRepresentationDrawings)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  // The block is put into a drawing first, since taking units from the representation drawings is
  // what a placed block does.
  addToModelSpace(block);
  block->setName(OD_T("Oak"));
  const QString folder = xBlocks() + QStringLiteral("/Oak");
  const struct
  {
    const char* file;
    OdDb::UnitsValue units;
  } drawings[] = {{"plan.dwg", OdDb::kUnitsMillimeters}, {"model.dwg", OdDb::kUnitsCentimeters}};
  for (const auto& d : drawings)
  {
    OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
    drawing->setINSUNITS(d.units);
    drawing->writeFile(OdString::fromQString(folder + QLatin1Char('/') + QLatin1String(d.file)));
  }
  write(folder + QStringLiteral("/broken.dwg"), "not a drawing");
  kvnXBlockInfo old = sampleInfo();
  old.name = OD_T("Oak");
  // One source of each kind: a drawing in millimetres, one that does not read, one in centimetres
  // used twice, and an engine asset. The order matches the expected units below.
  const char* const paths[] = {"plan.dwg", "broken.dwg", "model.dwg", "Pak:Trees/oak.pak:Oak", "model.dwg"};
  for (int i = 0; i < kvnDbXBlock::kRepresentations; ++i)
    old.subObjectPaths[i] = OdString(paths[i]);
  // Version 1.2 has scales and animation lists but no units, so the units in the sample are not
  // written.
  write(infoFile(QStringLiteral("Oak")), independent(QStringLiteral("kvnObjV1.2"), 1, 2, old));

  ASSERT_TRUE(block->loadInfoFile(OdString::fromQString(infoFile(QStringLiteral("Oak"))), OdString()));
  const OdDb::UnitsValue expected[] = {OdDb::kUnitsMillimeters, OdDb::kUnitsUndefined, OdDb::kUnitsCentimeters,
                                       OdDb::kUnitsMeters, OdDb::kUnitsCentimeters};
  // The descriptor is read again to show that the units found were also written back, the
  // undefined one of the broken drawing included.
  const kvnXBlockInfo written = readInfo(infoFile(QStringLiteral("Oak")));
  for (int i = 0; i < kvnDbXBlock::kRepresentations; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(block->getUnitForRepr(kvnDbXBlock::RepresentationType(i)), expected[i]);
    EXPECT_EQ(written.units[i], expected[i]);
  }
  // The tag is read straight from the file, because a descriptor loaded through the manager does
  // not show which version it was stored in.
  QDataStream stream(fileBytes(infoFile(QStringLiteral("Oak"))));
  stream.setVersion(QDataStream::Qt_5_12);
  QString tag;
  stream >> tag;
  EXPECT_EQ(tag.toStdString(), "kvnObjV1.5");
  // The stored scale is 0.5 and the drawing is in millimetres, 0.001 of a metre, so with units
  // taken into account the result is 0.0005.
  EXPECT_DOUBLE_EQ(block->getScaleForRepr(kvnDbXBlock::kCAD2D, true), 0.5 * 0.001);

  // A drawing read from its file while the descriptor is still the old one:
  // the block keeps the units the drawing filed.
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kFileFiler);
  block->dwgOutFields(f);
  // Loading has already brought the file up to 1.5, so the old bytes are put back; otherwise the
  // units could simply come from the descriptor.
  write(infoFile(QStringLiteral("Oak")), independent(QStringLiteral("kvnObjV1.2"), 1, 2, old));
  f->rewind();
  kvnDbXBlockPtr back = kvnDbXBlock::createObject();
  ASSERT_EQ(back->dwgInFields(f), eOk);
  for (int i = 0; i < kvnDbXBlock::kRepresentations; ++i)
    EXPECT_EQ(back->getUnitForRepr(kvnDbXBlock::RepresentationType(i)), expected[i]) << i;
}
