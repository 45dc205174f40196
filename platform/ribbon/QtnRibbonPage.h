#ifndef QTN_RIBBON_PAGE_H
#define QTN_RIBBON_PAGE_H

#include <QList>
#include <QWidget>

class QHBoxLayout;

namespace Qtitan {

class RibbonBar;
class RibbonGroup;

// One tab of the ribbon: a row of groups.
class RibbonPage : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(QString title READ title WRITE setTitle)
  // Visibility of the page's tab, which is what the bar's callers mean by it;
  // the page widget itself only shows while it is current.
  Q_PROPERTY(bool visible READ isPageVisible WRITE setVisible)
public:
  explicit RibbonPage(QWidget* parent = nullptr, const QString& title = QString());
  ~RibbonPage() override;

  RibbonBar* ribbonBar() const;

  QString title() const { return m_title; }
  void setTitle(const QString& title);

  bool isPageVisible() const { return m_pageVisible; }
  void setVisible(bool visible) override;

  RibbonGroup* addGroup(const QString& title);
  RibbonGroup* insertGroup(int index, const QString& title);
  void addGroup(RibbonGroup* group);
  void insertGroup(int index, RibbonGroup* group);
  // Takes the group off the page and deletes it.
  void removeGroup(RibbonGroup* group);
  void removeGroup(int index);
  void clearGroups();

  int groupCount() const { return m_groups.size(); }
  RibbonGroup* group(int index) const { return m_groups.value(index); }
  QList<RibbonGroup*> groups() const { return m_groups; }
  int groupIndex(RibbonGroup* group) const { return m_groups.indexOf(group); }

signals:
  void titleChanged(const QString& title);

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  friend class RibbonBar;
  void showAsCurrent(bool current);

  QString m_title;
  QHBoxLayout* m_layout;
  QList<RibbonGroup*> m_groups;
  bool m_pageVisible = true;
  bool m_internalShow = false;
};

} // namespace Qtitan

#endif
