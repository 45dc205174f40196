#ifndef RIBBON_TEST_SUPPORT_H
#define RIBBON_TEST_SUPPORT_H

#include <QtitanRibbon.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace ribbontest {

inline QIcon colourIcon(const QColor& colour)
{
  QPixmap pm(32, 32);
  pm.fill(colour);
  return QIcon(pm);
}

// Runs pending deferred deletes, so that removed widgets are really gone.
inline void flushDeletes()
{
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// What the system's customisation builder does to find a panel by title.
inline Qtitan::RibbonGroup* findOrAddRibbonGroup(Qtitan::RibbonPage* page, const QString& title)
{
  for (Qtitan::RibbonGroup* group : page->groups())
    if (group->title() == title)
      return group;
  Qtitan::RibbonGroup* group = page->addGroup(title);
  group->setContentsMargins(15, 15, 15, 15);
  return group;
}

} // namespace ribbontest

#endif
