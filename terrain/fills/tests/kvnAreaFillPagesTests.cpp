// The area fill's pages through the property services: the page classes and
// their order, the main page's rows and edits, the element list with the
// content library, the parameters dialog, the report and materials pages.
#include "kvnFillPagesFixture.h"

#include "OdDbXmlPropAreaFill.h"
#include "OdDbXmlPropLinearFill.h"
#include "OdqIPropDialogWork.h"
#include "OdqPropDialogs.h"
#include "kvnSourceObjectPath.h"

#include <functional>

namespace {

// A dialog work that records the dialogs and runs a test's answer as the
// modal run: the answer gets the dialog's source and says OK or Cancel.
class RecordingDialogs : public OdqIPropDialogWork
{
public:
  // Carries nothing of its own, because the titles, buttons, source and run count are kept on
  // RecordingDialogs and so outlive the dialog.
  struct Dialog : OdqPropDialogData
  {
  };
  // Set by the test before it opens a dialog. Its return value becomes the result of exec, with
  // true standing for OK and false for Cancel.
  std::function<bool(OdPropSource*)> answer;
  QStringList titles;
  // Goes up by one per exec, also for a run started from inside another, so a test can tell that a
  // nested dialog never ran.
  int runs = 0;
  QDialogButtonBox::StandardButtons buttons;

  // Layout and parent are ignored. The title is recorded at creation, so titles grows even if the
  // dialog is never run.
  OdqPropDialogDataPtr createDialog(const QString& title, QLayout*, QWidget*) override
  {
    titles << title;
    return std::make_shared<Dialog>();
  }
  bool isAlive(const OdqPropDialogData&) const override { return true; }
  bool isTopLevel(const OdqPropDialogData&) const override { return true; }
  QWidget* dialogWidget(const OdqPropDialogData&) const override { return nullptr; }
  // Keeps the last source added, which is the one exec hands to the answer. The tests here need
  // just one source per dialog.
  bool addSource(OdqPropDialogData&, OdPropSource* source, const QString&, const QString&, const QString&,
                 QChar) override
  {
    m_source = source;
    return true;
  }
  bool setSourceLayout(OdqPropDialogData&, OdPropSource*, const QString&, QChar, const QString&) override
  {
    return true;
  }
  bool setSourceFilter(OdqPropDialogData&, OdPropSource*, const QString&, const QString&, const QString&) override
  {
    return true;
  }
  bool refreshSources(OdqPropDialogData&, OdPropSource*, bool) override { return true; }
  bool refreshFirstSource(OdqPropDialogData&, bool) override { return true; }
  bool clearSourceWidgets(OdqPropDialogData&, OdPropSource*) override { return true; }
  bool hasSources(const OdqPropDialogData&) const override { return m_source != nullptr; }
  bool beginLayoutGroup(OdqPropDialogData&) override { return true; }
  bool endLayoutGroup(OdqPropDialogData&) override { return true; }
  void setButtons(OdqPropDialogData&, QDialogButtonBox::StandardButtons b) override { buttons = b; }
  void setKeysEnabled(OdqPropDialogData&, bool) override {}
  bool keysEnabled(const OdqPropDialogData&) const override { return true; }
  void setButtonHandler(OdqPropDialogData&, OdPropDialogButtonHandlerPtr) override {}
  // Takes the place of the modal loop: the answer runs synchronously and may edit the source
  // before control returns to the page that opened the dialog. With no answer set the result is
  // Cancel, since calling an empty std::function would throw.
  bool exec(OdqPropDialogData&) override
  {
    ++runs;
    return answer ? answer(m_source) : false;
  }
  void close(OdqPropDialogData&) override {}
  int messageBox(const QString&, const QString&, const QStringList&, int, QWidget*) override { return -1; }

private:
  // Not owned and not reset by close, so it may be dereferenced only while the dialog that
  // supplied it is running.
  OdPropSource* m_source = nullptr;
};

} // namespace

// Helpers that create area fills and read them back. They take an object id and open the fill anew
// on each call, so a check after an edit sees the stored state and no fill stays open for read
// while a page needs it for write.
class AreaFillPagesTest : public FillPagesTest
{
protected:
  // The spacing starts at 2.0 in both arguments. The dialog test relies on this when it expects
  // RowDistance to be 2.0 again after Cancel.
  OdDbObjectId addFill(const FillItemList& items = FillItemList(), double size = 10.0)
  {
    return addAreaFill(square(size), gridParams(2.0, 2.0), items);
  }
  // The source of the page id for the fill.
  OdPropBasePtr page(const OdDbObjectId& id, int pageId)
  {
    // Page ids are not positions in the list: 0 is the main page, 1 Materials, 4 Spawner and 5
    // Report, as the page class test checks.
    return pageOf<OdDbXmlPropAreaFill>(id, "kvnDbAreaFill", pageId);
  }
  // Opening a bad id throws rather than giving null. A caller that asks for kForWrite must let the
  // returned pointer go before the fill is read through a page.
  kvnDbAreaFillPtr fill(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
  {
    return kvnDbAreaFill::cast(id.safeOpenObject(mode).get());
  }
  FillItemList itemsOf(const OdDbObjectId& id)
  {
    FillItemList items;
    fill(id)->getItems(items);
    return items;
  }
  AreaFillParameters paramsOf(const OdDbObjectId& id)
  {
    AreaFillParameters p;
    fill(id)->getParameters(p);
    return p;
  }
  // The number of copies the fill reports, which the tests compare with the block references found
  // in the drawing.
  size_t placementsOf(const OdDbObjectId& id) { return fill(id)->placements().size(); }
};

// ---- Page classes

TEST_F(AreaFillPagesTest, PageClassesHaveTheirIdsIndexesTitlesAndPaletteOrder)
{
  // Rows stand in registration order, because the loop below pairs row i with registered[i]. The
  // index column follows another order, which is the one the palette uses.
  const struct
  {
    OdPropBasePtr (*factory)();
    int id;
    int index;
    const char* title;
  } classes[] = {
    {&OdDbXmlPropAreaFill::createObject, 0, 0, "Area Fill"},
    {&OdDbXmlPropAreaFillMaterial::createObject, 1, 50, "Materials"},
    {&OdDbXmlPropAreaFillSpawner::createObject, 4, 30, "Spawner"},
    {&OdDbXmlPropAreaFillReport::createObject, 5, 40, "Report"},
  };
  const std::vector<OdPropBasePtr> registered = sources(OdDbObjectId(), "kvnDbAreaFill");
  // Must stop the test on failure, as the loop reads registered[0] to registered[3].
  ASSERT_EQ(registered.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
  {
    // Holds the new page for the whole pass, since made is only a raw pointer into it.
    const OdPropBasePtr kept = classes[i].factory();
    // The static cast relies on all four page classes deriving from OdDbXmlPropAreaFill. A page
    // class with another base would need a different cast here.
    auto* made = static_cast<OdDbXmlPropAreaFill*>(kept.get());
    auto* listed = static_cast<OdDbXmlPropAreaFill*>(registered[i].get());
    EXPECT_EQ(listed->getPageId(), classes[i].id) << "registered in the order main, Materials, Spawner, Report";
    EXPECT_EQ(static_cast<IPropBasePageInfo*>(listed)->getPageIndex(), classes[i].index);
    EXPECT_EQ(static_cast<IPropBasePageInfo*>(made)->getDisplayName(), OdString(classes[i].title));
    EXPECT_EQ(made->kAreaFillPropertiesPrefix(), OdString(OD_T("AFO_")));
  }
  const std::vector<OdPropBasePtr> linear = sources(OdDbObjectId(), "kvnDbLinearFill");
  ASSERT_EQ(linear.size(), 2u);
  EXPECT_EQ(dynamic_cast<IPropBasePageInfo*>(linear[0].get())->getDisplayName(), OdString(OD_T("LinearFill")));
  EXPECT_EQ(dynamic_cast<IPropBasePageInfo*>(linear[1].get())->getDisplayName(), OdString(OD_T("Report")));
  // The same index as the area fill's Report page.
  EXPECT_EQ(dynamic_cast<IPropBasePageInfo*>(linear[1].get())->getPageIndex(), 40);

  // A factory listed again leaves the list; one taken out leaves it.
  propServices()->registerSourceFactory(OD_T("kvnDbAreaFill"), &OdDbXmlPropAreaFillReport::createObject, -1);
  // Registering a factory that is already listed adds no second entry, so the count stays at 4.
  EXPECT_EQ(sources(OdDbObjectId(), "kvnDbAreaFill").size(), 4u);
  propServices()->unregisterSourceFactory(OD_T("kvnDbAreaFill"), &OdDbXmlPropAreaFillReport::createObject);
  EXPECT_EQ(sources(OdDbObjectId(), "kvnDbAreaFill").size(), 3u);
  // Puts the Report page back, because the tab check below expects all four pages.
  propServices()->registerSourceFactory(OD_T("kvnDbAreaFill"), &OdDbXmlPropAreaFillReport::createObject, -1);

  // The palette's tabs by their page index: main, Spawner, Report, Materials.
  const OdDbObjectId id = addFill();
  OdStringArray classNames;
  classNames.append(OD_T("kvnDbAreaFill"));
  OdString xml;
  propServices()->getObjectPropertiesXml(xml, OD_T("Entity"), id, classNames);
  std::vector<std::pair<int, QString>> pages;
  // Captures a name and its page index from one tag: [^>]* cannot run past the tag's end, so
  // elements without a pageindex are skipped. Name has to come before pageindex in the tag.
  const QRegularExpression tab(QStringLiteral("Name=\"([^\"]+)\"[^>]*pageindex=\"(\\d+)\""));
  for (auto it = tab.globalMatch(xml.toQString()); it.hasNext();)
  {
    const auto m = it.next();
    pages.emplace_back(m.captured(2).toInt(), m.captured(1));
  }
  // Pairs compare by the index first, as a number. Registration gives 0, 50, 30, 40, and sorting
  // gives 0, 30, 40, 50, which puts Materials last.
  std::stable_sort(pages.begin(), pages.end());
  QStringList order;
  for (const auto& p : pages)
    order << p.second;
  EXPECT_EQ(order, QStringList({"Area Fill", "Spawner", "Report", "Materials"})) << xml.toQString().toStdString();
}

// ---- Main page

TEST_F(AreaFillPagesTest, MainPageShowsTheParametersAndOneGroupPerElement)
{
  addBlock("Oak");
  const OdDbObjectId empty = addFill();
  QString xml = xmlOf(page(empty, 0));
  EXPECT_EQ(namesUnder(xml, QStringLiteral("Entity")),
            QStringList({"AFO_ParamsDialog", "AFO_FillParams", "AFO_Elements"}));
  // A fill without elements still offers the row that adds one.
  EXPECT_EQ(namesUnder(xml, QStringLiteral("Entity/AFO_Elements")), QStringList({"AFO_AddElement"}));
  const auto dialog = element(xml, QStringLiteral("Entity"), QStringLiteral("AFO_ParamsDialog"));
  EXPECT_EQ(dialog.value("VisibleName"), QStringLiteral(" Edit Areafill Params"));
  EXPECT_EQ(dialog.value("Hidden"), QStringLiteral("false"));
  const auto params = element(xml, QStringLiteral("Entity"), QStringLiteral("AFO_FillParams"));
  EXPECT_EQ(params.value("Enabled"), QStringLiteral("false"));
  // The group is shown as disabled while a row inside it stays enabled, so the two flags have to
  // be read separately.
  EXPECT_EQ(element(xml, QStringLiteral("Entity/AFO_FillParams"), QStringLiteral("AFO_TotalElements")).value("Enabled"),
            QStringLiteral("true"));
  EXPECT_EQ(element(xml, QStringLiteral("Entity/AFO_FillParams"), QStringLiteral("AFO_RowDistance")).value("Type"),
            QStringLiteral("distance"));

  // The middle element has an orientation outside the known values, to exercise the fallback.
  FillItemList items = {item("Oak", kOrientRear), item("Oak", 7), item("Oak", kOrientRandom)};
  const OdDbObjectId three = addFill(items);
  xml = xmlOf(page(three, 0));
  EXPECT_EQ(namesUnder(xml, QStringLiteral("Entity/AFO_Elements")), QStringList({"AFO_AddElement", "0", "1", "2"}));
  // Groups are named by their index from 0, which edit paths use, but labelled from 1: group 2
  // shows as Element 3.
  EXPECT_EQ(element(xml, QStringLiteral("Entity/AFO_Elements"), QStringLiteral("2")).value("VisibleName"),
            QStringLiteral("Element 3"));
  EXPECT_EQ(namesUnder(xml, QStringLiteral("Entity/AFO_Elements/1")),
            QStringList({"AFO_RemoveElement", "AFO_AbsAngle", "AFO_OrientType", "AFO_XBlockPRJ"}));
  const char* orientations[] = {"Rear", "Front", "Random"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(element(xml, QStringLiteral("Entity/AFO_Elements/%1").arg(i), QStringLiteral("AFO_OrientType"))
                .value("Value"),
              QLatin1String(orientations[i]))
      << "an orientation of 7 shows as Front";
  EXPECT_EQ(element(xml, QStringLiteral("Entity/AFO_Elements/0"), QStringLiteral("AFO_XBlockPRJ")).value("Value"),
            QStringLiteral("Oak"));

  // A count above 16 bits is shown whole.
  {
    // The inner scope releases the write-opened fill before the page reads it again.
    kvnDbAreaFillPtr f = fill(three, OdDb::kForWrite);
    f->setTotalElements(70000.0, false);
  }
  xml = xmlOf(page(three, 0));
  // 70000 cut to 16 bits would come out as 4464, so any value above 65535 shows that the count was
  // not narrowed.
  EXPECT_TRUE(element(xml, QStringLiteral("Entity/AFO_FillParams"), QStringLiteral("AFO_TotalElements"))
                .value("Value")
                .toInt() > 65535);
}

TEST_F(AreaFillPagesTest, EditsOfTheMainPageReachTheFill)
{
  addBlock("Oak");
  addBlock("Birch");
  // Three elements, so that removing the middle one visibly shifts the last.
  const OdDbObjectId id = addFill({item("Oak"), item("Birch"), item("Oak")});
  const OdPropBasePtr main = page(id, 0);
  // Decimal linear units, so that distance texts such as 3.5 are in the drawing's own format.
  m_pDb->setLUNITS(2);
  struct Case
  {
    const char* path;
    const char* value;
    // What the edit call returns. True does not mean that something changed: removing element 9
    // returns true and leaves the list as it was.
    bool done;
    std::function<bool()> check;
  };
  // The cases run in order on one fill and build on each other. The failed "many" must leave the
  // 3.5 set before it, and after element 1 is removed the Left given to element 2 is found at
  // index 1. Choice texts match by exact case: "triangle" is accepted but stores 0, not 1, and
  // "Sideways" stores Front. Texts that are not numbers are refused.
  const Case cases[] = {
    {"AFO_FillParams/AFO_PositionType", "Triangle", true, [&] { return paramsOf(id).PositionType == 1; }},
    {"AFO_FillParams/AFO_PositionType", "triangle", true, [&] { return paramsOf(id).PositionType == 0; }},
    {"AFO_FillParams/AFO_RowDistance", "3.5", true, [&] { return paramsOf(id).RowDistance == 3.5; }},
    {"AFO_FillParams/AFO_RowDistance", "many", false, [&] { return paramsOf(id).RowDistance == 3.5; }},
    {"AFO_FillParams/AFO_VoidBorder", "0.5", true, [&] { return paramsOf(id).VoidBorder == 0.5; }},
    {"AFO_FillParams/AFO_CoveredPercent", "80", true, [&] { return paramsOf(id).CoveredPartPercent == 80.0; }},
    {"AFO_FillParams/AFO_OffsetY", "1.5", true, [&] { return paramsOf(id).OffsetY == 1.5; }},
    {"AFO_FillParams/AFO_RowAngle", "30", true, [&] { return std::fabs(paramsOf(id).RowAngle - M_PI / 6) < 1e-9; }},
    {"AFO_FillParams/AFO_RowAngle", "steep", false, [&] { return std::fabs(paramsOf(id).RowAngle - M_PI / 6) < 1e-9; }},
    {"AFO_FillParams/AFO_AreaXElement", "4", true, [&] { return paramsOf(id).AreaXElement == 4.0; }},
    {"AFO_FillParams/AFO_ElementXArea", "0.5", true, [&] { return paramsOf(id).ElementsXArea == 0.5; }},
    {"AFO_Elements/2/AFO_OrientType", "Left", true, [&] { return itemsOf(id)[2].orientation == kOrientLeft; }},
    {"AFO_Elements/1/AFO_OrientType", "Sideways", true, [&] { return itemsOf(id)[1].orientation == kOrientFront; }},
    {"AFO_Elements/0/AFO_XBlockPRJ", "Birch", true, [&] { return itemsOf(id)[0].name == OD_T("Birch"); }},
    {"AFO_Elements/0/AFO_AbsAngle", "90", true, [&] { return std::fabs(itemsOf(id)[0].angle - M_PI / 2) < 1e-9; }},
    // An element row the page does not show is not taken.
    {"AFO_Elements/0/AFO_Distance", "7.25", false, [&] { return itemsOf(id)[0].distance != 7.25; }},
    {"AFO_Elements/7/AFO_OrientType", "Left", false, [&] { return itemsOf(id).size() == 3; }},
    {"AFO_Elements/7/AFO_AbsAngle", "10", false, [&] { return itemsOf(id).size() == 3; }},
    {"AFO_Elements/7/AFO_XBlockPRJ", "Oak", false, [&] { return itemsOf(id)[0].name == OD_T("Birch"); }},
    {"AFO_Elements/1/AFO_RemoveElement", "true", true,
     [&] { return itemsOf(id).size() == 2 && itemsOf(id)[1].orientation == kOrientLeft; }},
    {"AFO_Elements/9/AFO_RemoveElement", "true", true, [&] { return itemsOf(id).size() == 2; }},
    {"Unknown", "1", false, [] { return true; }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.path) + " = " + c.value);
    // Starts at a value the edit should not touch, so a page that writes the action is noticed.
    int action = 5;
    EXPECT_EQ(set(main, c.path, c.value, &action), c.done);
    EXPECT_EQ(action, 5) << "page edits leave the action";
    EXPECT_TRUE(c.check());
  }
  // The spawner switch makes the fill's spawner and asks for the rows again.
  int action = 5;
  // The switch accepts TRUE in capitals, unlike the position type, whose texts depend on case.
  EXPECT_TRUE(set(page(id, 4), "AFO_Spawner", "TRUE", &action));
  EXPECT_EQ(action, 12);
  // Reads through a newly made page, so the value comes from the fill and not from the source that
  // was just edited.
  EXPECT_EQ(element(xmlOf(page(id, 4)), QStringLiteral("Entity"), QStringLiteral("AFO_Spawner")).value("Value"),
            QStringLiteral("true"));

  OdStringArray values, icons;
  EXPECT_TRUE(main->getPropertyPossibleValues(OD_T("AFO_Elements/0/AFO_OrientType"), values, icons));
  EXPECT_EQ(values.size(), 5u);
  EXPECT_EQ(values[4], OdString(OD_T("Random")));
  // The list is used again, so the count of 3 must not include the five orientations.
  values.clear();
  EXPECT_TRUE(main->getPropertyPossibleValues(OD_T("AFO_FillParams/AFO_PositionType"), values, icons));
  EXPECT_EQ(values.size(), 3u);
  // A row with a free value has no list of choices and reports false.
  EXPECT_FALSE(main->getPropertyPossibleValues(OD_T("AFO_FillParams/AFO_RowDistance"), values, icons));
}

TEST_F(AreaFillPagesTest, AddElementTakesTheCatalogsChoiceOnlyWhenItImports)
{
  addBlock("Oak");
  const OdDbObjectId id = addFill();
  const OdPropBasePtr main = page(id, 0);
  // The items field is the total after the case, not the number added. Just the second case adds
  // an element, so the count goes 0, 1, 1, 1, 1.
  struct Case
  {
    const char* answer;
    size_t items;
    const char* line;
  };
  const Case cases[] = {
    {"", 0, nullptr},
    {"Objects/Plants/Oak.kvnObj", 1, nullptr},
    {"../../etc/Oak.kvnObj", 1, "is not inside the content library"},
    {"/abs/Oak.kvnObj", 1, "is not inside the content library"},
    {"Objects/Plants/Missing.kvnObj", 1, "could not be imported"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.answer);
    // What the catalog will return as the user's choice when the page asks for one.
    m_setob.answer = QString::fromLatin1(c.answer);
    // Cleared for each case, so a message left by an earlier path cannot satisfy this one.
    m_console->clearHistory();
    int action = 5;
    // The edit returns true for refused paths as well. The refusal shows only in the console line
    // and the unchanged element count.
    EXPECT_TRUE(set(main, "AFO_Elements/AFO_AddElement", "true", &action));
    EXPECT_EQ(m_setob.argument, QStringLiteral("Objects"));
    EXPECT_EQ(itemsOf(id).size(), c.items);
    EXPECT_EQ(action, c.answer[0] ? 5 : 0) << "an empty choice reports no change, the others leave the action";
    if (c.line)
    {
      EXPECT_TRUE(historyHas(QLatin1String(c.line))) << m_console->history().join('\n').toStdString();
    }
  }
  const FillItemList items = itemsOf(id);
  EXPECT_EQ(items[0].name, OdString(OD_T("Oak")));
  EXPECT_EQ(items[0].distance, 0.0);
  EXPECT_EQ(items[0].density, 0.0);
  QString recorded;
  const OdDbObjectId record = resolveFillItemBlock(items[0], m_pDb);
  kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getxBlockFromTableRecord(record);
  // The next line dereferences the block, so a null one has to end the test here.
  ASSERT_FALSE(block.isNull());
  EXPECT_TRUE(getSourceObjectPath(block->objectId(), recorded)) << "the block knows where it came from";
  // The fill places its own references to this block in model space, so finding some is expected.
  // One more than the number of placements would be the reference that the import left behind.
  size_t stray = 0;
  for (const OdDbBlockReferencePtr& r : references())
    if (r->blockTableRecord() == record && r->ownerId() == m_pDb->getModelSpaceId())
      ++stray;
  EXPECT_EQ(stray, placementsOf(id)) << "the import's reference is erased";

  // Without the content library nothing is added and one line says so.
  m_library.service.library.clear();
  // The same path that imported above, so the missing library is the only difference.
  m_setob.answer = QStringLiteral("Objects/Plants/Oak.kvnObj");
  m_console->clearHistory();
  EXPECT_TRUE(set(main, "AFO_Elements/AFO_AddElement", "true"));
  EXPECT_EQ(itemsOf(id).size(), 1u);
  EXPECT_TRUE(historyHas(QStringLiteral("content library is not available")));
}

// ---- Parameters dialog

TEST_F(AreaFillPagesTest, ParamsDialogAppliesTheCopysParametersOnOkOnly)
{
  RecordingDialogs dialogs;
  // The services now hold a pointer to a local object. It must be taken out again before the test
  // returns.
  installPropDialogWork(&dialogs);
  addBlock("Oak");
  const OdDbObjectId id = addFill({item("Oak")});
  const OdPropBasePtr main = page(id, 0);
  // Baseline taken before both passes, so the count after OK is exactly one higher in total.
  const int builds = fill(id)->buildCount();
  // Cancel has to come first: it expects RowDistance 2.0 and no rebuild, both measured from the
  // starting state. After an OK pass the fill would already hold 4.0 and one more build.
  for (bool ok : {false, true})
  {
    SCOPED_TRACE(ok);
    bool guarded = false;
    QString dialogXml;
    // Captures this pass's locals by reference, so it is set anew in each pass and may run only
    // while that pass is active.
    dialogs.answer = [&](OdPropSource* source) {
      // The opening source refuses edits while its dialog runs.
      guarded = !set(main, "AFO_FillParams/AFO_RowDistance", "9");
      auto* copySource = dynamic_cast<OdDbXmlPropAreaFill*>(static_cast<OdPropBase*>(source));
      // Not an ASSERT, since that returns without a value and the lambda must return bool. The
      // check below leaves early instead.
      EXPECT_NE(copySource, nullptr);
      if (!copySource)
        return ok;
      dialogXml = xmlOf(OdPropBasePtr(copySource));
      OdPropSource::Action_t action = OdPropSource::Action_t(5);
      EXPECT_TRUE(copySource->setPropertyValue(OD_T("AFOEE_FillParams/AFOEE_RowDistance"), OD_T("4"), action));
      EXPECT_EQ(int(action), 12) << "edits in the dialog ask for the rows again";
      // A second dialog does not open from inside.
      EXPECT_TRUE(copySource->setPropertyValue(OD_T("AFOEE_ParamsDialog"), OD_T("true"), action));
      return ok;
    };
    const int runs = dialogs.runs;
    int action = 5;
    EXPECT_TRUE(set(main, "AFO_ParamsDialog", "true", &action));
    EXPECT_EQ(dialogs.runs, runs + 1);
    EXPECT_TRUE(guarded);
    // OK asks for the rows again with 12, while Cancel reports 0, so the starting 5 is overwritten
    // either way.
    EXPECT_EQ(action, ok ? 12 : 0);
    EXPECT_EQ(paramsOf(id).RowDistance, ok ? 4.0 : 2.0);
    EXPECT_EQ(fill(id)->buildCount(), builds + (ok ? 1 : 0)) << "OK rebuilds once; Cancel not at all";
    EXPECT_EQ(element(dialogXml, QStringLiteral("Entity"), QStringLiteral("AFOEE_ParamsDialog")).value("Hidden"),
              QStringLiteral("true"));
    // The dialog's rows carry the prefix AFOEE_ in place of AFO_, and the Elements group is
    // absent. Its parameter group is enabled, whereas on the main page it is not.
    EXPECT_EQ(namesUnder(dialogXml, QStringLiteral("Entity")), QStringList({"AFOEE_ParamsDialog", "AFOEE_FillParams"}));
    EXPECT_EQ(element(dialogXml, QStringLiteral("Entity"), QStringLiteral("AFOEE_FillParams")).value("Enabled"),
              QStringLiteral("true"));
  }
  EXPECT_EQ(dialogs.titles, QStringList({"Edit Parameters", "Edit Parameters"}));
  EXPECT_EQ(dialogs.buttons, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // Without this the next comparison could pass with zero on both sides.
  EXPECT_GT(placementsOf(id), 0u);
  EXPECT_EQ(references().size(), placementsOf(id)) << "the copy's edits leave the fill's copies alone";
  // Ends the use of the local dialogs object, and the last check needs the services without a
  // dialog work.
  installPropDialogWork(nullptr);

  // Without the dialog work there is no dialog: nothing changes, the action is 0.
  int action = 5;
  EXPECT_TRUE(set(main, "AFO_ParamsDialog", "true", &action));
  EXPECT_EQ(action, 0);
}

// ---- Report and materials

TEST_F(AreaFillPagesTest, ReportCountsTheCopiesByBlockWithTheirTotal)
{
  // With no elements the Report group is still written, but without rows, not even a total.
  const OdDbObjectId nothing = addFill();
  QString xml = xmlOf(page(nothing, 5));
  EXPECT_EQ(namesUnder(xml, QStringLiteral("Entity")), QStringList({"Report"}));
  EXPECT_TRUE(namesUnder(xml, QStringLiteral("Entity/Report")).isEmpty());

  addBlock("Oak");
  addBlock("Birch");
  const OdDbObjectId several = addFill({item("Oak"), item("Birch")});
  const FillPlacedCounts counts = fill(several)->placedCountByName();
  ASSERT_EQ(counts.size(), 2);
  xml = xmlOf(page(several, 5));
  // Block rows come in name order, Birch before Oak, though Oak was added first. The total and the
  // two adapted distances follow.
  EXPECT_EQ(namesUnder(xml, QStringLiteral("Entity/Report")),
            QStringList({"AFO_Birch", "AFO_Oak", "AFO_TOTAL", "AFO_RowDistanceAdapted", "AFO_ElementsDistanceAdapted"}));
  EXPECT_EQ(element(xml, QStringLiteral("Entity/Report"), QStringLiteral("AFO_Oak")).value("Value").toInt(),
            counts.value(QStringLiteral("Oak")));
  // The expected total is summed from the fill's own counts, so the test does not depend on how
  // many copies fit in the square.
  EXPECT_EQ(element(xml, QStringLiteral("Entity/Report"), QStringLiteral("AFO_TOTAL")).value("Value").toInt(),
            counts.value(QStringLiteral("Oak")) + counts.value(QStringLiteral("Birch")));
}

TEST_F(AreaFillPagesTest, MaterialsPageSwitchesTheMaterialAndEditsItsTab)
{
  const OdDbObjectId id = addFill();
  const OdPropBasePtr materials = page(id, 1);
  QString xml = xmlOf(materials);
  EXPECT_EQ(element(xml, QStringLiteral("Entity"), QStringLiteral("AFO_Apply_Material")).value("Value"),
            QStringLiteral("false"));
  // The switch is itself one row, so more than one means that the material rows are there too.
  EXPECT_GT(namesUnder(xml, QStringLiteral("Entity")).size(), 1) << "the Materials tab follows the switch";
  EXPECT_TRUE(set(materials, "AFO_Apply_Material", "True"));
  EXPECT_TRUE(fill(id)->applyMaterial());
  // This row name lacks the AFO_ prefix and is still accepted, while the unknown name below is
  // refused.
  EXPECT_TRUE(set(materials, "##0MUICRotation.0", "45")) << "the Materials tab takes its own rows";
  EXPECT_FALSE(set(materials, "NoSuchRow", "x"));
}
