// The control factory as a page builds with it: every row type to its
// control, a rebuild that finds the same control, and edits that reach the
// source once.
#include "OdqPropControlFactory.h"
#include "IqPropControl.h"
#include "OdqPropColorControls.h"
#include "OdqPropFileControls.h"
#include "OdqPropertyModel.h"
#include "kvnClaimedPictures.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {

// Builds controls from a page given as XML and checks which widget each row gets, what it shows
// and what it writes back. A page is loaded into the model, a row's value cell goes to
// createPropertyControl(), and the widget is put into an area where a later call for the same row
// finds it again. Edits come back through the model's set-value callback and are collected as
// "path=value" texts, so a lost or doubled write is visible. The later tests cover the helpers for
// pictures, icon paths and grid columns.
const char* const kPage = R"(<Properties>
  <Property Path="" Name="Page" Type="category"/>
  <Property Path="Page" Name="Text" Type="string" Value="box hedge"/>
  <Property Path="Page" Name="Free" Type="double" Value="1.25"/>
  <Property Path="Page" Name="Width" Type="distance" Value="2.123456789" Step="0.5" decimals="2" suffix="m"/>
  <Property Path="Page" Name="Count" Type="int" Value="3" Min="0" Max="10"/>
  <Property Path="Page" Name="Outside" Type="int" Value="30" Min="0" Max="10"/>
  <Property Path="Page" Name="NoStep" Type="int" Value="3" Step="0"/>
  <Property Path="Page" Name="HalfStep" Type="int" Value="3" Step="0.5"/>
  <Property Path="Page" Name="CutStep" Type="int" Value="3" Step="-2.7"/>
  <Property Path="Page" Name="Visible" Type="bool" Value="true"/>
  <Property Path="Page" Name="Choice" Type="radio" Value="false"/>
  <Property Path="Page" Name="Go" Type="button" Value=""/>
  <Property Path="Page" Name="Colour" Type="odcolor" Value="red"/>
  <Property Path="Page" Name="Swatch" Type="colorref" Value="255"/>
  <Property Path="Page" Name="Folder" Type="folder" Value="/tmp"/>
  <Property Path="Page" Name="Texture" Type="file" Value="bark.png" basedir="/tmp" specificfolders="/tmp||/var" proxymodel="proxyclass:PlantFilter"/>
  <Property Path="Page" Name="Note" Type="label" Value="Read me"/>
  <Property Path="Page" Name="Bar" Type="buttonsbar" Value=""/>
  <Property Path="Page" Name="Stuff" Type="material" Value="Wood"/>
  <Property Path="Page" Name="Plant" Type="combo" Value="yew"/>
  <Property Path="Page" Name="Font" Type="font" Value=""/>
  <Property Path="Page" Name="Photo" Type="image" Value=""/>
  <Property Path="Page" Name="Odd" Type="no-such-type" Value="?"/>
</Properties>)";

// Loads the page above for each test, with one callback that records writes and one that offers
// list entries. The model and the controls share the area: the model is told of it, and control()
// parents each widget to it.
class PropFactoryTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_model.setScrollArea(&m_area);
    // Returning true tells the model that the source took the value. The full path is kept, so an
    // edit of the text row reads "Page/Text=...".
    m_model.setSetValueCallback([this](OdqPropSourceData*, const QString& path, const QString& value) {
      m_sent << path + QLatin1Char('=') + value;
      return true;
    });
    // Answers for the three rows that need entries and returns false for the others, which then
    // have no list of possible values.
    m_model.setPossibleValuesCallback([](OdqPropSourceData*, const QString& path, QStringList& values, QStringList&) {
      if (path.endsWith(QLatin1String("Plant")) || path.endsWith(QLatin1String("Stuff")) ||
          path.endsWith(QLatin1String("Bar")))
      {
        values << QStringLiteral("box") << QStringLiteral("yew") << QStringLiteral("Wood");
        return true;
      }
      return false;
    });
    ASSERT_TRUE(m_model.loadXml(QString::fromUtf8(kPage)));
  }
  // The lookup by path gives an index of the row; the control belongs to the value cell, which is
  // column 1 of the same row.
  QModelIndex row(const char* name) const
  {
    const QModelIndex idx = m_model.indexForPath(QStringLiteral("Page/") + QLatin1String(name));
    return idx.sibling(idx.row(), 1);
  }
  // Parents the new widget to the area, which both gives it an owner and lets a second call for
  // the row find it. A row without a control gives null, which is passed on.
  QWidget* control(const char* name)
  {
    QWidget* widget = createPropertyControl(&m_model, row(name));
    if (widget)
      widget->setParent(&m_area);
    return widget;
  }

  // Members are destroyed in reverse order, so the controls, being children of the area, go after
  // the model.
  QWidget m_area;
  OdqPropertyModel m_model{QStringLiteral("Page")};
  QStringList m_sent;
};

TEST_F(PropFactoryTest, EveryRowTypeGetsItsControl)
{
  struct Case { const char* row; const char* className; };
  // The step decides between spin box and line edit. A double without a step, such as Free, gets a
  // line edit, while Width with 0.5 gets a spin box. For an int the step is cut to a whole number
  // first: 0.5 becomes 0, which like a plain 0 gives a line edit, and -2.7 becomes 2. An unknown
  // type falls back to a line edit.
  const Case cases[] = {
    {"Text", "OdqPropControlLineEdit"},         {"Free", "OdqPropControlLineEdit"},
    {"Width", "OdqPropControlDoubleSpinBox"},   {"Count", "OdqPropControlSpinBox"},
    {"NoStep", "OdqPropControlLineEdit"},       {"HalfStep", "OdqPropControlLineEdit"},
    {"CutStep", "OdqPropControlSpinBox"},       {"Visible", "OdqPropControlCheckBox"},
    {"Choice", "OdqPropControlRadioButton"},    {"Go", "OdqPropControlButton"},
    {"Colour", "OdqPropControlOdColorEx"},      {"Swatch", "OdqPropControlColorref"},
    {"Folder", "OdqPropControlFolder"},         {"Texture", "OdqPropControlFile"},
    {"Note", "OdqPropControlHtmlLabel"},        {"Bar", "OdqPropControlButtonsBar"},
    {"Stuff", "OdqPropControlMaterialComboBox"}, {"Plant", "OdqPropControlComboBox"},
    {"Font", "OdqPropControlFontComboBox"},     {"Odd", "OdqPropControlLineEdit"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.row);
    QWidget* widget = control(c.row);
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), c.className);
    // The object name is the row's full path. The findChild() calls below rely on it.
    EXPECT_EQ(widget->objectName(), QStringLiteral("Page/") + QLatin1String(c.row));
    ASSERT_NE(propControlOf(widget), nullptr);
    EXPECT_EQ(propControlOf(widget)->index(), row(c.row));
  }
  // Null is a regular answer for a picture row, so a caller has to check the result before using
  // it.
  EXPECT_EQ(control("Photo"), nullptr) << "a picture row is its own label";

  EXPECT_EQ(static_cast<OdqPropControlCheckBox*>(m_area.findChild<QWidget*>("Page/Visible"))->checkState(), Qt::Checked);
  // The value 255 is 0x000000FF, red with a zero top byte, and it still shows as opaque red.
  EXPECT_EQ(static_cast<OdqPropControlColorref*>(m_area.findChild<QWidget*>("Page/Swatch"))->color(), QColor(255, 0, 0));
  auto* file = static_cast<OdqPropControlFile*>(m_area.findChild<QWidget*>("Page/Texture"));
  // Folders are separated by a double bar, so "/tmp||/var" is two folders with no empty one
  // between them.
  EXPECT_EQ(file->specificFolders(), (QStringList{QStringLiteral("/tmp"), QStringLiteral("/var")}));
  EXPECT_EQ(file->proxyModelClass(), QStringLiteral("proxyclass:PlantFilter")) << "resolved by the registry when chosen";
  auto* plant = static_cast<OdqPropControlComboBox*>(m_area.findChild<QWidget*>("Page/Plant"));
  // The three entries come from the callback, and the row's own value picks the current one. The
  // list is closed to typing because the row has a single value.
  EXPECT_EQ(plant->count(), 3);
  EXPECT_EQ(plant->currentText(), QStringLiteral("yew"));
  EXPECT_FALSE(plant->isEditable());
}

TEST_F(PropFactoryTest, NumbersKeepTheirDecimalsAndBoundsOnlyHoldAValueInside)
{
  auto* width = static_cast<OdqPropControlDoubleSpinBox*>(control("Width"));
  // The source holds nine decimals, 2.123456789, and the control rounds to eight. The row's
  // "decimals" of 2 limits the display and not the value.
  EXPECT_DOUBLE_EQ(width->value().toDouble(), 2.12345679) << "8 decimals kept, 2 shown";
  EXPECT_EQ(width->displayDecimals(), 2);
  EXPECT_EQ(width->suffix(), QStringLiteral(" m"));
  EXPECT_DOUBLE_EQ(width->singleStep(), 0.5);
  auto* count = static_cast<OdqPropControlSpinBox*>(control("Count"));
  EXPECT_EQ(count->spinBox()->maximum(), 10);
  EXPECT_EQ(static_cast<OdqPropControlSpinBox*>(control("CutStep"))->spinBox()->singleStep(), 2)
    << "a whole-number step is the number cut, its sign dropped";
  // The value 30 lies outside 0 to 10. A spin box pulls its value into its range, so keeping the
  // bounds would turn 30 into 10 just by showing it; the bounds are dropped instead.
  auto* outside = static_cast<OdqPropControlSpinBox*>(control("Outside"));
  EXPECT_EQ(outside->spinBox()->maximum(), INT_MAX);
  EXPECT_EQ(outside->value().toInt(), 30);
}

TEST_F(PropFactoryTest, ARebuildFindsTheSameControlAndEditsReachTheSourceOnce)
{
  auto* text = static_cast<OdqPropControlLineEdit*>(control("Text"));
  EXPECT_EQ(createPropertyControl(&m_model, row("Text")), text) << "found by the row's key";
  // A widget takes the keyboard focus once it is visible, so the area is shown before the focus is
  // set.
  m_area.show();
  text->setFocus();
  // Selects "box hedge" so that the typed text replaces it and is not added to it.
  text->selectAll();
  QTest::keyClicks(text, QStringLiteral("yew hedge"));
  QTest::keyClick(text, Qt::Key_Return);
  // Comparing the whole list checks the count too: a second write, say from both Return and a
  // finished edit, would make it two entries long.
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("Page/Text=yew hedge")});

  m_sent.clear();
  auto* visible = static_cast<OdqPropControlCheckBox*>(control("Visible"));
  // A check box reacts on its indicator and label, which sit at the left. A click in the centre of
  // a wide one could miss both, so the click goes 5 pixels from the left edge.
  QTest::mouseClick(visible, Qt::LeftButton, Qt::NoModifier, QPoint(5, visible->height() / 2));
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("Page/Visible=false")});

  m_sent.clear();
  // Losing the focus ends an edit. The control holds 2.12345679 for a source value of 2.123456789,
  // so writing without a change would cost the source its last decimal.
  auto* width = static_cast<OdqPropControlDoubleSpinBox*>(control("Width"));
  width->setFocus();
  width->clearFocus();
  EXPECT_TRUE(m_sent.isEmpty()) << "nothing typed, nothing written";

  auto* plant = static_cast<OdqPropControlComboBox*>(control("Plant"));
  plant->setFocus();
  // The entries are box, yew, Wood and yew is current, so one step up lands on box and is written
  // at once.
  QTest::keyClick(plant, Qt::Key_Up);
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("Page/Plant=box")});
}

TEST_F(PropFactoryTest, VariedRowsGetAnEditableList)
{
  const QString varied = QString::fromUtf8(kPage).replace(QStringLiteral("Name=\"Plant\" Type=\"combo\" Value=\"yew\""),
                                                          QStringLiteral("Name=\"Plant\" Type=\"combo\" Value=\"yew\" Varies=\"true\""));
  ASSERT_TRUE(m_model.loadXml(varied));
  // The row is looked up after the reload, since an index taken before it belongs to the replaced
  // rows.
  OdqPropertyItem* item = m_model.itemOf(row("Plant"));
  ASSERT_NE(item, nullptr);
  // Sets the flag on the item itself, so the check holds whatever the load made of the attribute.
  item->varies = true;
  auto* plant = qobject_cast<OdqPropControlComboBox*>(createPropertyControl(&m_model, row("Plant")));
  ASSERT_NE(plant, nullptr);
  plant->setParent(&m_area);
  EXPECT_TRUE(plant->isEditable());
}

TEST_F(PropFactoryTest, Helpers)
{
  // The function returns the first part and also shortens its argument: "a/b/c" gives "a" and
  // leaves "b/c". A text without a slash is returned whole and leaves an empty one, which is where
  // a loop over the parts ends.
  QString path = QStringLiteral("a/b/c");
  EXPECT_EQ(takeFirstPathPart(path), QStringLiteral("a"));
  EXPECT_EQ(path, QStringLiteral("b/c"));
  QString single = QStringLiteral("abc");
  EXPECT_EQ(takeFirstPathPart(single), QStringLiteral("abc"));
  EXPECT_TRUE(single.isEmpty());
  // A row that names no picture gives back the size passed in.
  EXPECT_EQ(imageDisplaySize(row("Text"), QSize(40, 20)), QSize(40, 20));
  EXPECT_TRUE(pixmapFromText(QStringLiteral("data;base64,!!broken!!")).isNull());
  EXPECT_EQ(stringListModelData(row("Text"), 1).toString(), QStringLiteral("box hedge"));
  // A column past the row's data gives an empty text, while an invalid index gives an invalid
  // value; callers can tell the two apart.
  EXPECT_EQ(stringListModelData(row("Text"), 7).toString(), QString());
  EXPECT_FALSE(stringListModelData(QModelIndex(), 1).isValid());

  QTemporaryDir tmp;
  QDir(tmp.path()).mkpath(QStringLiteral("CUI"));
  // The file is created with no content, so the path is resolved by the file's existence and not
  // by reading a picture.
  QFile picture(tmp.path() + QStringLiteral("/CUI/tree.png"));
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.close();
  QString icon = tmp.path() + QStringLiteral("/Command_Toolbars/tree.png");
  // The folder Command_Toolbars does not exist here, so the path is rewritten to the CUI folder
  // beside it. The result is true when the path was changed, which is why the second call on the
  // now existing file gives false.
  EXPECT_TRUE(resolveIconPath(icon));
  EXPECT_EQ(icon, tmp.path() + QStringLiteral("/CUI/tree.png"));
  EXPECT_FALSE(resolveIconPath(icon)) << "an existing file stays";
  // The file name exists under CUI, but a folder of another name is not swapped, so the path is
  // left unresolved.
  QString missing = tmp.path() + QStringLiteral("/other/tree.png");
  EXPECT_FALSE(resolveIconPath(missing));
}

// A picture button of a category whose picture follows its value shows the
// picture of the new value when its page is rebuilt, checked as the value says.
TEST_F(PropFactoryTest, ARebuiltPictureButtonShowsThePictureOfItsValue)
{
  QTemporaryDir tmp;
  const QString on = tmp.filePath(QStringLiteral("on.png"));
  const QString off = tmp.filePath(QStringLiteral("off.png"));
  for (const auto& picture : {std::make_pair(on, QColor(Qt::red)), std::make_pair(off, QColor(Qt::blue))})
  {
    // A white frame round the colour: the frame is what a picture without
    // transparency loses to its mask.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 2; x < 6; ++x)
      for (int y = 2; y < 6; ++y)
        image.setPixel(x, y, picture.second.rgb());
    ASSERT_TRUE(image.save(picture.first));
  }
  // The Image text pairs each value with a file: the red picture for true, the blue one for false.
  // The three-argument arg() fills all places in one pass, so a percent sign within a path is not
  // taken for a place.
  const QString lamp = QStringLiteral(
    R"(<Properties><Property Path="" Name="Page" Type="category"/>
       <Property Path="Page" Name="Lamp" Type="boolpictured" Value="%1" checkable="true" Image="x:true=%2:false=%3"/>
       </Properties>)");
  // Pixel 4,4 lies within the coloured square, which spans 2 to 5, and so clear of the white
  // frame.
  auto centre = [](QWidget* widget) {
    const QIcon icon = static_cast<QAbstractButton*>(widget)->icon();
    return QColor(icon.pixmap(8, 8).toImage().pixel(4, 4));
  };
  ASSERT_TRUE(m_model.loadXml(lamp.arg(QStringLiteral("false"), on, off)));
  QWidget* button = control("Lamp");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(centre(button), QColor(Qt::blue));
  EXPECT_FALSE(static_cast<QAbstractButton*>(button)->isChecked());

  // Loading again replaces the rows but not the widgets in the area. The button found again
  // therefore has to take over both picture and checked state from the new value, or it would keep
  // showing blue.
  ASSERT_TRUE(m_model.loadXml(lamp.arg(QStringLiteral("true"), on, off)));
  EXPECT_EQ(createPropertyControl(&m_model, row("Lamp")), button) << "the same button";
  EXPECT_EQ(centre(button), QColor(Qt::red));
  EXPECT_TRUE(static_cast<QAbstractButton*>(button)->isChecked());
}

// A picture a property names, as a file or as data, is read within the
// bound: one claiming a huge size gives none, warned with its reason.
TEST_F(PropFactoryTest, APictureClaimingAHugeSizeIsRefusedWithItsReason)
{
  QTemporaryDir tmp;
  // The same bytes are given once as a file and once inline, so both ways of reading meet the same
  // limit: 100000 is above 65535 pixels a side.
  const QString huge = kvn::testing::writeFile(tmp.filePath(QStringLiteral("huge.png")), kvnPngClaiming(100000, 100000));
  const QString data = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(kvnPngClaiming(100000, 100000).toBase64());
  const QString reason = QStringLiteral("the picture of 100000 x 100000 pixels is larger than 65535 pixels on a side");
  QPixmap fromFile, fromData;
  // The file is read first and the data second, which fixes the order of the two warnings compared
  // below.
  const QStringList warnings = kvn::testing::warningsOf([&] {
    fromFile = pixmapFromText(huge);
    fromData = pixmapFromText(data);
  });
  EXPECT_TRUE(fromFile.isNull());
  EXPECT_TRUE(fromData.isNull());
  // A file is named in its warning; inline data has no name and is called just "the data".
  EXPECT_EQ(warnings, QStringList({QStringLiteral("the picture %1 cannot be shown: %2").arg(huge, reason),
                                   QStringLiteral("the picture of the data cannot be shown: %1").arg(reason)}));
}

// A picture given inline as base64 data, as a file, or by a toolbar folder
// name whose picture lies in the other folder of the built-in pictures.
TEST_F(PropFactoryTest, PicturesComeFromBase64DataFilesAndTheOtherPictureFolder)
{
  // The size of 3 x 2 tells this picture from the 5 x 5 one saved further down, so the size alone
  // shows which file was found.
  QImage image(3, 2, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  // The format has to be named, since a buffer has no file suffix to take it from.
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  EXPECT_EQ(pixmapFromText(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64())).size(),
            QSize(3, 2));
  EXPECT_TRUE(pixmapFromText(QStringLiteral("data:image/png;base64,")).isNull());

  QTemporaryDir tmp;
  ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("CUI")));
  ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("Dorvel")));
  ASSERT_TRUE(image.save(tmp.path() + QStringLiteral("/CUI/tree.png")));
  ASSERT_TRUE(image.scaled(5, 5).save(tmp.path() + QStringLiteral("/Dorvel/bush.png")));
  // The tree lies in CUI and the bush in Dorvel. Asking command_toolbars for the tree finds CUI,
  // asking it or cui for the bush finds Dorvel, whatever the case of the folder name. An unrelated
  // folder name or a file that lies in neither gives no picture.
  const struct
  {
    const char* path;
    QSize size;
  } cases[] = {{"/CUI/tree.png", QSize(3, 2)},
               {"/command_toolbars/tree.png", QSize(3, 2)},
               {"/Command_Toolbars/bush.png", QSize(5, 5)},
               {"/cui/bush.png", QSize(5, 5)},
               {"/other/tree.png", QSize()},
               {"/command_toolbars/none.png", QSize()}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.path);
    const QPixmap picture = pixmapFromText(tmp.path() + QString::fromLatin1(c.path));
    // A default QSize counts as empty, so it marks the cases in which no picture is expected.
    EXPECT_EQ(picture.isNull(), c.size.isEmpty());
    EXPECT_EQ(picture.isNull() ? QSize() : picture.size(), c.size);
  }

  OdSharedPtr<OdqPropertyModel> model = createPropertyModel(QStringLiteral("Layers"));
  ASSERT_NE(model.get(), nullptr);
  EXPECT_EQ(model->rootItem()->name, QStringLiteral("Layers"));
}

// A grid that names no columns takes them from the leaves of its rows, in the order first met and
// each name once: Plant and Height from Row1, then Width from Row2, whose Plant is already there.
TEST(PropGridColumnsTest, ColumnsComeFromTheGridRowOrItsLeaves)
{
  OdqPropertyModel model(QStringLiteral("Grid"));
  ASSERT_TRUE(model.loadXml(QStringLiteral(R"(<Properties>
    <Property Path="" Name="Beds" Type="grid"/>
    <Property Path="Beds" Name="Row1" Type="category"/>
    <Property Path="Beds/Row1" Name="Plant" Value="yew"/>
    <Property Path="Beds/Row1" Name="Height" Value="2"/>
    <Property Path="Beds" Name="Row2" Type="category"/>
    <Property Path="Beds/Row2" Name="Plant" Value="box"/>
    <Property Path="Beds/Row2" Name="Width" Value="1"/>
    <Property Path="" Name="Named" Type="grid" ColumnNames="A||C" ColumnIcons="/no/such.png|"/>
  </Properties>)")));
  QStringList names;
  QList<QPixmap> icons;
  QStringList defaults;
  const QModelIndex beds = model.indexForPath(QStringLiteral("Beds"));
  gridColumns(&model, beds, names, icons, defaults);
  EXPECT_EQ(names, (QStringList{QStringLiteral("Plant"), QStringLiteral("Height"), QStringLiteral("Width")}));
  EXPECT_TRUE(icons.isEmpty());

  // Emptied so that the next result comes from the second call alone; the icons were just found
  // empty.
  names.clear();
  defaults.clear();
  gridColumns(&model, model.indexForPath(QStringLiteral("Named")), names, icons, defaults);
  // Column names are split at each single bar and empty parts keep their place, so "A||C" is three
  // columns, the middle one unnamed. The folder lists of the file rows treat the same two bars as
  // one separator.
  EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QString(), QStringLiteral("C")}));
  // "/no/such.png|" has two positions, a file that does not exist and an empty text. Both keep an
  // entry, so an icon's position still matches its column.
  ASSERT_EQ(icons.size(), 2) << "one per position, empty where none loads";
  EXPECT_TRUE(icons.at(0).isNull());
}

} // namespace
