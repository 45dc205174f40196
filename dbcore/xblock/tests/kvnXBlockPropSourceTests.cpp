// The block's property source through the property services: what it
// describes, its value lists and the edits it applies.
#include "kvnXBlockTestFixture.h"

#include "OdDbXmlPropMultiblocks.h"
#include "kvnProxyModelClasses.h"
#include "xBlockDefFilterProxyModel.h"

#include "kvnCommandHelpers.h"

#include "IkvnEngineRender.h"
#include "kvnFakeEngineRender.h"
#include "kvnClaimedPictures.h"
#include "kvnFakeConsole.h"
#include "OdPropServicesImpl.h"
#include "OdError.h"

#include <QDomDocument>
#include <QImage>

namespace {


// Works through the property services as a property panel would: ask for a source for the block,
// read its description or value list, or hand it an edit. Only the block's id is kept between
// steps, so each look at the block sees what the last edit left in the drawing.
class PropSourceTest : public XBlockTest
{
protected:
  void SetUp() override
  {
    // The base comes first because it supplies the drawing, then the services, and then the
    // provider that registers with them. TearDown goes through the same steps backwards.
    XBlockTest::SetUp();
    registerPropServices();
    kvnOdDbXBlocksManager::registerPropertiesSourceProvider();
    kvnDbXBlockPtr block = kvnDbXBlock::createObject();
    m_block = addToModelSpace(block);
    block->setName(OD_T("Oak"));
    block->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OD_T("Oak.dwg"), OdString());
    block->setUnitForRepr(kvnDbXBlock::kCAD3D, OdDb::kUnitsDecimeters);
    block->setScaleForRepr(kvnDbXBlock::kRender3D, 2.5);
    block->setFootPrint(OdGeVector3d(1, 2, 3));
    // Four entries, of which one is well formed: "deer" with the animations Walk and Run. "broken"
    // has no colon, "a:b:c" has one part too many, and "oak::Sway" has an empty part in the
    // middle.
    block->setSubObjectAnimations(kvnDbXBlock::kArtistic2D, OD_T("deer:Walk,Run;broken;a:b:c;oak::Sway;"));
    // Its one entry is malformed, so representation 3 gets a category but no animation rows.
    block->setSubObjectAnimations(kvnDbXBlock::kRender3D, OD_T("only:bad:parts"));
    // Reads as representation, asset, animation: for representation 1, kArtistic2D, the asset
    // "deer" plays Run.
    block->setAnimationAssetsSelection(OD_T("1:deer:Run"));
  }
  void TearDown() override
  {
    kvnOdDbXBlocksManager::unregisterPropertiesSourceProvider();
    unregisterPropServices();
    XBlockTest::TearDown();
  }

  // Asks for a new source at each call, so nothing a source may remember passes from one step to
  // the next. The expectation does not stop the test, hence the null pointer when there is no
  // source.
  OdPropBasePtr source()
  {
    std::vector<OdPropBasePtr> sources = propServices()->createSources(m_block, OD_T("kvnDbXBlock"));
    EXPECT_EQ(sources.size(), 1u);
    return sources.empty() ? OdPropBasePtr() : sources.front();
  }
  QDomDocument describe()
  {
    OdString xml;
    EXPECT_TRUE(source()->getPropertyValuesXml(xml));
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(wrapDescription(xml).toQString())) << xml.toQString().toStdString();
    return doc;
  }
  // Path is the parent's path, so the Y of the footprint is found as "Entity/Footprint" with the
  // name "Y". Both must match. A missing row gives a null element, which is how the tests check
  // that something is not shown.
  static QDomElement row(const QDomDocument& doc, const QString& path, const QString& name)
  {
    const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
    {
      const QDomElement e = all.at(i).toElement();
      if (e.attribute(QStringLiteral("Path")) == path && e.attribute(QStringLiteral("Name")) == name)
        return e;
    }
    return QDomElement();
  }
  // Paths given here start below "Entity": the row "Entity/Footprint" with "Z" is edited as
  // "Footprint/Z". The result says whether the source took the edit, and the action it reports is
  // not used.
  bool set(const QString& path, const QString& value)
  {
    OdPropSource::Action_t action = 0;
    return source()->setPropertyValue(OdString::fromQString(path), OdString::fromQString(value), action);
  }
  kvnDbXBlockPtr block() { return m_block.safeOpenObject(); }

  OdDbObjectId m_block;
};

} // namespace

TEST_F(PropSourceTest, TheDescriptionShowsTheBlockAllDisabledButThePicture)
{
  // The module registers the chooser's filter while it is loaded.
  kvnProxyModelClasses::registerClass(&xBlockDefFilterProxyModel::staticMetaObject);
  QDomDocument doc = describe();
  kvnProxyModelClasses::unregisterClass(&xBlockDefFilterProxyModel::staticMetaObject);
  const QString e = QStringLiteral("Entity");
  EXPECT_EQ(row(doc, e, QStringLiteral("Name")).attribute(QStringLiteral("Value")), QStringLiteral("Oak"));
  // There is no thumbnail.jpg in the content folder yet, so the picture's row is left out while
  // the button to set one is shown.
  EXPECT_TRUE(row(doc, e + QStringLiteral("/Thumbnail"), QStringLiteral("Thumbnail")).isNull());
  EXPECT_EQ(row(doc, e + QStringLiteral("/Thumbnail"), QStringLiteral("SetThumbnail")).attribute(QStringLiteral("Type")),
            QStringLiteral("button"));

  const QString files = e + QStringLiteral("/xBlock Representations");
  const QDomElement cad = row(doc, files, QStringLiteral("2D CAD"));
  EXPECT_EQ(cad.attribute(QStringLiteral("Value")), QStringLiteral("Oak.dwg"));
  // Just the end is compared, which leaves the wording in front of the file patterns free.
  EXPECT_TRUE(cad.attribute(QStringLiteral("filters")).endsWith(QStringLiteral(" (*.dwg *.dxf) ")));
  EXPECT_TRUE(row(doc, files, QStringLiteral("Navigation")).attribute(QStringLiteral("filters")).endsWith(QStringLiteral(" (*.dwg *.dxf *.jpg) ")));
  EXPECT_TRUE(cad.attribute(QStringLiteral("specificfolders")).endsWith(xBlocks() + QStringLiteral("/Oak")));
  // The filter is named by its class, which the file control looks up; never by an address.
  EXPECT_EQ(cad.attribute(QStringLiteral("proxymodel")), QStringLiteral("proxyclass:xBlockDefFilterProxyModel"));

  const QString scale = e + QStringLiteral("/xBlock Scale");
  // Units appear by name and not by number. Decimeters was set on kCAD3D alone.
  EXPECT_EQ(row(doc, scale, QStringLiteral("3D CAD Unit")).attribute(QStringLiteral("Value")),
            unitsValueName(OdDb::kUnitsDecimeters));
  EXPECT_EQ(row(doc, scale, QStringLiteral("3D Render Scale")).attribute(QStringLiteral("Value")), QStringLiteral("2.5"));
  EXPECT_EQ(row(doc, e + QStringLiteral("/Footprint"), QStringLiteral("Y")).attribute(QStringLiteral("Value")), QStringLiteral("2"));

  // Animation categories for representations 1 and 3 only; only well-formed entries give rows.
  const QDomElement one = row(doc, e, QStringLiteral("1 Animations"));
  EXPECT_TRUE(one.attribute(QStringLiteral("VisibleName")).startsWith(QStringLiteral("Artistic2D")));
  EXPECT_TRUE(row(doc, e, QStringLiteral("3 Animations")).attribute(QStringLiteral("VisibleName")).startsWith(QStringLiteral("Render3D")));
  EXPECT_TRUE(row(doc, e, QStringLiteral("0 Animations")).isNull());
  // The value is the selected animation, not the first of the list, which would be Walk. The
  // "deerSpeed" row belongs to the same asset.
  EXPECT_EQ(row(doc, e + QStringLiteral("/1 Animations"), QStringLiteral("deer")).attribute(QStringLiteral("Value")), QStringLiteral("Run"));
  EXPECT_FALSE(row(doc, e + QStringLiteral("/1 Animations"), QStringLiteral("deerSpeed")).isNull());
  EXPECT_TRUE(row(doc, e + QStringLiteral("/1 Animations"), QStringLiteral("broken")).isNull());
  EXPECT_TRUE(row(doc, e + QStringLiteral("/1 Animations"), QStringLiteral("a")).isNull());
  EXPECT_TRUE(row(doc, e + QStringLiteral("/1 Animations"), QStringLiteral("oak")).isNull()) << "two \":\", one empty";

  const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
  // Categories just group rows and are passed over. The picture has no row at this point, so the
  // remaining rows, the button included, must all be disabled.
  for (int i = 0; i < all.size(); ++i)
  {
    const QDomElement p = all.at(i).toElement();
    if (p.attribute(QStringLiteral("Type")) != QLatin1String("category"))
    {
      EXPECT_EQ(p.attribute(QStringLiteral("Enabled")), QStringLiteral("false")) << p.attribute(QStringLiteral("Name")).toStdString();
    }
  }

  // The thumbnail, and one folder per engine pack for the navigation file only.
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(Qt::green);
  picture.save(xBlocks() + QStringLiteral("/Oak/thumbnail.jpg"));
  kvnFakeEngineRender engine;
  engine.library = m_dir.filePath(QStringLiteral("Viewer Assets"));
  // A folder counts as a pack through its Resources/PakInfo.json. "NotAPack" has none, so it must
  // not be offered.
  write(engine.library + QStringLiteral("/Trees/Resources/PakInfo.json"), "[]");
  QDir().mkpath(engine.library + QStringLiteral("/NotAPack"));
  // The engine is a local object, so it is unregistered as soon as the description is made. The
  // checks that follow read only the finished document.
  IkvnServices::instance()->registerService(QString::fromLatin1(IkvnEngineRender::serviceId()), &engine);
  doc = describe();
  IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnEngineRender::serviceId()), &engine);
  const QDomElement image = row(doc, e + QStringLiteral("/Thumbnail"), QStringLiteral("Thumbnail"));
  EXPECT_EQ(image.attribute(QStringLiteral("Type")), QStringLiteral("image"));
  EXPECT_FALSE(image.hasAttribute(QStringLiteral("Enabled")));
  // The pack's folder comes after the block's own, divided by "|". The 3D render row still ends
  // with the block's folder, so it gained no pack.
  EXPECT_TRUE(row(doc, files, QStringLiteral("Navigation")).attribute(QStringLiteral("specificfolders")).endsWith(QStringLiteral("|") + engine.library + QStringLiteral("/Trees")));
  EXPECT_TRUE(row(doc, files, QStringLiteral("3D Render")).attribute(QStringLiteral("specificfolders")).endsWith(xBlocks() + QStringLiteral("/Oak")));
}

TEST_F(PropSourceTest, ValueListsOfUnitsAndAnimations)
{
  OdStringArray values, icons;
  ASSERT_TRUE(source()->getPropertyPossibleValues(OD_T("xBlock Scale/3D CAD Unit"), values, icons));
  QStringList names;
  for (const OdString& v : values)
    names.append(v.toQString());
  // The order counts as well as the names. Decimeters, the block's present 3D CAD unit, is not
  // among the eight, so the list does not grow by the current value.
  QStringList expected;
  for (OdDb::UnitsValue u : {OdDb::kUnitsMillimeters, OdDb::kUnitsCentimeters, OdDb::kUnitsMeters, OdDb::kUnitsKilometers,
                             OdDb::kUnitsInches, OdDb::kUnitsFeet, OdDb::kUnitsYards, OdDb::kUnitsMiles})
    expected.append(unitsValueName(u));
  EXPECT_EQ(names, expected);

  // Emptied before each call, so that the count of the next list does not depend on the one
  // before.
  values.clear();
  ASSERT_TRUE(source()->getPropertyPossibleValues(OD_T("1 Animations/deer"), values, icons));
  // "None" comes first, followed by the two animations of "deer", which makes three.
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], OdString(OD_T("None")));
  EXPECT_EQ(values[2], OdString(OD_T("Run")));
  values.clear();
  // Speeds and scales are free numbers without a list, and the source says so by returning false.
  EXPECT_FALSE(source()->getPropertyPossibleValues(OD_T("1 Animations/deerSpeed"), values, icons));
  EXPECT_FALSE(source()->getPropertyPossibleValues(OD_T("xBlock Scale/3D CAD Scale"), values, icons));
}

TEST_F(PropSourceTest, EditsRewriteTheBlockAndItsDescriptor)
{
  // Each check opens the block again after the edit. An unknown unit name is accepted and becomes
  // meters. An edit of "Footprint/Z" turns (1, 2, 3) into (1, 2, 7) and leaves the other two
  // alone. For the name, whatever follows "Name/" has no effect. It is edited last because the
  // descriptor is then looked up under the new name.
  const struct
  {
    const char* path;
    const char* value;
    std::function<bool(const kvnDbXBlock*)> check;
  } cases[] = {
    {"xBlock Scale/3D CAD Scale", "4", [](const kvnDbXBlock* b) { return b->getScaleForRepr(kvnDbXBlock::kCAD3D, false) == 4.0; }},
    {"xBlock Scale/Navigation 3D", "0.5", [](const kvnDbXBlock* b) { return b->getScaleForRepr(kvnDbXBlock::kNavigation3D, false) == 0.5; }},
    {"xBlock Scale/2D CAD Unit", "no unit", [](const kvnDbXBlock* b) { return b->getUnitForRepr(kvnDbXBlock::kCAD2D) == OdDb::kUnitsMeters; }},
    {"Footprint/Z", "7", [](const kvnDbXBlock* b) { return b->footPrint() == OdGeVector3d(1, 2, 7); }},
    {"Name/anything", "Red oak", [](const kvnDbXBlock* b) { return b->getName() == OD_T("Red oak"); }},
  };
  for (const auto& c : cases)
  {
    EXPECT_TRUE(set(QString::fromLatin1(c.path), QString::fromLatin1(c.value))) << c.path;
    EXPECT_TRUE(c.check(block())) << c.path;
  }
  // The scale was edited while the block was still called "Oak", so finding 4 under "Red oak"
  // shows that the rename carried the descriptor's values along.
  EXPECT_DOUBLE_EQ(readInfo(infoFile(QStringLiteral("Red oak"))).scales[2], 4.0);

  // A number that does not parse: the parser's error, the block unchanged.
  EXPECT_THROW(set(QStringLiteral("xBlock Scale/3D CAD Scale"), QStringLiteral("four")), OdError);
  EXPECT_DOUBLE_EQ(block()->getScaleForRepr(kvnDbXBlock::kCAD3D, false), 4.0);
  // An unknown category is declined with false, whereas a number that cannot be read throws.
  EXPECT_FALSE(set(QStringLiteral("Elsewhere/X"), QStringLiteral("1")));
  // The selected animation's hint; without a representation drawing no scene takes it.
  EXPECT_TRUE(set(QStringLiteral("1 Animations/deerSpeed"), QStringLiteral("2")));
  EXPECT_THROW(set(QStringLiteral("1 Animations/deerSpeed"), QStringLiteral("fast")), OdError);
  // SetUp selected an animation for "deer" and none for "elk", so there is no entry for this speed
  // to go to.
  EXPECT_THROW(set(QStringLiteral("1 Animations/elkSpeed"), QStringLiteral("2")), OdError) << "nothing selected";
  // An unknown component of a known category is taken without complaint and changes nothing, as
  // the unchanged footprint shows.
  EXPECT_TRUE(set(QStringLiteral("Footprint/W"), QStringLiteral("1")));
  EXPECT_EQ(block()->footPrint(), OdGeVector3d(1, 2, 7));
}

TEST_F(PropSourceTest, AnAnimationChoiceMovesToTheFrontAndNoneRemovesIt)
{
  {
    kvnDbXBlockPtr b = m_block.safeOpenObject(OdDb::kForWrite);
    b->setAnimationAssetsSelection(OD_T("0:A:X;1:B:Y"));
  }
  // The entry for this representation and asset is replaced, not doubled: "0:A:X" becomes "0:A:G"
  // and the other entry stays.
  EXPECT_TRUE(set(QStringLiteral("0 Animations/A"), QStringLiteral("G")));
  EXPECT_EQ(block()->getAnimationAssetsSelection(), OdString(OD_T("0:A:G;1:B:Y")));
  // "None" is not stored as a choice. It takes the entry out, together with its separator.
  EXPECT_TRUE(set(QStringLiteral("0 Animations/A"), QStringLiteral("None")));
  EXPECT_EQ(block()->getAnimationAssetsSelection(), OdString(OD_T("1:B:Y")));
  // The edit has to reach the descriptor on disk as well as the block in the drawing.
  EXPECT_EQ(readInfo(infoFile(QStringLiteral("Oak"))).animationAssetsSelection, OdString(OD_T("1:B:Y")));
}

TEST_F(PropSourceTest, TheThumbnailIsTakenOnlyFromAnImage)
{
  const QString thumbnail = xBlocks() + QStringLiteral("/Oak/thumbnail.jpg");
  QString answer;
  // The chooser is shared by the whole process, so a copy is kept here and put back at the end.
  // Otherwise later tests would call a function that refers to this test's local variable.
  const std::function<QString()> saved = OdDbXmlPropMultiblocks::thumbnailChooser();
  // The answer is captured by reference, so the loop changes what the chooser returns just by
  // assigning it.
  OdDbXmlPropMultiblocks::thumbnailChooser() = [&answer] { return answer; };
  const QString notImage = write(m_dir.filePath(QStringLiteral("notes.png")), "not an image");
  // A header claiming 100000 x 100000 pixels: refused before a decode, the reason on the console.
  const QString huge = write(m_dir.filePath(QStringLiteral("huge.png")), kvnPngClaiming(100000, 100000));
  kvnFakeConsole console;
  IkvnServices::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  // In turn: nothing chosen, a file that is not an image, a file that does not exist, and an image
  // too large to use. The edit still counts as handled each time, but no thumbnail may appear.
  for (const QString& chosen : {QString(), notImage, m_dir.filePath(QStringLiteral("missing.png")), huge})
  {
    answer = chosen;
    EXPECT_TRUE(set(QStringLiteral("Thumbnail/SetThumbnail"), QString()));
    EXPECT_FALSE(QFileInfo::exists(thumbnail)) << chosen.toStdString();
  }
  IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  // Comparing the whole printed text also shows that the other three choices print nothing.
  EXPECT_EQ(console.printed, QStringLiteral("The picture %1 cannot be used: the picture of 100000 x 100000 pixels is "
                                            "larger than 65535 pixels on a side.")
                               .arg(huge));
  // Unequal sides make a swapped, cropped or squared size show up in the check below.
  QImage image(32, 16, QImage::Format_RGB32);
  image.fill(Qt::red);
  answer = m_dir.filePath(QStringLiteral("leaf.png"));
  image.save(answer);
  EXPECT_TRUE(set(QStringLiteral("Thumbnail/SetThumbnail"), QString()));
  EXPECT_EQ(QImage(thumbnail).size(), QSize(32, 16));
  OdDbXmlPropMultiblocks::thumbnailChooser() = saved;
}

TEST_F(PropSourceTest, TheSourceIsRegisteredUnderTheClassName)
{
  EXPECT_EQ(propServices()->createSources(m_block, OD_T("kvnDbXBlock")).size(), 1u);
  kvnOdDbXBlocksManager::unregisterPropertiesSourceProvider();
  EXPECT_TRUE(propServices()->createSources(m_block, OD_T("kvnDbXBlock")).empty());
  // TearDown unregisters the provider once more, so it is registered again to leave the state
  // SetUp made.
  kvnOdDbXBlocksManager::registerPropertiesSourceProvider();
}

