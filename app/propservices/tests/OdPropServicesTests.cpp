// The services object: registration, source factories, converters and the
// value texts of colours, lineweights, transparencies and linetypes.
#include "OdPropServicesTestSupport.h"

#include "OdqPropValueTexts.h"
#include "OdqXmlUtils.h"

#include "ConfigurablePropBase.h"
#include "IkvnAppSettings.h"
#include "IkvnMessages.h"
#include "IkvnPropSystem.h"
#include "kvnTestServices.h"

#include "OdDbLinetypeTable.h"
#include "OdEdCommandContext.h"
#include "OdRxClass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>

using namespace OdqPropValueTexts;

namespace {

// A registry that records what the services register with it.
class RecordingRegistry : public IkvnValueConverterRegistry
{
public:
  // The functions handed over for one converter name. The list stays null for a converter
  // registered without a value list.
  struct Entry
  {
    DisplayText display;
    StoredText stored;
    ValueList list;
  };
  QMap<QString, Entry> entries;
  QStringList calls;

  // Drops the possible values argument, so a converter that arrives this way makes possibleValues
  // answer false.
  void registerConverter(const QString& name, DisplayText d, StoredText s, PossibleValues) override
  {
    calls << QStringLiteral("register ") + name;
    entries.insert(name, Entry{d, s, nullptr});
  }
  void registerListConverter(const QString& name, DisplayText d, StoredText s, ValueList l) override
  {
    calls << QStringLiteral("register ") + name;
    entries.insert(name, Entry{d, s, l});
  }
  // Logged even when the name is not listed, so calls shows what the services asked for and
  // entries shows what is left.
  void unregisterConverter(const QString& name) override
  {
    calls << QStringLiteral("unregister ") + name;
    entries.remove(name);
  }
  // The checks run in this order so that a null list is never called; an unknown name or a
  // converter without a list answers false and leaves values and icons untouched.
  bool possibleValues(const QString& name, QStringList& values, QStringList& icons, OdRxObject* object) const override
  {
    return entries.contains(name) && entries[name].list && entries[name].list(values, icons, object);
  }
  bool hasConverter(const QString& name) const override { return entries.contains(name); }
  QString evaluateTemplate(const QString& text, OdRxObject*) const override { return text; }

  // The name must be registered: looking up a missing key in a const QMap gives a default Entry,
  // which holds no function to call.
  QString display(const char* name, const QString& stored) const { return entries[name].display(stored, nullptr); }
  QString storedOf(const char* name, const QString& shown) const { return entries[name].stored(shown, nullptr); }
};

// Makes a source whose page name is "A", so that pagesOf can tell which factory produced it. The
// function itself is what the tests pass again to remove a factory.
OdPropBasePtr makeA()
{
  ConfigurablePropBasePtr p = ConfigurablePropBase::create(OD_T("A"), nullptr, nullptr, nullptr, OdString());
  return OdPropBasePtr(p.get());
}
OdPropBasePtr makeB()
{
  ConfigurablePropBasePtr p = ConfigurablePropBase::create(OD_T("B"), nullptr, nullptr, nullptr, OdString());
  return OdPropBasePtr(p.get());
}
// A factory that has nothing to offer for the object.
OdPropBasePtr makeNone() { return OdPropBasePtr(); }

// Reduces sources to their page names in order. The cast is not checked, so each source has to be
// non-null and implement IPropBasePageInfo.
QStringList pagesOf(const std::vector<OdPropBasePtr>& sources)
{
  QStringList names;
  for (const OdPropBasePtr& s : sources)
    names << qs(dynamic_cast<IPropBasePageInfo*>(s.get())->pageName());
  return names;
}

using PropServices = PropServicesTest;

TEST_F(PropServices, RegisteredInTheSystemRegistryAndOnTheCommandContext)
{
  OdPropServices* found = getPropServices();
  ASSERT_EQ(found, propServices());
  // The object answers for both the interface and the implementing class, and with the same
  // pointer each time.
  EXPECT_EQ(found->queryX(OdPropServices::desc()), found);
  EXPECT_EQ(found->queryX(OdPropServicesImpl::desc()), found);
  EXPECT_STREQ(qPrintable(qs(found->isA()->name())), "OdPropServicesImpl");
  // The same object is also reached as an extension of the command context class, so both ways of
  // finding the services must agree.
  EXPECT_EQ(OdEdCommandContext::desc()->getX(OdPropServices::desc()).get(), static_cast<OdRxObject*>(found));
  registerPropServices();  // a second call changes nothing
  EXPECT_EQ(getPropServices(), found);
  // From here on found must not be used. Registering again may create the object at another
  // address, so only non-null is checked below, and the services are left registered for TearDown.
  unregisterPropServices();
  EXPECT_EQ(getPropServices(), nullptr);
  registerPropServices();
  EXPECT_NE(getPropServices(), nullptr);
}

TEST_F(PropServices, FactoryTablePositionsDuplicatesAndRemoval)
{
  makeDrawing();
  OdPropServices& s = services();
  // The list for OdDbCircle grows as follows: A is appended by -1, the repeated A is ignored, the
  // null factory asked for at 7 goes in although the list is shorter, and B goes in front. That
  // leaves B, A and the null one, which yields pages B and A.
  s.registerSourceFactory(OD_T("OdDbCircle"), makeA, -1);
  s.registerSourceFactory(OD_T("AcDbCircle"), makeA, -1);
  s.registerSourceFactory(OD_T("OdDbCircle"), makeA, 0);  // listed already
  s.registerSourceFactory(OD_T("OdDbCircle"), makeNone, 7);
  s.registerSourceFactory(OD_T("OdDbCircle"), makeB, 0);
  std::vector<OdPropBasePtr> sources = s.createSources(m_circle, OD_T("OdDbCircle"));
  EXPECT_EQ(pagesOf(sources), QStringList({"B", "A"}));  // the null source is skipped
  for (const OdPropBasePtr& p : sources)
    EXPECT_EQ(p->objectStub(), m_circle.stub());
  // Each class name keeps its own list: B was added under OdDbCircle only, so AcDbCircle still
  // gives just A.
  EXPECT_EQ(pagesOf(s.createSources(m_circle, OD_T("AcDbCircle"))), QStringList({"A"}));

  s.unregisterSourceFactory(OD_T("OdDbCircle"), makeB);
  EXPECT_EQ(pagesOf(s.createSources(m_circle, OD_T("OdDbCircle"))), QStringList({"A"}));
  // Removing from a name nobody registered still leaves that name in the table, with no factories,
  // so it is listed but creates no sources.
  s.unregisterSourceFactory(OD_T("kvnDbNeverUsed"), makeA);
  EXPECT_TRUE(services().factoryClassNames().contains(QStringLiteral("kvnDbNeverUsed")));
  EXPECT_TRUE(s.createSources(m_circle, OD_T("kvnDbNeverUsed")).empty());
  EXPECT_TRUE(s.createSources(m_circle, OD_T("AcDbLine")).empty());
}

TEST_F(PropServices, ConvertersInstalledReplacedAndTakenOut)
{
  OdPropServices& s = services();
  RecordingRegistry first, second;
  EXPECT_EQ(s.valueConverters(), nullptr);
  s.setValueConverters(&first);
  // Installing the registry that is already installed does nothing; otherwise calls would hold
  // eight entries instead of four.
  s.setValueConverters(&first);
  EXPECT_EQ(first.calls, QStringList({"register LINETYPE", "register LINEWEIGHT", "register TRANSPARENCY",
                                      "register YESNO"}));
  s.setValueConverters(&second);  // the old one is not told
  EXPECT_EQ(first.calls.size(), 4);
  EXPECT_EQ(second.entries.size(), 4);
  EXPECT_EQ(s.valueConverters(), &second);
  // Null takes the converters out of the current registry, and the second null finds none
  // installed. The first four calls of second are its registrations, so mid(4) leaves just the
  // removals.
  s.setValueConverters(nullptr);
  s.setValueConverters(nullptr);
  EXPECT_EQ(second.calls.mid(4), QStringList({"unregister LINETYPE", "unregister LINEWEIGHT",
                                              "unregister TRANSPARENCY", "unregister YESNO"}));
  EXPECT_EQ(s.valueConverters(), nullptr);

  // Unregistering the services lets go of a registry without calling it.
  {
    // This registry dies at the end of the block, while services are registered again after it.
    // The new services must start without a registry, or they would hold a dangling pointer.
    RecordingRegistry third;
    s.setValueConverters(&third);
    unregisterPropServices();
    third.calls.clear();
  }
  registerPropServices();
  EXPECT_EQ(services().valueConverters(), nullptr);
  services().setValueConverters(nullptr);
}

TEST_F(PropServices, ConverterTexts)
{
  RecordingRegistry r;
  // Declared after r and so destroyed before it, which lets the services unregister their
  // converters while the registry still exists.
  InstalledConverters installed(&r);
  // One row per conversion; toDisplay picks the direction. Lineweights are stored in hundredths of
  // a millimetre, so "25" and the hexadecimal "0x19" both show as 0.25 mm. Text that is no number
  // shows as ByLayer, but an unknown shown text is stored as -100. YESNO is not symmetrical: a
  // stored "yes" shows as No, while a shown "Yes" is stored as "true".
  struct Case
  {
    const char* converter;
    bool toDisplay;
    QString in;
    QString out;
  } cases[] = {
    {"LINETYPE", true, "", "ByLayer"},
    {"LINETYPE", false, "", "ByLayer"},
    {"LINETYPE", true, "Continuous", "Continuous"},
    {"LINEWEIGHT", true, "-1", "ByLayer"},
    {"LINEWEIGHT", true, "-3", "Default"},
    {"LINEWEIGHT", true, "25", "0.25 mm"},
    {"LINEWEIGHT", true, "0x19", "0.25 mm"},
    {"LINEWEIGHT", true, "abc", "ByLayer"},
    {"LINEWEIGHT", true, "", "ByLayer"},
    {"LINEWEIGHT", false, "0.13 mm", "13"},
    {"LINEWEIGHT", false, "ByBlock", "-2"},
    {"LINEWEIGHT", false, "thick", "-100"},
    {"TRANSPARENCY", true, "0", "ByLayer"},
    {"TRANSPARENCY", true, "", "ByLayer"},
    {"TRANSPARENCY", true, QString::number(0x2000000 | 127), "50%"},
    {"TRANSPARENCY", false, "ByLayer", ""},
    {"TRANSPARENCY", false, "ByBlock", QString::number(0x1000000)},
    {"TRANSPARENCY", false, "50%", QString::number(0x2000000 | 127)},
    {"TRANSPARENCY", false, "much", QString::number(0x3000000)},
    {"YESNO", true, "TRUE ", "Yes"},
    {"YESNO", true, "1", "Yes"},
    {"YESNO", true, "yes", "No"},
    {"YESNO", false, "Y", "true"},
    {"YESNO", false, "Yes", "true"},
    {"YESNO", false, "", "false"},
    {"YESNO", false, "no", "false"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.toDisplay ? r.display(c.converter, c.in) : r.storedOf(c.converter, c.in), c.out)
      << c.converter << " " << c.in;

  QStringList values, icons;
  ASSERT_TRUE(r.possibleValues("LINEWEIGHT", values, icons, nullptr));
  EXPECT_EQ(values.size(), 27);
  EXPECT_EQ(icons.size(), 27);
  EXPECT_EQ(icons.first(), QStringLiteral(":/LineWeightIcons/ByLayer.png"));
  EXPECT_TRUE(icons.contains(QStringLiteral(":/LineWeightIcons/025.png")));
  // A non-null pixmap proves that the icon path leads to an image that loads, not merely that the
  // name is well formed.
  for (const QString& icon : icons)
    EXPECT_FALSE(QPixmap(icon).isNull()) << icon;
  // Cleared so that lineweight names left from the call above cannot end up in the comparison. The
  // icons are not looked at again.
  values.clear();
  ASSERT_TRUE(r.possibleValues("YESNO", values, icons, nullptr));
  EXPECT_EQ(values, QStringList({"Yes", "No"}));
}

TEST_F(PropServices, LinetypeListReachesTheDrawingThroughAnObject)
{
  makeDrawing();
  RecordingRegistry r;
  InstalledConverters installed(&r);
  OdDbObjectPtr pCircle = m_circle.openObject();
  QStringList values, icons;
  // The converter is given no database, only the circle; the linetypes have to come from the
  // drawing that the object belongs to.
  ASSERT_TRUE(r.possibleValues("LINETYPE", values, icons, pCircle.get()));
  EXPECT_TRUE(values.contains(QStringLiteral("ByLayer")));
  EXPECT_TRUE(values.contains(QStringLiteral("ByBlock")));
  EXPECT_TRUE(values.contains(QStringLiteral("Continuous")));
  EXPECT_EQ(values.last(), QStringLiteral("Add..."));
  EXPECT_TRUE(icons.isEmpty());

  OdDbObjectId id;
  EXPECT_TRUE(services().parseLinetype(m_pDb.get(), OD_T("Continuous"), id));
  EXPECT_EQ(id, m_pDb->getLinetypeContinuousId());
  OdString text;
  EXPECT_EQ(qs(services().formatLinetype(text, m_pDb.get(), id)), QStringLiteral("Continuous"));
  // A null id reads as ByLayer.
  EXPECT_EQ(qs(services().formatLinetype(text, m_pDb.get(), OdDbObjectId())), QStringLiteral("ByLayer"));
  // An unknown name still answers true and sets the id to null, replacing the Continuous id from
  // above. A caller has to look at the id to tell whether the linetype was found.
  EXPECT_TRUE(services().parseLinetype(m_pDb.get(), OD_T("NoSuchType"), id));
  EXPECT_TRUE(id.isNull());

  QStringList layers;
  // The layer name comes back with its "&" and apostrophes as they are, not escaped.
  fillLayerList(m_pDb.get(), layers);
  EXPECT_EQ(layers, QStringList({"0", "R&D 'plan'", "Add..."}));
  QStringList none;
  // Without a database the list still offers the "Add..." entry.
  fillLayerList(nullptr, none);
  EXPECT_EQ(none, QStringList({"Add..."}));
}

TEST(OdqPropValueTexts, ColourTextsBothWays)
{
  // Reading a text and writing the result need not give the same text: the RGB: prefix is dropped,
  // 7 becomes white, and 0 and 256 become ByBlock and ByLayer, while 8 stays a number. The prefix
  // is case-sensitive. Refused texts come back as None, except the empty text and *VARIES*, which
  // leave a colour that reads 0,0,0.
  struct Case
  {
    QString text;
    bool ok;
    QString back;  // the text of what was read
  } cases[] = {
    {"RGB:255,128,0", true, "255,128,0"},
    {"255,128,0", true, "255,128,0"},
    {"rgb:255,128,0", false, "None"},
    {"256,0,0", false, "None"},  // a part above 255 is no colour
    {"1,2", false, "None"},
    {"7", true, "white"},
    {"white", true, "white"},
    {"8", true, "8"},
    {"0", true, "ByBlock"},
    {"256", true, "ByLayer"},
    {"300", false, "None"},
    {"-5", false, "None"},
    {"ByLayer", true, "ByLayer"},
    {"ByBlock", true, "ByBlock"},
    {"Foreground", true, "Foreground"},
    {"", false, "0,0,0"},
    {"*VARIES*", false, "0,0,0"},
    {"pink", false, "None"},
  };
  for (const Case& c : cases)
  {
    // Starts as the opposite of the expected answer, so a call that never sets ok fails the test.
    bool ok = !c.ok;
    const OdCmEntityColor color = entityColorFromText(c.text, &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(entityColorToText(color), c.back) << c.text;
  }

  bool ok = false;
  // A book colour is written as book, colour name and RGB value with "$" between them, and
  // survives the round trip.
  OdCmColor book = colorFromText(QStringLiteral("BOOK$Leaf$10,20,30"), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(colorToText(book), QStringLiteral("BOOK$Leaf$10,20,30"));
  // Two parts are not enough for a book colour. The text is refused, and the colour returned is a
  // by-colour one.
  OdCmColor noColour = colorFromText(QStringLiteral("A$B"), &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(noColour.isByColor());

}

TEST(OdqPropValueTexts, LineweightsAndTransparencies)
{
  EXPECT_EQ(lineweightToText(-1), QStringLiteral("ByLayer"));
  EXPECT_EQ(lineweightToText(0), QStringLiteral("0.00 mm"));
  EXPECT_EQ(lineweightToText(211), QStringLiteral("2.11 mm"));
  // With true the number is read as a code and not as hundredths of a millimetre: 29 is ByLayer
  // and 31 is Default.
  EXPECT_EQ(lineweightToText(29, true), QStringLiteral("ByLayer"));
  EXPECT_EQ(lineweightToText(31, true), QStringLiteral("Default"));
  EXPECT_EQ(lineweightFromName(QStringLiteral("0.13 mm")), 13);
  EXPECT_EQ(lineweightFromName(QStringLiteral("ByBlock")), -2);
  // Only listed weights are recognised. 0.14 mm is well formed but is not one of them, so it gives
  // the same -100 as any unknown name.
  EXPECT_EQ(lineweightFromName(QStringLiteral("0.14 mm")), -100);
  QStringList values, icons;
  // With true the list is two shorter than the 27 values of the LINEWEIGHT converter and starts at
  // Default instead of ByLayer.
  fillLineweightList(values, icons, true);
  EXPECT_EQ(values.size(), 25);
  EXPECT_EQ(icons.size(), 25);
  EXPECT_EQ(values.first(), QStringLiteral("Default"));

  // A percentage is stored as opacity from 0 to 255 in the low byte, under 0x2000000: 0 gives 255,
  // 100 gives 0, and 50 gives 127.5, cut to 127. The percent sign is optional and names ignore
  // case. Text that cannot be read, or a value above 100, gives 0x3000000.
  struct Case
  {
    QString text;
    OdUInt32 raw;
  } cases[] = {
    {"ByLayer", 0},
    {"byblock", 0x1000000},
    {"50%", 0x2000000 | 127},
    {"0", 0x2000000 | 255},
    {"100", 0x2000000},
    {"101", 0x3000000},
    {"", 0x3000000},
    {"half", 0x3000000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(transparencyFromText(c.text).serializeOut(), c.raw) << c.text;
  // The cut to 127 must not show: 128 of 255 is 50.2 percent, which has to read as 50% again.
  EXPECT_EQ(transparencyToText(transparencyFromText(QStringLiteral("50%"))), QStringLiteral("50%"));
  EXPECT_EQ(transparencyToText(OdCmTransparency(OdCmTransparency::kErrorValue)), QStringLiteral("ErrorValue"));
  QStringList t;
  fillTransparencyList(t, true);
  EXPECT_EQ(t.size(), 11);
  EXPECT_EQ(t.first(), QStringLiteral("0%"));
  EXPECT_EQ(t.last(), QStringLiteral("100%"));
  QStringList colours;
  fillColorList(colours, false);
  EXPECT_EQ(colours.size(), 10);
  EXPECT_EQ(colours.last(), QStringLiteral("Custom..."));
}

TEST_F(PropServices, FormatAndParse)
{
  OdPropServices& s = services();
  OdString text;
  EXPECT_EQ(qs(s.formatEntityColor(text, OdCmEntityColor(1, 2, 3))), QStringLiteral("1,2,3"));
  OdCmColor named;
  named.setRGB(9, 8, 7);
  // The colour name is passed first and the book second, while the formatted text puts the book
  // first.
  named.setNames(OD_T("Leaf"), OD_T("BOOK"));
  EXPECT_EQ(qs(s.formatColor(text, named)), QStringLiteral("BOOK$Leaf$9,8,7"));
  OdCmColor colour;
  EXPECT_TRUE(s.parseColor(nullptr, OD_T("red"), colour));
  EXPECT_EQ(colour.colorIndex(), 1);
  // A failed parse does not keep the previous value: the red read above is replaced by None.
  EXPECT_FALSE(s.parseColor(nullptr, OD_T("pink"), colour));
  EXPECT_TRUE(colour.isNone());
  EXPECT_EQ(qs(s.formatLineweight(text, 25, false)), QStringLiteral("0.25 mm"));
  EXPECT_EQ(qs(s.formatLineweight(text, 31, true)), QStringLiteral("Default"));
  int lineweight = 0;
  // Unlike parseColor, this answers true for text it cannot read; the value -100 is what tells the
  // caller. parseTransparency below does the same with an invalid transparency.
  EXPECT_TRUE(s.parseLineweight(nullptr, OD_T("not a lineweight"), lineweight));
  EXPECT_EQ(lineweight, -100);
  OdCmTransparency t;
  EXPECT_TRUE(s.parseTransparency(nullptr, OD_T("what"), t));
  EXPECT_TRUE(t.isInvalid());
  EXPECT_EQ(qs(s.formatTransparency(text, nullptr, OdCmTransparency(OdCmTransparency::kByBlock))),
            QStringLiteral("ByBlock"));
}

TEST_F(PropServices, DialogOperationsAnswerAsForAMissingDialog)
{
  OdPropServices& s = services();
  // No dialog with this id has been created, so each call has to fail quietly with an empty, false
  // or null result.
  OdString id = OD_T("x");
  EXPECT_TRUE(s.createDialog(id, OD_T("Title"), nullptr, nullptr).isEmpty());
  EXPECT_FALSE(s.beginLayoutGroup(id));
  EXPECT_FALSE(s.endLayoutGroup(id));
  // The temporary source lives until the end of this full expression, so the raw pointer is valid
  // for the call.
  EXPECT_FALSE(s.addSourceToDialog(id, makeA().get(), OdString(), OD_T("Properties"), nullptr, ':'));
  EXPECT_FALSE(s.execDialog(id));
  EXPECT_FALSE(s.closeDialog(id));
  EXPECT_FALSE(s.dialogKeysEnabled(id));
  EXPECT_EQ(s.dialogWidget(id), nullptr);
  // The result is -1, which is no button position, because no box was shown to be answered.
  EXPECT_EQ(s.serviceMessageBox(OD_T("Error"), OD_T("Text"), OD_T("Yes"), nullptr), -1);
  EXPECT_FALSE(s.isCommandLineInput(nullptr));
}

// A built-in document's copy goes where the program keeps its settings; when
// that folder cannot be made the user is told, and nothing is written.
TEST(XmlDocumentCopies, AFolderThatCannotBeMadeIsSaidInAWarningBox)
{
  // Notes each message box as title, text, icon and buttons joined by "|", and answers Ok at once
  // so that the test never waits for a user.
  struct Boxes : kvnServiceFake<IkvnMessages>
  {
    QStringList shown;
    int messageBox(const QString& title, const QString& text, const QString&, const QString&, QMessageBox::Icon icon,
                   QMessageBox::StandardButtons buttons, int) override
    {
      shown << title + QLatin1Char('|') + text + QLatin1Char('|') + QString::number(int(icon)) +
                 QLatin1Char('|') + QString::number(int(buttons));
      return QMessageBox::Ok;
    }
  } boxes;
  const QString builtIn = QStringLiteral(":/blocked-copy-folder/props.xml");
  // With false the path is only worked out; the folder is not made, as the assertion on it below
  // relies on.
  const QString copy = OdqXmlUtils::writableCopyPath(builtIn, false);
  const QString folder = QFileInfo(copy).absolutePath();
  // Also fails if an earlier run left the folder behind, which is why the test removes it at the
  // end.
  ASSERT_FALSE(QFileInfo::exists(folder));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
  {
    // A plain file that takes the folder's name makes creating the folder fail on any platform.
    // The inner block closes it again before it is removed further down.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder would be";
  }
  EXPECT_EQ(OdqXmlUtils::writableCopyPath(builtIn, true), QString());
  const IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  // The expected title takes the program name from the settings service if there is one, and from
  // Qt otherwise.
  const QString name = app ? app->applicationName() : QCoreApplication::applicationName();
  EXPECT_EQ(boxes.shown, QStringList{name + QStringLiteral(" Warning|Unable to create folder\"") + folder +
                                     QStringLiteral("\"|") + QString::number(int(QMessageBox::Warning)) +
                                     QLatin1Char('|') + QString::number(int(QMessageBox::Ok))});

  // Once the folder can be made the copy's path is answered and nothing is said.
  ASSERT_TRUE(QFile::remove(folder));
  EXPECT_EQ(OdqXmlUtils::writableCopyPath(builtIn, true), copy);
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // Still the one box from the failed attempt.
  EXPECT_EQ(boxes.shown.size(), 1);
  // Removes the folder for the next run. rmdir only succeeds on an empty folder, so this also
  // shows that the path was answered without a file being written there.
  EXPECT_TRUE(QDir().rmdir(folder));
}

} // namespace
