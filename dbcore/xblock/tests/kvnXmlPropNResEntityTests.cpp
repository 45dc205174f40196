/*
 * Tests the wrapper that shows one entity's properties below a path prefix of the caller's choice.
 * A small property page for lines is registered with the property services, so the values, edits
 * and choices the wrapper passes on come from known code. The tests read the wrapper's XML back
 * into "Path|Name=Value" rows, edit through it and check what it does with errors and with no
 * entity. The page is registered in SetUp and must be unregistered before the services end.
 */
#include "kvnXmlPropNResEntity.h"

#include "OdPropBase.h"
#include "OdPropServicesImpl.h"
#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace {

// A page for lines: the length, the end point's x (editable), a layer list,
// and one row outside "Entity".
class LinePage : public OdPropBase
{
public:
  bool getPropertyValues(OdPropContext& root) const override
  {
    // The page gets its object anew on each call; an object that is not a line gives a null
    // pointer and the page declines.
    OdDbLinePtr line = OdDbLine::cast(openObject());
    if (line.isNull())
      return false;
    OdPropContext geometry = root.addCategory(OD_T("Geometry"));
    geometry.addProperty(OD_T("EndX"), OdPropContext::valueToString(this, OdVariant(line->endPoint().x), OD_T("double")),
                         OD_T("double"));
    geometry.addProperty(OD_T("Layer"), line->layer(), OD_T("combo"));
    // This row is written with a path of its own outside "Entity", to show that the wrapper moves
    // only the entity's paths and not every path it meets.
    root.appendXml(OD_T("<Property Path=\"Other\" Name=\"Note\" Value=\"\" Type=\"string\" />\r\n"));
    return true;
  }

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override
  {
    if (path == OD_T("Geometry/Fails"))
    {
      // The action is set before the throw, so a test can see whether it survives the exception on
      // its way through the services and the wrapper.
      action = kUpdateFlag;
      throw OdError(eInvalidInput);
    }
    // An unknown path is declined before the line is opened for write, with the action left as the
    // caller set it.
    if (path != OD_T("Geometry/EndX"))
      return false;
    OdDbLinePtr line = OdDbLine::cast(openObject(OdDb::kForWrite));
    OdGePoint3d end = line->endPoint();
    end.x = value.toQString().toDouble();
    line->setEndPoint(end);
    // Both flags are set so that the test can compare the whole combination, not just one bit.
    action = kRefreshSource | kUpdateFlag;
    return true;
  }

  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override
  {
    if (path != OD_T("Geometry/Layer"))
      return false;
    // Two values but one icon: the different counts show that the two lists are passed on
    // separately.
    values.append(OD_T("0"));
    values.append(OD_T("Hedges"));
    icons.append(OD_T("layer.png"));
    return true;
  }

  static OdPropBasePtr create() { return OdRxObjectImpl<LinePage>::createObject(); }
};

class NResEntityTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    registerPropServices();
    // The page is tied to the class name of OdDbLine. TearDown has to name the same class and the
    // same function to remove it.
    propServices()->registerSourceFactory(OdDbLine::desc()->name(), &LinePage::create, -1);
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
  }
  void TearDown() override
  {
    // The database is let go while the services and the run time still stand; m_runtime is a
    // member and ends only after TearDown.
    m_pDb = nullptr;
    propServices()->unregisterSourceFactory(OdDbLine::desc()->name(), &LinePage::create);
    unregisterPropServices();
  }

  // The line belongs to no database yet; a test either appends it to model space or leaves that to
  // the wrapper.
  static OdDbLinePtr newLine(double endX)
  {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(0, 0, 0));
    line->setEndPoint(OdGePoint3d(endX, 0, 0));
    return line;
  }

  // Runs the wrapper and gives one string per property, such as
  // "Entity/Lights/Pages/Line/Geometry|EndX=7.5". The raw XML goes to text when the caller asks
  // for it, for checks the rows can't express.
  static QStringList paths(const kvnXmlPropNResEntity& wrapper, QString* text = nullptr)
  {
    OdPropContext::Buffer buffer(new OdString());
    bool written = false;
    {
      // The inner block ends the context before the buffer is read, so the text parsed below is
      // the finished one.
      OdPropContext root(buffer, nullptr, OD_T("Entity"), OdString(), 0, OD_T("Property"));
      written = wrapper.getPropertyValues(root);
    }
    EXPECT_TRUE(written);
    QDomDocument doc;
    // The buffer holds a fragment, while setContent needs a document with a single root element;
    // wrapDescription supplies the frame.
    EXPECT_TRUE(doc.setContent(wrapDescription(*buffer).toQString())) << buffer->toQString().toStdString();
    if (text)
      *text = buffer->toQString();
    QStringList result;
    // The search covers all depths, so properties are found inside nested categories too.
    const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
    {
      const QDomElement e = all.at(i).toElement();
      result.append(e.attribute(QStringLiteral("Path")) + QLatin1Char('|') + e.attribute(QStringLiteral("Name")) +
                    QLatin1Char('=') + e.attribute(QStringLiteral("Value")));
    }
    return result;
  }

  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
};

} // namespace

TEST_F(NResEntityTest, MovesTheEntityPathsBelowThePrefixAndLeavesOtherPaths)
{
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbLinePtr line = newLine(7.5);
  space->appendOdDbEntity(line);
  // Model space is closed before the wrappers start to work on the drawing.
  space = nullptr;

  kvnXmlPropNResEntity plain(m_pDb, OD_T("Entity/Lights"), line);
  kvnXmlPropNResEntity slash(m_pDb, OD_T("Entity/Lights/"), line);
  EXPECT_EQ(plain.objectId(), line->objectId());
  // The trailing slash is dropped from the prefix; otherwise joined paths would hold
  // "Lights//Pages".
  EXPECT_EQ(slash.prefix(), OdString(OD_T("Entity/Lights")));

  QString text;
  const QStringList rows = paths(plain, &text);
  EXPECT_EQ(rows, paths(slash));
  EXPECT_TRUE(rows.contains(QStringLiteral("Entity/Lights/Pages/Line/Geometry|EndX=7.5"))) << rows.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(rows.contains(QStringLiteral("Other|Note=")));
  for (const QString& row : rows)
    EXPECT_TRUE(row.startsWith(QLatin1String("Entity/Lights")) || row.startsWith(QLatin1String("Other|"))) << row.toStdString();
  // The rows alone could miss a path on an element that is not a Property, so the raw text is
  // searched for the unmoved form as well.
  EXPECT_FALSE(text.contains(QLatin1String("Path=\"Entity/Pages")));
}

TEST_F(NResEntityTest, AnEntityOutsideEveryDrawingIsAddedWithoutOwnerAndCanBeEdited)
{
  OdDbLinePtr line = newLine(2.0);
  // A precondition of the test: had the line a database already, the wrapper would have nothing to
  // add.
  ASSERT_EQ(line->database(), nullptr);
  kvnXmlPropNResEntity wrapper(m_pDb, OD_T("Entity/Source"), line);
  ASSERT_TRUE(wrapper.objectId().isValid());
  EXPECT_EQ(line->database(), m_pDb.get());
  // The line gets an id in the drawing but belongs to no block, so it can be edited by id without
  // being part of model space.
  EXPECT_TRUE(line->ownerId().isNull());
  EXPECT_EQ(line->layer(), OdString(OD_T("0")));
  // The test's own pointer is dropped, so the line is closed when the page opens it for write, and
  // the edit has to find it by id.
  line = nullptr;

  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(wrapper.setPropertyValue(OD_T("Geometry/EndX"), OD_T("4.25"), action));
  EXPECT_EQ(action, OdPropSource::kRefreshSource | OdPropSource::kUpdateFlag);
  OdDbLinePtr edited = wrapper.objectId().safeOpenObject();
  EXPECT_DOUBLE_EQ(edited->endPoint().x, 4.25);
  // Closed again before the wrapper reads the line for the rows.
  edited = nullptr;
  EXPECT_TRUE(paths(wrapper).contains(QStringLiteral("Entity/Source/Pages/Line/Geometry|EndX=4.25")));

  OdStringArray values, icons;
  EXPECT_TRUE(wrapper.getPropertyPossibleValues(OD_T("Geometry/Layer"), values, icons));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[1], OdString(OD_T("Hedges")));
  EXPECT_EQ(icons.size(), 1u);
  values.clear();
  EXPECT_FALSE(wrapper.getPropertyPossibleValues(OD_T("Geometry/EndX"), values, icons));
}

TEST_F(NResEntityTest, AnErrorOfTheServicesRefusesTheChangeAndKeepsTheirAction)
{
  OdDbLinePtr line = newLine(1.0);
  kvnXmlPropNResEntity wrapper(m_pDb, OD_T("Entity/Lights"), line);
  struct Case
  {
    const char* path;
    OdPropSource::Action_t action;
  };
  // Two ways to be refused: "Geometry/Fails" throws after setting kUpdateFlag, "Geometry/Unknown"
  // returns false and leaves 0. The wrapper must answer false to both, let no exception out and
  // hand back the action as it was set.
  for (const Case& c : {Case{"Geometry/Fails", OdPropSource::kUpdateFlag}, Case{"Geometry/Unknown", 0}})
  {
    OdPropSource::Action_t action = 0;
    EXPECT_FALSE(wrapper.setPropertyValue(OdString(c.path), OD_T("3"), action)) << c.path;
    EXPECT_EQ(action, c.action) << c.path;
  }
  // Neither path reaches the page's code that moves the end point, so x keeps its 1.0.
  EXPECT_DOUBLE_EQ(line->endPoint().x, 1.0);
}

TEST_F(NResEntityTest, AWrapperWithoutEntityRefusesEverything)
{
  // The null pointer stands for an entity that could not be had; the wrapper can still be built
  // and answers each call with a refusal.
  kvnXmlPropNResEntity wrapper(m_pDb, OD_T("Entity/Lights"), OdDbLinePtr());
  EXPECT_FALSE(wrapper.objectId().isValid());
  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(wrapper.setPropertyValue(OD_T("Geometry/EndX"), OD_T("3"), action));
  OdPropContext::Buffer buffer(new OdString());
  {
    OdPropContext root(buffer, nullptr, OD_T("Entity"), OdString(), 0, OD_T("Property"));
    EXPECT_FALSE(wrapper.getPropertyValues(root));
  }
  // A refusal must not leave half a description behind in the caller's buffer.
  EXPECT_TRUE(buffer->isEmpty());
}
