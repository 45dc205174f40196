// The objects legend: its list filled from the drawing, the table laid out
// cell by cell, the main legend and its one queued rebuild, drawing, filing,
// and the "legend" command.
#include "kvnFillTestFixture.h"
#include "kvnObjectsLegend.h"

#include "kvnDbVersion.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbDictionary.h"
#include "OdDbTaggedFiler.h"
#include "OdGiRecorder.h"

namespace {

// Tests read what a command made back from model space, since running a command hands them no
// object.
class ObjectsLegendTest : public FillTest
{
protected:
  // An area fill of oaks and birches.
  OdDbObjectId furnish()
  {
    // The blocks are defined before the fill that refers to them by name.
    addBlock("Oak");
    addBlock("Birch");
    return addAreaFill(square(6), gridParams(2, 2), {item("Oak"), item("Birch")});
  }
  // Reads m_pDb at the time of the call, so a test that swaps in another drawing gets the legends
  // of the new one. The returned pointers hold the legends open, which is why some tests clear the
  // vector before they open a legend for writing.
  std::vector<kvnObjectsLegendPtr> legends() { return kvnModelSpaceOf<kvnObjectsLegend>(m_pDb); }
};

} // namespace

TEST_F(ObjectsLegendTest, TheListIsFilledOnceInTheOrderMetWithNamesIgnoringCase)
{
  CObjectsLegendManager list;
  list.collect(m_pDb, 0);
  EXPECT_EQ(list.categoryCount(), 0) << "nothing placed";
  const OdDbObjectId area = furnish();
  // The same block in a second fill of another kind must add to the Oak count without adding a
  // third item.
  addLinearFill(line(10), {path(kPathCenter, 0.0, {spaced("Oak", 5.0)})});
  list.collect(m_pDb, 0);
  list.collect(m_pDb, 0);
  ASSERT_EQ(list.categoryCount(), 1) << "collected twice, not doubled";
  EXPECT_EQ(list.categoryAt(0)->name, QStringLiteral("Plant"));
  ASSERT_EQ(list.itemCount(0), 2);
  EXPECT_EQ(list.itemAt(0, 0)->name, QStringLiteral("Oak")) << "the first spelling stays";
  EXPECT_EQ(list.indexOfItem(0, QStringLiteral("OAK")), 0);
  // The area fill's own tally is the lower bound. The comparison is strict, so a list that counted
  // the area fill alone would fail.
  const int areaOaks = kvnDbAreaFillPtr(area.safeOpenObject())->placedCountByName().value(QStringLiteral("Oak"));
  EXPECT_GT(list.itemAt(0, 0)->count, areaOaks) << "the linear fill's oaks count with them";
  const int oaks = list.itemAt(0, 0)->count;
  // The id is null, so the item is found by its name. With 9 oaks listed before, the call leaves
  // one item with 11.
  list.addItem(0, OdDbObjectId(), QStringLiteral("OAK"), 2);
  EXPECT_EQ(list.itemAt(0, 0)->count, oaks + 2) << "one item whatever the letter case";
  EXPECT_EQ(list.itemAt(0, 0)->name, QStringLiteral("Oak"));
  EXPECT_EQ(list.totalItemCount(), 2);
  // Indexes past the end are answered, not refused: item 2 of two is null, and a category that
  // does not exist has no items.
  EXPECT_EQ(list.itemAt(0, 2), nullptr);
  EXPECT_EQ(list.itemCount(3), 0);
  EXPECT_EQ(list.indexOfCategory(QStringLiteral("plant")), 0);
  list.clear();
  EXPECT_EQ(list.categoryCount(), 0);
}

TEST_F(ObjectsLegendTest, TheCommandLaysTheTableOutAndLeavesTheDrawingsTableStyleAlone)
{
  const OdDbObjectId area = furnish();
  const OdDbObjectId standard = odDbStandardTableStyleId(m_pDb, true);
  // Noted before the command runs and compared at the end: the legend has to get its text sizes
  // without writing them into the style that other tables share.
  const double styleHeight = OdDbTableStylePtr(standard.safeOpenObject())->textHeight();
  m_console->executeCommand(QStringLiteral("legend"));
  std::vector<kvnObjectsLegendPtr> made = legends();
  ASSERT_EQ(made.size(), 1u);
  // The table belongs to the legend, so this raw pointer is used only while the vector still holds
  // that legend.
  const OdDbTable* table = made[0]->table();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->numRows(), 6u) << "title, header, category, two items, total";
  ASSERT_EQ(table->numColumns(), 3u);
  for (OdUInt32 r = 0; r < 6; ++r)
    EXPECT_DOUBLE_EQ(table->rowHeight(r), 2.4) << r;
  EXPECT_DOUBLE_EQ(table->columnWidth(0), 2.4);
  EXPECT_DOUBLE_EQ(table->columnWidth(1), 6.0);
  EXPECT_DOUBLE_EQ(table->columnWidth(2), 2.4);
  // One expected cell: its place, text, style name and text height. The heights keep fixed ratios
  // to the title's 1.2: 0.72 for the headers is 0.6 of it, 0.6 for the data is half. Quantities
  // are left out of the list because they depend on the layout of the fill, and are checked as
  // sums below.
  struct Cell { OdUInt32 row, column; const char* text; const char* style; double height; };
  const Cell cells[] = {
    {0, 0, "Legend", "_TITLE", 1.2},  {1, 0, "Symbol", "_HEADER", 0.72}, {1, 1, "Name", "_HEADER", 0.72},
    {1, 2, "Quantity", "_HEADER", 0.72}, {2, 1, "Plant", "_DATA", 0.6},   {3, 1, "Oak", "_DATA", 0.6},
    {4, 1, "Birch", "_DATA", 0.6},    {5, 1, "Total", "_DATA", 0.6},
  };
  for (const Cell& c : cells)
  {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(table->textString(c.row, c.column), OdString(c.text));
    EXPECT_EQ(table->cellStyle(c.row, c.column), OdString(c.style));
    OdDbTableCell cell;
    ASSERT_EQ(table->getCell(c.row, c.column, cell), eOk);
    EXPECT_DOUBLE_EQ(cell.textHeight, c.height);
  }
  EXPECT_DOUBLE_EQ(table->margin(3, 1, OdDb::kCellMarginLeft), 0.15);
  EXPECT_DOUBLE_EQ(table->margin(3, 2, OdDb::kCellMarginRight), 0.15);
  // Column 2 is the last one, so a merge that reaches it means the title spans the whole width.
  EXPECT_TRUE(table->isMergedCell(0, 2));
  EXPECT_EQ(table->getColumnName(2), OdString(OD_T("COL_QTY")));
  // The cells hold text, so they are turned into numbers first. If Oak shows 5 and Birch 4, the
  // total row must show 9, and the fill must hold 9 placements.
  const int total = table->textString(3, 2).toQString().toInt() + table->textString(4, 2).toQString().toInt();
  EXPECT_EQ(table->textString(5, 2).toQString().toInt(), total);
  EXPECT_EQ(total, int(kvnDbAreaFillPtr(area.safeOpenObject())->placements().size()));
  EXPECT_DOUBLE_EQ(OdDbTableStylePtr(standard.safeOpenObject())->textHeight(), styleHeight)
    << "other tables keep their text";
  EXPECT_EQ(kvnObjectsLegend::getMainLegendId(m_pDb), made[0]->objectId());

  // Drawn in the 2D representation: the table's texts come out.
  OdGiRecorder recorder;
  // A recording has valid extents only if something was drawn into it, so this fails for a legend
  // that draws nothing.
  recorder.record(made[0]);
  EXPECT_TRUE(recorder.takeRecording().extents().isValidExtents());
}

// "legend" typed on a lot in metres and millimetres, at the origin and at
// survey coordinates: the table has the metre sizes and stands at the lot's
// lower left corner.
TEST_F(ObjectsLegendTest, TheLegendTypedInEveryUnitAndPlaceHasItsMetreSizeAtTheLot)
{
  // One lot to try: its drawing units, how many of them make a metre, and where its lower left
  // corner stands, in metres.
  const struct
  {
    const char* what;
    OdDb::UnitsValue units;
    double unit;
    OdGeVector2d at;
  } places[] = {{"metres", OdDb::kUnitsMeters, 1.0, OdGeVector2d()},
                {"millimetres", OdDb::kUnitsMillimeters, 1000.0, OdGeVector2d()},
                {"survey metres", OdDb::kUnitsMeters, 1.0, OdGeVector2d(2.6e6, 1.2e6)},
                {"survey millimetres", OdDb::kUnitsMillimeters, 1000.0, OdGeVector2d(2.6e6, 1.2e6)},
                {"survey metres south west", OdDb::kUnitsMeters, 1.0, OdGeVector2d(-5.e5, -5.e5)}};
  for (const auto& p : places)
  {
    SCOPED_TRACE(p.what);
    // A fresh drawing for each place, so that exactly one legend is expected every time.
    m_pDb = newDrawing();
    // Set before anything is drawn, because the legend's sizes depend on the drawing's units.
    m_pDb->setINSUNITS(p.units);
    const auto typed = [&](double x, double y) {
      // Moves the point to the lot in metres, then scales it to drawing units. Fixed notation
      // keeps large values free of exponents: x = 120 on the survey millimetre lot is typed as
      // 2600120000.000.
      return QStringLiteral("%1,%2").arg((x + p.at.x) * p.unit, 0, 'f', 3).arg((y + p.at.y) * p.unit, 0, 'f', 3);
    };
    // The first corner is typed again at the end to close the outline. Without a border the
    // position checks below would mean nothing, hence the assertion.
    ASSERT_TRUE(m_console->runScript({QStringLiteral("border_create"), typed(0, 0), typed(120, 0), typed(120, 80),
                                      typed(0, 80), typed(0, 0)}));
    furnish();
    m_console->runScript({QStringLiteral("legend")});
    const std::vector<kvnObjectsLegendPtr> made = legends();
    ASSERT_EQ(made.size(), 1u);
    const OdDbTable* table = made[0]->table();
    ASSERT_NE(table, nullptr);
    // Dividing by the unit brings each size back to metres, so one set of expected numbers serves
    // every drawing.
    EXPECT_NEAR(table->rowHeight(0) / p.unit, 2.4, 1e-9);
    EXPECT_NEAR(table->columnWidth(1) / p.unit, 6.0, 1e-9);
    OdDbTableCell cell;
    ASSERT_EQ(table->getCell(0, 0, cell), eOk);
    EXPECT_NEAR(cell.textHeight / p.unit, 1.2, 1e-9);
    // Looser than the size checks: near 2.6e6 neighbouring doubles are already about 4.7e-10
    // apart, too close to a tolerance of 1e-9.
    EXPECT_NEAR(table->position().x / p.unit, p.at.x, 1e-6);
    EXPECT_NEAR(table->position().y / p.unit, p.at.y, 1e-6);
  }
}

// "legend" typed with a fill placed: the console says what the table lists,
// and the table is drawn whatever representation the drawing shows (what the
// export and a saved file's proxy graphics record), once, without asking for
// another rebuild in the 3D representations.
TEST_F(ObjectsLegendTest, TheLegendTypedAtTheConsoleIsDrawnInEveryRepresentationAndSaysWhatItLists)
{
  m_console->clearHistory();
  m_console->runScript({QStringLiteral("legend")});
  EXPECT_TRUE(historyHas(QStringLiteral("The legend lists no objects"))) << "nothing placed yet";
  furnish();
  // Cleared again so that the message found next can only come from the second run.
  m_console->clearHistory();
  m_console->runScript({QStringLiteral("legend")});
  EXPECT_TRUE(historyHas(QStringLiteral("The legend lists 2 kind(s) of objects.")))
    << m_console->history().join(QLatin1Char('\n')).toStdString();
  std::vector<kvnObjectsLegendPtr> made = legends();
  ASSERT_EQ(made.size(), 2u);
  // The first run made a legend too, though it listed nothing. The second in model space is the
  // one with the two kinds.
  const OdDbObjectId id = made[1]->objectId();
  // Closes both legends, since the loop opens one of them for writing.
  made.clear();
  // Empties the queue, so the checks below see only what the loop itself causes.
  takeQueued();
  for (kvnDbXBlock::RepresentationType shown :
       {kvnDbXBlock::kCAD2D, kvnDbXBlock::kArtistic2D, kvnDbXBlock::kCAD3D, kvnDbXBlock::kRender3D})
  {
    SCOPED_TRACE(int(shown));
    // Needs a name: an unnamed temporary would be destroyed at the end of this statement, before
    // the legend is built and drawn.
    const kvnOdDbXBlocksManager::DrawnRepresentation drawn(m_pDb, shown);
    kvnObjectsLegendPtr legend = id.safeOpenObject(OdDb::kForWrite);
    // The 2D representations rebuild for their own symbols (queued once); the others keep CAD2D's.
    legend->Build();
    // Drops whatever the build queued, so that the later check speaks of drawing alone.
    takeQueued();
    const OdGiRecordedGeometry recorded = odgiRecordDrawable(legend, nullptr);
    ASSERT_TRUE(recorded.extents().isValidExtents()) << "draws nothing";
    // The three columns are 2.4 + 6.0 + 2.4 = 10.8 wide together, so more than 5 shows that the
    // table itself was drawn and not a stray text.
    EXPECT_GT(recorded.extents().maxPoint().x - recorded.extents().minPoint().x, 5.0) << "the table's width";
    // Drawn a second time before the queue is looked at: neither drawing may ask for a rebuild.
    odgiRecordDrawable(legend, nullptr);
    EXPECT_TRUE(takeQueued().isEmpty()) << "drawing asks for no rebuild";
    EXPECT_EQ(legend->representationType(), shown == kvnDbXBlock::kArtistic2D ? int(shown) : int(kvnDbXBlock::kCAD2D));
  }
}

TEST_F(ObjectsLegendTest, OneRebuildIsQueuedPerCommandAndTheFirstLegendStaysMain)
{
  m_console->executeCommand(QStringLiteral("legend"));
  m_console->executeCommand(QStringLiteral("legend"));
  std::vector<kvnObjectsLegendPtr> made = legends();
  ASSERT_EQ(made.size(), 2u);
  const OdDbObjectId first = made[0]->objectId(), second = made[1]->objectId();
  made.clear();
  EXPECT_EQ(made.size(), 0u);
  EXPECT_EQ(kvnObjectsLegend::getMainLegendId(m_pDb), first);
  // The cast only serves the smart pointer's constructor, which takes a non-const table; nothing
  // is changed through it.
  EXPECT_EQ(OdDbTablePtr(const_cast<OdDbTable*>(kvnObjectsLegendPtr(first.safeOpenObject())->table()))->numRows(),
            2u) << "no category: title and header";

  takeQueued();
  for (int i = 0; i < 3; ++i)
    kvnObjectsLegend::updateMainLegendId(m_pDb);
  const QStringList queued = takeQueued();
  ASSERT_EQ(queued.size(), 1) << "coalesced";
  // Taking the command out of the queue does not clear the mark. It stands until the legend is
  // built.
  EXPECT_TRUE(kvnObjectsLegend::isMainLegendRebuildQueued(m_pDb));
  // Building the main legend clears the mark, and only then can another update queue a command.
  // Without this step the update below would add nothing.
  kvnObjectsLegendPtr(first.safeOpenObject(OdDb::kForWrite))->Build();
  EXPECT_FALSE(kvnObjectsLegend::isMainLegendRebuildQueued(m_pDb));
  kvnObjectsLegend::updateMainLegendId(m_pDb);
  EXPECT_EQ(takeQueued().size(), 1);

  // Erasing any legend empties the record; the next command's legend is main.
  kvnObjectsLegendPtr(second.safeOpenObject(OdDb::kForWrite))->erase();
  EXPECT_TRUE(kvnObjectsLegend::getMainLegendId(m_pDb).isNull());
  m_console->executeCommand(QStringLiteral("legend"));
  made = legends();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(kvnObjectsLegend::getMainLegendId(m_pDb), made[1]->objectId());
}

TEST_F(ObjectsLegendTest, FilingKeepsTheTableAndRefusesWhatItCannotRead)
{
  furnish();
  m_console->executeCommand(QStringLiteral("legend"));
  kvnObjectsLegendPtr legend = legends()[0];
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
  legend->dwgOutFields(out.get());
  const std::vector<OdUInt8> bytes = out->takeData();
  // The version word (a kind byte, then the value) follows the entity's own fields.
  OdSmartPtr<OdDbTaggedFiler> base = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
  // The qualified call skips the legend's override and writes the entity part alone, so its length
  // is the offset where the legend's own data begin. With 100 bytes of entity data, the kind byte
  // is at 100 and the version value starts at 101.
  legend->OdDbEntity::dwgOutFields(base.get());
  const size_t baseBytes = base->takeData().size();

  // The damage is done to a copy of the good bytes; read tells whether that copy must still be
  // accepted. A changed version value is accepted, a shortened record is not.
  struct Case { const char* name; std::function<void(std::vector<OdUInt8>&)> damage; bool read; };
  const Case cases[] = {
    {"whole", [](std::vector<OdUInt8>&) {}, true},
    {"another version word", [&](std::vector<OdUInt8>& b) { b[baseBytes + 1] = 7; }, true},
    {"cut in the table", [](std::vector<OdUInt8>& b) { b.resize(b.size() / 2); }, false},
    {"cut at the end", [](std::vector<OdUInt8>& b) { b.resize(b.size() - 4); }, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Copied afresh for each case, so one damage does not carry over into the next.
    std::vector<OdUInt8> data = bytes;
    c.damage(data);
    kvnObjectsLegendPtr back = kvnObjectsLegend::createObject();
    OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
    in->openForRead(data.data(), data.size());
    OdResult res = eOk;
    // A refused read may come back as a result code or as an exception; both end up in res.
    try
    {
      res = back->dwgInFields(in.get());
    }
    catch (const OdError& e)
    {
      // An exception that carries eOk would otherwise pass for a successful read.
      res = e.code() == eOk ? eInvalidInput : e.code();
    }
    EXPECT_EQ(res == eOk, c.read);
    if (c.read)
    {
      ASSERT_NE(back->table(), nullptr);
      EXPECT_EQ(back->table()->numRows(), legend->table()->numRows());
      // Row 3 is the first item row, below title, header and category, so this compares a name
      // that came from the drawing.
      EXPECT_EQ(back->table()->textString(3, 1), legend->table()->textString(3, 1));
      EXPECT_DOUBLE_EQ(back->textHeight(), 0.3);
      EXPECT_EQ(back->textStyleName(), OdString(OD_T("Standard")));
    }
    else
      EXPECT_EQ(back->table(), nullptr) << "nothing half-read kept";
  }

  // A legend without a table writes none and reads back without one.
  kvnObjectsLegendPtr bare = kvnObjectsLegend::createObject();
  OdSmartPtr<OdDbTaggedFiler> bareOut = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
  bare->dwgOutFields(bareOut.get());
  std::vector<OdUInt8> bareBytes = bareOut->takeData();
  kvnObjectsLegendPtr bareBack = kvnObjectsLegend::createObject();
  OdSmartPtr<OdDbTaggedFiler> bareIn = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_pDb);
  bareIn->openForRead(bareBytes.data(), bareBytes.size());
  EXPECT_EQ(bareBack->dwgInFields(bareIn.get()), eOk);
  EXPECT_EQ(bareBack->table(), nullptr);
  EXPECT_EQ(bareBack->representationType(), 5);
}
