#ifndef KVN_TREE_TYPING_H
#define KVN_TREE_TYPING_H

// A value typed into a palette's tree as the user types it, shared by the
// window tests of the property palettes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace kvn {
namespace testing {

// The first row whose label column reads label, or null.
inline QTreeWidgetItem* rowLabelled(QTreeWidget* tree, const QString& label)
{
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->text(0) == label)
      return *it;
  return nullptr;
}

// The row's value column edited: the old text selected, the new one typed
// key by key and Enter pressed.
inline void typeIntoRow(QTreeWidget* tree, QTreeWidgetItem* item, const QString& text)
{
  tree->setCurrentItem(item, 1);
  tree->editItem(item, 1);
  QLineEdit* editor = tree->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  for (QChar c : text)
  {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(editor, &press);
  }
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  QApplication::processEvents();
  QApplication::processEvents();
}

} // namespace testing
} // namespace kvn

#endif
