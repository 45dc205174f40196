// The "Text Styles" page: its elements for a TrueType and a shape-font
// style, every edit row, the lists, new, renamed and removed styles with
// their refusals, and a page without a drawing.
#include "odqTextStyleManager.h"
#include "kvnTableManagersTestSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbText.h"
#include "OdDbTextStyleTable.h"

#include <QApplication>
#include <QInputDialog>
#include <QTimer>

#include <cmath>

namespace {

// Edits text styles through property paths and checks the result in the style records and in the
// next page text. The selection is not kept in the fixture but in the object returned by
// textStyleSelection(), which outlives a single page, so it is reset around each test. The tests
// keep to one order: choose a style, write the page, then edit or press a button.
class TextStyleManagerTest : public kvnTableManagersTest
{
protected:
  void SetUp() override
  {
    kvnTableManagersTest::SetUp();
    // Clears what an earlier test may have left, so that the first page starts without a
    // selection.
    textStyleSelection() = TextStyleSelection();
    m_labels = addStyle(L"Labels");
    {
      OdDbTextStyleTableRecordPtr p = m_labels.safeOpenObject(OdDb::kForWrite);
      // Bold is on and italic off. The page shows 161 as Greek, and 0x31 as two fields: the low
      // digit 1 as Fixed Pitch and the 0x30 as Modern. The scope around these lines releases the
      // record before the page needs it.
      p->setFont(L"Kvn Test Sans", true, false, 161, 0x31);
      p->setTextSize(2.5);
    }
    m_page = createTextStylePage();
    app()->setMessageBoxAnswer([](const QString&, const QString&) { return int(QMessageBox::Ok); });
  }
  void TearDown() override
  {
    m_page = nullptr;
    // The selection holds the id of a style in this drawing, so it is emptied before the base
    // class does its tear-down.
    textStyleSelection() = TextStyleSelection();
    kvnTableManagersTest::TearDown();
  }
  OdDbObjectId addStyle(const wchar_t* name)
  {
    OdDbTextStyleTablePtr pTable = m_pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
    OdDbTextStyleTableRecordPtr p = OdDbTextStyleTableRecord::createObject();
    p->setName(name);
    return pTable->add(p);
  }
  QString page()
  {
    OdString xml;
    EXPECT_TRUE(m_page->getPropertyValuesXml(xml));
    return xml.toQString();
  }
  // Cuts from the Name attribute to the end of that line, so the Path in front of it is not part
  // of the result. A missing name gives an empty string, which makes the contains() checks fail
  // rather than match another element. The closing quote in the search keeps NewStyle from
  // matching NewStyle1.
  QString line(const QString& text, const char* name)
  {
    const int at = text.indexOf(QStringLiteral("Name=\"%1\"").arg(QLatin1String(name)));
    return at < 0 ? QString() : text.mid(at, text.indexOf(QLatin1Char('\n'), at) - at);
  }
  OdPropSource::Action_t m_action = 0;
  // The action starts at 0 for each call; a test that wants to see the action untouched has to
  // call the page directly with its own value.
  bool set(const QString& path, const QString& value = QStringLiteral("true"))
  {
    m_action = 0;
    return m_page->setPropertyValue(OdString::fromQString(path), OdString::fromQString(value), m_action);
  }
  bool select(const QString& name)
  {
    return set(QStringLiteral("Main/StylesCat/StylesList/") + name, QStringLiteral("<setCurrent>"));
  }
  // Opens for reading. Used as a temporary, the pointer lets go at the end of the statement, so
  // the next edit can open the style for writing.
  OdDbTextStyleTableRecordPtr style(const OdDbObjectId& id) { return id.safeOpenObject(); }
  // Looks the style up in the table each time, so it sees what the page has added, renamed or
  // removed since.
  OdDbObjectId named(const wchar_t* name)
  {
    OdDbSymbolTablePtr pTable = m_pDb->getTextStyleTableId().safeOpenObject();
    return pTable->getAt(name);
  }
  // The path prefix is fixed, so this serves only the rows of the Font group. The result of the
  // call is not checked; no list shows as an empty one.
  QStringList values(const char* name)
  {
    OdStringArray list, extra;
    m_page->getPropertyPossibleValues(OdString::fromQString(QStringLiteral("Main/FontsCat/Font/") + QLatin1String(name)),
                                      list, extra);
    QStringList out;
    for (const OdString& s : list)
      out << s.toQString();
    return out;
  }
  QString lastBox() { return app()->messageBoxes.isEmpty() ? QString() : app()->messageBoxes.last(); }

  OdDbObjectId m_labels;
  ConfigurablePropBasePtr m_page;
};

TEST_F(TextStyleManagerTest, ThePageShowsTheSelectedStyleAndItsFields)
{
  // No earlier selection: the current style, "Standard", fixed.
  QString text = page();
  EXPECT_EQ(textStyleSelection().selectedTextStyleName, OdString(L"Standard"));
  EXPECT_TRUE(line(text, "Standard").contains(QStringLiteral("Type=\"category\" IsCurrent=\"true\"")));
  EXPECT_TRUE(line(text, "Labels").contains(QStringLiteral("IsCurrent=\"false\"")));
  EXPECT_TRUE(line(text, "RenameStyle").contains(QStringLiteral("Enabled=\"false\"")));
  EXPECT_TRUE(line(text, "RemoveStyle").contains(QStringLiteral("Enabled=\"false\"")));
  EXPECT_TRUE(line(text, "FontPreview").contains(QStringLiteral("Type=\"htmllabel\"")));
  // A JPEG begins with the bytes FF D8 FF, and these three bytes are /9j/ in base64.
  EXPECT_TRUE(line(text, "FontPreview").contains(QStringLiteral("base64, /9j/"))) << "a JPEG";
  EXPECT_TRUE(line(text, "MatchTextOrientation").contains(QStringLiteral("Value=\"false\"")));

  ASSERT_TRUE(select(QStringLiteral("Labels")));
  EXPECT_EQ(m_action, 12);
  text = page();
  EXPECT_TRUE(line(text, "Labels").contains(QStringLiteral("IsCurrent=\"true\"")));
  EXPECT_TRUE(line(text, "RenameStyle").contains(QStringLiteral("Enabled=\"true\"")));
  EXPECT_TRUE(line(text, "FontType").contains(QStringLiteral("Value=\"True Type\"")));
  EXPECT_TRUE(line(text, "FontName").contains(QStringLiteral("Value=\"Kvn Test Sans\" Type=\"font\" "
                                                             "VisibleName=\"Font Name\" Hidden=\"false\"")));
  EXPECT_TRUE(line(text, "FontStyle").contains(QStringLiteral("Value=\"Bold\"")));
  EXPECT_TRUE(line(text, "Charset").contains(QStringLiteral("Value=\"Greek\"")));
  EXPECT_TRUE(line(text, "Pitch").contains(QStringLiteral("Value=\"Fixed Pitch\"")));
  EXPECT_TRUE(line(text, "Family").contains(QStringLiteral("Value=\"Modern\"")));
  EXPECT_TRUE(line(text, "FontFile").contains(QStringLiteral("Hidden=\"true\"")));
  EXPECT_TRUE(line(text, "FontHeight").contains(QStringLiteral("Value=\"2.5\" Type=\"double\"")));
  EXPECT_TRUE(line(text, "IsDependent").contains(QStringLiteral("Enabled=\"false\"")));

  // A shape font shows its files and hides the TrueType rows.
  ASSERT_TRUE(set(QStringLiteral("Main/FontsCat/Font/FontType"), QStringLiteral("Shapes Font")));
  // The row shows only the file name, romans.shx, though a full path is set. The file need not
  // exist for this.
  ASSERT_TRUE(set(QStringLiteral("Main/FontsCat/Font/FontFile"), QStringLiteral("/somewhere/romans.shx")));
  text = page();
  EXPECT_TRUE(line(text, "FontType").contains(QStringLiteral("Value=\"Shapes Font\"")));
  EXPECT_TRUE(line(text, "FontName").contains(QStringLiteral("Hidden=\"true\"")));
  EXPECT_TRUE(line(text, "Family").contains(QStringLiteral("Hidden=\"true\"")));
  EXPECT_TRUE(line(text, "FontFile").contains(QStringLiteral("Value=\"romans.shx\"")));
  EXPECT_TRUE(line(text, "FontFile").contains(QStringLiteral("Hidden=\"false\"")));
  EXPECT_TRUE(line(text, "BigFontFile").contains(QStringLiteral("Hidden=\"false\"")));
}

TEST_F(TextStyleManagerTest, EveryEditRowChangesTheSelectedStyle)
{
  page();
  ASSERT_TRUE(select(QStringLiteral("Labels")));
  page();
  const QString font = QStringLiteral("Main/FontsCat/Font/");
  const QString size = QStringLiteral("Main/FontsCat/Size/");
  const QString mods = QStringLiteral("Main/FontsCat/Modifiers/");
  // Reads all five font values at once, because the record stores them through a single setFont()
  // call: an edit of one has to carry the other four along unchanged.
  auto fontOf = [this] {
    OdString typeface;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    style(m_labels)->font(typeface, bold, italic, charset, pitch);
    return std::make_tuple(typeface.toQString(), bold, italic, charset, pitch);
  };
  ASSERT_TRUE(set(font + QStringLiteral("FontName"), QStringLiteral("Other Sans")));
  EXPECT_EQ(fontOf(), std::make_tuple(QStringLiteral("Other Sans"), true, false, 161, 0x31)) << "the rest kept";
  // One choice sets two flags: Labels was bold and upright, and this turns bold off and italic on.
  ASSERT_TRUE(set(font + QStringLiteral("FontStyle"), QStringLiteral("Normal Italic")));
  EXPECT_EQ(fontOf(), std::make_tuple(QStringLiteral("Other Sans"), false, true, 161, 0x31));
  ASSERT_TRUE(set(font + QStringLiteral("Charset"), QStringLiteral("Russian")));
  EXPECT_EQ(std::get<3>(fontOf()), 204);
  // Modern is already set, so the value stays 0x31; a change here would mean that choosing a
  // family had damaged the pitch digit.
  ASSERT_TRUE(set(font + QStringLiteral("Family"), QStringLiteral("Modern")));
  EXPECT_EQ(std::get<4>(fontOf()), 0x31);
  // Only the low digit changes, from 1 to 2, and the 0x30 of the family stays: 0x31 becomes 0x32.
  ASSERT_TRUE(set(font + QStringLiteral("Pitch"), QStringLiteral("Variable Pitch")));
  EXPECT_EQ(std::get<4>(fontOf()), 0x32);
  ASSERT_TRUE(set(size + QStringLiteral("FontHeight"), QStringLiteral("3.5")));
  EXPECT_DOUBLE_EQ(style(m_labels)->textSize(), 3.5);
  ASSERT_TRUE(set(size + QStringLiteral("PriorSize"), QStringLiteral("abc")));
  EXPECT_DOUBLE_EQ(style(m_labels)->priorSize(), 0.0) << "no number: 0";
  ASSERT_TRUE(set(mods + QStringLiteral("WidthFactor"), QStringLiteral("0.8")));
  EXPECT_DOUBLE_EQ(style(m_labels)->xScale(), 0.8);
  // Typed in degrees and stored in radians, so 15 becomes about 0.2618 in the record and has to be
  // turned back for display.
  ASSERT_TRUE(set(mods + QStringLiteral("ObliqueAngle"), QStringLiteral("15")));
  EXPECT_NEAR(style(m_labels)->obliquingAngle(), 15 * M_PI / 180, 1e-9);
  EXPECT_TRUE(line(page(), "ObliqueAngle").contains(QStringLiteral("Value=\"15\""))) << "shown in degrees";
  for (const char* flag : {"UpsideDown", "Backward", "Vertical"})
    ASSERT_TRUE(set(mods + QLatin1String(flag), QStringLiteral("true"))) << flag;
  EXPECT_TRUE(style(m_labels)->isUpsideDown() && style(m_labels)->isBackwards() && style(m_labels)->isVertical());
  // Backward was switched on just above, so this shows that True with a capital really switches it
  // off.
  ASSERT_TRUE(set(mods + QStringLiteral("Backward"), QStringLiteral("True")));
  EXPECT_FALSE(style(m_labels)->isBackwards()) << "only \"true\" is true";
  // set() would overwrite the 5 with 0, so the page is called directly here.
  m_action = 5;
  ASSERT_TRUE(m_page->setPropertyValue(OD_T("Main/FontsCat/Size/Annotative"), OD_T("true"), m_action));
  EXPECT_EQ(m_action, 5) << "left as it came";
  EXPECT_FALSE(set(QStringLiteral("Main/FontsCat/Size/Nothing")));

  // Lists.
  EXPECT_EQ(values("FontType"), (QStringList{QStringLiteral("True Type"), QStringLiteral("Shapes Font")}));
  EXPECT_EQ(values("Pitch"),
            (QStringList{QStringLiteral("Default Pitch"), QStringLiteral("Fixed Pitch"), QStringLiteral("Variable Pitch")}));
  EXPECT_EQ(values("Family").size(), 6);
  EXPECT_TRUE(values("FontName").isEmpty());
  // Unlike the page row, the list keeps the whole path and its capitals.
  ASSERT_TRUE(set(font + QStringLiteral("FontFile"), QStringLiteral("/fonts/ROMANS.SHX")));
  EXPECT_TRUE(values("FontFile").endsWith(QStringLiteral("/fonts/ROMANS.SHX"))) << "the stored full path last";
  // Qt treats a null and an empty QString as equal, so this check catches an empty entry of either
  // kind.
  EXPECT_FALSE(values("BigFontFile").contains(QString())) << "an empty big font adds nothing";
}

TEST_F(TextStyleManagerTest, NewStylesTakeFreeNamesAndRemovalsAreChecked)
{
  page();
  ASSERT_TRUE(select(QStringLiteral("Labels")));
  page();
  // The new style becomes the selected one at once, and its text size of 2.5 shows it was copied
  // from Labels.
  ASSERT_TRUE(set(QStringLiteral("Main/StylesCat/ButtonsCat/NewStyle")));
  EXPECT_EQ(m_action, 12);
  EXPECT_EQ(textStyleSelection().selectedTextStyleName, OdString(L"NewStyle"));
  ASSERT_TRUE(named(L"NewStyle").isValid());
  EXPECT_DOUBLE_EQ(style(named(L"NewStyle"))->textSize(), 2.5) << "a copy of the selected style";
  page();
  // NewStyle is taken by the first press, so a number is added and the result is NewStyle1.
  ASSERT_TRUE(set(QStringLiteral("Main/StylesCat/ButtonsCat/NewStyle")));
  EXPECT_TRUE(named(L"NewStyle1").isValid()) << "the second press takes the next free name";
  EXPECT_EQ(textStyleSelection().selectedTextStyleName, OdString(L"NewStyle1"));

  // Removals: refused for the fixed, the current and a used style, allowed for an unused one.
  const OdDbObjectId used = addStyle(L"Used");
  {
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbTextPtr pText = OdDbText::createObject();
    pText->setDatabaseDefaults(m_pDb);
    pText->setTextString(L"plot 12");
    pSpace->appendOdDbEntity(pText);
    // Set after setDatabaseDefaults(), which gives the text the drawing's current style and would
    // undo this choice.
    pText->setTextStyle(used);
  }
  // With Labels current, Standard is no longer the current style, so its refusal can only come
  // from being fixed. Used is neither of the two and is held by the text alone.
  m_pDb->setTEXTSTYLE(m_labels);
  struct Case
  {
    const wchar_t* name;
    const char* reason;
  };
  const Case refused[] = {{L"Standard", "cannot be removed"}, {L"Labels", "current text style"}, {L"Used", "in use"}};
  for (const Case& c : refused)
  {
    ASSERT_TRUE(select(QString::fromWCharArray(c.name)));
    page();
    app()->messageBoxes.clear();
    ASSERT_TRUE(set(QStringLiteral("Main/StylesCat/ButtonsCat/RemoveStyle")));
    // An id can be valid while its record is erased, so both are asked.
    EXPECT_TRUE(named(c.name).isValid() && !named(c.name).isErased());
    EXPECT_TRUE(lastBox().contains(QLatin1String(c.reason))) << lastBox().toStdString();
  }
  ASSERT_TRUE(select(QStringLiteral("NewStyle")));
  page();
  ASSERT_TRUE(set(QStringLiteral("Main/StylesCat/ButtonsCat/RemoveStyle")));
  // Either answer of the lookup will do: no id for the name, or the id of an erased record.
  EXPECT_TRUE(named(L"NewStyle").isNull() || named(L"NewStyle").isErased());
  // The removed name stays selected: the next page shows the current style, no item marked.
  EXPECT_FALSE(page().contains(QStringLiteral("IsCurrent=\"true\"")));
}

TEST_F(TextStyleManagerTest, RenamesAreCheckedAndTheSelectionFollows)
{
  page();
  app()->messageBoxes.clear();
  // No answer is prepared for a name dialog here: with the fixed Standard selected, the refusal
  // has to come before a name is asked for.
  ASSERT_TRUE(set(QStringLiteral("Main/StylesCat/ButtonsCat/RenameStyle")));
  EXPECT_EQ(lastBox(), QStringLiteral("Invalid operation: You can't rename a readonly item."));
  addStyle(L"Titles");
  ASSERT_TRUE(select(QStringLiteral("Labels")));
  page();
  struct Case
  {
    const char* answer;
    const char* reason;
  };
  // Upper and lower case don't matter for duplicates, so titles collides with the Titles added
  // above.
  const Case refused[] = {{"titles", "exists already"}, {"a/b", "cannot hold"}};
  for (const Case& c : refused)
  {
    app()->messageBoxes.clear();
    // The answer is arranged before the button is pressed, because set() comes back only when the
    // name has been dealt with.
    answerName(QLatin1String(c.answer));
    ASSERT_TRUE(set(QStringLiteral("Main/StylesCat/ButtonsCat/RenameStyle")));
    EXPECT_EQ(style(m_labels)->getName(), OdString(L"Labels"));
    EXPECT_TRUE(lastBox().contains(QLatin1String(c.reason))) << lastBox().toStdString();
  }
  app()->messageBoxes.clear();
  answerName(QStringLiteral("Labels"));
  ASSERT_TRUE(set(QStringLiteral("Main/StylesCat/ButtonsCat/RenameStyle")));
  EXPECT_TRUE(app()->messageBoxes.isEmpty()) << "its own name changes nothing";
  // The selection has to take over the new name; if it kept Labels, the next page would find no
  // such style and mark none as current.
  answerName(QStringLiteral("Plot labels"));
  ASSERT_TRUE(set(QStringLiteral("Main/StylesCat/ButtonsCat/RenameStyle")));
  EXPECT_EQ(style(m_labels)->getName(), OdString(L"Plot labels"));
  EXPECT_EQ(textStyleSelection().selectedTextStyleName, OdString(L"Plot labels"));
  EXPECT_TRUE(line(page(), "Plot labels").contains(QStringLiteral("IsCurrent=\"true\"")));
}

TEST_F(TextStyleManagerTest, WithoutADrawingThePageSaysSoAndThrowsNothing)
{
  // Takes the drawing away while the page lives on, so the page has to look for the current
  // drawing at each call and not rely on an earlier one.
  m_console.current = nullptr;
  app()->messageBoxes.clear();
  OdString xml;
  EXPECT_FALSE(m_page->getPropertyValuesXml(xml));
  EXPECT_TRUE(lastBox().contains(QStringLiteral("Unable to open Text styles table."))) << lastBox().toStdString();
  EXPECT_FALSE(set(QStringLiteral("Main/FontsCat/Size/FontHeight"), QStringLiteral("2")));
  // The drawing is put back first, so that the refusal below is due to the null style id alone.
  m_console.current = m_pDb.get();
  // A stale selection (the style erased behind the page) is refused, not thrown.
  textStyleSelection().selectedTextStyleId = OdDbObjectId();
  EXPECT_FALSE(set(QStringLiteral("Main/FontsCat/Size/FontHeight"), QStringLiteral("2")));
}

} // namespace
