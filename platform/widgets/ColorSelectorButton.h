#ifndef Z3UUI_COLORSELECTORBUTTON_H
#define Z3UUI_COLORSELECTORBUTTON_H

#include "IColorData.h"

#include <QFrame>
#include <QPointer>
#include <QToolButton>
#include <QVariant>

#include <memory>

class QComboBox;
class QListWidget;

namespace z3uUi {
namespace CadComponents {

class ColorBookManager;
class ColorSelectorPopup;

// A tool button that shows a drawing colour and lets the user pick another from
// its popup: the 255 index colours, by layer, by block, none (when allowed),
// the colour books and "More colours..." (the true-colour dialog).
//
// Its value (colorValue()) is a QVariant carrying the IColorData* the button owns.
// setColorValue() changes the colour without signals; colorChanged() is emitted
// only for a choice the user made in the popup.
class ColorSelectorButton : public QToolButton
{
  Q_OBJECT
public:
  explicit ColorSelectorButton(QWidget* parent = nullptr);
  ~ColorSelectorButton() override;

  // category 0: index 1..255 (int); 1: QColor (alpha ignored); 2: the dictionary
  // key "book$name" (an optional third part "$r,g,b" gives the RGB to keep when
  // no loaded book knows the colour); 3: 0 by layer, 1 by block, 2 none.
  // Answers false, and keeps the colour, for a value the category cannot take.
  bool setColorValue(int category, const QVariant& value);
  QVariant colorValue() const;
  QVariant getColorValue() const { return colorValue(); }
  IColorData* colorData() const { return m_data.get(); }

  void setAllowNullColor(bool allow) { m_allowNull = allow; }
  bool allowNullColor() const { return m_allowNull; }

  // The books offered in the popup (the shared manager unless set).
  void setColorBookManager(ColorBookManager* manager) { m_books = manager; }
  ColorBookManager* colorBookManager() const;

  // The popup while it is open.
  ColorSelectorPopup* popup() const { return m_popup; }

public slots:
  // Opens the popup below the button.
  void onReleased();

signals:
  void colorChanged();

private:
  void setData(std::unique_ptr<IColorData> data);
  void choose(int category, const QVariant& value);
  void updateLook();

  std::unique_ptr<IColorData> m_data;
  bool m_allowNull = false;
  ColorBookManager* m_books = nullptr;
  QPointer<ColorSelectorPopup> m_popup;
};

// The popup of ColorSelectorButton. choose* report a choice and close it.
class ColorSelectorPopup : public QFrame
{
  Q_OBJECT
public:
  ColorSelectorPopup(const IColorData* current, bool allowNull, ColorBookManager* books, QWidget* parent = nullptr);

  void chooseIndex(int index);
  void chooseByLayer() { emitChoice(ByLayerBlockColorCategory, int(ByLayerButton)); }
  void chooseByBlock() { emitChoice(ByLayerBlockColorCategory, int(ByBlockButton)); }
  void chooseNone() { emitChoice(ByLayerBlockColorCategory, int(NoColorButton)); }
  void chooseTrueColor(const QColor& color);
  void chooseBookColor(const QString& dictionaryKey);
  // Runs the true-colour dialog and chooses its colour unless it is cancelled.
  void chooseMoreColors();

  QComboBox* bookCombo() const { return m_bookCombo; }
  QListWidget* bookColorList() const { return m_bookColors; }

signals:
  void chosen(int category, const QVariant& value);

private:
  void emitChoice(int category, const QVariant& value);
  void fillBookColors();

  QColor m_start;
  ColorBookManager* m_books;
  QComboBox* m_bookCombo = nullptr;
  QListWidget* m_bookColors = nullptr;
};

} // namespace CadComponents

using CadComponents::BookColorData;
using CadComponents::ByLayerBlockColorData;
using CadComponents::ColorSelectorButton;
using CadComponents::IColorData;
using CadComponents::IndexColorData;
using CadComponents::TrueColorData;

} // namespace z3uUi

#endif
