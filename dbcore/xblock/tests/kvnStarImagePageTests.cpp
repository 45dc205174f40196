// The star image polygon's page through the property services: its rows,
// the element categories, and the edits, picture choices refused included.
#include "kvnXBlockTestFixture.h"

#include "kvnClaimedPictures.h"
#include "kvnFakeConsole.h"

#include "OdDbXmlPropStarImagePolygonWrapper.h"
#include "kvnDbStarImagePolygon.h"

#include "OdAbstractViewPE.h"
#include "OdDbViewportTable.h"
#include "OdPropServicesImpl.h"

#include <QDomDocument>
#include <QImage>

namespace {

// Each test starts with one polygon in model space that has no elements, and edits it through the
// property services. The fixture keeps the entity's id rather than an open pointer, so every
// helper opens the entity anew and sees what the edit before it left behind.
class StarImagePageTest : public XBlockTest
{
protected:
  void SetUp() override
  {
    // The order matters. The base makes the drawing that the polygon is added to, the class has to
    // be registered before createObject can make one, and the services are there before the
    // polygon's provider joins them.
    XBlockTest::SetUp();
    kvnDbStarImagePolygon::rxInit();
    registerPropServices();
    kvnDbStarImagePolygon::registerPropertiesSourceProvider();
    kvnDbStarImagePolygonPtr polygon = kvnDbStarImagePolygon::createObject();
    polygon->setDatabaseDefaults(m_pDb);
    m_polygon = addToModelSpace(polygon);
    // The chooser is shared state reached by reference. It is kept here because tests put their
    // own lambda in its place.
    m_saved = OdDbXmlPropStarImagePolygonWrapper::imageChooser();
  }
  void TearDown() override
  {
    // The chooser goes back first, so that no lambda of this test answers in the next one. The
    // rest is undone in the reverse order of SetUp, with the drawing closed last.
    OdDbXmlPropStarImagePolygonWrapper::imageChooser() = m_saved;
    kvnDbStarImagePolygon::unregisterPropertiesSourceProvider();
    unregisterPropServices();
    kvnDbStarImagePolygon::rxUninit();
    XBlockTest::TearDown();
  }
  OdPropBasePtr source()
  {
    // One class name on one entity must give exactly one source. Sources are asked for on every
    // call, so none outlives the edit it was made for.
    std::vector<OdPropBasePtr> sources = propServices()->createSources(m_polygon, OD_T("kvnDbStarImagePolygon"));
    EXPECT_EQ(sources.size(), 1u);
    return sources.empty() ? OdPropBasePtr() : sources.front();
  }
  // Every row as "path|name|type|visible name|value".
  QStringList rows()
  {
    OdString xml;
    EXPECT_TRUE(source()->getPropertyValuesXml(xml));
    QDomDocument doc;
    // The services' text passes through wrapDescription before it is parsed. The search by tag
    // name then goes down through every depth, so a category and the rows inside it each count as
    // one entry.
    EXPECT_TRUE(doc.setContent(wrapDescription(xml).toQString()));
    QStringList found;
    const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
    {
      const QDomElement e = all.at(i).toElement();
      found << QStringList{e.attribute(QStringLiteral("Path")), e.attribute(QStringLiteral("Name")),
                           e.attribute(QStringLiteral("Type")), e.attribute(QStringLiteral("VisibleName")),
                           e.attribute(QStringLiteral("Value"))}
                 .join(QLatin1Char('|'));
    }
    return found;
  }
  // A button row is pressed by setting it, which is why the value may be left out. The result
  // tells whether the edit was accepted; the action the source reports is not looked at.
  bool set(const QString& path, const QString& value = QString())
  {
    OdPropSource::Action_t action = 0;
    return source()->setPropertyValue(OdString::fromQString(path), OdString::fromQString(value), action);
  }
  kvnDbStarImagePolygonPtr polygon() { return m_polygon.safeOpenObject(); }
  void withElements(const QVector<OdGeVector3d>& normals)
  {
    // All pictures are 4 by 2, since setAllImages refuses pictures whose ratios differ. Their red
    // grows by 10 for each element, so with three elements none comes near the full red that the
    // picture tests look for.
    QVector<QImage> images;
    for (int i = 0; i < normals.size(); ++i)
    {
      QImage image(4, 2, QImage::Format_ARGB32);
      image.fill(qRgb(10 * i, 0, 0));
      images << image;
    }
    kvnDbStarImagePolygonPtr p = m_polygon.safeOpenObject(OdDb::kForWrite);
    p->setAllImages(normals, images, QVector<bool>(normals.size(), false));
  }
  // A picture file the chooser answers.
  QString pictureFile(QRgb colour)
  {
    // The name is fixed, so a second call in one test overwrites the first picture.
    const QString path = m_dir.filePath(QStringLiteral("picture.png"));
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path));
    return path;
  }
  QRgb atlasPixelOfElement(int i)
  {
    kvnDbStarImagePolygonPtr p = polygon();
    // The atlas is read from disk, so this checks what was saved. Cells are stacked downwards with
    // equal heights: three 4 by 2 pictures make it 6 high, a cell is 2, and element 2 starts at
    // row 4.
    const QImage atlas(p->atlasPath());
    const int cell = atlas.height() / p->numElements();
    return atlas.pixel(0, i * cell);
  }

  OdDbObjectId m_polygon;
  std::function<QString()> m_saved;
};

} // namespace

TEST_F(StarImagePageTest, TheRowsShowTheAnchorTheSizeAndEachElement)
{
  QStringList empty = rows();
  // The category and its six rows.
  EXPECT_EQ(empty.size(), 7) << empty.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(empty.filter(QStringLiteral("|AddImage|button|Add Image|")).size() == 1);
  EXPECT_TRUE(empty.filter(QStringLiteral("|PositionX|double|Position X|")).size() == 1);

  withElements({OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 1)});
  const QStringList all = rows();
  // An element adds its category and five rows, so three elements bring the 7 rows to 25.
  EXPECT_EQ(all.size(), 7 + 3 * 6);
  for (int i = 0; i < 3; ++i)
  {
    const QStringList element = all.filter(QStringLiteral("Image_%1").arg(i));
    EXPECT_EQ(element.size(), 6) << i;
    // Paths count elements from 0 and visible names from 1: Image_2 is shown as "Image 3".
    EXPECT_EQ(element.filter(QStringLiteral("|category|Image %1|").arg(i + 1)).size(), 1);
    EXPECT_EQ(element.filter(QStringLiteral("|DoubleFace|bool|Double Face|false")).size(), 1);
  }
  EXPECT_TRUE(all.filter(QStringLiteral("|NormalZ|double|Normal Z|")).size() == 3);
  // A known row name under another category is refused, so the whole path counts and not just its
  // end.
  EXPECT_FALSE(set(QStringLiteral("Other/PositionX"), QStringLiteral("1")));
}

TEST_F(StarImagePageTest, EditsChangeTheAnchorTheSizeAndTheElements)
{
  withElements({OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0)});
  EXPECT_TRUE(set(QStringLiteral("StarImage/PositionY"), QStringLiteral("2.5")));
  EXPECT_TRUE(set(QStringLiteral("StarImage/Width"), QStringLiteral("3")));
  EXPECT_EQ(polygon()->position(), OdGePoint3d(0, 2.5, 0));
  EXPECT_EQ(polygon()->viewSize().x, 3);
  EXPECT_TRUE(set(QStringLiteral("StarImage/Image_0/NormalZ"), QStringLiteral("1")));
  // Setting Z on (1, 0, 0) gives (1, 0, 1), which is then normalised. Editing one component
  // therefore changes the others too: X drops from 1 to about 0.707.
  EXPECT_TRUE(polygon()->elementAtIndex(0)->normal.isEqualTo(OdGeVector3d(std::sqrt(0.5), 0, std::sqrt(0.5))));
  EXPECT_TRUE(set(QStringLiteral("StarImage/Image_1/DoubleFace"), QStringLiteral("true")));
  EXPECT_TRUE(polygon()->elementAtIndex(1)->doubleFace);
  EXPECT_TRUE(set(QStringLiteral("StarImage/Image_1/DoubleFace"), QStringLiteral("True")));
  EXPECT_FALSE(polygon()->elementAtIndex(1)->doubleFace) << "only \"true\" sets it";
  EXPECT_TRUE(set(QStringLiteral("StarImage/Image_7/DoubleFace"), QStringLiteral("true"))) << "an index past the elements is ignored";
}

TEST_F(StarImagePageTest, PicturesReplaceTheLastElementOfTheirNormalAndRefusedChoicesChangeNothing)
{
  withElements({OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(1, 0, 0)});
  const QString red = pictureFile(qRgb(255, 0, 0));
  OdDbXmlPropStarImagePolygonWrapper::imageChooser() = [red] { return red; };
  // The first element's normal is also the third's: the search from the end replaces the third.
  EXPECT_TRUE(set(QStringLiteral("StarImage/Image_0/Image")));
  EXPECT_EQ(polygon()->numElements(), 3);
  EXPECT_EQ(atlasPixelOfElement(2), qRgb(255, 0, 0));
  EXPECT_NE(atlasPixelOfElement(0), qRgb(255, 0, 0));

  // "AddImage" looks along the active viewport: a direction of an element replaces its picture.
  {
    // The direction set here is (0, 1, 0), the normal of element 1, so that cell turns red and the
    // count stays 3. The scope closes the viewport before the edit reads it.
    OdDbObjectPtr vp = m_pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
    OdAbstractViewPE::cast(vp)->setView(vp, OdGePoint3d::kOrigin, OdGeVector3d(0, 1, 0), OdGeVector3d::kZAxis, 10,
                                        10, false);
  }
  EXPECT_TRUE(set(QStringLiteral("StarImage/AddImage")));
  EXPECT_EQ(polygon()->numElements(), 3);
  EXPECT_EQ(atlasPixelOfElement(1), qRgb(255, 0, 0));

  // A cancelled choice, a missing file, a file that is no picture and one
  // whose header claims 100000 x 100000 pixels (refused before a decode):
  // refused, nothing changed, the reason said on the console.
  const QString notAPicture = write(m_dir.filePath(QStringLiteral("notes.png")), "no picture");
  const QString huge = write(m_dir.filePath(QStringLiteral("huge.png")), kvnPngClaiming(100000, 100000));
  kvnFakeConsole console;
  // The service list is given the address of a local object, so it has to be taken out again
  // before the test returns. The loop below uses no check that leaves the function early.
  IkvnServices::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  // A cancelled choice and a missing file are refused in silence; only a file that exists but
  // cannot be used gets a message.
  const struct
  {
    QString answer;
    QString said;
  } choices[] = {
    {QString(), QString()},
    {m_dir.filePath(QStringLiteral("missing.png")), QString()},
    {notAPicture, QStringLiteral("The picture %1 cannot be used: Unsupported image format.").arg(notAPicture)},
    {huge, QStringLiteral("The picture %1 cannot be used: the picture of 100000 x 100000 pixels is larger than 65535 "
                          "pixels on a side.")
             .arg(huge)},
  };
  for (const auto& choice : choices)
  {
    SCOPED_TRACE(choice.answer.toStdString());
    const QString answer = choice.answer;
    OdDbXmlPropStarImagePolygonWrapper::imageChooser() = [answer] { return answer; };
    for (const char* row : {"StarImage/AddImage", "StarImage/Image_0/Image"})
    {
      // Clearing before each press means the text must be printed once by that very press, for
      // both kinds of button.
      console.printed.clear();
      EXPECT_FALSE(set(QLatin1String(row)));
      EXPECT_EQ(console.printed, choice.said);
    }
    EXPECT_EQ(polygon()->numElements(), 3);
    EXPECT_NE(atlasPixelOfElement(0), qRgb(255, 0, 0));
  }
  IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
}
