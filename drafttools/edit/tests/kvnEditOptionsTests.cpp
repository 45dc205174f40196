// The edit commands' option records with their keys and clamping, the five
// tool panels' descriptions and edits, and the edit-options group.
#include "kvnEditOptions.h"
#include "kvnEditOptionsGroup.h"
#include "kvnEditPanels.h"
#include "kvnEditTrackers.h"
#include "kvnDraftToolsParsers.h"
#include "kvnPanelEditTest.h"

#include "OdDbServicesTestUtils.h"
#include "OdPropContext.h"

#include <QDomDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace kvn::drafttools;

namespace {

const double kPi = 3.14159265358979323846;

// Gives each test a settings store of its own in a temporary directory. GoogleTest builds a new
// fixture per test, so a key written by one test can't reach the next.
class EditOptionsTest : public ::testing::Test
{
protected:
  // Joins a command's root and a field name with a slash, which QSettings treats as its group
  // separator, so the fields of one command share a group named after its root.
  QString key(const OdString& root, const char* name) const
  {
    return root.toQString() + QLatin1Char('/') + QLatin1String(name);
  }
  // Has to stay declared before m_settings. Members are initialised in declaration order and
  // m_settings takes its path from here. They are destroyed in reverse, so the settings are
  // flushed to the file before the directory is removed.
  QTemporaryDir m_dir;
  QSettings m_settings{m_dir.filePath(QStringLiteral("edit.ini")), QSettings::IniFormat};
};

TEST_F(EditOptionsTest, KeyRootsAreTheDatedNames)
{
  // The roots are spelled out because they name data already in users' settings. A changed
  // character, even in the "wipout" spelling, would leave stored options unread.
  EXPECT_EQ(copyKeyRoot(), OdString(OD_T("#_copy_func_20221115_1041#")));
  EXPECT_EQ(mirrorKeyRoot(), OdString(OD_T("#_mirror_func_20221129_0941#")));
  EXPECT_EQ(rotateKeyRoot(), OdString(OD_T("#_rotate_func_20221209_1457#")));
  EXPECT_EQ(scaleKeyRoot(), OdString(OD_T("#_scale_func_20221202_1126#")));
  EXPECT_EQ(wipeoutKeyRoot(), OdString(OD_T("#_wipout_func_20221205_1716#")));
}

// Copy and scale go through save and then load into a fresh record, so the values read back can't
// be leftovers of the first one. The other three records are loaded from keys written by hand.
TEST_F(EditOptionsTest, EveryRecordIsReadBackUnderItsKeys)
{
  CopyOptions copy;
  copy.doCopyBy = 1;
  copy.copiesCount = 7;
  ASSERT_TRUE(copy.save(&m_settings));
  // Looks at the raw key as well, because a save and a load that agreed on a wrong name would
  // still pass the round trip.
  EXPECT_EQ(m_settings.value(key(copyKeyRoot(), "copiesCount")).toUInt(), 7u);
  CopyOptions copyBack;
  ASSERT_TRUE(copyBack.load(&m_settings));
  EXPECT_EQ(copyBack.doCopyBy, 1);
  EXPECT_EQ(copyBack.copiesCount, 7u);

  ScaleOptions scale;
  scale.doCopy = false;
  scale.doScaleBy = 2;
  scale.scale[0] = 0.5, scale.scale[1] = 3, scale.scale[2] = 4;
  scale.doScaleY = false;
  ASSERT_TRUE(scale.save(&m_settings));
  // The three factors are stored as separate sub-keys of "scale". Index 1 goes to "scale.sy", so
  // the 3 set above has to turn up there.
  EXPECT_DOUBLE_EQ(m_settings.value(key(scaleKeyRoot(), "scale.sy")).toDouble(), 3.0);
  ScaleOptions scaleBack;
  ASSERT_TRUE(scaleBack.load(&m_settings));
  EXPECT_FALSE(scaleBack.doCopy);
  EXPECT_EQ(scaleBack.doScaleBy, 2);
  EXPECT_DOUBLE_EQ(scaleBack.scale[0], 0.5);
  EXPECT_DOUBLE_EQ(scaleBack.scale[2], 4.0);
  EXPECT_TRUE(scaleBack.doScaleX);
  EXPECT_FALSE(scaleBack.doScaleY);

  m_settings.setValue(key(mirrorKeyRoot(), "doMirrorBy"), 3);
  m_settings.setValue(key(mirrorKeyRoot(), "doDeleteOriginal"), true);
  m_settings.setValue(key(rotateKeyRoot(), "doRotateBy"), 2);
  m_settings.setValue(key(rotateKeyRoot(), "doFlip"), true);
  m_settings.setValue(key(wipeoutKeyRoot(), "doWipoutBy"), 0);
  m_settings.setValue(key(wipeoutKeyRoot(), "doDeleteOriginal"), 0.25);
  m_settings.setValue(key(wipeoutKeyRoot(), "doEraseSelectedEntities"), false);
  MirrorOptions mirror;
  RotateOptions rotate;
  WipeoutOptions wipeout;
  // The chain stops at the first load that returns false, and the assertion then ends the test
  // before the fields are compared.
  ASSERT_TRUE(mirror.load(&m_settings) && rotate.load(&m_settings) && wipeout.load(&m_settings));
  EXPECT_EQ(mirror.doMirrorBy, 3);
  EXPECT_TRUE(mirror.doDeleteOriginal);
  EXPECT_EQ(rotate.doRotateBy, 2);
  EXPECT_TRUE(rotate.doFlip);
  EXPECT_EQ(wipeout.doWipoutBy, 0);
  EXPECT_DOUBLE_EQ(wipeout.maxAngularDeflection, 0.25) << "the deflection lives under \"doDeleteOriginal\"";
  EXPECT_FALSE(wipeout.doEraseSelectedEntities);
}

TEST_F(EditOptionsTest, MissingKeysKeepTheFieldsAndNoSettingsChangeNothing)
{
  // One scale key is stored and the rest are absent. The load still returns true, takes doScaleX
  // from the store and leaves the others at their initial values, such as 2.0 for the Y factor.
  m_settings.setValue(key(scaleKeyRoot(), "doScaleX"), false);
  ScaleOptions scale;
  ASSERT_TRUE(scale.load(&m_settings));
  EXPECT_FALSE(scale.doScaleX);
  EXPECT_TRUE(scale.doScaleZ) << "no key: its own initial value";
  EXPECT_DOUBLE_EQ(scale.scale[1], 2.0);

  CopyOptions copy;
  copy.copiesCount = 2;
  // Null settings are a refused call rather than an error: load and save return false, and a count
  // set to 2 beforehand stays 2.
  EXPECT_FALSE(copy.load(nullptr));
  EXPECT_EQ(copy.copiesCount, 2u);
  WipeoutOptions wipeout;
  EXPECT_FALSE(wipeout.load(nullptr));
  EXPECT_FALSE(scale.save(nullptr));
  double values[3] = {1, 2, 3};
  loadScale3d(values, QStringLiteral("x"), nullptr);
  saveScale3d(values, QStringLiteral("x"), nullptr);
  EXPECT_DOUBLE_EQ(values[2], 3.0);
}

// Checks how a stored mode and count are corrected on load, for copy and rotate from the same
// table. Mode 0 allows 3 to 1000 copies and mode 1 allows 1 to 1000. An unknown number such as 7
// is kept as the mode, has no lower limit, but is still cut to 1000.
TEST_F(EditOptionsTest, StoredCountsAreClampedPerMode)
{
  const struct
  {
    QVariant mode, count;
    int wantMode;
    // The count expected of rotate in each row, and of copy too unless copyMode is set. With the
    // stored text "-4" rotate stays at its initial 3 while copy stays at its initial 1, which is
    // why the two need separate columns.
    unsigned wantCount;
    // Where copy keeps its own first values (Multiple, one copy): mode and count.
    int copyMode = -1;
    // Read only when copyMode is not negative. In the "fit" row the mode can't be read but the
    // count can, so copy keeps mode 1 and takes count 5, and rotate keeps mode 2 and also takes 5.
    unsigned copyCount = 0;
    // Where rotate keeps its own first mode (Move).
    int rotateMode = -1;
  } cases[] = {
    {0, 2, 0, 3},     {1, 0, 1, 1},         {0, 5000, 0, 1000}, {1, 5000, 1, 1000},
    {7, 0, 7, 0},     {7, 2000, 7, 1000},   {QStringLiteral("fit"), 5, 0, 5, 1, 5, 2},
    {1, QStringLiteral("-4"), 1, 3, 1, 1},  {1, QStringLiteral("many"), 1, 3, 1, 1},
  };
  for (const auto& c : cases)
  {
    for (const OdString& root : {copyKeyRoot(), rotateKeyRoot()})
    {
      const bool isCopy = root == copyKeyRoot();
      // Both keys are overwritten in each round, so nothing carries over from the row before. The
      // records are also built anew below, which makes a kept field show the initial value.
      m_settings.setValue(key(root, isCopy ? "doCopyBy" : "doRotateBy"), c.mode);
      m_settings.setValue(key(root, "copiesCount"), c.count);
    }
    CopyOptions copy;
    RotateOptions rotate;
    ASSERT_TRUE(copy.load(&m_settings));
    ASSERT_TRUE(rotate.load(&m_settings));
    // A negative copyMode means that copy follows the shared columns. The row's mode and count are
    // printed on failure because the loop itself doesn't show which row broke.
    EXPECT_EQ(copy.doCopyBy, c.copyMode < 0 ? c.wantMode : c.copyMode)
        << c.mode.toString().toStdString() << " " << c.count.toString().toStdString();
    EXPECT_EQ(copy.copiesCount, c.copyMode < 0 ? c.wantCount : c.copyCount)
        << c.mode.toString().toStdString() << " " << c.count.toString().toStdString();
    EXPECT_EQ(rotate.doRotateBy, c.rotateMode < 0 ? c.wantMode : c.rotateMode);
    EXPECT_EQ(rotate.copiesCount, c.wantCount);
  }
}

TEST_F(EditOptionsTest, WrongTypesKeepTheFields)
{
  m_settings.setValue(key(wipeoutKeyRoot(), "doDeleteOriginal"), QStringLiteral("steep"));
  m_settings.setValue(key(wipeoutKeyRoot(), "doEraseSelectedEntities"), QStringLiteral("perhaps"));
  // Qt converts the text "nan" to a double and reports success, so checking the conversion alone
  // would let it through. The factor has to stay at its initial 2.0.
  m_settings.setValue(key(scaleKeyRoot(), "scale.sx"), QStringLiteral("nan"));
  WipeoutOptions wipeout;
  ScaleOptions scale;
  ASSERT_TRUE(wipeout.load(&m_settings));
  ASSERT_TRUE(scale.load(&m_settings));
  // The deflection is held in radians, and its initial value is 5 degrees, about 0.0873.
  EXPECT_DOUBLE_EQ(wipeout.maxAngularDeflection, 5 * kPi / 180);
  EXPECT_TRUE(wipeout.doEraseSelectedEntities);
  EXPECT_DOUBLE_EQ(scale.scale[0], 2.0);
}

// Accepts plain decimal digits up to 4294967295, the largest 32-bit unsigned value; one more gives
// no value instead of wrapping to 0. Signs, blanks on either side, fractions and empty text are
// refused too, so "+1" fails although it names a valid number.
TEST(EditParsersTest, UnsignedValues)
{
  const struct
  {
    const OdChar* text;
    std::optional<unsigned> want;
  } cases[] = {
    {OD_T("0"), 0u}, {OD_T("42"), 42u}, {OD_T("4294967295"), 4294967295u}, {OD_T("4294967296"), std::nullopt},
    {OD_T(""), std::nullopt}, {OD_T("abc"), std::nullopt}, {OD_T("-1"), std::nullopt}, {OD_T("+1"), std::nullopt},
    {OD_T(" 5"), std::nullopt}, {OD_T("5 "), std::nullopt}, {OD_T("2.5"), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseUIntValue(c.text), c.want) << OdString(c.text).toQString().toStdString();
}

// One element of a panel's description.
struct Element
{
  QString type, value, label, enabled, min, max, step;
};

// Builds the panel's source, has it write its items as XML and returns them by name. It reads the
// options as they are at the time of the call, so tests change a field and describe the same panel
// again. The optional flag receives the result of the writing.
QMap<QString, Element> describe(EditPanel& panel, bool* written = nullptr)
{
  panel.createSource();
  OdString xml;
  const bool ok = panel.source()->getPropertyValuesXml(xml);
  if (written)
    *written = ok;
  QDomDocument doc;
  // The items come without a common parent, and XML allows a single root element, so they are
  // wrapped in one. The wrapper also keeps an empty description parseable, and it then yields an
  // empty map.
  EXPECT_TRUE(doc.setContent(QStringLiteral("<r>") + xml.toQString() + QStringLiteral("</r>")))
    << xml.toQString().toStdString();
  QMap<QString, Element> out;
  // Visits direct children of the wrapper. A missing attribute becomes an empty string, and
  // looking up an absent name in the map gives an Element of empty strings, so comparing it with a
  // non-empty text fails as it should.
  for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
    out[e.attribute(QStringLiteral("Name"))] = {e.attribute(QStringLiteral("Type")), e.attribute(QStringLiteral("Value")),
                                                e.attribute(QStringLiteral("VisibleName")),
                                                e.attribute(QStringLiteral("Enabled")), e.attribute(QStringLiteral("Min")),
                                                e.attribute(QStringLiteral("Max")), e.attribute(QStringLiteral("step"))};
  return out;
}

class EditPanelTest : public kvnPanelEditTest
{
protected:
  // The palette's edit of an item (its key in lower case); the action it reported.
  static bool edit(EditPanel& panel, const char* name, const char* value, OdPropSource::Action_t* action = nullptr)
  {
    // Lowers the name to match the item keys in the description, such as "dividedistance". The
    // value is passed on untouched, because its case matters.
    return editKey(panel, OdString(name).makeLower(), value, action);
  }
};

// The description follows the mode: in mode 0 the Fit radio is on and its own count item appears
// with a minimum of 3, while the count item of mode 1 is left out. In mode 1 the other item
// appears, with a minimum of 1.
TEST_F(EditPanelTest, CopyPanelDescription)
{
  CopyOptions options;
  EXPECT_EQ(options.doCopyBy, 1) << "a first copy is one copy at the second point";
  EXPECT_EQ(options.copiesCount, 1u);
  options.doCopyBy = 0;
  options.copiesCount = 3;
  copy::CopyPanel panel(m_pDb, &options, &m_multi);
  const OdString root = copyKeyRoot();
  QMap<QString, Element> page = describe(panel);
  const QString r = root.toQString();
  EXPECT_EQ(page.value(r + QStringLiteral("dividedistance")).value, QStringLiteral("true"));
  EXPECT_EQ(page.value(r + QStringLiteral("dividedistance")).label, QStringLiteral("Fit"));
  EXPECT_EQ(page.value(r + QStringLiteral("donumberofcopies")).value, QStringLiteral("false"));
  const Element count = page.value(r + QStringLiteral("numberofcopiesfordividedistance"));
  EXPECT_EQ(count.type, QStringLiteral("int"));
  EXPECT_EQ(count.value, QStringLiteral("3"));
  EXPECT_EQ(count.label, QStringLiteral("Count"));
  EXPECT_EQ(count.min, QStringLiteral("3"));
  EXPECT_EQ(count.max, QStringLiteral("1000"));
  EXPECT_EQ(count.step, QStringLiteral("1"));
  EXPECT_FALSE(page.contains(r + QStringLiteral("numberofcopiesfordonumberofcopies")));
  // The edit-options items are named without the command's key root, unlike the panel's own items.
  EXPECT_EQ(page.value(QStringLiteral("FindEntityOptions")).type, QStringLiteral("category"));
  EXPECT_EQ(page.value(QStringLiteral("FindEntityOptions")).label, QStringLiteral("Edit Options"));
  EXPECT_TRUE(page.contains(QStringLiteral("TB_SingleInsert")));
  EXPECT_TRUE(page.contains(QStringLiteral("Exit")));

  options.doCopyBy = 1;
  page = describe(panel);
  EXPECT_EQ(page.value(r + QStringLiteral("numberofcopiesfordonumberofcopies")).min, QStringLiteral("1"));
  // A count of 0 makes the writing fail, and nothing is described, not even part of the page. The
  // flag starts as true so that the false can only come from the call.
  options.copiesCount = 0;
  bool written = true;
  EXPECT_TRUE(describe(panel, &written).isEmpty());
  EXPECT_FALSE(written);
}

TEST_F(EditPanelTest, CopyAndRotateEdits)
{
  CopyOptions copyOptions;
  copyOptions.doCopyBy = 1;
  copyOptions.copiesCount = 1;
  copy::CopyPanel copyPanel(m_pDb, &copyOptions, &m_multi);
  OdPropSource::Action_t action = 0;
  // Choosing Fit also repairs the count in the same edit: 1 is below the minimum of 3 and becomes
  // 3. Going back to the other mode doesn't restore the 1, since 3 is valid there.
  EXPECT_TRUE(edit(copyPanel, "DivideDistance", "true", &action));
  EXPECT_EQ(action, 12);
  EXPECT_EQ(copyOptions.doCopyBy, 0);
  EXPECT_EQ(copyOptions.copiesCount, 3u) << "Fit needs three";
  EXPECT_TRUE(edit(copyPanel, "DoNumberOfCopies", "true"));
  EXPECT_EQ(copyOptions.copiesCount, 3u) << "switching back keeps 3";
  EXPECT_TRUE(edit(copyPanel, "NumberOfCopiesForDoNumberOfCopies", "12"));
  EXPECT_EQ(copyOptions.copiesCount, 12u);
  // The variable still holds 12 from the first edit, so the 0 below shows that a refused edit
  // doesn't leave an earlier action behind.
  EXPECT_FALSE(edit(copyPanel, "NumberOfCopiesForDivideDistance", "abc", &action));
  EXPECT_EQ(action, 0);
  EXPECT_EQ(copyOptions.copiesCount, 12u);
  EXPECT_FALSE(edit(copyPanel, "Unknown", "1"));
  copyOptions.copiesCount = 0;
  EXPECT_FALSE(edit(copyPanel, "DoNumberOfCopies", "true")) << "a zero count takes nothing";

  RotateOptions rotateOptions;
  rotate::RotatePanel rotatePanel(m_pDb, &rotateOptions, &m_multi);
  EXPECT_TRUE(edit(rotatePanel, "DoMove", "true"));
  EXPECT_EQ(rotateOptions.doRotateBy, 2);
  QMap<QString, Element> page = describe(rotatePanel);
  const QString r = rotateKeyRoot().toQString();
  EXPECT_EQ(page.value(r + QStringLiteral("domove")).type, QStringLiteral("radio"));
  EXPECT_FALSE(page.contains(r + QStringLiteral("numberofcopiesfordividedistance"))) << "no count in Move";
  EXPECT_TRUE(edit(rotatePanel, "DoFlip", "true"));
  EXPECT_TRUE(rotateOptions.doFlip);
  // "True" is refused outright rather than read as false, so the flip set just before stays on.
  EXPECT_FALSE(edit(rotatePanel, "DoFlip", "True")) << "case matters in values";
  EXPECT_TRUE(rotateOptions.doFlip);
  EXPECT_TRUE(edit(rotatePanel, "DIVIDEDISTANCE", "true")) << "names compare without case";
  EXPECT_EQ(rotateOptions.doRotateBy, 0);
}

// With the initial options 3 Factors is the method, so its group is enabled and the 2 Points group
// is disabled. Disabled items are still described, and the panel refuses edits that belong to the
// method not chosen.
TEST_F(EditPanelTest, ScalePanelBoundsAndRules)
{
  ScaleOptions options;
  scale::ScalePanel panel(m_pDb, &options, &m_multi);
  const QString r = scaleKeyRoot().toQString();
  QMap<QString, Element> page = describe(panel);
  EXPECT_EQ(page.value(r + QStringLiteral("threefactorsgroup")).enabled, QStringLiteral("true"));
  EXPECT_EQ(page.value(r + QStringLiteral("twopointsgroup")).enabled, QStringLiteral("false"));
  const Element x = page.value(r + QStringLiteral("scalex"));
  EXPECT_EQ(x.type, QStringLiteral("double"));
  EXPECT_EQ(x.min, QStringLiteral("0.01"));
  // The upper bound is written with "%g", which shortens it to six significant digits, so the
  // expected text is formed the same way instead of from the exact number.
  EXPECT_EQ(x.max, QString::asprintf("%g", DBL_MAX));
  EXPECT_EQ(page.value(r + QStringLiteral("scaleonx")).enabled, QStringLiteral("false"));

  // The lower bound is inclusive: 0.0099 is refused and 0.01 is taken.
  EXPECT_FALSE(edit(panel, "ScaleX", "0.0099"));
  EXPECT_TRUE(edit(panel, "ScaleX", "0.01"));
  EXPECT_DOUBLE_EQ(options.scale[0], 0.01);
  EXPECT_FALSE(edit(panel, "ScaleY", "x"));
  EXPECT_FALSE(edit(panel, "ScaleOnX", "false")) << "only while 2 Points is the method";
  EXPECT_TRUE(options.doScaleX);
  // Switches the method to 2 Points directly in the options. The same edit of ScaleOnX that was
  // refused above is now accepted, and the factors are refused in turn.
  options.doScaleBy = 2;
  EXPECT_TRUE(edit(panel, "ScaleOnX", "false"));
  EXPECT_FALSE(options.doScaleX);
  EXPECT_FALSE(edit(panel, "ScaleZ", "3")) << "factors only while 3 Factors is the method";
  EXPECT_TRUE(edit(panel, "DoCopy", "false"));
  EXPECT_FALSE(options.doCopy);
}

TEST_F(EditPanelTest, MirrorAndWipeoutPanels)
{
  MirrorOptions mirror;
  mirror::MirrorPanel mirrorPanel(m_pDb, &mirror, &m_multi);
  const QString m = mirrorKeyRoot().toQString();
  QMap<QString, Element> page = describe(mirrorPanel);
  EXPECT_EQ(page.value(m + QStringLiteral("geomtargetinputgroup")).label, QStringLiteral("Geometric Target Input"));
  EXPECT_EQ(page.value(m + QStringLiteral("onepointonx")).value, QStringLiteral("true"));
  // The return value and the stored mode are separate results here: without a tracker the edit
  // reports false, yet doMirrorBy has already become 2.
  EXPECT_FALSE(edit(mirrorPanel, "OnePointOnY", "true")) << "no tracker yet";
  EXPECT_EQ(mirror.doMirrorBy, 2) << "the mode is kept all the same";
  EXPECT_TRUE(edit(mirrorPanel, "DeleteOriginal", "true"));
  EXPECT_TRUE(mirror.doDeleteOriginal);

  WipeoutOptions wipeout;
  wipeout::WipoutPanel wipeoutPanel(m_pDb, &wipeout, &m_multi);
  const QString w = wipeoutKeyRoot().toQString();
  page = describe(wipeoutPanel);
  const Element angle = page.value(w + QStringLiteral("maxangulardeflection"));
  EXPECT_EQ(angle.type, QStringLiteral("angle"));
  EXPECT_EQ(angle.min, QStringLiteral("1"));
  EXPECT_EQ(angle.max, QStringLiteral("179"));
  EXPECT_EQ(angle.enabled, QStringLiteral("true"));
  EXPECT_EQ(page.value(w + QStringLiteral("doeraseselectedentities")).enabled, QStringLiteral("false"));
  // The panel takes the angle in degrees, from 1 to 179, and the record holds radians: 10 becomes
  // 10 * pi / 180, about 0.1745.
  EXPECT_TRUE(edit(wipeoutPanel, "MaxAngularDeflection", "10"));
  EXPECT_NEAR(wipeout.maxAngularDeflection, 0.1745, 1e-4);
  EXPECT_FALSE(edit(wipeoutPanel, "MaxAngularDeflection", ""));
  QTemporaryDir dir;
  QSettings settings(dir.filePath(QStringLiteral("w.ini")), QSettings::IniFormat);
  // Stores the field's radians under the wipeout key by hand. Getting 0.1745 back shows that
  // loading doesn't convert the angle a second time.
  settings.setValue(wipeoutKeyRoot().toQString() + QStringLiteral("/doDeleteOriginal"), wipeout.maxAngularDeflection);
  WipeoutOptions back;
  back.load(&settings);
  EXPECT_NEAR(back.maxAngularDeflection, 0.1745, 1e-4);
}

TEST_F(EditPanelTest, TheMirrorPanelTurnsTheTrackersAxes)
{
  MirrorOptions options;
  OdGeMatrix3d matrix;
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(m_pDb);
  // The tracker gets the address of the matrix and a base point at (2, 0, 0). The panel knows the
  // tracker but not the matrix, so a change to the matrix has to come through the tracker.
  mirror::MirrorPointTracker tracker(set, m_pDb, OdGePoint3d(2, 0, 0), &matrix, &options);
  mirror::MirrorPanel panel(m_pDb, &options, &m_multi);
  panel.setTracker(&tracker);
  EXPECT_TRUE(edit(panel, "OnePointOnY", "true"));
  // The mirror line runs through the base point parallel to X, so (5, 1, 0) keeps its x and lands
  // on (5, -1, 0). A line parallel to Y would have given (-1, 1, 0), and an untouched identity
  // matrix (5, 1, 0).
  EXPECT_EQ(OdGePoint3d(5, 1, 0).transformBy(matrix), OdGePoint3d(5, -1, 0));
}

TEST_F(EditPanelTest, TheEditOptionsToggleIsSavedUnderTheKeyRoot)
{
  QSettings* settings = applicationSettings();
  ASSERT_NE(settings, nullptr);
  const QString stored = copyKeyRoot().toQString() + QStringLiteral("/DUD_MultiInsert");
  // These settings belong to the application and not to the fixture, so the key is removed before
  // the test and again at its end. Otherwise a value left behind could affect later runs.
  settings->remove(stored);
  CopyOptions options;
  copy::CopyPanel panel(m_pDb, &options, &m_multi);
  OdPropSource::Action_t action = 0;
  // The button is named after the current state, and pressing it flips that state. Pressing
  // TB_SingleInsert turns multiple insertion on and stores it, and the next description offers
  // TB_MultiInsert, which turns it off again.
  EXPECT_TRUE(panel.setPropertyValue(OD_T("FindEntityOptions/FindEnityToolbar/TB_SingleInsert"), OD_T(""), action));
  EXPECT_EQ(action, 12);
  EXPECT_TRUE(m_multi);
  EXPECT_TRUE(settings->value(stored).toBool());
  EXPECT_TRUE(describe(panel).contains(QStringLiteral("TB_MultiInsert")));
  // Starts as false, so the true expected below has to come from the stored key.
  bool loaded = false;
  loadEditOptionsSettings(m_pDb, loaded, copyKeyRoot());
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(panel.setPropertyValue(OD_T("FindEntityOptions/FindEnityToolbar/TB_MultiInsert"), OD_T(""), action));
  EXPECT_FALSE(m_multi);
  EXPECT_FALSE(settings->value(stored).toBool());
  OdPropSource::Action_t none = 0;
  // The toggle has no flag to change when the pointer is null, so it is refused. Exit doesn't
  // depend on the flag and is accepted with the same null pointer.
  EXPECT_FALSE(applyEditOptionsValue(m_pDb, OD_T("TB_MultiInsert"), OD_T(""), none, nullptr)) << "no flag";
  EXPECT_TRUE(applyEditOptionsValue(m_pDb, OD_T("FindEntityOptions/FindEnityToolbar/Exit"), OD_T(""), none, nullptr))
    << "Exit without a console is handled all the same";
  settings->remove(stored);
}

} // namespace
