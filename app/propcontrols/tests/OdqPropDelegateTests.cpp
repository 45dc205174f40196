// In-place editing as a user does it in the palette and in a property view:
// open the cell's editor, choose or type, press Enter; click toggles and
// pickers; editors that are closed untouched write nothing.
#include "OdqPropDelegate.h"
#include "IqPropControl.h"
#include "OdqPropColorControls.h"
#include "OdqPropControlFactory.h"
#include "OdqPropFileControls.h"
#include "OdqPropPaletteView.h"
#include "OdqPropertyDialog.h"
#include "OdqPropertyModel.h"

#include "ColorSelectorButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {

// Runs the delegate through whole edits, both on its own and inside a shown palette view. A cell
// of these rows gets an editor, the editor is filled from the model, and closing it hands a
// changed value to the model, whose callback records it as "name=value". A record that stays empty
// is as much a result as a filled one, since an editor closed untouched must not write. Clicks
// take a second path: they go to the delegate's mouse handling, which toggles a value or opens a
// picker answered by an installed handler.
const char* const kRows = R"(<Properties>
  <Property Path="" Name="General" Type="category"/>
  <Property Path="General" Name="Color" Type="odcolor" Value="red"/>
  <Property Path="General" Name="Layer" Type="layer" Value="0"/>
  <Property Path="General" Name="Plant" Type="combo" Value="yew"/>
  <Property Path="General" Name="Width" Type="distance" Value="2.123456789" Step="0.5" Min="0" Max="10"/>
  <Property Path="General" Name="Count" Type="int" Value="4" Min="1" Max="8"/>
  <Property Path="General" Name="Name" Type="string" Value="hedge"/>
  <Property Path="General" Name="Flag" Type="boolpictured" Value="false"/>
  <Property Path="General" Name="Visible" Type="bool" Value="true"/>
  <Property Path="General" Name="Folder" Type="folder" Value="/tmp"/>
  <Property Path="General" Name="Swatch" Type="colorref" Value="255"/>
  <Property Path="General" Name="Locked" Type="folder" Value="/tmp" ReadOnly="true"/>
  <Property Path="General" Name="Off" Type="double" Value="1" Step="1" Enabled="false"/>
  <Property Path="General" Name="Free" Type="double" Value="1.5"/>
  <Property Path="General" Name="Bar" Type="buttonsbar" Value=""/>
  <Property Path="General" Name="Texture" Type="file" Value="bark.png" basedir="/tmp" specificfolders="/tmp||/var" proxymodel="proxyclass:PlantFilter"/>
  <Property Path="General" Name="Edge" Type="double" Value="0" Step="1" Min="0" Max="5"/>
  <Property Path="General" Name="Endless" Type="double" Value="1" Step="inf"/>
</Properties>)";

// Holds a model with the rows above, a visible palette view on it and the record of writes. Tests
// that need no view create a delegate of their own and use just the model.
class PropDelegateTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_model.setSetValueCallback([this](OdqPropSourceData*, const QString& path, const QString& value) {
      // Keeps the last part of the path, so a write to "General/Plant" is recorded as "Plant=box".
      m_sent << path.section(QLatin1Char('/'), -1) + QLatin1Char('=') + value;
      return true;
    });
    // Plant and Bar get two entries each; for other rows, the layer row included, the answer is
    // false.
    m_model.setPossibleValuesCallback([](OdqPropSourceData*, const QString& path, QStringList& values, QStringList&) {
      if (path.endsWith(QLatin1String("Plant")))
        values << QStringLiteral("box") << QStringLiteral("yew");
      else if (path.endsWith(QLatin1String("Bar")))
        values << QStringLiteral("Left") << QStringLiteral("Right");
      else
        return false;
      return true;
    });
    ASSERT_TRUE(m_model.loadXml(QString::fromUtf8(kRows)));
    m_view.reset(new OdqPropPaletteView);
    m_view->setModel(&m_model);
    m_model.setScrollArea(m_view.get());
    m_view->resize(400, 600);
    // The cells lie below a category. They have a place on screen, which opening an editor and
    // aiming a click both need, once the category is expanded and the view is shown.
    m_view->expandAll();
    m_view->show();
    QApplication::processEvents();
  }
  // The record of writes is declared after the view and would be destroyed before it. Deleting the
  // view here, with any editor still open in it, keeps a late write from reaching a list that is
  // gone.
  void TearDown() override
  {
    OdqPropertyDialog::setDialogHandler(nullptr);
    m_view.reset();
  }
  // Gives the value cell, column 1; the lookup by path leads to the row.
  QModelIndex cell(const char* name) const
  {
    const QModelIndex idx = m_model.indexForPath(QStringLiteral("General/") + QLatin1String(name));
    return idx.sibling(idx.row(), 1);
  }
  // Opens the cell's editor as a double-click does.
  QWidget* open(const char* name)
  {
    const QModelIndex index = cell(name);
    m_view->setCurrentIndex(index);
    // Making the cell current may already have opened its editor, so edit() is called just when
    // the viewport has no child widget yet. An editor left over from an earlier cell would count
    // as well, so it has to be gone before the next one is opened.
    if (!m_view->viewport()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      m_view->edit(index);
    QApplication::processEvents();
    return m_view->indexWidget(index) ? m_view->indexWidget(index) : m_view->focusWidget();
  }
  // Opens the cell and looks the editor up by its type in the viewport, giving null if none of
  // that type is there.
  template <class T> T* editorOf(const char* name)
  {
    open(name);
    return m_view->viewport()->findChild<T*>();
  }
  // Closed editors are removed by deferred deletion, which processEvents() does not carry out when
  // called like this, so those events are sent explicitly. It repeats because handling one event
  // may post further ones.
  void settle()
  {
    for (int i = 0; i < 3; ++i)
    {
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Sends a mouse event straight to the delegate, past the view, by default a left release at the
  // centre of the cell. A null point stands for the centre, so the point 0,0 itself cannot be
  // asked for.
  void release(const QModelIndex& index, QEvent::Type type = QEvent::MouseButtonRelease, QPoint at = QPoint())
  {
    const QRect rect = m_view->visualRect(index);
    if (at.isNull())
      at = rect.center();
    QStyleOptionViewItem option;
    option.rect = rect;
    QMouseEvent event(type, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    m_view->itemDelegate()->editorEvent(&event, &m_model, option, index);
  }

  OdqPropertyModel m_model{QStringLiteral("Palette")};
  std::unique_ptr<OdqPropPaletteView> m_view;
  QStringList m_sent;
};

TEST_F(PropDelegateTest, EveryRowGetsItsEditorAndLockedRowsNone)
{
  OdqPropDelegate delegate;
  QWidget parent;
  struct Case { const char* row; const char* className; };
  // Text rows get a plain QLineEdit here, where a dialog page has a control of its own. Locked is
  // read-only and Off is disabled; both types would otherwise have an editor, so the null results
  // come from those attributes.
  const Case cases[] = {
    {"Color", "OdqPropControlOdColorEx"},    {"Layer", "OdqPropControlComboBox"},
    {"Width", "OdqPropControlDoubleSpinBox"}, {"Count", "OdqPropControlSpinBox"},
    {"Name", "QLineEdit"},                    {"Free", "QLineEdit"},
    {"Folder", "OdqPropControlFolder"},       {"Swatch", "OdqPropControlColorref"},
    {"Flag", "OdqPropControlButton"},         {"Bar", "OdqPropControlButtonsBar"},
    {"Texture", "OdqPropControlFile"},        {"Locked", nullptr},
    {"Off", nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.row);
    // The editor is a child of the parent widget as well. Deleted first by its smart pointer, it
    // takes itself off the parent and is not deleted twice.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), cell(c.row)));
    if (!c.className)
    {
      EXPECT_EQ(editor, nullptr);
      continue;
    }
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->metaObject()->className(), c.className);
  }
  EXPECT_EQ(delegate.createEditor(&parent, QStyleOptionViewItem(), m_model.indexForPath(QStringLiteral("General"))),
            nullptr);
  // The file editor takes the row's chooser settings as a dialog's file control does.
  std::unique_ptr<QWidget> texture(delegate.createEditor(&parent, QStyleOptionViewItem(), cell("Texture")));
  auto* file = qobject_cast<OdqPropControlFile*>(texture.get());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->specificFolders(), (QStringList{QStringLiteral("/tmp"), QStringLiteral("/var")}));
  EXPECT_EQ(file->proxyModelClass(), QStringLiteral("proxyclass:PlantFilter"));

  // Marked as varied after the table above has run, since the flag changes the editor a row gets.
  for (const char* row : {"Plant", "Color"})
    m_model.itemOf(cell(row))->varies = true;
  std::unique_ptr<QWidget> varied(delegate.createEditor(&parent, QStyleOptionViewItem(), cell("Plant")));
  ASSERT_NE(qobject_cast<QComboBox*>(varied.get()), nullptr);
  EXPECT_TRUE(qobject_cast<QComboBox*>(varied.get())->isEditable());
  std::unique_ptr<QWidget> variedColour(delegate.createEditor(&parent, QStyleOptionViewItem(), cell("Color")));
  ASSERT_NE(qobject_cast<OdqPropControlOdColorEx*>(variedColour.get()), nullptr);
  // Fills the editor and reads it back with no choice in between, which is the course of an editor
  // opened and closed again. The row has no common colour, so a write here would give one colour
  // to everything selected.
  setPropertyEditorData(variedColour.get(), cell("Color"));
  setPropertyModelData(variedColour.get(), &m_model, cell("Color"));
  EXPECT_TRUE(m_sent.isEmpty()) << "a varied colour closed without a choice writes nothing";
}

TEST_F(PropDelegateTest, EditorsClosedWithoutTypingWriteNothingAndKeepTheirBounds)
{
  OdqPropDelegate delegate;
  QWidget parent;
  std::unique_ptr<QWidget> width(delegate.createEditor(&parent, QStyleOptionViewItem(), cell("Width")));
  auto* real = qobject_cast<OdqPropControlDoubleSpinBox*>(width.get());
  ASSERT_NE(real, nullptr);
  delegate.setEditorData(real, cell("Width"));
  // A view may fill an open editor again when its data changes, so the second call must leave the
  // range as it was. The value 2.123456789 lies inside 0 to 10, so the bounds apply.
  delegate.setEditorData(real, cell("Width"));
  EXPECT_DOUBLE_EQ(real->maximum(), 10.0) << "the row's bounds stay";
  EXPECT_EQ(real->suffix().trimmed(), QString()) << "no unit without a drawing";
  delegate.setModelData(real, &m_model, cell("Width"));
  EXPECT_TRUE(m_sent.isEmpty());
  // The model still has all nine decimals; a value read back from the spin box could have lost
  // some.
  EXPECT_EQ(m_model.itemOf(cell("Width"))->columnText(1), QStringLiteral("2.123456789"));
  real->setValue(3.5);
  delegate.setModelData(real, &m_model, cell("Width"));
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("Width=3.5")});

  m_sent.clear();
  std::unique_ptr<QWidget> count(delegate.createEditor(&parent, QStyleOptionViewItem(), cell("Count")));
  auto* spin = qobject_cast<OdqPropControlSpinBox*>(count.get());
  delegate.setEditorData(spin, cell("Count"));
  // The value 4 lies inside 1 to 8, so both bounds are taken over.
  EXPECT_EQ(spin->spinBox()->minimum(), 1);
  EXPECT_EQ(spin->spinBox()->maximum(), 8);
  delegate.setModelData(spin, &m_model, cell("Count"));
  EXPECT_TRUE(m_sent.isEmpty());

  std::unique_ptr<QWidget> plant(delegate.createEditor(&parent, QStyleOptionViewItem(), cell("Plant")));
  auto* combo = qobject_cast<OdqPropControlComboBox*>(plant.get());
  delegate.setEditorData(combo, cell("Plant"));
  delegate.setEditorData(combo, cell("Plant"));
  EXPECT_EQ(combo->count(), 2) << "filled anew, not twice";
  delegate.setModelData(combo, &m_model, cell("Plant"));
  EXPECT_TRUE(m_sent.isEmpty()) << "the same plant";

  // Without a drawing the layer list holds only "Add...", which must not be taken as a choice.
  std::unique_ptr<QWidget> layer(delegate.createEditor(&parent, QStyleOptionViewItem(), cell("Layer")));
  auto* layers = qobject_cast<OdqPropControlComboBox*>(layer.get());
  delegate.setEditorData(layers, cell("Layer"));
  EXPECT_EQ(layers->count(), 1);
  delegate.setModelData(layers, &m_model, cell("Layer"));
  EXPECT_TRUE(m_sent.isEmpty());
}

// The palette's editor and a dialog's control read a real row's step and
// bounds through one helper, each by its own rule: a dialog's control keeps
// the row's bounds for a value on one and steps by any step above 0; the
// palette's editor keeps them only for a value strictly inside and makes no
// spin box for a step that is not finite.
TEST_F(PropDelegateTest, ARealRowsBoundsAndStepFollowEachEditorsRule)
{
  OdqPropDelegate delegate;
  QWidget parent;
  // The editors made here have no smart pointer; the parent widget owns them and deletes them at
  // the end of the test.
  auto* paletteOnBound =
    qobject_cast<OdqPropControlDoubleSpinBox*>(delegate.createEditor(&parent, QStyleOptionViewItem(), cell("Edge")));
  ASSERT_NE(paletteOnBound, nullptr);
  // Edge has the value 0 with the bounds 0 and 5. It sits on the lower bound and not strictly
  // inside, so the range becomes -1e100 to 1e100.
  EXPECT_DOUBLE_EQ(paletteOnBound->minimum(), -1e100) << "a value on a bound leaves the palette's range open";
  EXPECT_DOUBLE_EQ(paletteOnBound->maximum(), 1e100);
  // "inf" reads as a number above 0, so a check for a positive step alone would let it through;
  // the palette also asks for a finite one.
  EXPECT_EQ(qobject_cast<OdqPropControlDoubleSpinBox*>(
              delegate.createEditor(&parent, QStyleOptionViewItem(), cell("Endless"))),
            nullptr)
    << "the palette makes no spin box that steps by infinity";

  QWidget* control = createPropertyControl(&m_model, cell("Edge"));
  ASSERT_NE(control, nullptr);
  // Gives the control an owner, as the factory's result is a bare pointer that nothing else here
  // deletes.
  control->setParent(&parent);
  auto* dialogOnBound = qobject_cast<OdqPropControlDoubleSpinBox*>(control);
  ASSERT_NE(dialogOnBound, nullptr);
  EXPECT_DOUBLE_EQ(dialogOnBound->minimum(), 0.0) << "a dialog keeps the row's bounds for a value on one";
  EXPECT_DOUBLE_EQ(dialogOnBound->maximum(), 5.0);
  QWidget* endless = createPropertyControl(&m_model, cell("Endless"));
  ASSERT_NE(endless, nullptr);
  endless->setParent(&parent);
  EXPECT_NE(qobject_cast<OdqPropControlDoubleSpinBox*>(endless), nullptr) << "a dialog steps by any step above 0";
}

TEST_F(PropDelegateTest, AClickTogglesOnTheReleaseAndPickersAskThroughTheDialogRule)
{
  release(cell("Flag"), QEvent::MouseButtonPress);
  EXPECT_TRUE(m_sent.isEmpty()) << "a press does nothing";
  // The row starts at false, so one release gives true. Acting on the press as well would switch
  // it back within a single click.
  release(cell("Flag"));
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("Flag=true")});

  m_sent.clear();
  QTemporaryDir tmp;
  // Answers by the type of the dialog, so one handler serves both pickers. Other dialogs get 0 and
  // count as refused.
  OdqPropertyDialog::setDialogHandler([&](QDialog* d) {
    if (auto* files = qobject_cast<QFileDialog*>(d))
    {
      // The handler steers the dialog through Qt's widgets, which needs Qt's own file dialog and
      // not the platform's.
      EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
      files->setDirectory(tmp.path());
      files->selectFile(tmp.path());
      return 1;
    }
    if (auto* colours = qobject_cast<QColorDialog*>(d))
    {
      colours->setCurrentColor(QColor(255, 0, 0));
      return 1;
    }
    return 0;
  });
  release(cell("Folder"));
  ASSERT_EQ(m_sent.size(), 1);
  // The chosen folder is written in its cleaned form, so the expected path is cleaned the same way
  // before comparing.
  EXPECT_EQ(m_sent.first(), QStringLiteral("Folder=") + QDir::cleanPath(tmp.path()));
  m_sent.clear();
  release(cell("Swatch"));
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("Swatch=4278190335")}) << "opaque red: 0xFF0000FF";
  m_sent.clear();
  // The handler is still installed and would accept a folder picker, so an empty record shows that
  // none was opened.
  release(cell("Locked"));
  EXPECT_TRUE(m_sent.isEmpty()) << "a read-only row opens no picker";

  OdqPropDelegate delegate;
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 100, 20);
  // The row's rectangle starts at 0,0, so the point 5,5 lies in the check box at its left end.
  QMouseEvent inside(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  EXPECT_TRUE(delegate.editorEvent(&inside, &m_model, option, cell("Visible")));
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("Visible=false")});
  QMouseEvent press(QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // False means the delegate did not use the press, which leaves it to the view for its usual
  // handling.
  EXPECT_FALSE(delegate.editorEvent(&press, &m_model, option, cell("Visible")));
  EXPECT_EQ(m_sent.size(), 1);
}

TEST_F(PropDelegateTest, InThePaletteTheColourSelectorOpensAtOnceAndItsChoiceReachesTheSourceOnce)
{
  // Events are run between opening the editor and asking for the popup, so that an opening put off
  // to the event loop has taken place.
  auto* colour = editorOf<OdqPropControlOdColorEx>("Color");
  ASSERT_NE(colour, nullptr);
  settle();
  ASSERT_NE(colour->selectorButton()->popup(), nullptr) << "the selector opens with the editor";
  colour->selectorButton()->popup()->chooseIndex(3);
  // Delivers the write and then the deferred deletion; without the latter the closed editor would
  // still be found below.
  settle();
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("Color=green")});
  EXPECT_EQ(m_view->viewport()->findChild<OdqPropControlOdColorEx*>(), nullptr) << "the editor closed";
}

TEST_F(PropDelegateTest, InThePaletteAnEntryIsChosenFromItsListAndANumberTyped)
{
  auto* plant = editorOf<OdqPropControlComboBox>("Plant");
  ASSERT_NE(plant, nullptr);
  EXPECT_EQ(plant->currentText(), QStringLiteral("yew"));
  plant->setCurrentIndex(0);
  // setCurrentIndex() alone emits no activated(), so the signal that stands for the user's pick is
  // emitted by hand.
  emit plant->activated(0);
  // Besides delivering the write, this clears the closed list from the viewport; open() would
  // otherwise see it and not open the editor for Width.
  settle();
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("Plant=box")});

  m_sent.clear();
  auto* width = editorOf<OdqPropControlDoubleSpinBox>("Width");
  ASSERT_NE(width, nullptr);
  width->setFocus();
  // Selects the shown number so that the typed 4.25 replaces it.
  width->selectAll();
  QTest::keyClicks(width, QStringLiteral("4.25"));
  QTest::keyClick(width, Qt::Key_Return);
  settle();
  EXPECT_EQ(m_sent, QStringList{QStringLiteral("Width=4.25")});

  m_sent.clear();
  auto* count = editorOf<OdqPropControlSpinBox>("Count");
  ASSERT_NE(count, nullptr);
  // The key goes to the inner spin box, because this control wraps one, while the editor for real
  // numbers is itself the spin box and takes keys directly.
  QTest::keyClick(count->spinBox(), Qt::Key_Return);
  settle();
  EXPECT_TRUE(m_sent.isEmpty()) << "Enter without typing";
}

} // namespace

namespace {

// Row heights and the palette row's list, on the delegate itself.
TEST(PropDelegateRules, ARowIsAtLeastSixteenPixelsHighAndAPalettesListOpensAtOnce)
{
  OdqPropertyModel model{QStringLiteral("Rules")};
  ASSERT_TRUE(model.loadXml(QStringLiteral(R"(<Properties>
  <Property Path="" Name="Pal" Type="palette"/>
  <Property Path="Pal" Name="Swatch" Type="combo" Value="a"/>
  <Property Path="" Name="Plant" Type="combo" Value="yew"/>
</Properties>)")));
  OdqPropDelegate delegate;
  QStyleOptionViewItem option;
  // A font of 4 pixels makes the text far lower than 16, so the height returned must come from the
  // lower limit. It holds for an invalid index too.
  option.font.setPixelSize(4);
  option.rect = QRect(0, 0, 120, 10);
  EXPECT_GE(delegate.sizeHint(option, QModelIndex()).height(), 16);
  EXPECT_GE(delegate.sizeHint(option, model.indexForPath(QStringLiteral("Plant"))).height(), 16);

  // The list opens at once for the palette row itself and for a row below it, and stays closed for
  // a combo row outside a palette.
  for (const char* path : {"Pal", "Pal/Swatch", "Plant"})
  {
    SCOPED_TRACE(path);
    QWidget host;
    host.resize(200, 100);
    // The host is shown first, since a list can be seen open just for a combo box that is on
    // screen.
    host.show();
    auto* combo = new QComboBox(&host);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo->show();
    delegate.updateEditorGeometry(combo, option, model.indexForPath(QString::fromLatin1(path)));
    // The editor takes the given rectangle as it is, here 10 pixels high; the limit of 16 applies
    // to the size hint and not to the geometry.
    EXPECT_EQ(combo->geometry(), option.rect);
    EXPECT_EQ(combo->view()->isVisible(), QLatin1String(path) != QLatin1String("Plant"));
    // Closes the list before its host is destroyed and the next round starts; for Plant there is
    // nothing open to close.
    combo->hidePopup();
  }
}

} // namespace
