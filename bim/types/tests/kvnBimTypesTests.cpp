/*
 * Checks the BIM value types through their public functions: enumeration texts, ids, identifiers,
 * text helpers, the angle measure and the placement. Failures that throw are compared by error
 * code through errorCodeOf. Filing tests write to a tagged filer, rewind it and read into a fresh
 * object, so a field missed on either side shows up. The placement tests share a fixture that
 * supplies a runtime, a metric database and a placement attached to it.
 */
#include "kvnBimPositioning.h"
#include "kvnErrorCode.h"
#include "kvnBimTypes.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdPropContext.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <memory>

using namespace kvn::bim;
using namespace kvn::bim::type;

namespace
{
using kvn::testing::errorCodeOf;
} // namespace

// Covers the table lookups in both directions, including the values just outside a table and texts
// that differ only in case.
TEST(BimEnums, TextsBothWaysAndTheirLists)
{
  EXPECT_EQ(getWallTypeEnumAsOdString(STANDARD), OdString("STANDARD"));
  EXPECT_EQ(getWallTypeEnumAsOdString(POLYGONAL), OdString("POLYGONAL"));
  // Runs through all thirteen wall types, so a table entry out of step with the enum or a
  // duplicate text would be noticed as a failed round trip.
  for (int v = MOVABLE; v <= WALL_NOTDEFINED; ++v)
    EXPECT_EQ(getOdStringAsWallTypeEnum(getWallTypeEnumAsOdString(WallTypeEnum(v))), v);
  EXPECT_EQ(getOdStringAsRoleEnum(OD_T("ARCHITECT")), ARCHITECT);
  // Matching is case-sensitive, and an empty text is as invalid as an unknown one.
  EXPECT_EQ(errorCodeOf([] { getOdStringAsRoleEnum(OD_T("architect")); }), eInvalidInput);
  EXPECT_EQ(errorCodeOf([] { getOdStringAsStateEnum(OD_T("")); }), eInvalidInput);
  // One past ROLE_USERDEFINED, which is 22; the next check takes the other side with -1.
  EXPECT_TRUE(getRoleEnumAsOdString(RoleEnum(23)).isEmpty());
  EXPECT_TRUE(getChangeActionEnumAsOdString(ChangeActionEnum(-1)).isEmpty());
  EXPECT_EQ(getRoleEnumAsOdString(ROLE_USERDEFINED), OdString("USERDEFINED"));
  EXPECT_EQ(getStateEnumAsOdString(READONLYLOCKED), OdString("READONLYLOCKED"));
  EXPECT_EQ(getOdStringAsChangeActionEnum(OD_T("DELETED")), DELETED);
  EXPECT_EQ(getOdStringAsAddressTypeEnum(OD_T("DISTRIBUTIONPOINT")), DISTRIBUTIONPOINT);

  OdArray<OdString> texts;
  // Two entries are put in first to show that the list function appends: 2 + 13 wall types make
  // 15, with the first at index 2 and the last at 14.
  texts.append(OdString("a"));
  texts.append(OdString("b"));
  getWallTypeEnumAsOdStringArray(texts);
  ASSERT_EQ(texts.size(), 15u);
  EXPECT_EQ(texts[2], OdString("MOVABLE"));
  EXPECT_EQ(texts[14], OdString("NOTDEFINED"));
  OdArray<OdString> roles;
  getRoleEnumAsOdStringArray(roles);
  EXPECT_EQ(roles.size(), 23u);
}

// The expected texts equal the source texts, so this test relies on no translation being
// installed.
TEST(BimEnums, TranslatedAddressTypesFallBackToUserDefined)
{
  EXPECT_EQ(getAddressTypeEnumAsString(SITE), OdString("SITE"));
  EXPECT_EQ(getAddressTypeEnumAsString(AddressTypeEnum(9)), OdString("USERDEFINED"));
  EXPECT_EQ(getAddressTypeEnum(OD_T("HOME")), HOME);
  // Unlike getOdStringAsAddressTypeEnum, an unmatched text does not throw here but gives the
  // user-defined type.
  EXPECT_EQ(getAddressTypeEnum(OD_T("home")), ADDRESS_USERDEFINED);
  EXPECT_EQ(getAddressTypeEnum(OD_T("USERDEFINED")), ADDRESS_USERDEFINED);
  EXPECT_EQ(trNotAvailable(), OdString("N/A"));
}

// A generated id has to survive conversion to a compressed GUID and back to text, with all 22
// characters in place.
TEST(BimIds, GlobalIdsAreNewAndConvert)
{
  const GlobalId a = generateGloballyUniqueId();
  const GlobalId b = generateGloballyUniqueId();
  EXPECT_NE(a, b);
  const OdString text = getGloballyUniqueIdAsOdString(a);
  EXPECT_EQ(text.getLength(), 22);
  EXPECT_TRUE(getOdIfcGUID(a).isValid());
  EXPECT_EQ(OdString(getOdIfcGUID(a).text()), text);
  EXPECT_EQ(getGloballyUniqueIdAsQString(a), text.toQString());
}

// Identifiers are UTF-8 both ways, bounded by 255 bytes: nothing is cut, and
// characters outside Latin-1 come back as they went in.
TEST(BimIds, IdentifiersAreUtf8WithTheirByteLimit)
{
  // Exactly 255 bytes fill the array and leave no terminating zero, so reading back must stop at
  // the array's end.
  const QString full(255, QLatin1Char('x'));
  const Identifier whole = getAsIdentifier(full);
  EXPECT_EQ(getIdentifierAsOdString(whole).toQString(), full);
  EXPECT_EQ(errorCodeOf([] { getAsIdentifier(QString(256, QLatin1Char('x'))); }), eInvalidInput);
  EXPECT_EQ(errorCodeOf([] { getAsIdentifier(OdString::fromQString(QString(256, QLatin1Char('x')))); }), eInvalidInput);
  // 128 two-byte characters are 256 bytes.
  EXPECT_EQ(errorCodeOf([] { getAsIdentifier(OdString::fromQString(QString(128, QChar(0x00e9)))); }), eInvalidInput);

  // Mixes characters of one, two and three UTF-8 bytes, some of them outside Latin-1.
  const OdString name = OdString::fromQString(QStringLiteral("M\u00fcller \u0141\u00f3d\u017a \u2013 \u8349"));
  EXPECT_EQ(getIdentifierAsOdString(getAsIdentifier(name)), name);
  EXPECT_EQ(getIdentifierAsOdString(getAsIdentifier(name.toQString())), name);
  // Empty text gives an all-zero identifier, which reads back as empty.
  EXPECT_TRUE(getIdentifierAsOdString(getAsIdentifier(OdString())).isEmpty());
}

TEST(BimText, EncodingTimestampsAndPathRemoval)
{
  // An apostrophe is doubled by the encoding.
  EXPECT_STREQ(getOdAnsiString(OD_T("Smith's")).c_str(), "Smith''s");
  // A low surrogate without its high partner is not a valid character and cannot be encoded.
  const wchar_t lone[] = {wchar_t(0xDC00), 0};
  EXPECT_EQ(errorCodeOf([&] { getOdAnsiString(OdString(lone)); }), eTextEncodingFailed);

  // The expected text is computed with the same local conversion, so the check holds in every time
  // zone.
  EXPECT_EQ(timestampToQString(0),
            QDateTime::fromSecsSinceEpoch(0, Qt::UTC).toLocalTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
  // 400 days before 1970 is 27 November 1968, far enough from the turn of the year that no time
  // zone offset changes the year.
  EXPECT_TRUE(timestampToQString(-86400 * 400).startsWith(QLatin1String("1968.")));
  EXPECT_EQ(timestampToQString(0).size(), 19);

  // Covers a prefix at the start, one that is absent, and one that occurs twice, where both
  // occurrences go.
  EXPECT_EQ(delPath(OD_T("PostalAddress/_town"), OD_T("PostalAddress/")), OdString(OD_T("_town")));
  EXPECT_EQ(delPath(OD_T("_town"), OD_T("PostalAddress/")), OdString(OD_T("_town")));
  EXPECT_EQ(delPath(OD_T("a/x/a/y"), OD_T("a/")), OdString(OD_T("x/y")));
}

TEST(BimMeasure, ValidatesInclusiveBoundsAndFiles)
{
  CompoundPlaneAngleMeasure m;
  m.degrees = 180;
  m.minutes = 60;
  m.seconds = 60;
  m.millionths = 1000000;
  EXPECT_TRUE(m.validate());
  // Only the degrees move past their bound while the other fields stay at theirs, so the failure
  // comes from this field.
  m.degrees = 181;
  EXPECT_FALSE(m.validate());

  OdDbRuntimeScope runtime;
  OdDbDatabasePtr pDb = odDbCreateDatabase(&runtime.services(), OdDb::kMetric);
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  // Each field gets a value of its own, and the flag differs from its default of true, so swapped
  // or skipped fields cannot pass.
  m.degrees = 47;
  m.minutes = 22;
  m.seconds = 5;
  m.millionths = 999999;
  m.flag = false;
  m.dwgOut(filer);
  // Reading has to start at the first value written.
  filer->rewind();
  CompoundPlaneAngleMeasure back;
  EXPECT_EQ(back.dwgIn(filer), eOk);
  EXPECT_EQ(back.degrees, 47);
  EXPECT_EQ(back.minutes, 22);
  EXPECT_EQ(back.seconds, 5);
  EXPECT_EQ(back.millionths, 999999u);
  EXPECT_FALSE(back.flag);
}

// Attaches the placement to a live database, without which the property functions refuse to work.
class PositioningTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_runtime.reset(new OdDbRuntimeScope);
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    m_pos.setDatabase(m_pDb.get());
    // The edit paths begin with the literal "Position/", so the category path has to be the same
    // word for described entries to be settable.
    m_pos.setPath(OD_T("Position"));
  }
  void TearDown() override
  {
    // The database was created from the runtime's services, so it is released before the runtime
    // goes.
    m_pDb.release();
    m_runtime.reset();
  }
  // Returns the property XML of the placement. The inner block ends the root context before the
  // buffer is read.
  QString describe()
  {
    OdPropContext::Buffer buffer(new OdString());
    {
      OdPropContext root(buffer, nullptr, OdString(), OdString(), 0, OD_T("Property"));
      EXPECT_TRUE(m_pos.getPropertyValuesHelper(root, OD_T("Position")));
    }
    return buffer->toQString();
  }

  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
  Positioning m_pos;
};

TEST_F(PositioningTest, FilesEveryFieldAndDefaultsToRelativeIdentity)
{
  // A new placement is relative, with the identity rotation and unit scale.
  EXPECT_EQ(m_pos.type, Positioning::kRelative);
  EXPECT_EQ(m_pos.rotation.w, 1.0);
  EXPECT_EQ(m_pos.scale.sx, 1.0);
  m_pos.type = Positioning::kAbsolute;
  m_pos.translation.set(2600123.456789, 1200456.123456, 412.5);
  // Only y is negative, so reading the quaternion components in another order would show.
  m_pos.rotation.set(0.5, 0.5, -0.5, 0.5);
  m_pos.scale.set(2, 3, 4);
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  m_pos.dwgOut(filer);
  filer->rewind();
  Positioning back;
  EXPECT_EQ(back.dwgIn(filer), eOk);
  EXPECT_EQ(back.type, Positioning::kAbsolute);
  EXPECT_EQ(back.translation, m_pos.translation);
  EXPECT_EQ(back.rotation.y, -0.5);
  EXPECT_EQ(back.scale.sz, 4.0);
  // Path and database are not filed, so the object read back still has its defaults.
  EXPECT_TRUE(back.getPath().isEmpty());
  EXPECT_EQ(back.database(), nullptr);
}

TEST_F(PositioningTest, DescribesItsEntriesUnderThePathTheyAreSetBy)
{
  // Thirteen significant digits: a six-digit "%g" would shorten this to 2.60012e+06, while the
  // translation row has to show it in full.
  m_pos.translation.set(2600123.456789, 0, 0);
  const QString xml = describe();
  EXPECT_TRUE(xml.contains(QLatin1String("Path=\"Position\" Name=\"type\" Value=\"RELATIVE\" Type=\"combo\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Path=\"Position/translation\" Name=\"translationX\" Value=\"2600123.456789\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Path=\"Position/rotation\" Name=\"rotationW\" Value=\"1\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Name=\"scale\" Type=\"category\" expandable=\"false\" layout=\"horizontal\""))) << qPrintable(xml);

  // This placement has a path but no database, so the call returns false and writes nothing.
  Positioning none;
  none.setPath(OD_T("Position"));
  OdPropContext::Buffer buffer(new OdString());
  {
    OdPropContext root(buffer, nullptr, OdString(), OdString(), 0, OD_T("Property"));
    EXPECT_FALSE(none.getPropertyValuesHelper(root, OD_T("Position")));
  }
  EXPECT_TRUE(buffer->isEmpty());
}

// Rotation and scale are plain numbers, translations lengths of the drawing;
// values that cannot be read or would make the placement degenerate change nothing.
TEST_F(PositioningTest, SetRoutesEveryFieldAndRefusesWhatItCannotRead)
{
  struct Case { const OdChar* path; const OdChar* value; bool handled; };
  // The cases run in order on one placement and build on each other. rotationZ is set to 1 before
  // rotationW is set to 0, because zeroing w of the identity rotation first would leave no
  // non-zero component and be refused.
  const Case cases[] = {
    {OD_T("Position/type"), OD_T("ABSOLUTE"), true},
    {OD_T("Position/type"), OD_T("relative"), false},
    {OD_T("Position/translation/translationX"), OD_T("12.5"), true},
    {OD_T("Position/translation/translationZ"), OD_T("-3"), true},
    {OD_T("Position/translation/translationY"), OD_T("abc"), false},
    {OD_T("Position/rotation/rotationZ"), OD_T("1"), true},
    {OD_T("Position/rotation/rotationW"), OD_T("0"), true},
    {OD_T("Position/rotation/rotationX"), OD_T("x"), false},
    {OD_T("Position/scale/scaleY"), OD_T("2.5"), true},
    {OD_T("Position/scale/scaleX"), OD_T("0"), false},
    {OD_T("Position/scale/scaleZ"), OD_T("nan"), false},
    {OD_T("Position/other"), OD_T("1"), false},
    {OD_T("_name"), OD_T("1"), false},
  };
  for (const Case& c : cases)
  {
    // Taken anew for each case, since earlier accepted cases have already changed the placement.
    const Positioning before = m_pos;
    OdPropSource::Action_t action = 0;
    EXPECT_EQ(m_pos.setPropertyValueHelper(c.path, c.value, action), c.handled) << OdString(c.path).toQString().toStdString();
    // The action stays at its initial 0 when a value is refused.
    EXPECT_EQ(action, c.handled ? 12 : 0);
    if (!c.handled)
    {
      EXPECT_EQ(m_pos.type, before.type);
      EXPECT_EQ(m_pos.translation, before.translation);
      EXPECT_EQ(m_pos.scale.sx, before.scale.sx);
      EXPECT_EQ(m_pos.rotation.x, before.rotation.x);
    }
  }
  // The sum of the accepted cases; translation y is still 0 because "abc" was refused.
  EXPECT_EQ(m_pos.type, Positioning::kAbsolute);
  EXPECT_EQ(m_pos.translation, OdGeVector3d(12.5, 0, -3));
  EXPECT_EQ(m_pos.rotation.w, 0.0);
  EXPECT_EQ(m_pos.rotation.z, 1.0);
  EXPECT_EQ(m_pos.scale.sy, 2.5);

  // The last non-zero component cannot be zeroed: a rotation must stay a rotation.
  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(m_pos.setPropertyValueHelper(OD_T("Position/rotation/rotationZ"), OD_T("0"), action));
  EXPECT_EQ(m_pos.rotation.z, 1.0);

  // The second array is only there to fill the signature; the placement leaves it alone.
  OdArray<OdString> values, second;
  EXPECT_TRUE(m_pos.getPropertyPossibleValuesHelper(OD_T("Position/type"), values, second));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[1], OdString("RELATIVE"));
  // Only the type has a fixed choice of values; numeric fields report none.
  EXPECT_FALSE(m_pos.getPropertyPossibleValuesHelper(OD_T("Position/scale/scaleX"), values, second));

  Positioning detached;
  // The value itself is valid, so the refusal comes from the missing database alone.
  EXPECT_FALSE(detached.setPropertyValueHelper(OD_T("Position/type"), OD_T("ABSOLUTE"), action));
}
