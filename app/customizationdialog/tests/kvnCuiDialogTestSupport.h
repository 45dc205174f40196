#ifndef KVN_CUI_DIALOG_TEST_SUPPORT_H
#define KVN_CUI_DIALOG_TEST_SUPPORT_H

// The dialog tests: the manager with its main window, fixture files copied into
// the test's folder and loaded, the dialog shown as the main window shows it,
// its widgets found by object name, and the message boxes answered.
#include "kvnCuiTestSupport.h"
#include "IkvnAppSettings.h"
#include "kvnCustomGroup.h"
#include "kvnCustomizationDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* os)
{
  *os << '{' << texts.join(QStringLiteral("\", \"")).prepend('"').append('"').toStdString() << '}';
}

class kvnCuiDialogTest : public kvnCuiManagerTest
{
protected:
  void SetUp() override
  {
    kvnCuiManagerTest::SetUp();
    kvnCustomization::setDialogFactory(&kvnCustomizationDialog::create);
    makeManager();
    makeWindow();
  }
  void TearDown() override
  {
    delete m_dialog.data();
    kvnCuiManagerTest::TearDown();
  }

  // Copies a fixture of the dialog tests into the folder and loads it; the group's name.
  QString loadFixture(const char* name, const QString& as = QString())
  {
    return manager->loadFile(write(as.isEmpty() ? QString::fromLatin1(name) : as, kvnCuiReadFile(kvnCuiFixture(name))));
  }
  // The garden fixture loaded: the group most tests edit.
  void loadGarden()
  {
    ASSERT_EQ(loadFixture("garden.cui"), QStringLiteral("GARDEN"));
    garden = manager->group("GARDEN");
  }
  QDomElement element(const QString& uid) const { return garden->findByUid(uid)->element(); }
  // The dialog as the main window's "Customize Workspace" makes it, shown.
  kvnCustomizationDialog& open()
  {
    if (!m_dialog)
      m_dialog = new kvnCustomizationDialog(window.get());
    m_dialog->show();
    return *m_dialog;
  }
  template <class T> T* find(const char* name) const
  {
    T* found = m_dialog ? m_dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_TRUE(found) << name;
    return found;
  }
  // A tab of the dialog, found by name and made the current page.
  template <class T> T* showTab(const char* name) const
  {
    T* tab = find<T>(name);
    find<QTabWidget>("pages")->setCurrentWidget(tab);
    return tab;
  }
  QListWidget* files() const { return find<QListWidget>("files"); }
  QListWidgetItem* fileRow(const QString& groupName) const
  {
    for (int row = 0; row < files()->count(); ++row)
      if (files()->item(row)->data(Qt::UserRole).toString() == groupName)
        return files()->item(row);
    return nullptr;
  }
  QString editingLabel() const { return find<QLabel>("editing")->text(); }
  // A click on a row: it becomes current and is opened.
  void clickFile(const QString& groupName)
  {
    QListWidgetItem* row = fileRow(groupName);
    ASSERT_TRUE(row) << groupName.toStdString();
    files()->setCurrentItem(row);
    emit files()->clicked(files()->model()->index(files()->row(row), 0));
    emit files()->itemClicked(row);
  }
  // The next message box gets this answer; its text is kept in boxText.
  void answerNextBox(QMessageBox::StandardButton answer)
  {
    boxText.clear();
    QTimer::singleShot(0, [this, answer] {
      QMessageBox* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box)
        return;
      boxText = box->windowTitle() + QLatin1Char('|') + box->text();
      if (QAbstractButton* button = box->button(answer))
        button->click();
      else
        box->reject();
    });
  }
  // The group's document as text.
  QString documentText(const QString& groupName) const
  {
    kvnCustomGroup* group = manager->group(groupName);
    return group ? group->document().toString(2) : QString();
  }
  // The text without the "MenuOrder" numbers that listings write into
  // entries that had none (and renumber where they repeat).
  static QString withoutMenuOrders(QString text)
  {
    return text.remove(QRegularExpression(QStringLiteral(" MenuOrder=\"-?\\d+\"")));
  }
  QString cuiFolder() const { return kvnFindService<IkvnAppSettings>()->appConfigFolder() + QStringLiteral("/cui"); }

  QPointer<kvnCustomizationDialog> m_dialog;
  kvnCustomGroup* garden = nullptr;
  QString boxText;
};

#endif
