// The colour controls as a user picks with them: the selector's popup, the
// colour list with its custom entry, the swatch button, the colour dialog
// answered the way a user would answer it.
#include "OdqPropColorControls.h"
#include "OdqPropFileControls.h"
#include "OdqPropValueTexts.h"
#include "OdqPropertyModel.h"

#include "ColorBookManager.h"
#include "ColorSelectorButton.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

// Plays the user against the colour controls and checks the values and signals that come out. A
// dialog is answered by a handler installed beforehand: it receives the dialog, sets it up and
// returns 1 to accept or 0 to refuse, and with no handler installed the dialog counts as
// cancelled. Choices in a list or popup are made by calling the widget and, for a list, emitting
// its signal by hand. The handlers are static and outlive a test, so the fixture clears both after
// each one.
class PropColorTest : public ::testing::Test
{
protected:
  // One handler below captures a pointer to a list and deletes it. Left installed, it would run
  // again on that dead pointer when a later test opens a dialog.
  void TearDown() override
  {
    OdqPropertyDialog::setHeadlessHandler(nullptr);
    OdqPropertyDialog::setDialogHandler(nullptr);
  }
};

TEST_F(PropColorTest, TheSelectorShowsEachKindOfColourAndGivesItsTextBack)
{
  struct Case { const char* text; int category; };
  const Case cases[] = {
    {"red", z3uUi::CadComponents::IndexColorCategory},      {"40", z3uUi::CadComponents::IndexColorCategory},
    {"10,200,30", z3uUi::CadComponents::TrueColorCategory}, {"ByLayer", z3uUi::CadComponents::ByLayerBlockColorCategory},
    {"ByBlock", z3uUi::CadComponents::ByLayerBlockColorCategory},
  };
  for (const Case& c : cases)
  {
    // Names the text in the failure message, since the checks below are the same for all five
    // cases.
    SCOPED_TRACE(c.text);
    OdqPropControlOdColorEx control(QString::fromLatin1(c.text));
    ASSERT_NE(control.selectorButton()->colorData(), nullptr);
    EXPECT_EQ(control.selectorButton()->colorData()->category(), c.category);
    // The text must come back as it went in: "40" stays a number and "ByLayer" keeps its spelling.
    EXPECT_EQ(control.value().toString(), QString::fromLatin1(c.text));
  }
  EXPECT_EQ(z3uUi::CadComponents::ColorBookManager::instance().colorBooksFolder(),
            z3uUi::CadComponents::ColorBookManager::defaultFolder());
  // A null colour is allowed by either of two things: a start text that stands for varying values,
  // or the third constructor argument. A plain "red" without that argument does not allow it.
  OdqPropControlOdColorEx varies(variesText());
  EXPECT_TRUE(varies.selectorButton()->allowNullColor()) << "a none colour allows none";
  OdqPropControlOdColorEx plain(QStringLiteral("red"));
  EXPECT_FALSE(plain.selectorButton()->allowNullColor());
  OdqPropControlOdColorEx allowed(QStringLiteral("red"), nullptr, true);
  EXPECT_TRUE(allowed.selectorButton()->allowNullColor());
}

TEST_F(PropColorTest, ThePopupOpensOnFirstShowAndAChoiceIsReportedOnce)
{
  OdqPropControlOdColorEx control(QStringLiteral("red"));
  control.connectNotifications(); // a second time: still one connection
  QSignalSpy edits(&control, SIGNAL(propEdited(QWidget*)));
  QSignalSpy colours(&control, SIGNAL(colorChanged()));
  // The request has to be set before show(), because showing the control is what acts on it. It
  // reads false afterwards.
  control.setProperty("NeedToPopUp", true);
  control.show();
  ASSERT_NE(control.selectorButton()->popup(), nullptr) << "opened as soon as the control shows";
  EXPECT_FALSE(control.property("NeedToPopUp").toBool());
  control.selectorButton()->popup()->chooseIndex(3);
  EXPECT_EQ(control.value().toString(), QStringLiteral("green"));
  EXPECT_EQ(edits.count(), 1);
  EXPECT_EQ(colours.count(), 1);
  // Setting a value from code must not look like a choice of the user; otherwise a page filling
  // its controls would write every value back to its source.
  control.setValue(QStringLiteral("blue"));
  EXPECT_EQ(edits.count(), 1) << "the program's own value is no edit";
}

TEST_F(PropColorTest, TheCustomEntryRunsTheDialogAndTheListStaysInItsPlace)
{
  QWidget page;
  auto* layout = new QHBoxLayout(&page);
  // Created with new because the last step deletes it while the page still exists. The layout
  // makes the page its parent, and a deleted child takes itself off its parent, so the page does
  // not delete it again.
  auto* list = new OdqPropControlOdColor(QStringLiteral("red"));
  layout->addWidget(list);
  for (const QString& text : {QStringLiteral("red"), QStringLiteral("green"), customColorText()})
    addColorEntry(list, text);
  // "red" is already entry 0, so the list stays at red, green and the custom entry, in positions
  // 0, 1 and 2 as used below.
  addColorEntry(list, QStringLiteral("red"));
  ASSERT_EQ(list->count(), 3) << "no second entry of a text";
  list->setValue(QStringLiteral("red"));
  page.show();
  QSignalSpy colours(list, SIGNAL(colorChanged()));

  // An ordinary entry.
  list->setCurrentIndex(1);
  // Qt emits activated() for a user's choice and not for setCurrentIndex(), so both calls are
  // needed to imitate a pick.
  emit list->activated(1);
  EXPECT_EQ(list->value().toString(), QStringLiteral("green"));
  EXPECT_EQ(colours.count(), 1);

  // Custom: the user types index 30 on the index tab and accepts.
  OdqPropertyDialog::setHeadlessHandler([](OdqPropertyDialog* dialog) {
    auto* colorDialog = qobject_cast<OdqOdColorDialog*>(dialog);
    if (!colorDialog)
      return 0;
    // Tab 0 takes a colour index, tab 1 a true colour. The tab is chosen first so that the
    // accepted answer is read from the index text.
    colorDialog->tabs()->setCurrentIndex(0);
    colorDialog->indexEdit()->setText(QStringLiteral("30"));
    return 1;
  });
  list->setCurrentIndex(2);
  emit list->activated(2);
  // The value is the dialog's answer and not the text of the custom entry that was activated.
  EXPECT_EQ(list->value().toString(), QStringLiteral("30"));
  EXPECT_EQ(colours.count(), 2);
  // indexOf() gives -1 for a widget that is not in the layout, so 0 shows that the list holds its
  // old place after the dialog has closed.
  EXPECT_EQ(layout->indexOf(list), 0) << "back in its layout";
  EXPECT_TRUE(list->isVisible());

  // Cancelled: nothing changes, the change signal still comes.
  OdqPropertyDialog::setHeadlessHandler(nullptr);
  // The custom entry is made current again, yet the value has to read "30" after the cancel and
  // not the custom text.
  list->setCurrentIndex(2);
  emit list->activated(2);
  EXPECT_EQ(list->value().toString(), QStringLiteral("30"));
  EXPECT_EQ(colours.count(), 3);

  // The list destroyed while the dialog runs.
  OdqPropertyDialog::setHeadlessHandler([list](OdqPropertyDialog*) {
    delete list;
    return 1;
  });
  // A QPointer turns null when its object is deleted, so it can be asked about the list after the
  // raw pointer has become useless.
  QPointer<OdqPropControlOdColor> guard(list);
  list->setCurrentIndex(2);
  emit list->activated(2);
  EXPECT_TRUE(guard.isNull());
}

TEST_F(PropColorTest, TheColourDialogAnswersNoneOnCancelAndItsWrapperTheStartColour)
{
  const OdCmEntityColor start(10, 20, 30);
  // With no handler installed both calls are cancelled. selectColor() reports that as none, while
  // colorDialog() hands back the colour it was started with, so a caller of the latter cannot tell
  // a cancel from an unchanged choice.
  EXPECT_TRUE(selectColor(start).isNone());
  EXPECT_EQ(colorDialog(start).color(), start.color());

  OdqPropertyDialog::setHeadlessHandler([](OdqPropertyDialog* dialog) {
    auto* colorDialog = qobject_cast<OdqOdColorDialog*>(dialog);
    EXPECT_EQ(colorDialog->tabs()->currentIndex(), 1) << "a true colour opens the true-colour tab";
    colorDialog->trueColorPicker()->setCurrentColor(QColor(1, 2, 3));
    return 1;
  });
  const OdCmEntityColor chosen = selectColor(start);
  EXPECT_TRUE(chosen.isByColor());
  EXPECT_EQ(chosen.red(), 1);
  EXPECT_EQ(chosen.blue(), 3);

  OdqPropertyDialog::setHeadlessHandler([](OdqPropertyDialog* dialog) {
    auto* colorDialog = qobject_cast<OdqOdColorDialog*>(dialog);
    EXPECT_EQ(colorDialog->tabs()->currentIndex(), 0);
    colorDialog->indexEdit()->setText(QStringLiteral("no colour"));
    return 1;
  });
  // An indexed start colour opens tab 0. The dialog is accepted here, yet the unreadable text
  // gives none, the same answer as a cancel.
  OdCmEntityColor index;
  index.setColorIndex(5);
  EXPECT_TRUE(selectColor(index).isNone()) << "an index text that does not read";
}

TEST_F(PropColorTest, AColourReferenceIsAnUnsignedNumberWithRedLowest)
{
  OdqPropControlColorref swatch;
  // From the top byte down the number holds alpha, blue, green and red: 0xFF0000FF has alpha 255
  // and red 255, and blue becomes 0xFFFF0000. With alpha 255 the number exceeds the signed 32-bit
  // range, which is why it is read with toUInt().
  swatch.setValue(QStringLiteral("4278190335")); // 0xFF0000FF: opaque red
  EXPECT_EQ(swatch.color(), QColor(255, 0, 0, 255));
  EXPECT_EQ(swatch.value().toUInt(), 4278190335u);
  swatch.setValue(QColor(0, 0, 255));
  EXPECT_EQ(swatch.value().toUInt(), 0xFFFF0000u);
  swatch.setValue(QStringLiteral("green-ish"));
  EXPECT_FALSE(swatch.value().isValid()) << "no number, no value";

  swatch.connectNotifications();
  QSignalSpy edits(&swatch, SIGNAL(propEdited(QWidget*)));
  // The colour picker is Qt's own dialog and no OdqPropertyDialog, so it is answered through the
  // handler that takes any QDialog.
  OdqPropertyDialog::setDialogHandler([](QDialog* dialog) {
    auto* picker = qobject_cast<QColorDialog*>(dialog);
    if (!picker)
      return 0;
    picker->setCurrentColor(QColor(0, 128, 0));
    return 1;
  });
  swatch.show();
  QTest::mouseClick(&swatch, Qt::LeftButton);
  EXPECT_EQ(edits.count(), 1);
  // Green 128 is 0x80 in the second-lowest byte, below an opaque alpha: 0xFF008000.
  EXPECT_EQ(swatch.value().toUInt(), 0xFF008000u);
  OdqPropertyDialog::setDialogHandler(nullptr);
  QTest::mouseClick(&swatch, Qt::LeftButton);
  EXPECT_EQ(edits.count(), 1) << "cancelled";
}

TEST_F(PropColorTest, SwatchHelpers)
{
  EXPECT_TRUE(colorTextIcon(variesText()).isNull());
  // The swatch has a black frame, so the corner pixel is black and the fill colour is read at the
  // middle of the 14 pixels.
  const QImage swatch = colorSwatchIcon(Qt::red).pixmap(14, 14).toImage();
  EXPECT_EQ(swatch.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(swatch.pixelColor(7, 7), QColor(Qt::red));
  // Index 8 has no colour name and gives its number as text; index 1 has one.
  EXPECT_EQ(colorIndexName(8), QStringLiteral("8"));
  EXPECT_EQ(colorIndexName(1), QStringLiteral("red"));
  EXPECT_EQ(framedSwatch(20, Qt::blue).size(), QSize(20, 20));
  // The swatch of a colour text is that colour: index colours, true colours, names.
  const struct
  {
    const char* text;
    QColor colour;
  } texts[] = {{"red", Qt::red},       {"1", Qt::red},          {"5", Qt::blue},
               {"30", QColor(255, 127, 0)}, {"10,20,30", QColor(10, 20, 30)}};
  for (const auto& t : texts)
    EXPECT_EQ(colorTextIcon(QLatin1String(t.text)).pixmap(14, 14).toImage().pixelColor(7, 7), t.colour) << t.text;
}

TEST_F(PropColorTest, ColourAndPathControlsAnswerTheInterfaceAndTheirSignals)
{
  // The signals are given as strings and looked up at run time, so a missing or misspelt signal
  // shows as a failed connect() and not as a build error.
  struct Case { QWidget* widget; const char* signal; };
  OdqPropControlOdColor list;
  OdqPropControlOdColorEx selector;
  OdqPropControlColorref swatch;
  OdqPropControlFile file{QString()};
  OdqPropControlFolder folder;
  const Case cases[] = {{&list, SIGNAL(colorChanged())},          {&selector, SIGNAL(propEdited(QWidget*))},
                        {&selector, SIGNAL(colorChanged())},      {&swatch, SIGNAL(propEdited(QWidget*))},
                        {&file, SIGNAL(propEdited(QWidget*))},    {&folder, SIGNAL(propEdited(QWidget*))}};
  QObject receiver;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.widget->metaObject()->className());
    EXPECT_NE(propControlOf(c.widget), nullptr);
    // Looks the interface up by its identifier string, which succeeds for a class that declares
    // the interface to Qt's meta-object system. Deriving from it in C++ is not enough.
    EXPECT_NE(c.widget->qt_metacast(IqPropControl_iid), nullptr);
    // deleteLater() serves merely as a slot that any QObject has; what counts is whether connect()
    // finds the signal.
    EXPECT_TRUE(QObject::connect(c.widget, c.signal, &receiver, SLOT(deleteLater())));
  }
  OdqOdColorDialog dialog(OdCmEntityColor(1, 2, 3));
  EXPECT_NE(qobject_cast<OdqPropertyDialog*>(&dialog), nullptr);
}

} // namespace
