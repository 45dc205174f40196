// The animation's property page and its edits through the property source's
// public operations: the elements written for a track with one element of
// each type, short values, the combo choices, the requests on the track, its
// elements and keyframe rows, the default keyframes, the bad requests, the
// target pick and undo.
#include "kvnAnimationDrawingTest.h"
#include "kvnAnimationTesting.h"

#include "OdDbXmlPropAnimation.h"

#include "kvnFakeConsole.h"

#include "ExDbCommandContext.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"

#include <QDomDocument>
#include <QMap>

#include <functional>

namespace
{
// Drives the animation's property source the way a property palette would and checks the result in
// the animation itself. The fixture builds an animation, page() parses the XML the source writes
// into a lookup by path, and set() sends one request as a path and a text value. Tests then read
// back through trackOf(), keysOf() or the filed bytes of recordOf(), so what a request returns and
// what it changes are checked separately. Most tests are tables whose paths name elements by
// index, which ties them to the order in which animationWithEveryType() adds its elements.
// Keyframes are a map from time to value, and a row number is a position in that map, not a time.
typedef kvnAnimationItem Item;

// One element of the page: its attributes by name.
typedef QMap<QString, QString> Attributes;

// The parsed result of one page request. The ordered key list and the lookup are kept side by side
// because a QMap sorts its keys and would lose the order in which the source wrote the elements.
struct Page
{
  // What the source returned for the page, kept apart from the text so that a refusal and an empty
  // text can be checked independently.
  bool written = false;
  QString text;
  QStringList keys;                  // "Path/Name" in the order written
  // Holds one entry per key. If a key were written twice, the later attributes would replace the
  // earlier ones here while keys listed it twice.
  QMap<QString, Attributes> byKey;
  QString attr(const QString& key, const char* name) const
  {
    auto it = byKey.constFind(key);
    if (it == byKey.constEnd())
      return QStringLiteral("<missing>");
    return it->value(QLatin1String(name), QStringLiteral("<none>"));
  }
  // The names written directly below a path, in order.
  QStringList namesBelow(const QString& path) const
  {
    QStringList names;
    // Compares the whole Path attribute, so only direct children match: for Element1 this finds
    // row0 but not the ValueX that lies below row0.
    for (const QString& key : keys)
      if (byKey[key].value(QStringLiteral("Path")) == path)
        names << byKey[key].value(QStringLiteral("Name"));
    return names;
  }
};

// Fixture shared by the page tests. It fixes the number format of the drawing, builds the sample
// animation and wraps the property source's calls so that a test can be written as paths, values
// and expected keyframes.
class AnimationPageTest : public kvnAnimationDrawingTest
{
protected:
  void SetUp() override
  {
    // The base set-up has to run first, since the lines after it already use m_pDb.
    kvnAnimationDrawingTest::SetUp();
    // Two decimals: "500.00" is what the distance formatting writes for 500.
    m_pDb->setLUNITS(2);
    m_pDb->setLUPREC(2);
    // With 0 no zeros are suppressed. A setting that drops trailing zeros could turn "500.00" into
    // "500" and break the literal texts the tables expect.
    m_pDb->setDIMZIN(0);
  }

  // An animation whose selected track holds one element of each type.
  OdDbObjectId animationWithEveryType()
  {
    // The tests address the elements by these indices: 0 points, 1 spline, 2 scale, 3 angles, 4
    // target, 5 entity, 6 the factory parameter Fov, 7 the on/off parameter Lamp, 8 a text
    // parameter, 9 a point parameter. Inserting an element anywhere but at the end shifts the
    // paths in nearly every table below; appending one still changes the expected counts of 10
    // elements and 12 names.
    const OdDbObjectId id = newAnimation();
    kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
    kvnAnimationTrackPtr track(new kvnAnimationTrack());
    track->setName(QStringLiteral("Gate"));
    track->setDescription(QStringLiteral("swings \"open\""));
    animation->editTracks().push_back(track);
    // Connects the track to the animation by hand, because it was pushed straight into the track
    // list.
    animation->connetTrackSignals(track.get());
    animation->setSelectedTrackIndex(0);
    // Appends an element, gives it its type and then its keyframes, and returns it for further
    // settings. The callers finish with the returned reference before they add the next element.
    auto add = [&](Item::AnimationType type, const Item::Keyframes& keys) -> Item& {
      track->addElement();
      Item& item = track->elementAt(track->numElements() - 1);
      item.setAnimationType(type, OdGePoint3d());
      item.setValues(keys);
      return item;
    };
    add(Item::LocationByPoints, {{0, xyz(1, 2, 3)}, {500, xyz(4, 5, 6)}, {1000, xyz(7, 8, 9)}}).setFaceDirection(true);
    // Only the first and last keyframes of the spline carry six numbers, the point followed by its
    // tangent. The start tangent is (1, 2, 3) and the end tangent (-4, -5, -6); the two inner
    // keyframes are plain points.
    add(Item::LocationBySpline, {{0, xyzxyz(0, 0, 0, 1, 2, 3)}, {1000, xyz(1, 0, 0)}, {2000, xyz(2, 0, 0)},
                                 {3000, xyzxyz(3, 0, 0, -4, -5, -6)}});
    add(Item::Scale, {{0, 2.5}});
    add(Item::RotationByAngles, {{0, xyzxyz(1, 2, 3, 10, 20, 30)}});
    add(Item::RotationToTarget, {{0, xyzxyz(1, 2, 3, 4, 5, 6)}});
    // A mixed list: three numbers for the centre, then the reference to the entity as text in the
    // fourth place.
    add(Item::RotationToEntity, {{0, QVariantList{1.0, 2.0, 3.0, QStringLiteral("drawing_OdDbLine_2A")}}});
    Item& fov = add(Item::CustomParameter, {{0, 45.0}});
    fov.setCustomParameterName(QStringLiteral("Fov"));
    // This flag is what the page test relies on for the disabled name and type of element 6; Lamp,
    // which does not set it, shows its name as enabled.
    fov.setIsFactoryParameter(true);
    Item& lamp = add(Item::CustomParameter, {{0, true}});
    // The parameter type is set after the value, and the value true survives it: the page test
    // expects "true" in the row of element 7.
    lamp.setParamsType(Item::OnOff);
    lamp.setCustomParameterName(QStringLiteral("Lamp"));
    Item& sky = add(Item::CustomParameter, {{0, QStringLiteral("Cirrus")}});
    sky.setParamsType(Item::Text);
    Item& spot = add(Item::CustomParameter, {{0, xyz(1, 2, 3)}});
    spot.setParamsType(Item::Point);
    return id;
  }

  // Makes a new source for each call, so no state can pass from one request to the next through
  // the source object; whatever a later call sees has come from the animation.
  OdPropBasePtr sourceOf(const OdDbObjectId& id)
  {
    OdPropBasePtr source = OdDbXmlPropAnimation::createObject();
    source->setObjectStub(id);
    return source;
  }
  // Asks the source for the page and parses it. An exception from the source passes through to the
  // caller, which the test with a line depends on.
  Page page(const OdDbObjectId& id)
  {
    Page result;
    OdString xml;
    result.written = sourceOf(id)->getPropertyValuesXml(xml);
    result.text = xml.toQString();
    QDomDocument doc;
    // The source writes a run of sibling elements without a common root, which is not a
    // well-formed document, so a root is wrapped around them. An empty text still parses this way,
    // and page() can be used for animations that have no page.
    EXPECT_TRUE(doc.setContent(QStringLiteral("<Properties>") + result.text + QStringLiteral("</Properties>")))
      << result.text.toStdString();
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
    {
      Attributes attributes;
      const QDomNamedNodeMap map = e.attributes();
      for (int i = 0; i < map.count(); ++i)
        attributes.insert(map.item(i).nodeName(), map.item(i).nodeValue());
      const QString key = attributes.value(QStringLiteral("Path")) + QLatin1Char('/') +
                          attributes.value(QStringLiteral("Name"));
      result.keys << key;
      result.byKey.insert(key, attributes);
    }
    return result;
  }
  // Sends one request and returns the source's answer. True means the path was accepted, not that
  // anything changed: an unknown property name also answers true. Tests that care about the effect
  // must read the animation afterwards.
  bool set(const OdDbObjectId& id, const QString& path, const QString& value)
  {
    // Starts at 0 so that the check after the call can tell whether the source wrote to it.
    OdPropSource::Action_t action = 0;
    const bool taken = sourceOf(id)->setPropertyValue(OdString::fromQString(path), OdString::fromQString(value), action);
    EXPECT_EQ(action, 0) << "the action is left alone";
    return taken;
  }
  static kvnAnimationTrackPtr trackOf(const OdDbObjectId& id)
  {
    // Opened for reading only while this function runs; the returned pointer keeps the track
    // itself alive after the animation is closed.
    kvnDbAnimationPtr animation = id.safeOpenObject();
    return animation->selectedTrack();
  }
  // Returns a copy of the map, so keyframes taken before a request stay as they were and can be
  // compared with those read after it.
  static Item::Keyframes keysOf(const OdDbObjectId& id, int element)
  {
    return trackOf(id)->elementAt(element).values();
  }
  // The filed record of the animation: what every request that changes nothing keeps.
  std::vector<OdUInt8> recordOf(const OdDbObjectId& id)
  {
    OdDbObjectPtr object = id.safeOpenObject();
    OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    // Files the object's own fields into memory. Comparing two such byte sequences covers
    // everything the animation files, not just the keyframes, which makes it the strictest check
    // that a request had no effect.
    object->dwgOutFields(out);
    return out->takeData();
  }
};

// The prefix of paths as the page writes them. Requests sent through set() leave out the leading
// "Entity/" and start with "Animation/", so these helpers serve for reading a page and not for
// building requests.
const QString E = QStringLiteral("Entity/Animation");
QString el(int i) { return E + QStringLiteral("/Element%1").arg(i); }
// Rows count from 0 in time order. The values -1 and -2 give the rows "row-1" and "row-2", which
// show the start and end tangent of a spline.
QString row(int i, int k) { return el(i) + QStringLiteral("/row%1").arg(k); }

} // namespace

TEST_F(AnimationPageTest, ThePageOfATrackWithEveryType)
{
  const OdDbObjectId id = animationWithEveryType();
  const Page p = page(id);
  ASSERT_TRUE(p.written);
  // The handle in text form is the first part of the SubEntPath values expected below.
  const QString self = id.getHandle().ascii().toQString();
  // Each entry names an element of the page, one of its attributes and the expected text. For
  // example row 1 of element 0 is the keyframe {500, (4, 5, 6)}, so its DeltaTime reads "500.00"
  // and its ValueY "5.00". Row -2 of element 1 takes its ValueX, "-4.00", from the fourth number
  // of the last keyframe. The two "<missing>" entries for CustomParameter and row -1 show that
  // parts belonging to one element type do not appear on another.
  const struct
  {
    QString key;
    const char* attribute;
    QString expected;
  } cases[] = {
    {QStringLiteral("Entity/Animation"), "Type", QStringLiteral("category")},
    {QStringLiteral("Entity/Animation"), "VisibleName", QStringLiteral("Animation")},
    {E + QStringLiteral("/Name"), "Value", QStringLiteral("Gate")},
    {E + QStringLiteral("/Name"), "Type", QStringLiteral("string")},
    {E + QStringLiteral("/Description"), "Value", QStringLiteral("swings \"open\"")},
    {el(0), "VisibleName", QStringLiteral("Location By Points")},
    {el(0) + QStringLiteral("/AnimationType"), "Type", QStringLiteral("combo")},
    {el(0) + QStringLiteral("/AnimationType"), "VisibleName", QStringLiteral("Animation Type")},
    {el(0) + QStringLiteral("/FaceDirection"), "Value", QStringLiteral("true")},
    {el(0) + QStringLiteral("/FaceDirection"), "VisibleName", QStringLiteral("Face Movement Direction")},
    {el(0) + QStringLiteral("/ConstrainAnimationDuration"), "Value", QStringLiteral("<missing>")},
    {el(0) + QStringLiteral("/AddRow"), "Type", QStringLiteral("button")},
    {el(0) + QStringLiteral("/AddRow"), "VisibleName", QStringLiteral("Add Value")},
    {row(0, 1), "VisibleName", QStringLiteral("Value 1")},
    {row(0, 1), "SubEntPath", self + QStringLiteral("_0_1")},
    {row(0, 1) + QStringLiteral("/DeltaTime"), "Value", QStringLiteral("500.00")},
    {row(0, 1) + QStringLiteral("/DeltaTime"), "Type", QStringLiteral("int")},
    {row(0, 2) + QStringLiteral("/DeltaTime"), "Value", QStringLiteral("1000.00")},
    {row(0, 1) + QStringLiteral("/ValueY"), "Value", QStringLiteral("5.00")},
    {row(0, 1) + QStringLiteral("/ValueY"), "VisibleName", QStringLiteral("Y")},
    {row(0, 1) + QStringLiteral("/RemoveValue"), "VisibleName", QStringLiteral("Remove This Value")},
    {row(1, -1), "VisibleName", QStringLiteral("Start Tangent")},
    {row(1, -1), "SubEntPath", self + QStringLiteral("_0_-1")},
    {row(1, -1) + QStringLiteral("/ValueZ"), "Value", QStringLiteral("3.00")},
    {row(1, -2), "VisibleName", QStringLiteral("End Tangent")},
    {row(1, -2), "SubEntPath", self + QStringLiteral("_0_-1")},
    {row(1, -2) + QStringLiteral("/ValueX"), "Value", QStringLiteral("-4.00")},
    {row(1, 3) + QStringLiteral("/ValueX"), "Value", QStringLiteral("3.00")},
    {el(2) + QStringLiteral("/AnimationType"), "Value", QStringLiteral("Scale")},
    {row(2, 0) + QStringLiteral("/Value"), "Value", QStringLiteral("2.50")},
    {row(2, 0) + QStringLiteral("/Value"), "VisibleName", QStringLiteral("Scale")},
    {row(3, 0) + QStringLiteral("/Pitch"), "Value", QStringLiteral("10.00")},
    {row(3, 0) + QStringLiteral("/Yaw"), "VisibleName", QStringLiteral("Yaw")},
    {row(3, 0) + QStringLiteral("/ValueX"), "VisibleName", QStringLiteral("Center X")},
    {row(4, 0) + QStringLiteral("/DirZ"), "Value", QStringLiteral("6.00")},
    {row(4, 0) + QStringLiteral("/DirZ"), "VisibleName", QStringLiteral("Target Z")},
    {row(5, 0) + QStringLiteral("/TargetEntity"), "Value", QStringLiteral("drawing_OdDbLine_2A")},
    {row(5, 0) + QStringLiteral("/TargetEntity"), "Enabled", QStringLiteral("false")},
    {row(5, 0) + QStringLiteral("/TargetEntity"), "VisibleName", QStringLiteral("Entity ID")},
    {row(5, 0) + QStringLiteral("/SelectEntity"), "Type", QStringLiteral("button")},
    {el(6) + QStringLiteral("/CustomParameter"), "Value", QStringLiteral("Fov")},
    {el(6) + QStringLiteral("/CustomParameter"), "Enabled", QStringLiteral("false")},
    {el(6) + QStringLiteral("/ParameterType"), "Value", QStringLiteral("Number")},
    {el(6) + QStringLiteral("/ParameterType"), "Enabled", QStringLiteral("false")},
    {row(6, 0) + QStringLiteral("/Value"), "Value", QStringLiteral("45.00")},
    {el(7) + QStringLiteral("/CustomParameter"), "Enabled", QStringLiteral("true")},
    {el(7) + QStringLiteral("/ParameterType"), "Value", QStringLiteral("On/Off")},
    {row(7, 0) + QStringLiteral("/BoolValue"), "Value", QStringLiteral("true")},
    {row(7, 0) + QStringLiteral("/BoolValue"), "Type", QStringLiteral("bool")},
    {row(8, 0) + QStringLiteral("/TextValue"), "Value", QStringLiteral("Cirrus")},
    {row(9, 0) + QStringLiteral("/ValueZ"), "Value", QStringLiteral("3.00")},
    {el(1) + QStringLiteral("/CustomParameter"), "Value", QStringLiteral("<missing>")},
    {row(0, -1), "Type", QStringLiteral("<missing>")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(p.attr(c.key, c.attribute), c.expected) << c.key.toStdString() << " " << c.attribute;

  // Order: the settings, the button, the two tangent rows before row 0.
  EXPECT_EQ(p.namesBelow(el(1)), (QStringList{"AnimationType", "FaceDirection", "AddRow", "row-1", "row-2", "row0",
                                              "row1", "row2", "row3"}));
  // The list comparison is sensitive to order as well as content, so a property added to a row has
  // to be entered here at the place where it is written.
  EXPECT_EQ(p.namesBelow(row(3, 0)), (QStringList{"RemoveValue", "DeltaTime", "ValueX", "ValueY", "ValueZ", "Pitch",
                                                  "Yaw", "Roll"}));
  EXPECT_EQ(p.namesBelow(row(5, 0)), (QStringList{"RemoveValue", "DeltaTime", "ValueX", "ValueY", "ValueZ",
                                                  "TargetEntity", "SelectEntity"}));
  EXPECT_EQ(p.namesBelow(E).size(), 12) << "name, description and ten elements";
  // Attributes in the page's order: Path, Name, Value, Type, then the further ones.
  EXPECT_TRUE(p.text.contains(QStringLiteral("Name=\"CustomParameter\" Value=\"Fov\" Type=\"string\" "
                                             "VisibleName=\"Parameter Name\" Enabled=\"false\"")))
    << p.text.toStdString();
}

TEST_F(AnimationPageTest, PagesWithoutATrackElementsOrKeyframes)
{
  // The animation starts without tracks and is then changed step by step; each block closes its
  // write access at the brace before page() opens the animation again.
  const OdDbObjectId id = newAnimation();
  Page p = page(id);
  EXPECT_FALSE(p.written) << "an animation without tracks";
  EXPECT_TRUE(p.text.isEmpty());
  {
    kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
    animation->editTracks().push_back(kvnAnimationTrackPtr(new kvnAnimationTrack()));
    // With one track the only valid index is 0, so 1 is the first index past the end.
    animation->setSelectedTrackIndex(1);
  }
  EXPECT_FALSE(page(id).written) << "an index beyond the tracks";
  {
    kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
    animation->setSelectedTrackIndex(0);
  }
  p = page(id);
  EXPECT_TRUE(p.written);
  // A track without elements still has a page: the category itself and the two texts of the track,
  // and no element paths.
  EXPECT_EQ(p.keys, (QStringList{QStringLiteral("Entity/Animation"), E + QStringLiteral("/Name"),
                                 E + QStringLiteral("/Description")}));
  {
    kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
    kvnAnimationTrackPtr track = animation->selectedTrack();
    track->addElement();
    track->elementAt(0).setAnimationType(Item::LocationBySpline, OdGePoint3d());
    // Cleared on purpose, to make sure no tangent rows are written when there is no first or last
    // keyframe to take them from. The Scale element needs no clearing: the expectation below shows
    // that setting its type left it without rows.
    track->elementAt(0).clearValues();
    track->addElement();
    track->elementAt(1).setAnimationType(Item::Scale, OdGePoint3d());
  }
  p = page(id);
  EXPECT_EQ(p.namesBelow(el(0)), (QStringList{"AnimationType", "FaceDirection", "AddRow"}))
    << "a spline without keyframes has no tangent rows";
  EXPECT_EQ(p.namesBelow(el(1)), (QStringList{"AnimationType", "AddRow"}));
}

// Values shorter than their type's form, or of another form, show zeros and
// empty texts; nothing is read beyond a list.
TEST_F(AnimationPageTest, ShortValuesShowZerosAndEmptyTexts)
{
  const OdDbObjectId id = newAnimation();
  {
    kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
    kvnAnimationTrackPtr track(new kvnAnimationTrack());
    animation->editTracks().push_back(track);
    animation->setSelectedTrackIndex(0);
    // Each value is shorter than its type expects or is no list at all. The spline point has three
    // numbers and no tangent, the entity rotation has one number and no reference, the angles are
    // a single number, and the location is a text.
    const struct
    {
      Item::AnimationType type;
      QVariant value;
    } elements[] = {{Item::LocationBySpline, xyz(1, 2, 3)},
                    {Item::RotationToEntity, QVariantList{7.0}},
                    {Item::RotationByAngles, 5.0},
                    {Item::LocationByPoints, QStringLiteral("text")}};
    for (const auto& e : elements)
    {
      track->addElement();
      Item& item = track->elementAt(track->numElements() - 1);
      item.setAnimationType(e.type, OdGePoint3d());
      item.setValues({{0, e.value}});
    }
  }
  const Page p = page(id);
  ASSERT_TRUE(p.written);
  // The single keyframe is both the first and the last, so both tangent rows exist. Their numbers
  // would be entries 3 to 5 of a list that ends at entry 2, hence 0.00, while ValueZ of row 0
  // still finds its 3.
  EXPECT_EQ(p.attr(row(0, -1) + QStringLiteral("/ValueX"), "Value"), QStringLiteral("0.00"));
  EXPECT_EQ(p.attr(row(0, -2) + QStringLiteral("/ValueZ"), "Value"), QStringLiteral("0.00"));
  EXPECT_EQ(p.attr(row(0, 0) + QStringLiteral("/ValueZ"), "Value"), QStringLiteral("3.00"));
  // The list holds only 7.0: X takes it and Y, which has no entry, falls back to zero.
  EXPECT_EQ(p.attr(row(1, 0) + QStringLiteral("/ValueX"), "Value"), QStringLiteral("7.00"));
  EXPECT_EQ(p.attr(row(1, 0) + QStringLiteral("/ValueY"), "Value"), QStringLiteral("0.00"));
  EXPECT_EQ(p.attr(row(1, 0) + QStringLiteral("/TargetEntity"), "Value"), QString());
  // A plain 5.0 is not spread over the properties of the row; as it is not a list, Roll shows
  // zero.
  EXPECT_EQ(p.attr(row(2, 0) + QStringLiteral("/Roll"), "Value"), QStringLiteral("0.00"));
  EXPECT_EQ(p.attr(row(3, 0) + QStringLiteral("/ValueX"), "Value"), QStringLiteral("0.00"));
}

TEST_F(AnimationPageTest, TheChoicesOfTheTwoCombos)
{
  const OdDbObjectId id = animationWithEveryType();
  // The values are compared as an ordered list, so this is also the order in which the combo
  // offers them.
  const QStringList types = {"Custom Parameter",   "Location By Points", "Location By Spline",
                             "Rotation By Angles", "Rotation To Entity", "Rotation To Target"};
  // The choices follow from the first and last parts of the path. Element99 does not exist and
  // still gets true with no choices, so the element index is not checked here, and
  // "Animation/AnimationType" offers the types without naming an element. A different first part
  // gives false.
  const struct
  {
    const char* path;
    bool result;
    QStringList values;
  } cases[] = {
    {"Animation/Element3/ParameterType", true, {"Number", "On/Off", "Point", "Text"}},
    {"Animation/Element0/AnimationType", true, types},
    {"Animation/AnimationType", true, types},
    {"Animation/Name", true, {}},
    {"Animation/Element99/row0/ValueX", true, {}},
    {"Pages/Element3/ParameterType", false, {}},
    {"", false, {}},
  };
  for (const auto& c : cases)
  {
    OdStringArray values, other;
    // A marker entry: the size check after the call would notice if the source cleared or extended
    // this list.
    other.append(OD_T("kept"));
    EXPECT_EQ(sourceOf(id)->getPropertyPossibleValues(OdString(c.path), values, other), c.result) << c.path;
    QStringList texts;
    for (const OdString& v : values)
      texts << v.toQString();
    EXPECT_EQ(texts, c.values) << c.path;
    EXPECT_EQ(other.size(), 1u) << "the second list is left alone";
  }
  OdStringArray values, other;
  // This source was never given an object, and the call has to answer false instead of throwing.
  EXPECT_FALSE(OdDbXmlPropAnimation::createObject()->getPropertyPossibleValues(OD_T("Animation/AnimationType"), values,
                                                                               other))
    << "no drawing";
}

TEST_F(AnimationPageTest, AnObjectOfAnotherClassIsRefused)
{
  OdDbLinePtr line = OdDbLine::createObject();
  const OdDbObjectId id = addToModelSpace(line);
  // Lets go of the line before the source opens it by id. Were it still open for writing, the open
  // could fail with a different error from the one expected below.
  line.release();
  // Runs the same check twice, first for reading the page and then for a request, since both open
  // the object and both have to refuse it.
  for (int call = 0; call < 2; ++call)
    try
    {
      if (call == 0)
        page(id);
      else
        set(id, QStringLiteral("Animation/Name"), QStringLiteral("x"));
      // Reached only if the call did not throw.
      ADD_FAILURE() << "call " << call << " took a line";
    }
    catch (const OdError& error)
    {
      EXPECT_EQ(error.code(), eNotThatKindOfClass);
    }
  // In contrast to an object of the wrong class, an animation without a selected track is an
  // ordinary refusal: false and no exception.
  EXPECT_FALSE(set(newAnimation(), QStringLiteral("Animation/Name"), QStringLiteral("x"))) << "no selected track";
  OdPropBasePtr unbound = OdDbXmlPropAnimation::createObject();
  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(unbound->setPropertyValue(OD_T("Animation/Name"), OD_T("x"), action));
}

// Requests on the track and its elements, each on a fresh animation.
TEST_F(AnimationPageTest, RequestsOnTheTrackAndItsElements)
{
  // Receives the track and its animation after the request, so a case can also look at the
  // animation's name or its selected element.
  typedef std::function<void(const kvnAnimationTrack&, const kvnDbAnimation&)> Check;
  // The result is the expected return value and the check looks at the effect. A case with nullptr
  // instead of a check demands that the filed record stays identical. Note that bad element
  // indices return false, while unknown property names return true and change nothing. In "the
  // boolean's case" the flag of element 0 starts as true, so "TRUE" visibly turns it off: only the
  // lower-case text counts as true.
  const struct
  {
    const char* name;
    const char* path;
    const char* value;
    bool result;
    Check check;
  } cases[] = {
    {"rename", "Animation/Name", "Gate 2", true,
     [](const kvnAnimationTrack& t, const kvnDbAnimation& a) {
       EXPECT_EQ(t.trackName(), QStringLiteral("Gate 2"));
       EXPECT_EQ(a.animationName(), QStringLiteral("Walk")) << "the animation keeps its name";
     }},
    {"describe", "Animation/Description", "closes", true,
     [](const kvnAnimationTrack& t, const kvnDbAnimation&) { EXPECT_EQ(t.trackDescription(), QStringLiteral("closes")); }},
    {"add an element", "Animation/AddElement", "", true,
     [](const kvnAnimationTrack& t, const kvnDbAnimation&) {
       // The ten sample elements become eleven; the new one is at index 10 and starts without
       // keyframes.
       EXPECT_EQ(t.numElements(), 11);
       EXPECT_TRUE(t.elementAt(10).values().isEmpty());
     }},
    {"an unknown track name", "Animation/Colour", "red", true,
     [](const kvnAnimationTrack& t, const kvnDbAnimation&) { EXPECT_EQ(t.trackName(), QStringLiteral("Gate")); }},
    {"another first part", "Pages/Name", "x", false,
     [](const kvnAnimationTrack& t, const kvnDbAnimation&) { EXPECT_EQ(t.trackName(), QStringLiteral("Gate")); }},
    {"face direction", "Animation/Element1/FaceDirection", "true", true,
     [](const kvnAnimationTrack& t, const kvnDbAnimation&) { EXPECT_TRUE(t.elementAt(1).faceDirection()); }},
    {"the boolean's case", "Animation/Element0/FaceDirection", "TRUE", true,
     [](const kvnAnimationTrack& t, const kvnDbAnimation&) { EXPECT_FALSE(t.elementAt(0).faceDirection()); }},
    {"duration by distance", "Animation/Element0/ConstrainAnimationDuration", "false", true,
     [](const kvnAnimationTrack& t, const kvnDbAnimation&) { EXPECT_FALSE(t.elementAt(0).durationByAnimationSpeed()); }},
    {"parameter name", "Animation/Element7/CustomParameter", "Lantern", true,
     [](const kvnAnimationTrack& t, const kvnDbAnimation&) {
       EXPECT_EQ(t.elementAt(7).customParameterName(), QStringLiteral("Lantern"));
     }},
    {"remove the selected element", "Animation/Element2/RemoveElement", "", true,
     [](const kvnAnimationTrack& t, const kvnDbAnimation& a) {
       // With element 2 gone, the angles that were element 3 move down to index 2. Since the
       // removed element was the selected one, the selection is reset to -1.
       EXPECT_EQ(t.numElements(), 9);
       EXPECT_EQ(t.elementAt(2).animationType(), Item::RotationByAngles);
       EXPECT_EQ(a.selectedElementIndex(), -1);
     }},
    {"remove another element", "Animation/Element0/RemoveElement", "", true,
     [](const kvnAnimationTrack& t, const kvnDbAnimation& a) {
       EXPECT_EQ(t.numElements(), 9);
       EXPECT_EQ(a.selectedElementIndex(), 2);
     }},
    {"an element index not below the count", "Animation/Element10/AddRow", "", false,
     [](const kvnAnimationTrack& t, const kvnDbAnimation&) { EXPECT_EQ(t.numElements(), 10); }},
    {"a negative element index", "Animation/Element-1/AddRow", "", false,
     [](const kvnAnimationTrack& t, const kvnDbAnimation&) { EXPECT_EQ(t.elementAt(0).values().size(), 3); }},
    {"an element index that is no number", "Animation/ElementX/AddRow", "", false, nullptr},
    {"an unknown element name", "Animation/Element0/Colour", "red", true, nullptr},
    {"add a value after the last", "Animation/Element0/AddRow", "", true,
     [](const kvnAnimationTrack& t, const kvnDbAnimation&) {
       // The last keyframe was at 1000. The new one lies 1000 later, at 2000, and repeats the
       // value of the one before it.
       const Item::Keyframes& keys = t.elementAt(0).values();
       // A failed ASSERT returns from this lambda only, which skips the reads of the last keyframe
       // but lets the remaining cases run. It also requires the lambda to return void.
       ASSERT_EQ(keys.size(), 4);
       EXPECT_EQ(keys.lastKey(), 2000);
       EXPECT_EQ(keys.last(), xyz(7, 8, 9));
     }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = animationWithEveryType();
    {
      // Selects the Scale element, which the two removal cases depend on. This has to happen
      // before the record is taken, or the selection itself would show up as a change.
      kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
      animation->setSelectedElementIndex(2);
    }
    const std::vector<OdUInt8> before = recordOf(id);
    EXPECT_EQ(set(id, QLatin1String(c.path), QLatin1String(c.value)), c.result);
    kvnDbAnimationPtr animation = id.safeOpenObject();
    // An empty std::function converts to false, which is how the nullptr cases are told apart.
    if (c.check)
      c.check(*animation->selectedTrack(), *animation);
    // Closes the animation before recordOf() opens it again.
    animation.release();
    if (!c.check)
    {
      EXPECT_EQ(recordOf(id), before) << "nothing changed";
    }
  }
  // The last element stays.
  const OdDbObjectId id = newAnimation();
  {
    kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
    animation->editTracks().push_back(kvnAnimationTrackPtr(new kvnAnimationTrack()));
    animation->setSelectedTrackIndex(0);
    animation->selectedTrack()->addElement();
  }
  // The request is accepted with true although the element is kept, so only the count shows that
  // nothing was removed.
  EXPECT_TRUE(set(id, QStringLiteral("Animation/Element0/RemoveElement"), QString()));
  EXPECT_EQ(trackOf(id)->numElements(), 1);
}

// Keyframe rows: their properties, the tangent rows, times, minimum counts
// and rows that name no keyframe.
TEST_F(AnimationPageTest, RequestsOnKeyframeRows)
{
  // Each case compares the complete map of one element, so a side effect on a neighbouring
  // keyframe fails it too. Because time is the key, a new DeltaTime moves a keyframe: row 2 goes
  // from 1000 to 1500 and keeps its value. Moving row 2 to 500 lands on row 1, whose value is
  // replaced, and two keyframes remain. "250.9" becomes 250, and texts that do not parse leave the
  // map as it was.
  const struct
  {
    const char* name;
    const char* path;
    const char* value;
    // The element whose keyframes are compared. It is not derived from the path, so the two have
    // to be kept in step by hand.
    int element;
    // The tangent rows edit the six-number keyframes: ValueX of row -1 is entry 3 of the first
    // one, turning its 1 into 9, and ValueZ of row -2 is entry 5 of the last one, turning -6 into
    // 9. DirY is entry 4. On the plain point (1, 0, 0) the list is filled with a zero for entry 3
    // and then gets the 7, giving five numbers.
    Item::Keyframes expected;  // the element's keyframes after the request
  } cases[] = {
    {"a coordinate", "Animation/Element0/row1/ValueY", "50", 0,
     {{0, xyz(1, 2, 3)}, {500, xyz(4, 50, 6)}, {1000, xyz(7, 8, 9)}}},
    {"a time", "Animation/Element0/row2/DeltaTime", "1500", 0,
     {{0, xyz(1, 2, 3)}, {500, xyz(4, 5, 6)}, {1500, xyz(7, 8, 9)}}},
    {"the time it has", "Animation/Element0/row1/DeltaTime", "500.00", 0,
     {{0, xyz(1, 2, 3)}, {500, xyz(4, 5, 6)}, {1000, xyz(7, 8, 9)}}},
    {"another keyframe's time", "Animation/Element0/row2/DeltaTime", "500", 0,
     {{0, xyz(1, 2, 3)}, {500, xyz(7, 8, 9)}}},
    {"a time truncated toward zero", "Animation/Element0/row0/DeltaTime", "250.9", 0,
     {{250, xyz(1, 2, 3)}, {500, xyz(4, 5, 6)}, {1000, xyz(7, 8, 9)}}},
    {"a time that does not parse", "Animation/Element0/row0/DeltaTime", "soon", 0,
     {{0, xyz(1, 2, 3)}, {500, xyz(4, 5, 6)}, {1000, xyz(7, 8, 9)}}},
    {"a number that does not parse", "Animation/Element0/row0/ValueX", "one", 0,
     {{0, xyz(1, 2, 3)}, {500, xyz(4, 5, 6)}, {1000, xyz(7, 8, 9)}}},
    {"remove a value", "Animation/Element0/row1/RemoveValue", "", 0, {{0, xyz(1, 2, 3)}, {1000, xyz(7, 8, 9)}}},
    {"the last value of an element stays", "Animation/Element2/row0/RemoveValue", "", 2, {{0, 2.5}}},
    {"a spline keeps five keyframes", "Animation/Element1/row1/RemoveValue", "", 1,
     {{0, xyzxyz(0, 0, 0, 1, 2, 3)}, {1000, xyz(1, 0, 0)}, {2000, xyz(2, 0, 0)}, {3000, xyzxyz(3, 0, 0, -4, -5, -6)}}},
    {"the start tangent", "Animation/Element1/row-1/ValueX", "9", 1,
     {{0, xyzxyz(0, 0, 0, 9, 2, 3)}, {1000, xyz(1, 0, 0)}, {2000, xyz(2, 0, 0)}, {3000, xyzxyz(3, 0, 0, -4, -5, -6)}}},
    {"the end tangent", "Animation/Element1/row-2/ValueZ", "9", 1,
     {{0, xyzxyz(0, 0, 0, 1, 2, 3)}, {1000, xyz(1, 0, 0)}, {2000, xyz(2, 0, 0)}, {3000, xyzxyz(3, 0, 0, -4, -5, 9)}}},
    {"row 0 of a spline", "Animation/Element1/row0/ValueX", "9", 1,
     {{0, xyzxyz(9, 0, 0, 1, 2, 3)}, {1000, xyz(1, 0, 0)}, {2000, xyz(2, 0, 0)}, {3000, xyzxyz(3, 0, 0, -4, -5, -6)}}},
    {"a tangent of a three-entry point is padded", "Animation/Element1/row1/DirY", "7", 1,
     {{0, xyzxyz(0, 0, 0, 1, 2, 3)}, {1000, QVariantList{1.0, 0.0, 0.0, 0.0, 7.0}}, {2000, xyz(2, 0, 0)},
      {3000, xyzxyz(3, 0, 0, -4, -5, -6)}}},
    {"a factor", "Animation/Element2/row0/Value", "0.5", 2, {{0, 0.5}}},
    {"an angle", "Animation/Element3/row0/Yaw", "-90", 3, {{0, xyzxyz(1, 2, 3, 10, -90, 30)}}},
    {"a target", "Animation/Element4/row0/DirX", "40", 4, {{0, xyzxyz(1, 2, 3, 40, 5, 6)}}},
    {"an entity reference", "Animation/Element5/row0/TargetEntity", "drawing_OdDbCircle_3B", 5,
     {{0, QVariantList{1.0, 2.0, 3.0, QStringLiteral("drawing_OdDbCircle_3B")}}}},
    {"a boolean", "Animation/Element7/row0/BoolValue", "false", 7, {{0, false}}},
    {"a text", "Animation/Element8/row0/TextValue", "Stratus & co", 8, {{0, QStringLiteral("Stratus & co")}}},
    {"an unknown row property", "Animation/Element2/row0/Colour", "red", 2, {{0, 2.5}}},
    {"a row beyond the keyframes", "Animation/Element2/row1/Value", "7", 2, {{0, 2.5}}},
    {"a negative row", "Animation/Element2/row-3/Value", "7", 2, {{0, 2.5}}},
    {"a row that is no number", "Animation/Element2/rowX/Value", "7", 2, {{0, 2.5}}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = animationWithEveryType();
    // True is expected throughout, even for rows that do not exist. Unlike a bad element index, a
    // bad row counts as an accepted request without effect.
    EXPECT_TRUE(set(id, QLatin1String(c.path), QLatin1String(c.value)));
    EXPECT_EQ(keysOf(id, c.element), c.expected);
  }
}

// Rows of an element without keyframes name none: nothing changes.
TEST_F(AnimationPageTest, RowsOfAnElementWithoutKeyframes)
{
  const OdDbObjectId id = animationWithEveryType();
  {
    kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
    animation->selectedTrack()->elementAt(1).clearValues();
  }
  // Taken once, after the keyframes are cleared. It serves for the three requests because none of
  // them may alter the animation.
  const std::vector<OdUInt8> before = recordOf(id);
  // Covers a tangent value, the time of a tangent row and the removal of row 0, each of which
  // would need a first or last keyframe that is not there.
  for (const char* path : {"Animation/Element1/row-2/ValueX", "Animation/Element1/row-1/DeltaTime",
                           "Animation/Element1/row0/RemoveValue"})
  {
    EXPECT_TRUE(set(id, QLatin1String(path), QStringLiteral("4"))) << path;
    EXPECT_EQ(recordOf(id), before) << path;
  }
}

// New types and empty elements get the default keyframes around the bound
// object: a block of extents (0, 0, 0) to (2, 4, 3) placed at (10, 20, 0).
TEST_F(AnimationPageTest, DefaultKeyframesOfTypesAndEmptyElements)
{
  const OdDbObjectId bound = newBlockReference(OdGePoint3d(10, 20, 0));
  // The centre of the placed block: half of the extents is (1, 2, 1.5), and adding the position
  // (10, 20, 0) gives (11, 22, 1.5).
  const QVariant c = xyz(11, 22, 1.5);
  // The locations and the point parameter start at the centre c, or at the origin when no object
  // is bound; the rotations start from zeros even with an object. The spline gets three keyframes:
  // c with tangent (1, 0, 0), then c + (1, 0, 0) = (12, 22, 1.5) at 500, then c + (2, 1, 0) = (13,
  // 23, 1.5) at 1000 with tangent (-1, 0, 0). A type text that is not known falls back to a number
  // parameter with the value 0.
  const struct
  {
    const char* name;
    bool withObject;
    const char* path;
    const char* value;
    int element;
    Item::Keyframes expected;
  } cases[] = {
    {"points", true, "Animation/Element2/AnimationType", "Location By Points", 2, {{0, c}}},
    {"points without an object", false, "Animation/Element2/AnimationType", "Location By Points", 2, {{0, xyz(0, 0, 0)}}},
    {"a spline", true, "Animation/Element0/AnimationType", "Location By Spline", 0,
     {{0, xyzxyz(11, 22, 1.5, 1, 0, 0)}, {500, xyz(12, 22, 1.5)}, {1000, xyzxyz(13, 23, 1.5, -1, 0, 0)}}},
    {"angles", true, "Animation/Element0/AnimationType", "Rotation By Angles", 0, {{0, xyzxyz(0, 0, 0, 0, 0, 0)}}},
    {"a target", true, "Animation/Element0/AnimationType", "Rotation To Target", 0, {{0, xyzxyz(0, 0, 0, 0, 0, 0)}}},
    {"an entity", true, "Animation/Element0/AnimationType", "Rotation To Entity", 0,
     {{0, QVariantList{0.0, 0.0, 0.0, QString()}}}},
    {"an unknown type is a custom parameter", true, "Animation/Element0/AnimationType", "Wobble", 0, {{0, 0.0}}},
    {"a point parameter", true, "Animation/Element7/ParameterType", "Point", 7, {{0, c}}},
    {"a number parameter", true, "Animation/Element7/ParameterType", "Number", 7, {{0, 0.0}}},
    {"an on/off parameter", true, "Animation/Element8/ParameterType", "On/Off", 8, {{0, false}}},
    {"a text parameter", true, "Animation/Element7/ParameterType", "Text", 7, {{0, QString()}}},
    {"an unknown parameter type is a number", true, "Animation/Element7/ParameterType", "Colour", 7, {{0, 0.0}}},
    // A combo committed unchanged keeps the keyframes.
    {"the type it has", true, "Animation/Element0/AnimationType", "Location By Points", 0,
     {{0, xyz(1, 2, 3)}, {500, xyz(4, 5, 6)}, {1000, xyz(7, 8, 9)}}},
    {"the parameter type it has", true, "Animation/Element7/ParameterType", "On/Off", 7, {{0, true}}},
  };
  for (const auto& cs : cases)
  {
    SCOPED_TRACE(cs.name);
    const OdDbObjectId id = animationWithEveryType();
    // Without this step the track has no bound object, which is the situation of the case that
    // expects the origin.
    if (cs.withObject)
    {
      kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
      animation->selectedTrack()->setEntityId(bound);
    }
    EXPECT_TRUE(set(id, QLatin1String(cs.path), QLatin1String(cs.value)));
    EXPECT_EQ(keysOf(id, cs.element), cs.expected);
  }

  // "Add Value" on empty elements.
  const OdDbObjectId id = animationWithEveryType();
  {
    kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
    animation->selectedTrack()->setEntityId(bound);
    for (int i : {1, 2})
      animation->selectedTrack()->elementAt(i).clearValues();
  }
  EXPECT_TRUE(set(id, QStringLiteral("Animation/Element1/AddRow"), QString()));
  // "Add Value" on an empty spline writes the complete default set of three keyframes, not a
  // single one.
  EXPECT_EQ(keysOf(id, 1).keys(), (QList<int>{0, 500, 1000}));
  EXPECT_TRUE(set(id, QStringLiteral("Animation/Element2/AddRow"), QString()));
  // The default factor is 1, which leaves the size unchanged.
  EXPECT_EQ(keysOf(id, 2), (Item::Keyframes{{0, 1.0}}));

  // A bound object that is no entity.
  {
    kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
    try
    {
      // The track's block of a layer cannot be made; the binding stays.
      animation->selectedTrack()->setEntityId(m_pDb->getLayerZeroId());
    }
    catch (const OdError&)
    {
    }
    // A precondition for the check that follows. If the layer were not bound, the new type would
    // take its default from the origin and no error would be thrown.
    ASSERT_EQ(animation->selectedTrack()->entityId(), m_pDb->getLayerZeroId());
  }
  try
  {
    set(id, QStringLiteral("Animation/Element2/AnimationType"), QStringLiteral("Location By Points"));
    ADD_FAILURE() << "a layer has no extents to centre on";
  }
  catch (const OdError& error)
  {
    // The location default needs the centre of the bound object, and that is where the layer is
    // refused.
    EXPECT_EQ(error.code(), eNotThatKindOfClass);
  }
}

TEST_F(AnimationPageTest, UndoBringsTheKeyframesBack)
{
  const OdDbObjectId id = animationWithEveryType();
  const Item::Keyframes before = keysOf(id, 0);
  // Each request gets an undo record of its own. With a single record the first undo would take
  // back both edits and the checks between the two undo calls would fail.
  m_pDb->startUndoRecord();
  EXPECT_TRUE(set(id, QStringLiteral("Animation/Element0/row1/ValueX"), QStringLiteral("40")));
  m_pDb->startUndoRecord();
  EXPECT_TRUE(set(id, QStringLiteral("Animation/Name"), QStringLiteral("Door")));
  EXPECT_EQ(trackOf(id)->trackName(), QStringLiteral("Door"));
  m_pDb->undo();
  EXPECT_EQ(trackOf(id)->trackName(), QStringLiteral("Gate"));
  // The first undo has taken back only the name; X of row 1 still holds 40 instead of 4.
  EXPECT_NE(keysOf(id, 0), before);
  m_pDb->undo();
  // Compares the whole map, so the times and the other rows must also be as they were before the
  // first request.
  EXPECT_EQ(keysOf(id, 0), before);
}

// A console whose command context answers from a script.
class ScriptedConsole : public kvnFakeConsole
{
public:
  // Hands out the pointer without giving up ownership. While context is unset it returns null,
  // which plays the console that has no command context.
  OdEdCommandContext* commandContext() override { return context.get(); }
  // Owns the context, so it has to be cleared before the command library is shut down.
  OdEdCommandContextPtr context;
};

// Without a view nothing is picked; a cancelled prompt and a missing console
// or command context leave the value and answer true.
TEST_F(AnimationPageTest, TheTargetPickWithoutAViewOrInput)
{
  const OdDbObjectId id = animationWithEveryType();
  const Item::Keyframes before = keysOf(id, 5);
  const char* path = "Animation/Element5/row0/SelectEntity";
  // No console has been registered yet at this point, so this call has to stay above the
  // registration.
  EXPECT_TRUE(set(id, QLatin1String(path), QString())) << "no console";
  EXPECT_EQ(keysOf(id, 5), before);

  // Paired with odedUninitialize() at the end of the test; the command context and the input
  // source are created and released between the two.
  odedInitialize();
  ScriptedConsole console;
  console.current = m_pDb.get();
  // Registers the address of a local object. It has to be unregistered before the test returns, or
  // the application would keep a pointer to a console that no longer exists.
  app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  EXPECT_TRUE(set(id, QLatin1String(path), QString())) << "no command context";
  // The script holds a single answer, a point. The first prompt uses it up and the second finds
  // nothing left, so the order of the next two requests matters.
  OdEdScriptedInputSourcePtr input = OdEdScriptedInputSource::createObject({OD_T("!30,40")});
  console.context = ExDbCommandContext::createObject(input.get(), m_pDb.get());
  EXPECT_TRUE(set(id, QLatin1String(path), QString())) << "a point but no view";
  // Exactly one prompt was issued: the two earlier requests, without console or context, never got
  // as far as asking. The check also guards the indexed reads that follow.
  ASSERT_EQ(input->prompts().size(), 1u);
  EXPECT_EQ(input->prompts()[0].prompt, OdString(OD_T("Select Entity")));
  EXPECT_EQ(input->prompts()[0].options, 67);
  EXPECT_TRUE(set(id, QLatin1String(path), QString())) << "the prompt cancelled";
  // Confirms that the second prompt really asked for input and met the end of the script, and was
  // not skipped.
  EXPECT_TRUE(input->ranOut());
  // One comparison covers the four requests since the last change to the console, as none of them
  // may touch the reference.
  EXPECT_EQ(keysOf(id, 5), before);
  app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  // The context and the input are released here, ahead of the shutdown, and not left to the end of
  // the scope.
  console.context = nullptr;
  input = nullptr;
  odedUninitialize();
}

// A spline keeps five keyframes; its default keyframes are written after t
// first and the one at t last.
TEST_F(AnimationPageTest, SplineKeyframesTheirMinimumAndTheirOrderOfWriting)
{
  const OdDbObjectId id = animationWithEveryType();
  {
    kvnDbAnimationPtr animation = id.safeOpenObject(OdDb::kForWrite);
    Item& spline = animation->selectedTrack()->elementAt(1);
    Item::Keyframes six;
    // Six keyframes at 0, 1000 and so on up to 5000, one more than the minimum, so that exactly
    // one removal can succeed.
    for (int ms = 0; ms < 6000; ms += 1000)
      six.insert(ms, xyz(ms, 0, 0));
    spline.setValues(six);
  }
  EXPECT_TRUE(set(id, QStringLiteral("Animation/Element1/row1/RemoveValue"), QString()));
  // Row 1 was the keyframe at 1000. After its removal row 1 is the one at 2000, and the same
  // request sent again would remove that one if the minimum did not hold.
  EXPECT_EQ(keysOf(id, 1).keys(), (QList<int>{0, 2000, 3000, 4000, 5000}));
  EXPECT_TRUE(set(id, QStringLiteral("Animation/Element1/row1/RemoveValue"), QString()));
  EXPECT_EQ(keysOf(id, 1).size(), 5) << "five stay";

  // Collects the key times present at each change signal, which makes the order of writing
  // visible; the final map alone could not show it.
  QList<QList<int>> written;
  QMetaObject::Connection watch;
  {
    kvnDbAnimationPtr animation = id.safeOpenObject();
    Item& points = animation->selectedTrack()->elementAt(0);
    // The lambda refers to the local list, so the connection is ended right after the request.
    watch = QObject::connect(&points, &Item::valueChanged,
                             [&written](Item* item) { written.append(item->values().keys()); });
  }
  EXPECT_TRUE(set(id, QStringLiteral("Animation/Element0/AnimationType"), QStringLiteral("Location By Spline")));
  QObject::disconnect(watch);
  // Makes sure there are three entries to take from the end of the list.
  ASSERT_GE(written.size(), 3);
  // Only the last three signals are compared, so signals sent earlier in the request do not
  // matter. Here t is 0: 500 is written first, then 1000, and 0 completes the set. A listener
  // therefore sees a keyframe at t only once the others are in place.
  EXPECT_EQ(written.mid(written.size() - 3),
            (QList<QList<int>>{{500}, {500, 1000}, {0, 500, 1000}}));
}
