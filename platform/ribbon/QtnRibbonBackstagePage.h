/*
 * Declares an empty page widget for the backstage and a separator that holds its orientation as
 * its only state.
 */
#ifndef QTN_RIBBON_BACKSTAGE_PAGE_H
#define QTN_RIBBON_BACKSTAGE_PAGE_H

#include <QFrame>
#include <QWidget>

namespace Qtitan {

// A page of the backstage.
class RibbonBackstagePage : public QWidget
{
  Q_OBJECT
public:
  explicit RibbonBackstagePage(QWidget* parent = nullptr);
  ~RibbonBackstagePage() override;
};

// A thin line between parts of a backstage page.
class RibbonBackstageSeparator : public QFrame
{
  Q_OBJECT
  Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
public:
  explicit RibbonBackstageSeparator(QWidget* parent = nullptr);
  RibbonBackstageSeparator(Qt::Orientation orientation, QWidget* parent = nullptr);
  ~RibbonBackstageSeparator() override;

  Qt::Orientation orientation() const { return m_orientation; }
  // Replaces the size policy as well, so a policy set by the caller must be set again afterwards.
  void setOrientation(Qt::Orientation orientation);

  // Nine pixels across the line and twenty along it, whichever way it runs.
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Qt::Orientation m_orientation = Qt::Horizontal;
};

} // namespace Qtitan

#endif
