// The colour selector's categories and data kinds, the index palette and the colour books.
#include "ColorBookManager.h"
#include "ColorSelectorButton.h"
#include "IColorData.h"
#include "kvnTestSupport.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace z3uUi::CadComponents;

namespace {

// A valid book with two colours. The comment line ahead of the signature has to be accepted, and
// the extra blanks in the last line have to collapse so that the name reads "Deep Sea".
const char* kGoodBook =
  "# a small book\n"
  "Z3U-COLORBOOK 1\n"
  "BOOK Pastel Tones\n"
  "COLOR 220 40 30 Warm Red\n"
  "COLOR 10 20 250   Deep  Sea\n";

QString bookFolder(const QList<QPair<QString, QByteArray>>& files)
{
  const QString folder = QDir(kvn::testing::currentHome()->path()).filePath("ColorBooks");
  QDir().mkpath(folder);
  for (const auto& file : files)
    kvn::testing::writeFile(QDir(folder).filePath(file.first), file.second);
  return folder;
}

} // namespace

TEST(ColorSelector, colourDataTypeIsRegisteredUnderItsName)
{
  ColorSelectorButton button;
  // The lookup goes by the full string with namespace and asterisk, and must give the same id as
  // the compile-time qMetaTypeId.
  const int id = QMetaType::type("z3uUi::CadComponents::IColorData*");
  EXPECT_NE(id, int(QMetaType::UnknownType));
  EXPECT_EQ(id, qMetaTypeId<IColorData*>());
  const QVariant value = button.colorValue();
  // The variant carries the bare pointer under that id, so unpacking it yields the very object
  // colorData() returns, not a copy of it.
  EXPECT_EQ(value.userType(), id);
  EXPECT_EQ(value.value<IColorData*>(), button.colorData());
}

TEST(ColorSelector, categoriesGiveTheirColourKinds)
{
  // Declared before the button and so destroyed after it; the button is handed no more than a
  // pointer to the manager.
  ColorBookManager books;
  ASSERT_TRUE(books.setColorBooksFolder(bookFolder({{"pastel.cbk", kGoodBook}})));
  ColorSelectorButton button;
  button.setColorBookManager(&books);
  int emitted = 0;
  QObject::connect(&button, &ColorSelectorButton::colorChanged, [&] { ++emitted; });

  // One accepted value and a check of the resulting data class. Category 0 takes an index from 1
  // to 255, 1 a valid colour, 2 a "book$colour" key, and 3 a button number from 0 to 2.
  struct Case
  {
    int category;
    QVariant value;
    std::function<void(IColorData*)> check;
  };
  const Case cases[] = {
    {0, 3, [](IColorData* d) { ASSERT_TRUE(dynamic_cast<IndexColorData*>(d)); EXPECT_EQ(static_cast<IndexColorData*>(d)->getCadIndex(), 3); }},
    {1, QColor(10, 20, 30, 128), [](IColorData* d) {
       auto* t = dynamic_cast<TrueColorData*>(d);
       ASSERT_TRUE(t);
       EXPECT_EQ(QColor(t->red(), t->green(), t->blue()), QColor(10, 20, 30));
       // The colour went in with alpha 128; a true colour comes out opaque.
       EXPECT_EQ(t->color().alpha(), 255);
     }},
    {2, QString("Pastel Tones$Warm Red"), [](IColorData* d) {
       auto* b = dynamic_cast<BookColorData*>(d);
       ASSERT_TRUE(b);
       EXPECT_EQ(b->dictionaryKey(), QString("Pastel Tones$Warm Red"));
       EXPECT_EQ(QColor(b->red(), b->green(), b->blue()), QColor(220, 40, 30));
     }},
    {3, 0, [](IColorData* d) { ASSERT_TRUE(dynamic_cast<ByLayerBlockColorData*>(d)); EXPECT_EQ(static_cast<ByLayerBlockColorData*>(d)->buttonType(), 0); }},
    {3, 1, [](IColorData* d) { ASSERT_TRUE(dynamic_cast<ByLayerBlockColorData*>(d)); EXPECT_EQ(static_cast<ByLayerBlockColorData*>(d)->buttonType(), 1); }},
    {3, 2, [](IColorData* d) { ASSERT_TRUE(dynamic_cast<ByLayerBlockColorData*>(d)); EXPECT_EQ(static_cast<ByLayerBlockColorData*>(d)->buttonType(), 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    EXPECT_TRUE(button.setColorValue(c.category, c.value));
    // Fetched anew in each pass, because the concrete class behind the pointer changes with the
    // category.
    IColorData* data = button.colorValue().value<IColorData*>();
    EXPECT_EQ(data->category(), c.category);
    c.check(data);
  }

  // Values a category cannot take leave the colour alone.
  const QPair<int, QVariant> refused[] = {{0, 0}, {0, 256}, {0, "red"}, {1, QColor()}, {2, "NoDollar"},
                                          {2, "$Name"}, {3, 3}, {4, 1}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.first);
    EXPECT_FALSE(button.setColorValue(r.first, r.second));
    // The loop above ended on category 3, so a refused value that still switched the category
    // would show here. For the pair {3, 3} it is the false return that tells.
    EXPECT_EQ(button.colorData()->category(), 3);
  }
  EXPECT_EQ(emitted, 0) << "setColorValue is no user choice";
}

// A well-formed key whose book is not loaded differs from the refused values above: setColorValue
// answers false, yet the button now holds a BookColorData with that key, so the reference is not
// lost.
TEST(ColorSelector, unknownBookColourKeepsItsKey)
{
  ColorBookManager books;
  ColorSelectorButton button;
  button.setColorBookManager(&books);
  EXPECT_FALSE(button.setColorValue(2, QString("Gone$Teal")));
  auto* data = dynamic_cast<BookColorData*>(button.colorData());
  ASSERT_TRUE(data);
  EXPECT_EQ(data->dictionaryKey(), QString("Gone$Teal"));
  // The colour text's own RGB is kept when the caller passes it.
  EXPECT_TRUE(button.setColorValue(2, QString("Gone$Teal$0,128,128")));
  // Fetched again, since the second call may have put another object in place of the first.
  data = dynamic_cast<BookColorData*>(button.colorData());
  ASSERT_TRUE(data);
  EXPECT_EQ(data->color(), QColor(0, 128, 128));
  EXPECT_EQ(data->dictionaryKey(), QString("Gone$Teal"));
}

TEST(ColorSelector, popupChoiceSetsTheColourAndSignalsOnce)
{
  ColorSelectorButton button;
  button.setAllowNullColor(true);
  int emitted = 0;
  QObject::connect(&button, &ColorSelectorButton::colorChanged, [&] { ++emitted; });
  // Called directly in place of a mouse click. It returns with the popup open, so the popup cannot
  // be running a blocking loop of its own.
  button.onReleased();
  ASSERT_NE(button.popup(), nullptr);
  EXPECT_TRUE(button.popup()->isVisible());
  button.popup()->chooseIndex(5);
  EXPECT_EQ(emitted, 1);
  auto* index = dynamic_cast<IndexColorData*>(button.colorData());
  ASSERT_TRUE(index);
  EXPECT_EQ(index->getCadIndex(), 5);
  // No event loop runs in the test, so the popup's deferred deletion has to be flushed by hand
  // before popup() can be expected to read null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(button.popup(), nullptr);

  // The first popup is gone, so this has to build a new one.
  button.onReleased();
  ASSERT_NE(button.popup(), nullptr);
  button.popup()->chooseNone();
  EXPECT_EQ(emitted, 2);
  // Choosing none still leaves a colour object, one of category 3, and counts as a user choice
  // with its own signal.
  EXPECT_EQ(button.colorData()->category(), 3);
}

TEST(ColorSelector, indexPaletteHasTheStandardColours)
{
  // Spot checks of the table. Index 10 repeats the red of 1 and index 255 the white of 7, so a
  // colour cannot be mapped back to a single index.
  const QPair<int, QColor> entries[] = {
    {1, QColor(255, 0, 0)},    {2, QColor(255, 255, 0)},  {3, QColor(0, 255, 0)},   {4, QColor(0, 255, 255)},
    {5, QColor(0, 0, 255)},    {6, QColor(255, 0, 255)},  {7, QColor(255, 255, 255)}, {8, QColor(128, 128, 128)},
    {9, QColor(192, 192, 192)}, {10, QColor(255, 0, 0)},  {250, QColor(51, 51, 51)}, {255, QColor(255, 255, 255)},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.first);
    EXPECT_EQ(indexColorToRgb(e.first), e.second);
  }
  for (int i = 1; i <= 255; ++i)
    EXPECT_TRUE(indexColorToRgb(i).isValid()) << i;
  // Both neighbours of the valid range 1 to 255 give an invalid QColor and no substitute colour.
  EXPECT_FALSE(indexColorToRgb(0).isValid());
  EXPECT_FALSE(indexColorToRgb(256).isValid());
  EXPECT_EQ(indexColorName(1), QString("Red"));
  EXPECT_EQ(indexColorName(7), QString("White"));
}

TEST(ColorBooks, aBrokenBookIsSkippedAndTheOthersLoad)
{
  // The second book fails on its red value of 300, which does not fit a colour channel. The text
  // file must count neither as a book nor as an error.
  const QString folder = bookFolder({{"good.cbk", kGoodBook},
                                     {"broken.cbk", "Z3U-COLORBOOK 1\nBOOK Other\nCOLOR 300 0 0 Too Red\n"},
                                     {"notes.txt", "not a book"}});
  ColorBookManager books;
  // False means that something was skipped, not that nothing was loaded: the good book is there
  // afterwards.
  EXPECT_FALSE(books.setColorBooksFolder(folder));
  ASSERT_EQ(books.books().size(), 1);
  EXPECT_EQ(books.books()[0].name, QString("Pastel Tones"));
  ASSERT_EQ(books.books()[0].colors.size(), 2);
  EXPECT_EQ(books.books()[0].colors[1].name, QString("Deep Sea"));
  ASSERT_EQ(books.errors().size(), 1);
  EXPECT_TRUE(books.errors()[0].contains("broken.cbk"));
  EXPECT_TRUE(books.errors()[0].contains("line 3"));
  QColor rgb;
  // A key is the book's name, a "$" and the colour's name, here with its blanks already collapsed.
  EXPECT_TRUE(books.findColor("Pastel Tones$Deep Sea", &rgb));
  EXPECT_EQ(rgb, QColor(10, 20, 250));
  EXPECT_FALSE(books.findColor("Other$Too Red", &rgb));
}

TEST(ColorBooks, brokenBookTextsAreRefusedWithTheirLine)
{
  // Each text is paired with what its error must contain. A "$" is refused in both kinds of names
  // because it separates them in a key. "Same" and "same" collide, so colour names are compared
  // without case. A file that ends before its first colour has no single bad line, so its message
  // is matched by its wording.
  const QPair<const char*, const char*> broken[] = {
    {"", "line 1"},
    {"COLORBOOK 1\n", "line 1"},
    {"Z3U-COLORBOOK 2\n", "line 1"},
    {"Z3U-COLORBOOK 1\nCOLOR 1 2 3 Early\n", "line 2"},
    {"Z3U-COLORBOOK 1\nBOOK A$B\n", "line 2"},
    {"Z3U-COLORBOOK 1\nBOOK A\nCOLOR 1 2 3 X$Y\n", "line 3"},
    {"Z3U-COLORBOOK 1\nBOOK A\nCOLOR 1 2 Short\n", "line 3"},
    {"Z3U-COLORBOOK 1\nBOOK A\nCOLOR 1 2 3 Same\nCOLOR 4 5 6 same\n", "line 4"},
    {"Z3U-COLORBOOK 1\nBOOK A\nSHADE 1 2 3 X\n", "line 3"},
    {"Z3U-COLORBOOK 1\nBOOK A\n", "no colours"},
    {"Z3U-COLORBOOK 1\nBOOK A\nBOOK B\n", "line 3"},
  };
  for (const auto& b : broken) {
    SCOPED_TRACE(b.first);
    // Fresh for each text, so that an error left by the previous one cannot satisfy the check.
    ColorBook book;
    QString error;
    EXPECT_FALSE(ColorBookManager::parseBook(b.first, &book, &error));
    EXPECT_TRUE(error.contains(b.second)) << error.toStdString();
  }
}

TEST(ColorBooks, aSecondBookOfTheSameNameIsSkipped)
{
  ColorBookManager books;
  EXPECT_FALSE(books.setColorBooksFolder(bookFolder({{"a.cbk", kGoodBook}, {"b.cbk", kGoodBook}})));
  EXPECT_EQ(books.books().size(), 1);
  ASSERT_EQ(books.errors().size(), 1);
  // Both files define "Pastel Tones". The error names b.cbk, so a.cbk was read first and the
  // earlier book wins.
  EXPECT_TRUE(books.errors()[0].contains("b.cbk"));
}
