/*
 * Lays ribbon groups out in a row and keeps two kinds of visibility apart: whether the page's tab
 * is wanted, and whether the page widget is on screen. setVisible() on a page under a bar changes
 * the first and tells the bar through pageChanged(); showAsCurrent() changes the second. The group
 * list and the layout share their indexes, so groups enter and leave both together.
 */
#include "QtnRibbonPage.h"
#include "QtnRibbonBar.h"
#include "QtnRibbonGroup.h"
#include "QtnRibbonPaint_p.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace Qtitan {

RibbonPage::RibbonPage(QWidget* parent, const QString& title)
  : QWidget(parent)
  , m_title(title)
  , m_layout(new QHBoxLayout(this))
{
  m_layout->setContentsMargins(3, 2, 3, 2);
  m_layout->setSpacing(0);
  // The stretch stays the last item and packs the groups at the leading edge.
  m_layout->addStretch(1);
}

RibbonPage::~RibbonPage()
{
  // The groups die after this body; their bookkeeping must not reach back.
  for (RibbonGroup* group : qAsConst(m_groups))
    QObject::disconnect(group, nullptr, this, nullptr);
}

RibbonBar* RibbonPage::ribbonBar() const
{
  return Private::ancestorOf<RibbonBar>(this);
}

void RibbonPage::setTitle(const QString& title)
{
  if (m_title == title)
    return;
  m_title = title;
  if (RibbonBar* bar = ribbonBar())
    bar->pageChanged(this);
  emit titleChanged(title);
}

void RibbonPage::setVisible(bool visible)
{
  RibbonBar* bar = ribbonBar();
  // Under a bar, a plain show() or hide() ends up here and only records and reports the wish for
  // the tab. Without a bar the flag and the widget change together.
  if (m_internalShow || !bar) {
    if (!bar)
      m_pageVisible = visible;
    QWidget::setVisible(visible);
    return;
  }
  m_pageVisible = visible;
  bar->pageChanged(this);
}

void RibbonPage::showAsCurrent(bool current)
{
  // The base version is called directly, so m_pageVisible keeps its value; the flag lets nested
  // setVisible() calls through to the widget.
  m_internalShow = true;
  QWidget::setVisible(current);
  m_internalShow = false;
}

RibbonGroup* RibbonPage::addGroup(const QString& title)
{
  return insertGroup(m_groups.size(), title);
}

RibbonGroup* RibbonPage::insertGroup(int index, const QString& title)
{
  auto group = new RibbonGroup(this, title);
  insertGroup(index, group);
  return group;
}

void RibbonPage::addGroup(RibbonGroup* group)
{
  insertGroup(m_groups.size(), group);
}

void RibbonPage::insertGroup(int index, RibbonGroup* group)
{
  if (!group || m_groups.contains(group))
    return;
  // Positions out of range are clamped: with two groups, 9 becomes 2, which is still before the
  // stretch.
  index = qBound(0, index, m_groups.size());
  m_groups.insert(index, group);
  m_layout->insertWidget(index, group);
  // A group deleted from elsewhere drops out of the list, so no dangling pointer stays behind.
  connect(group, &QObject::destroyed, this, [this, group] { m_groups.removeAll(group); });
  group->show();
}

void RibbonPage::removeGroup(RibbonGroup* group)
{
  const int index = m_groups.indexOf(group);
  if (index >= 0)
    removeGroup(index);
}

void RibbonPage::removeGroup(int index)
{
  if (index < 0 || index >= m_groups.size())
    return;
  RibbonGroup* group = m_groups.takeAt(index);
  QObject::disconnect(group, nullptr, this, nullptr);
  m_layout->removeWidget(group);
  // Off the tree at once, so that look-ups by name no longer find it.
  group->hide();
  group->setParent(nullptr);
  group->deleteLater();
  updateGeometry();
}

void RibbonPage::clearGroups()
{
  while (!m_groups.isEmpty())
    removeGroup(m_groups.size() - 1);
}

bool RibbonPage::event(QEvent* event)
{
  const bool result = QWidget::event(event);
  if (event->type() == QEvent::LayoutRequest)
    updateGeometry();
  else if (event->type() == QEvent::EnabledChange)
    if (RibbonBar* bar = ribbonBar())
      bar->pageChanged(this);
  return result;
}

void RibbonPage::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  const Private::RibbonColors colors = Private::ribbonColors(this);
  p.fillRect(rect(), colors.page);
  p.setPen(colors.border);
  p.drawLine(0, height() - 1, width() - 1, height() - 1);
}

} // namespace Qtitan
